/*
 * Tests lxgen's file-choice stage: how listed names are laid out in zones, which files choice 1
 * lists, and how the menu and the file-name prompt handle ignored keys, empty or missing names,
 * and choices 2 and 3 finding no, one or several files. Most tests fill a temporary directory,
 * script the colour answers and a menu choice on a virtual platform, run until the script runs out
 * while lxgen waits, and then read screen rows, the cursor and the bell count.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "generator/file_list.hpp"
#include "generator_harness.hpp"

namespace lexi::testing {
namespace {

TEST(GeneratorFileList, ZonesOfFourteenColumnsNeverPassColumnEighty) {
  struct Case {
    std::vector<std::string> names;
    std::vector<int> columns;
    std::vector<bool> new_rows;
  };
  const Case cases[] = {
      // Short names take one zone each; six zones fit a row when the sixth name ends by column 80.
      {{"A", "B", "C", "D", "E", "F", "G"}, {1, 15, 29, 43, 57, 71, 1}, {0, 0, 0, 0, 0, 0, 1}},
      // 13 characters leave one blank before the next zone; 14 take two zones.
      {{"ABCDEFGHIJKLM", "X", "ABCDEFGHIJKLMN", "Y"}, {1, 15, 29, 57}, {0, 0, 0, 0}},
      // A name that would pass column 80 starts the next row.
      {{"A", "B", "C", "D", "E", "ELEVEN.CHARS"}, {1, 15, 29, 43, 57, 1}, {0, 0, 0, 0, 0, 1}},
  };
  for (const Case& c : cases) {
    const auto placed = LayOutZones(c.names);
    ASSERT_EQ(placed.size(), c.columns.size());
    for (std::size_t i = 0; i < placed.size(); ++i) {
      EXPECT_EQ(placed[i].column, c.columns[i]) << c.names[i];
      EXPECT_EQ(placed[i].new_row, c.new_rows[i]) << c.names[i];
      // The last column a name takes is column + length - 1: "ELEVEN.CHARS" (12 characters) at
      // column 71 would end at 82, so it starts a new row at column 1.
      EXPECT_LE(placed[i].column + static_cast<int>(placed[i].text.size()) - 1, 80);
    }
  }
}

TEST(GeneratorFileList, ChoiceOneLeavesOutProgramsPicturesDocumentsHiddenAndDirectories) {
  TempDir dir;
  // Exclusion goes by extension without regard to case ("tool.Com", "DOC.etf"), so
  // "archive.lxf.txt" stays because its extension is ".LXF.TXT".
  for (const char* name :
       {"README", "notes.txt", "NOTES.PCX", "DOC.LXF", "DOC.etf", "run.exe", "tool.Com", "go.bat",
        "io.sys", ".hidden", "archive.tar.exe", "archive.lxf.txt"}) {
    dir.Write(name, "x\r\n");
  }
  std::filesystem::create_directory("subdir");
  auto listed = gen::ListCandidates("*.*", 800);
  // Sorting makes the comparison independent of the order the listing returns.
  std::sort(listed.begin(), listed.end());
  // The extension is taken from the first ".": "archive.tar.exe" has ".TAR.EXE" and stays.
  EXPECT_EQ(listed, (std::vector<std::string>{"README", "archive.lxf.txt", "archive.tar.exe",
                                              "notes.txt"}));
  // The second argument caps the count: only two of the four candidates come back.
  EXPECT_EQ(gen::ListCandidates("*.*", 2).size(), 2u);
}

TEST(GeneratorFileList, ChoiceOneShowsFullNamesAndAsksForTheFile) {
  TempDir dir;
  dir.Write("notes.txt", "x\r\n");
  dir.Write("IMAGE.PCX", "x\r\n");
  VirtualPlatform platform;
  AcceptColours(platform).Type("1");
  EXPECT_TRUE(RunGen(platform).exhausted);
  const TextScreen& screen = platform.Screen();
  EXPECT_EQ(ColumnOf(screen, 1, "Files on disk are:"), 31);
  // Row 3 holds only notes.txt because IMAGE.PCX is left out of choice 1's list.
  EXPECT_EQ(screen.RowTrimmed(3), "notes.txt");
  EXPECT_EQ(screen.RowTrimmed(4), "File name?");
  EXPECT_EQ(screen.Cursor().row, 4);
  // "File name?" is 10 characters and a blank follows, so typing starts at column 12.
  EXPECT_EQ(screen.Cursor().col, 12);
}

TEST(GeneratorFileList, EmptyNameGoesBackToTheMenu) {
  TempDir dir;
  VirtualPlatform platform;
  AcceptColours(platform).Type("1\r");
  EXPECT_TRUE(RunGen(platform).exhausted);
  // A CR alone after choice 1 brings back the menu, whose title stands on row 8 from column 28.
  EXPECT_EQ(ColumnOf(platform.Screen(), 8, "Select file type to load:"), 28);
}

TEST(GeneratorFileList, MenuIgnoresOtherKeys) {
  TempDir dir;
  VirtualPlatform platform;
  // "4", "x", "0", CR and the Down arrow are each ignored: the menu still waits at "File type? "
  // and no bell sounds.
  AcceptColours(platform).Type("4x0\r").PressExtended(scan::kDown);
  EXPECT_TRUE(RunGen(platform).exhausted);
  EXPECT_EQ(ColumnOf(platform.Screen(), 14, "File type? "), 30);
  EXPECT_EQ(platform.BellCount(), 0);
}

TEST(GeneratorFileList, ChoicesTwoAndThreeListStemsOrTakeTheOnlyFile) {
  {
    TempDir dir;
    // A control file of text name, line count 1 and 0 links, the same layout ControlFileText
    // writes.
    dir.Write("DOC.LXF", CrLf({"doc.txt", "1", "0"}));
    dir.Write("OTHER.LXF", CrLf({"doc.txt", "1", "0"}));
    VirtualPlatform platform;
    AcceptColours(platform).Type("2");
    EXPECT_TRUE(RunGen(platform).exhausted);
    const TextScreen& screen = platform.Screen();
    EXPECT_EQ(screen.RowTrimmed(1), "");
    EXPECT_NE(ColumnOf(screen, 2, "Lexitrail files found on disk are:"), 0);
    // DOC may take the first or the second zone, since the test does not fix the listing order.
    EXPECT_TRUE(ColumnOf(screen, 4, "DOC") == 1 || ColumnOf(screen, 4, "DOC") == 15);
    EXPECT_EQ(ColumnOf(screen, 4, ".LXF"), 0);
    EXPECT_EQ(screen.RowTrimmed(6), "File name?");
  }
  {
    TempDir dir;
    // The lowercase extension still counts: with one control file only, it is opened at once and
    // its text fills row 1.
    dir.Write("only.lxf", CrLf({"doc.txt", "1", "0"}));
    dir.Write("doc.txt", CrLf({"The only document"}));
    VirtualPlatform platform;
    AcceptColours(platform).Type("2");
    EXPECT_TRUE(RunGen(platform).exhausted);
    EXPECT_EQ(platform.Screen().RowTrimmed(1), "The only document");
  }
  {
    TempDir dir;
    dir.Write("A.ETF", "x\r\n");
    dir.Write("B.etf", "x\r\n");
    VirtualPlatform platform;
    AcceptColours(platform).Type("3");
    EXPECT_TRUE(RunGen(platform).exhausted);
    EXPECT_NE(ColumnOf(platform.Screen(), 2, "Encoded text files found on disk are:"), 0);
    EXPECT_NE(RowOf(platform.Screen(), "File name?"), 0);
  }
}

TEST(GeneratorFileList, NoCandidateEndsTheProgram) {
  struct Case {
    const char* choice;
    const char* message;
  };
  // With only a .txt file on disk, choices 2 and 3 find nothing, and the program ends instead of
  // asking for a name.
  for (const Case& c : {Case{"2", "No Lexitrail files found. Program aborting."},
                        Case{"3", "No encoded text files found. Program aborting."}}) {
    TempDir dir;
    dir.Write("notes.txt", "x\r\n");
    VirtualPlatform platform;
    AcceptColours(platform).Type(c.choice);
    const GenOutcome outcome = RunGen(platform);
    EXPECT_TRUE(outcome.ended);
    EXPECT_EQ(platform.Screen().RowTrimmed(10).find(c.message) != std::string::npos, true)
        << platform.Screen().RowTrimmed(10);
  }
}

TEST(GeneratorFileList, MissingNamesAreReportedUnderThePromptAndAskedAgain) {
  struct Case {
    const char* keys;
    const char* message;
  };
  // For choice 2 the typed stem is upper-cased and given .LXF before the lookup. Two control files
  // are written so that choice 2 asks for a name rather than taking the only file.
  for (const Case& c : {Case{"1nothere.txt\r", "File nothere.txt not found."},
                        Case{"2nothere\r", "File NOTHERE.LXF not found."}}) {
    TempDir dir;
    dir.Write("A.LXF", CrLf({"doc.txt", "1", "0"}));
    dir.Write("B.LXF", CrLf({"doc.txt", "1", "0"}));
    VirtualPlatform platform;
    AcceptColours(platform).Type(c.keys);
    EXPECT_TRUE(RunGen(platform).exhausted);
    const TextScreen& screen = platform.Screen();
    const int row = RowOf(screen, c.message);
    ASSERT_NE(row, 0) << c.message;
    EXPECT_EQ(screen.RowTrimmed(row + 1), "File name?");
    // Exactly one bell sounds for the missing name.
    EXPECT_EQ(platform.BellCount(), 1);
  }
}

}  // namespace
}  // namespace lexi::testing
