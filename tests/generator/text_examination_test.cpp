#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "generator_harness.hpp"

namespace lexi::testing {
namespace {

bool ShowsAttention(const TextScreen& screen) {
  return ColumnOf(screen, 4, "ATTENTION") != 0;
}

// lxgen given notes.txt holding `text` as a new text: the screen its examination leaves.
TextScreen ExamineNewText(const TempDir& dir, const std::string& text) {
  dir.Write("notes.txt", text);
  VirtualPlatform platform;
  OpenNewText(platform, "notes.txt");
  EXPECT_TRUE(RunGen(platform).exhausted);
  return platform.Screen();
}

TEST(GeneratorExamination, FilesThatKeepTheRulesGoStraightToTheEditor) {
  const std::string long79(79, 'x');
  for (const std::string& text :
       {CrLf({"plain", long79}), CrLf({"page\fbreak"}), CrLf({"high \x80\xFF bytes"})}) {
    TempDir dir;
    const TextScreen screen = ExamineNewText(dir, text);
    EXPECT_FALSE(ShowsAttention(screen));
    EXPECT_EQ(screen.RowTrimmed(25), kCommandLine);
    EXPECT_EQ(dir.Read("notes.txt"), text);
    EXPECT_FALSE(dir.Exists("NOTES.BAK"));
  }
}

// A text of several megabytes is examined in pieces read side by side. Whatever piece a broken
// rule falls in, at its edges too, the text is refused naming the line; a clean one, with a CR LF
// split between two pieces, loads whole.
TEST(GeneratorExamination, LargeTextsAreJudgedWhereverTheFaultLies) {
  constexpr std::size_t kPiece = 128 * 1024;          // the reading's unit
  std::string clean = std::string(31, 'a') + "\r\n";  // puts a CR LF across the first edge
  for (int i = 2; i <= 40000; ++i) {
    std::string line = "Line " + std::to_string(i) + " ";
    line.resize(78, 'w');
    clean += line + "\r\n";
  }
  ASSERT_EQ(clean.substr(kPiece - 1, 2), "\r\n");
  {
    TempDir dir;
    dir.Write("notes.txt", clean);
    VirtualPlatform platform;
    OpenNewText(platform, "notes.txt").PressExtended(scan::kEnd);
    EXPECT_TRUE(RunGen(platform).exhausted);
    EXPECT_FALSE(ShowsAttention(platform.Screen()));
    EXPECT_NE(RowOf(platform.Screen(), "Line 40000 www"), 0);
    EXPECT_FALSE(dir.Exists("NOTES.BAK"));
  }
  struct Fault {
    const char* what;
    std::string text;
    std::size_t at;  // the offending byte
  };
  auto put = [&](std::size_t at, std::string_view bytes) {
    return clean.substr(0, at) + std::string(bytes) + clean.substr(at + 1);
  };
  const std::size_t deep = 20 * kPiece + 500;  // where the helper threads read
  const Fault faults[] = {
      {"control character before the edge", put(kPiece - 3, "\a"), kPiece - 3},
      {"tab just after the edge", put(kPiece + 1, "\t"), kPiece + 1},
      {"CR of the split CR LF gone", put(kPiece - 1, "x"), kPiece - 1},
      {"lone line feed deep in", put(deep, "\n"), deep},
      {"one character too many near the end", put(clean.size() - 30, "www"), clean.size() - 30},
      {"control character on the last line", put(clean.size() - 10, "\x01"), clean.size() - 10},
      {"no CR LF after the last line", clean.substr(0, clean.size() - 2), clean.size() - 3},
      {"byte-order mark", "\xEF\xBB\xBF" + clean, 0},
  };
  for (const Fault& fault : faults) {
    SCOPED_TRACE(fault.what);
    TempDir dir;
    const TextScreen screen = ExamineNewText(dir, fault.text);
    ASSERT_TRUE(ShowsAttention(screen));
    const std::string_view before = std::string_view(fault.text).substr(0, fault.at);
    const std::string line =
        "Line " + std::to_string(std::count(before.begin(), before.end(), '\n') + 1);
    EXPECT_NE(RowOf(screen, line + " ") + RowOf(screen, line + ","), 0);
  }
}

// A UTF-8 text is judged by its own rules, not byte by byte: a C1 control character breaks them,
// a line of 79 characters in more than 79 bytes keeps them.
TEST(GeneratorExamination, Utf8TextsAreJudgedByTheirCharacters) {
  std::string wide = std::string(70, 'a');
  for (int i = 0; i < 9; ++i) wide += "\xC3\xA9";
  ASSERT_EQ(wide.size(), 88u);
  const struct {
    std::string text;
    bool refused;
  } cases[] = {
      {CrLf({"caf\xC3\xA9 \xC2\x85", "second"}), true},
      {CrLf({"caf\xC3\xA9", wide}), false},
  };
  for (const auto& c : cases) {
    TempDir dir;
    const TextScreen screen = ExamineNewText(dir, c.text);
    EXPECT_EQ(ShowsAttention(screen), c.refused) << c.text;
  }
}

TEST(GeneratorExamination, OffendingLinesBringTheAttentionScreen) {
  const std::string cases[] = {
      CrLf({"ok", std::string(80, 'x')}),  // one character too many
      CrLf({"a\tb"}),                      // a tab
      CrLf({"bell\a"}),                    // another control character
      "unix\nlines\n",                     // lines ended by LF alone
      "old\rmac\r",                        // lines ended by CR alone
      "no line end at the end",            // text after the last line end
  };
  for (const std::string& text : cases) {
    TempDir dir;
    dir.Write("notes.txt", text);
    VirtualPlatform platform;
    OpenNewText(platform, "notes.txt");
    EXPECT_TRUE(RunGen(platform).exhausted);
    const TextScreen& screen = platform.Screen();
    ASSERT_TRUE(ShowsAttention(screen)) << text;
    EXPECT_NE(ColumnOf(screen, 6, "The file NOTES.TXT needs to be modified"), 0);
    EXPECT_NE(ColumnOf(screen, 7, "for Lexitrail Generator to load it."), 0);
    EXPECT_EQ(ColumnOf(screen, 9, "Possible modifications include"), 5);
    EXPECT_EQ(screen.RowTrimmed(12), "    save your original text file as NOTES.BAK.");
    EXPECT_NE(ColumnOf(screen, 14, "Do you want Lexitrail Generator to do this (Y/N)? "), 0);
    EXPECT_EQ(platform.BellCount(), 1);
  }
}

TEST(GeneratorExamination, DecliningEndsAndLeavesTheFileAlone) {
  TempDir dir;
  const std::string text = CrLf({"a\tb"});
  dir.Write("notes.txt", text);
  VirtualPlatform platform;
  OpenNewText(platform, "notes.txt").Type("n");
  const GenOutcome outcome = RunGen(platform);
  EXPECT_TRUE(outcome.ended);
  EXPECT_NE(ColumnOf(platform.Screen(), 1, "Program ending to allow manual reformatting of file."),
            0);
  EXPECT_EQ(dir.Read("notes.txt"), text);
  EXPECT_FALSE(dir.Exists("NOTES.BAK"));
}

TEST(GeneratorExamination, RewriteWithDefaultsKeepsTheOriginalAsBackup) {
  TempDir dir;
  const std::string original = "first\tline\r\n" + std::string(100, 'w') + "\r\nlast";
  dir.Write("notes.txt", original);
  dir.Write("NOTES.BAK", "an older backup");
  VirtualPlatform platform;
  OpenNewText(platform, "notes.txt").Type("y\r\r\r");
  EXPECT_TRUE(RunGen(platform).exhausted);
  EXPECT_EQ(dir.Read("NOTES.BAK"), original);
  EXPECT_EQ(dir.Read("notes.txt"),
            CrLf({"first   line", std::string(79, 'w'), std::string(21, 'w'), "last"}));
  const TextScreen& screen = platform.Screen();
  EXPECT_EQ(screen.RowTrimmed(1), "first   line");
  EXPECT_EQ(screen.RowTrimmed(4), "last");
  EXPECT_EQ(screen.RowTrimmed(25), kCommandLine);
}

TEST(GeneratorExamination, MarginQuestionsAndTheirDefaults) {
  TempDir dir;
  // With tab width 1 and left margin 2 the line reads, from column 3: 74 "a", a blank at column
  // 77, "b" at 78, a blank at 79, "cccc".
  dir.Write("notes.txt", CrLf({std::string(74, 'a') + "\tb cccc"}));
  VirtualPlatform platform;
  OpenNewText(platform, "notes.txt").Type("y1\r2\r");
  EXPECT_TRUE(RunGen(platform).exhausted);
  const TextScreen& screen = platform.Screen();
  EXPECT_EQ(screen.RowTrimmed(1),
            "Number of spaces to replace a TAB character with (default=3)? 1");
  EXPECT_EQ(screen.RowTrimmed(2), "Number of spaces in left margin (default=0)? 2");
  EXPECT_EQ(screen.RowTrimmed(3), "Number of spaces in right margin (default=2)?");
  // The default right margin follows the left margin: W = 78 breaks at the blank of column 77,
  // where a right margin of 1 would have broken at column 79.
  VirtualPlatform answered;
  OpenNewText(answered, "notes.txt").Type("y1\r2\r\r");
  EXPECT_TRUE(RunGen(answered).exhausted);
  EXPECT_EQ(dir.Read("notes.txt"), CrLf({"  " + std::string(74, 'a'), "  b cccc"}));
}

TEST(GeneratorExamination, NarrowWidthAndUnbreakableWordsStillGiveALoadableText) {
  TempDir dir;
  dir.Write("notes.txt", CrLf({"aaaa bbbb cccc " + std::string(70, 'z')}));
  VirtualPlatform platform;
  // Left margin 2, right margin 68: W = 12.
  OpenNewText(platform, "notes.txt").Type("y\r2\r68\r");
  EXPECT_TRUE(RunGen(platform).exhausted);
  std::string expected = CrLf({"  aaaa bbbb", "  cccc"});
  for (int i = 0; i < 7; ++i) expected += "  zzzzzzzzzz\r\n";
  EXPECT_EQ(dir.Read("notes.txt"), expected);
  EXPECT_EQ(platform.Screen().RowTrimmed(25), kCommandLine);
}

TEST(GeneratorExamination, EmptyFileIsAnEmptyDocument) {
  TempDir dir;
  dir.Write("empty.txt", "");
  VirtualPlatform platform;
  OpenNewText(platform, "empty.txt")
      .PressExtended(scan::kPgDn)
      .PressExtended(scan::kDown)
      .PressExtended(scan::kEnd)
      .PressExtended(scan::kCtrlPgDn)
      .Type("m");
  EXPECT_TRUE(RunGen(platform).exhausted);
  const TextScreen& screen = platform.Screen();
  for (int row = 1; row <= 24; ++row) EXPECT_EQ(screen.RowTrimmed(row), "");
  EXPECT_EQ(screen.RowTrimmed(25), kCommandLine);
  EXPECT_EQ(screen.Cursor().row, 1);
  EXPECT_EQ(platform.BellCount(), 0);
}

// The backup name is taken by a directory: the backup cannot be written, so nothing is rewritten.
TEST(GeneratorExaminationSafety, UnwritableBackupLeavesTheTextUntouched) {
  TempDir dir;
  const std::string original = CrLf({"a\tb", "second"});
  dir.Write("notes.txt", original);
  std::filesystem::create_directory("NOTES.BAK");
  VirtualPlatform platform;
  OpenNewText(platform, "notes.txt").Type("y\r\r\r");
  const GenOutcome outcome = RunGen(platform);
  EXPECT_TRUE(outcome.ended);
  EXPECT_NE(RowOf(platform.Screen(), "The file NOTES.TXT could not be rewritten"), 0);
  EXPECT_NE(RowOf(platform.Screen(), "It is unchanged. Program aborting."), 0);
  EXPECT_EQ(dir.Read("notes.txt"), original);
}

// A file system too small for the original and the new text together: the writing of the new text
// fails part-way with a full disk. The original stays under its name, the backup is complete, no
// temporary file is left, and the author is told; after the space bar the whole rewrite runs
// again (and fails again here).
TEST(GeneratorExaminationSafety, FullDiskPartWayLeavesTheOriginalReadable) {
  TempDir dir;
  std::filesystem::create_directory("small");
  const std::string mount = "mount -t tmpfs -o size=64k lexitest small 2>/dev/null";
  if (std::system(mount.c_str()) != 0) GTEST_SKIP() << "cannot mount a small file system here";
  struct Unmount {
    ~Unmount() { (void)std::system("umount small 2>/dev/null"); }
  } unmount;
  std::string original;
  for (int i = 0; i < 1000; ++i)
    original += "line\twith a tab and some words to make it longer\r\n";
  ASSERT_GT(original.size(), 40u * 1024);
  ASSERT_LT(original.size(), 60u * 1024);
  dir.Write("small/notes.txt", original);
  VirtualPlatform platform;
  OpenNewText(platform, "small/notes.txt").Type("y\r\r\r").Type("x ");
  EXPECT_TRUE(RunGen(platform).exhausted);
  EXPECT_EQ(RowOf(platform.Screen(), "No space left on device."), 24);
  EXPECT_EQ(RowOf(platform.Screen(), "Press space bar to try again, Esc to go back."), 25);
  EXPECT_EQ(dir.Read("small/notes.txt"), original);
  int entries = 0;
  for (const auto& entry : std::filesystem::directory_iterator("small")) {
    ++entries;
    const std::string name = entry.path().filename().string();
    EXPECT_TRUE(name == "notes.txt" || name == "NOTES.BAK") << name;
    if (name == "NOTES.BAK") {
      EXPECT_EQ(dir.Read("small/NOTES.BAK"), original);
    }
  }
  EXPECT_EQ(entries, 2);               // the text and its complete backup, no temporary file
  EXPECT_GE(platform.BellCount(), 3);  // the attention screen, then one per failed attempt
}

// A UTF-8 text with a few bytes that are not UTF-8 stays UTF-8: the attention screen names each
// line that holds one, and the rewrite reads such a byte as Windows-1252 (where it most likely came
// from), leaving every other line as it was.
TEST(GeneratorExamination, StrayBytesInAUtf8TextAreNamedByLineAndMended) {
  const std::string utf8_lines =
      "Gr\xC3\xBC\xC3\x9F"
      "e, \xE6\x96\x87\xE5\xAD\x97 et l'\xC3\xA9t\xC3\xA9";
  const struct {
    const char* what;
    std::string text;
    const char* named;
    std::string rewritten;
    const char* row2;  // the second line on the page after the rewrite
  } cases[] = {
      {"one line", CrLf({utf8_lines, "caf\xE9 cr\xE8me", utf8_lines}),
       "Line 2 holds the byte 0xE9, which is not UTF-8.",
       CrLf({utf8_lines, "caf\xC3\xA9 cr\xC3\xA8me", utf8_lines}), "caf\xC3\xA9 cr\xC3\xA8me"},
      {"three lines",
       CrLf({utf8_lines, "caf\xE9", utf8_lines, "na\xEFve", utf8_lines, "\x93quoted\x94"}),
       "Lines 2, 4 and 6 hold bytes that are not UTF-8.",
       CrLf({utf8_lines, "caf\xC3\xA9", utf8_lines, "na\xC3\xAFve", utf8_lines,
             "\xE2\x80\x9Cquoted\xE2\x80\x9D"}),
       "caf\xC3\xA9"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const TextScreen screen = ExamineNewText(dir, c.text);
    ASSERT_TRUE(ShowsAttention(screen));
    EXPECT_NE(RowOf(screen, c.named), 0);

    VirtualPlatform rewriting;
    OpenNewText(rewriting, "notes.txt").Type("y\r\r\r");
    EXPECT_TRUE(RunGen(rewriting).exhausted);
    EXPECT_EQ(dir.Read("notes.txt"), c.rewritten);
    EXPECT_EQ(dir.Read("NOTES.BAK"), c.text);
    // Loaded as UTF-8: the page shows the letters.
    EXPECT_EQ(rewriting.Screen().RowUtf8Trimmed(2), c.row2);
  }
}

// A text whose bytes beyond ASCII read as Latin-1 or Windows-1252 letters is offered a conversion
// to UTF-8, whether it keeps the rules or not. Yes converts it (the original kept as the backup)
// and loads it as UTF-8; No takes it as code page 437, as before, and does not ask again.
TEST(GeneratorExamination, ALatin1TextIsOfferedAConversionToUtf8) {
  const std::string latin1 = CrLf({"Dear S\xF8ren,",
                                   "Gr\xFC\xDF"
                                   "e aus K\xF6ln."});
  const std::string utf8 = CrLf({"Dear S\xC3\xB8ren,",
                                 "Gr\xC3\xBC\xC3\x9F"
                                 "e aus K\xC3\xB6ln."});
  for (const bool keeps_rules : {true, false}) {
    SCOPED_TRACE(keeps_rules ? "keeps the rules" : "holds a tab");
    const std::string text = keeps_rules ? latin1 : latin1 + CrLf({"a\tb"});
    {
      TempDir dir;
      const TextScreen screen = ExamineNewText(dir, text);
      ASSERT_TRUE(ShowsAttention(screen));
      EXPECT_NE(RowOf(screen, "The file NOTES.TXT looks like Latin-1 or Windows-1252 text,"), 0);
      EXPECT_NE(screen.RowUtf8(7).find("line 1 would show \"S\xC2\xB0ren,\""), std::string::npos)
          << screen.RowUtf8(7);
      EXPECT_NE(RowOf(screen, "save your original text file as NOTES.BAK."), 0);
    }
    {
      TempDir dir;
      dir.Write("notes.txt", text);
      VirtualPlatform platform;
      // Yes; for the tab, the reformatting is then offered for the UTF-8 text and accepted.
      OpenNewText(platform, "notes.txt").Type(keeps_rules ? "y" : "yy\r\r\r");
      EXPECT_TRUE(RunGen(platform).exhausted);
      EXPECT_EQ(dir.Read("notes.txt"), keeps_rules ? utf8 : utf8 + CrLf({"a   b"}));
      EXPECT_EQ(dir.Read("NOTES.BAK"), text);
      EXPECT_EQ(platform.Screen().RowUtf8Trimmed(1), "Dear S\xC3\xB8ren,");
      EXPECT_EQ(platform.Screen().RowTrimmed(25), kCommandLine);
    }
    {
      TempDir dir;
      dir.Write("notes.txt", text);
      VirtualPlatform platform;
      // No; for the tab, the reformatting follows, and its rewrite does not ask again.
      OpenNewText(platform, "notes.txt").Type(keeps_rules ? "n" : "ny\r\r\r");
      EXPECT_TRUE(RunGen(platform).exhausted);
      EXPECT_EQ(dir.Read("notes.txt"), keeps_rules ? text : latin1 + CrLf({"a   b"}));
      EXPECT_EQ(platform.Screen().RowTrimmed(1), "Dear S\xF8ren,");
      EXPECT_EQ(platform.Screen().RowTrimmed(25), kCommandLine);
    }
  }
}

// A document opened by its control file whose text reads as Latin-1 is told so, as --check tells
// it, and opened as it stands: its links and its encoded file were made on those bytes.
TEST(GeneratorLoading, ADocumentWhoseTextReadsAsLatin1IsToldSo) {
  TempDir dir;
  const std::string text = CrLf({"Dear S\xF8ren,",
                                 "Gr\xFC\xDF"
                                 "e aus K\xF6ln."});
  dir.Write("notes.txt", text);
  dir.Write("NOTES.LXF", CrLf({"notes.txt", "2", "1", "1", "1", "4", "1"}));
  VirtualPlatform told;
  AcceptColours(told);
  EXPECT_TRUE(RunGen(told, "notes").exhausted);
  EXPECT_NE(RowOf(told.Screen(), "The file notes.txt looks like Latin-1 or Windows-1252 text,"), 0);
  EXPECT_NE(RowOf(told.Screen(), "not the PC character set: line 1 shows \"S\xF8ren,\"."), 0);
  EXPECT_EQ(
      RowOf(told.Screen(), "It is read as the PC character set. Press space bar to continue."), 25);
  VirtualPlatform opened;
  AcceptColours(opened).Type(" ");
  EXPECT_TRUE(RunGen(opened, "notes").exhausted);
  EXPECT_EQ(opened.Screen().RowTrimmed(1), "Dear S\xF8ren,");
  EXPECT_EQ(dir.Read("notes.txt"), text);
}

// The PC's own accented letters and box drawing are no Latin-1 text: no offer.
TEST(GeneratorExamination, ACodePage437TextIsNotOfferedAConversion) {
  TempDir dir;
  const std::string text = CrLf({"\xC9\xCD\xCD\xCD\xBB",
                                 "\xBA Gr\x81\xE1"
                                 "e \xBA",
                                 "\xC8\xCD\xCD\xCD\xBC", "\x82t\x82"});
  const TextScreen screen = ExamineNewText(dir, text);
  EXPECT_FALSE(ShowsAttention(screen));
  EXPECT_EQ(screen.RowTrimmed(25), kCommandLine);
}

}  // namespace
}  // namespace lexi::testing
