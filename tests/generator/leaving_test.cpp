// Leaving lxgen from any screen: Ctrl+C ends the program, through the unsaved-changes question
// where links would be lost; Esc goes back one step on the file selection screens.
#include <gtest/gtest.h>

#include "generator_harness.hpp"

namespace lexi::testing {
namespace {

constexpr std::string_view kChangedQuestion =
    "File has been changed since last save. Save modified file (Y/N)?";
constexpr std::string_view kLinkOnLineOne = "\r\n30\r\n1\r\n1\r\n1\r\n1\r\n0\r\n";

void ExpectEndedOnAClearScreen(const GenOutcome& outcome, const TextScreen& screen) {
  EXPECT_TRUE(outcome.ended);
  EXPECT_EQ(outcome.status, 0);
  for (int row = 1; row <= screen.Rows(); ++row) EXPECT_EQ(screen.RowTrimmed(row), "") << row;
}

TEST(GeneratorCtrlC, EndsFromEveryScreenWithNothingUnsaved) {
  struct Case {
    const char* screen;
    const char* keys;  // the keys that lead there, Ctrl+C after them
  };
  const Case cases[] = {
      {"colour question", ""},
      {"colour list", "n"},
      {"File type?", "yy"},
      {"File name? with text typed", "yy1doc"},
      {"page", "yy1doc.txt\r"},
      {"search prompt", "yy1doc.txt\rsLin"},
      {"String not found wait", "yy1doc.txt\rszzz\r"},
      {"link being marked", "yy1doc.txt\rm"},
      {"save question after a save", "yy1doc.txt\rm\rmd"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.screen);
    TempDir dir;
    dir.Write("doc.txt", NumberedLines(30));
    VirtualPlatform platform;
    platform.Type(c.keys).Type("\x03");
    const GenOutcome outcome = RunGen(platform);
    ExpectEndedOnAClearScreen(outcome, platform.Screen());
  }
}

// A link made (m Enter m on "Line" of line 1) and not saved: Ctrl+C asks first, like Q.
TEST(GeneratorCtrlC, UnsavedLinksAreAskedAboutFirst) {
  struct Case {
    const char* name;
    const char* before;  // after the link is made, before Ctrl+C
    const char* answer;  // keys after Ctrl+C
    bool ended;
    bool saved;
  };
  const Case cases[] = {
      {"Y saves, then the program ends", "", "yn", true, true},
      {"N ends without saving", "", "n", true, false},
      {"Esc stays on the page", "", "\x1b", false, false},
      {"Ctrl+C again at the question changes nothing", "", "\x03", false, false},
      {"from the search prompt", "sLi", "n", true, false},
      {"from the question of the load command, N ends", "l", "\x03n", true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    dir.Write("doc.txt", NumberedLines(30));
    VirtualPlatform platform;
    OpenNewText(platform, "doc.txt").Type("m\rm").Type(c.before).Type("\x03").Type(c.answer);
    const GenOutcome outcome = RunGen(platform);
    EXPECT_EQ(outcome.ended, c.ended);
    EXPECT_EQ(dir.Exists("doc.LXF"), c.saved);
    if (c.saved) {
      EXPECT_EQ(dir.Read("doc.LXF"), "doc.txt" + std::string(kLinkOnLineOne));
    }
    if (c.ended) ExpectEndedOnAClearScreen(outcome, platform.Screen());
    if (!c.ended && c.answer[0] == '\x03') {
      EXPECT_NE(platform.Screen().RowTrimmed(25).find(kChangedQuestion), std::string::npos);
    }
    if (!c.ended && c.answer[0] == '\x1b') {
      EXPECT_EQ(platform.Screen().RowTrimmed(25), kCommandLine);
    }
  }
}

TEST(GeneratorCtrlC, PastedItIsNoWayOut) {
  TempDir dir;
  dir.Write("doc.txt", NumberedLines(30));
  VirtualPlatform platform;
  OpenNewText(platform, "doc.txt").Type("s");
  platform.PressExtended(scan::kPasteStart).Type("Li\x03ne").PressExtended(scan::kPasteEnd);
  const GenOutcome outcome = RunGen(platform);
  EXPECT_TRUE(outcome.exhausted);
  EXPECT_NE(platform.Screen().RowTrimmed(25).find("Line"), std::string::npos);
}

TEST(GeneratorEsc, GoesBackOneStepOnTheSelectionScreens) {
  struct Case {
    const char* name;
    const char* keys;
    bool ended;
    const char* row_shows;  // a text on the screen afterwards, with its row
    int row;
  };
  const Case cases[] = {
      {"File type? at start-up leaves", "yy\x1b", true, "", 1},
      {"File name? goes back to File type?", "yy1\x1b", false, "File type?", 14},
      {"Esc with a name typed clears it", "yy1doc\x1b", false, "File name?", 4},
      {"a second Esc goes back", "yy1doc\x1b\x1b", false, "File type?", 14},
      {"File type? from the page goes back to it", "yy1doc.txt\rl\x1b", false, "Line 1", 1},
      {"and so does File name? then File type?", "yy1doc.txt\rl2\x1b\x1b", false, "Line 1", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    dir.Write("doc.txt", NumberedLines(30));
    dir.Write("A.LXF", "doc.txt\r\n30\r\n0\r\n");
    dir.Write("B.LXF", "doc.txt\r\n30\r\n0\r\n");
    VirtualPlatform platform;
    platform.Type(c.keys);
    const GenOutcome outcome = RunGen(platform);
    if (c.ended) {
      ExpectEndedOnAClearScreen(outcome, platform.Screen());
      continue;
    }
    EXPECT_TRUE(outcome.exhausted);
    EXPECT_EQ(RowOf(platform.Screen(), c.row_shows), c.row);
  }
}

// Links made, the load command answered N (not saved), then Esc: the links are still there to be
// saved, and Q asks about them again.
TEST(GeneratorEsc, BackOnThePageTheUnsavedLinksAreKept) {
  TempDir dir;
  dir.Write("doc.txt", NumberedLines(30));
  VirtualPlatform platform;
  OpenNewText(platform, "doc.txt").Type("m\rm").Type("ln\x1b").Type("qy");
  EXPECT_TRUE(RunGen(platform).exhausted);
  EXPECT_EQ(dir.Read("doc.LXF"), "doc.txt" + std::string(kLinkOnLineOne));
}

}  // namespace
}  // namespace lexi::testing
