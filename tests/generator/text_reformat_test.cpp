#include "generator/text_reformat.hpp"

#include <gtest/gtest.h>

namespace lexi::gen {
namespace {

std::vector<std::string> Reformat(std::string_view line, ReformatSettings settings) {
  std::vector<std::string> written;
  ReformatLine(line, MakeRules(settings), written);
  return written;
}

TEST(TextReformat, LineRules) {
  EXPECT_TRUE(KeepsLineRules(std::string(79, 'x')));
  EXPECT_FALSE(KeepsLineRules(std::string(80, 'x')));
  EXPECT_TRUE(KeepsLineRules("page\f break"));
  EXPECT_FALSE(KeepsLineRules("a\tb"));
  EXPECT_FALSE(KeepsLineRules(std::string("nul\0here", 8)));
  EXPECT_TRUE(KeepsLineRules("high \x80\xFF and \x7F"));
}

TEST(TextReformat, WidthAndMarginsFromTheAnswers) {
  struct Case {
    ReformatSettings settings;
    int width;
    int left;
    int tab;
  };
  const Case cases[] = {
      {{3, 0, 1}, 79, 0, 3},     {{3, 5, 5}, 75, 5, 3},  {{3, 0, 0}, 79, 0, 3},
      {{3, 0, 80}, 1, 0, 3},     {{3, 0, 200}, 1, 0, 3}, {{-4, -2, -9}, 79, 0, 0},
      {{3, 100, 10}, 70, 69, 3},  // a margin as wide as the line leaves one column of text
  };
  for (const Case& c : cases) {
    const ReformatRules rules = MakeRules(c.settings);
    EXPECT_EQ(rules.width, c.width);
    EXPECT_EQ(rules.left_margin, c.left);
    EXPECT_EQ(rules.tab_width, c.tab);
  }
}

TEST(TextReformat, TabsControlsAndMargins) {
  EXPECT_EQ(Reformat("a\tb", {3, 0, 1}), (std::vector<std::string>{"a   b"}));
  EXPECT_EQ(Reformat("a\tb", {0, 0, 1}), (std::vector<std::string>{"ab"}));
  EXPECT_EQ(Reformat("x\x01y\x1F\fz\r", {3, 0, 1}), (std::vector<std::string>{"xy\fz"}));
  EXPECT_EQ(Reformat("", {3, 4, 4}), (std::vector<std::string>{"    "}));
  EXPECT_EQ(Reformat("keep trailing  ", {3, 0, 1}), (std::vector<std::string>{"keep trailing  "}));
}

TEST(TextReformat, LongLinesBreakAfterTheLastBlankWithinTheWidth) {
  // W = 10 (right margin 70): "aaaa bbbb cccc dddd" breaks after "bbbb ".
  EXPECT_EQ(Reformat("aaaa bbbb cccc dddd", {3, 0, 70}),
            (std::vector<std::string>{"aaaa bbbb", "cccc dddd"}));
  // The blank at column 10 itself is a break point; blanks before it are dropped from the piece.
  EXPECT_EQ(Reformat("aaaa bbb  cccc", {3, 0, 70}), (std::vector<std::string>{"aaaa bbb", "cccc"}));
  // With a left margin every piece starts with it, and the margin is no break point.
  EXPECT_EQ(Reformat("aaaa bbbb cccc", {3, 2, 70}),
            (std::vector<std::string>{"  aaaa", "  bbbb", "  cccc"}));
}

TEST(TextReformat, UnbreakablePiecesAreCutAtTheWidthSoTheRewriteEnds) {
  const std::string word(200, 'w');
  const auto pieces = Reformat(word, {3, 0, 1});
  ASSERT_EQ(pieces.size(), 3u);
  EXPECT_EQ(pieces[0], std::string(79, 'w'));
  EXPECT_EQ(pieces[1], std::string(79, 'w'));
  EXPECT_EQ(pieces[2], std::string(42, 'w'));
  // A margin of the whole width (clamped) and a right margin of 80 or more still end, and every
  // piece keeps the rules.
  for (const ReformatSettings& settings :
       {ReformatSettings{3, 79, 0}, ReformatSettings{3, 0, 80}, ReformatSettings{8, 30, 40}}) {
    for (const std::string& piece : Reformat("some words and " + word + " more\t", settings)) {
      EXPECT_TRUE(KeepsLineRules(piece)) << piece;
    }
  }
}

TEST(TextReformat, SettingAnswers) {
  struct Case {
    const char* answer;
    int expected;
  };
  const Case cases[] = {{"", 7},    {"5", 5},        {"  12", 12}, {"2.5", 2}, {"3.5", 4},
                        {"abc", 0}, {"4 spaces", 4}, {"-3", -3},   {"1e3", 1}, {"99999", 32767}};
  for (const Case& c : cases) EXPECT_EQ(ReadSettingAnswer(c.answer, 7), c.expected) << c.answer;
}

}  // namespace
}  // namespace lexi::gen
