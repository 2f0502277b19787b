// A document written in UTF-8 through lxgen: link columns in screen cells, the reformatting's line
// breaks, and the encoded text file through a UTF-8 editor and back.
#include <gtest/gtest.h>

#include "common/text_encoding.hpp"
#include "generator/cli.hpp"
#include "generator/cli_check.hpp"
#include "generator/text_reformat.hpp"
#include "generator_harness.hpp"

namespace lexi::testing {
namespace {

// Columns of line 1: "Café" 1..4, blank, two wide characters 6..9, blank, "link" 11..14.
const std::string kWideLine = "Caf\xC3\xA9 \xE6\x97\xA5\xE6\x97\xA5 link here";
const std::string kText = CrLf({kWideLine, "e\xCC\x81t\xC3\xA9 and more", "Target line", "last"});

// Opens doc.txt (kText), marks `moves` to the right from the cursor's column, to line 3.
std::string MarkAndSave(int start_col, int moves, std::string_view save_keys = "dyq") {
  TempDir dir;
  dir.Write("doc.txt", kText);
  VirtualPlatform gen;
  OpenNewText(gen, "doc.txt");
  for (int i = 1; i < start_col; ++i) gen.PressExtended(scan::kRight);
  gen.Type("m");
  for (int i = 0; i < moves; ++i) gen.PressExtended(scan::kRight);
  gen.Type("\r").PressExtended(scan::kDown).PressExtended(scan::kDown).Type("m");
  gen.Type(save_keys);
  EXPECT_TRUE(RunGen(gen).ended);
  return dir.Read("doc.LXF");
}

TEST(GeneratorUtf8, LinkColumnsCountScreenCellsAndMoveByWholeCharacters) {
  struct Case {
    const char* name;
    int start_col;
    int moves;
    std::array<int, 4> link;
  };
  const Case cases[] = {
      {"word after two wide characters", 11, 3, {1, 11, 14, 2}},
      {"from the accented letter to the blank", 4, 1, {1, 4, 5, 2}},
      {"one wide character to the next", 6, 1, {1, 6, 9, 2}},
      {"started on the right half of a wide character", 7, 0, {1, 6, 7, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(MarkAndSave(c.start_col, c.moves, "dnq"), ControlFileText("doc.txt", 4, {c.link}));
  }
}

TEST(GeneratorUtf8, EncodedFileIsUtf8AndSurvivesAnEditorOnItsWayBack) {
  TempDir dir;
  dir.Write("doc.txt", kText);
  VirtualPlatform gen;
  OpenNewText(gen, "doc.txt");
  for (int i = 1; i < 11; ++i) gen.PressExtended(scan::kRight);
  gen.Type("m");
  for (int i = 0; i < 3; ++i) gen.PressExtended(scan::kRight);
  gen.Type("\r").PressExtended(scan::kDown).PressExtended(scan::kDown).Type("mdyq");
  EXPECT_TRUE(RunGen(gen).ended);
  const std::string encoded = dir.Read("doc.ETF");
  // Link 1's code bytes 132 and 131 are written as U+0084 and U+0083.
  EXPECT_EQ(encoded,
            CrLf({"Caf\xC3\xA9 \xE6\x97\xA5\xE6\x97\xA5 \x01\xC2\x84\xC2\x83link\x7f here",
                  "e\xCC\x81t\xC3\xA9 and more", "\x02\xC2\x84\xC2\x83Target line", "last"}));
  EXPECT_EQ(DetectEncoding(encoded), TextEncoding::kUtf8);

  // An author edits it in a UTF-8 editor: a wide character more before the link, a word changed.
  std::string edited = encoded;
  edited.insert(0, "\xE6\x97\xA5");
  edited.replace(edited.find("here"), 4, "l\xC3\xA0");
  dir.Write("doc.ETF", edited);
  VirtualPlatform convert;
  AcceptColours(convert).Type("3");
  RunGen(convert);
  EXPECT_EQ(dir.Read("doc.txt"),
            CrLf({"\xE6\x97\xA5" + kWideLine.substr(0, kWideLine.find("here")) + "l\xC3\xA0",
                  "e\xCC\x81t\xC3\xA9 and more", "Target line", "last"}));
  EXPECT_EQ(dir.Read("doc.LXF"), ControlFileText("doc.txt", 4, {{1, 13, 16, 2}}));
}

TEST(GeneratorUtf8, ReformattingCountsCellsAndNeverSplitsACharacter) {
  // 75 characters in 80 bytes: one line as it stands.
  std::string accented;
  for (int i = 0; i < 5; ++i) accented += "\xC3\xA9";
  const std::string line75 = std::string(70, 'a') + accented;
  ASSERT_EQ(line75.size(), 80u);
  EXPECT_TRUE(KeepsLineRules(line75, TextEncoding::kUtf8));
  EXPECT_FALSE(KeepsLineRules(line75, TextEncoding::kCp437));
  gen::ReformatRules rules;
  rules.tab_width = 3;
  rules.width = 79;
  std::vector<std::string> written;
  gen::ReformatLine(line75 + "\t", rules, written, TextEncoding::kUtf8);
  EXPECT_EQ(written, std::vector<std::string>{line75 + "   "});

  // Wide characters and a combining mark at the break: the piece holds whole characters.
  const std::string wide = "\xE6\x97\xA5";
  std::string long_line;
  for (int i = 0; i < 39; ++i) long_line += wide;  // 78 columns
  long_line += "e\xCC\x81" + wide + "z";           // 79, then 81, 82
  written.clear();
  gen::ReformatLine(long_line, rules, written, TextEncoding::kUtf8);
  ASSERT_EQ(written.size(), 2u);
  EXPECT_EQ(written[0], long_line.substr(0, 39 * 3 + 3));
  EXPECT_EQ(written[1], wide + "z");

  // A byte-order mark is dropped.
  written.clear();
  gen::ReformatLine(
      "\xEF\xBB\xBF"
      "caf\xC3\xA9",
      rules, written, TextEncoding::kUtf8);
  EXPECT_EQ(written, std::vector<std::string>{"caf\xC3\xA9"});
}

TEST(GeneratorUtf8, RewriteOfAUtf8TextBreaksByCells) {
  // A tab makes the text need the rewrite; the 78 columns it then takes (83 bytes) stay one line,
  // and the byte-order mark goes.
  TempDir dir;
  std::string accented;
  for (int i = 0; i < 5; ++i) accented += "\xC3\xA9";
  dir.Write("notes.txt", "\xEF\xBB\xBF" + CrLf({"\t" + std::string(70, 'a') + accented, "second"}));
  VirtualPlatform platform;
  OpenNewText(platform, "notes.txt").Type("y\r\r\r").Type("dnq");
  EXPECT_TRUE(RunGen(platform).ended);
  EXPECT_EQ(dir.Read("notes.txt"), CrLf({"   " + std::string(70, 'a') + accented, "second"}));
}

TEST(GeneratorUtf8, ExaminationAcceptsALineOf75CharactersIn80Bytes) {
  TempDir dir;
  std::string accented;
  for (int i = 0; i < 5; ++i) accented += "\xC3\xA9";
  const std::string text = CrLf({std::string(70, 'a') + accented, "second"});
  dir.Write("doc.txt", text);
  VirtualPlatform gen;
  OpenNewText(gen, "doc.txt");
  gen.Type("dnq");
  EXPECT_TRUE(RunGen(gen).ended);
  EXPECT_EQ(dir.Read("doc.txt"), text);  // no rewrite was offered
  EXPECT_EQ(dir.Read("doc.LXF"), ControlFileText("doc.txt", 2, {}));

  // The same line with a C1 control character in it breaks the rules.
  TempDir broken;
  broken.Write("doc.txt", CrLf({"caf\xC3\xA9 \xC2\x85", "second"}));
  VirtualPlatform refused;
  OpenNewText(refused, "doc.txt");
  RunGen(refused);
  EXPECT_NE(RowOf(refused.Screen(), "Line 1 holds the control character 133."), 0);
}

}  // namespace
}  // namespace lexi::testing

namespace lexi::testing {
namespace {

TEST(GeneratorUtf8, WebEditionKeepsTheCharactersAndMarksTheLinkWord) {
  TempDir dir;
  dir.Write("doc.txt", "\xEF\xBB\xBF" + kText);  // with a byte-order mark, which is left out
  dir.Write("DOC.LXF", ControlFileText("doc.txt", 4, {{1, 11, 14, 2}}));
  EXPECT_EQ(gen::HtmlCommand("doc", "out"), 0);
  const std::string page = dir.Read("out/index.html");
  const std::string expected =
      "<span id=\"L1\">Caf\xC3\xA9 \xE6\x97\xA5\xE6\x97\xA5 "
      "<a href=\"#L3\">link</a> here</span>";
  EXPECT_NE(page.find(expected), std::string::npos) << page;
}

TEST(GeneratorUtf8, CheckCountsCellsForLinesAndLinks) {
  std::string accented;
  for (int i = 0; i < 5; ++i) accented += "\xC3\xA9";
  TempDir dir;
  // Line 1 takes 19 cells in 24 bytes; line 2 is 75 characters in 80 bytes; line 4 holds U+0085.
  dir.Write("doc.txt",
            CrLf({kWideLine, std::string(70, 'a') + accented, "Target line", "last \xC2\x85"}));
  dir.Write("DOC.LXF", ControlFileText("doc.txt", 4, {{1, 11, 14, 2}, {1, 18, 21, 2}}));
  std::vector<std::string> shown;
  for (const Problem& problem : gen::CheckDocument("doc")) {
    shown.push_back(FormatProblem(problem));
  }
  EXPECT_EQ(shown,
            (std::vector<std::string>{
                "doc.txt:1:18: link 2: last column 21 is past the end of its line (19 columns)",
                "doc.txt:4:6: control character 133",
            }));
}

}  // namespace
}  // namespace lexi::testing
