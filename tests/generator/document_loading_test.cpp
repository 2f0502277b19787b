/*
 * Checks how the generator's menu choices 2 and 3 open a document: reopening a saved control file,
 * refusing damaged control or text files, and converting an encoded text file back into the text
 * and its links. Each test writes files into a temporary directory, types keys on a virtual
 * platform, runs the program, then compares the screen and the files left behind. A control file
 * holds the text file's name, its line count and the link count, then four numbers per link: the
 * line, the first and last column, and the destination line counted from zero. Start, Dest and
 * kEnd build the marks an encoded file carries.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "generator_harness.hpp"

namespace lexi::testing {
namespace {

// Builds a string from raw byte values, so the mark bytes can be written as numbers.
std::string Bytes(std::initializer_list<int> codes) {
  std::string bytes;
  for (int code : codes) bytes += static_cast<char>(code);
  return bytes;
}
// A link start mark is byte 1 followed by the link number split into its two base-100 digits, low
// digit first, each raised by 131. Link 2001 gives 1, 132, 151.
std::string Start(int n) {
  return Bytes({1, n % 100 + 131, n / 100 + 131});
}
// A destination mark uses the same number code as Start, with byte 2 in front.
std::string Dest(int n) {
  return Bytes({2, n % 100 + 131, n / 100 + 131});
}
// The single byte that closes a link word.
const std::string kEnd = Bytes({127});

TEST(GeneratorLoading, ChoiceTwoReopensASavedDocument) {
  TempDir dir;
  dir.Write("doc.txt", NumberedLines(40));
  dir.Write("DOC.LXF", CrLf({"doc.txt", "40", "1", "2", "1", "4", "30"}));
  dir.Write("OTHER.LXF", CrLf({"doc.txt", "40", "0"}));
  VirtualPlatform platform;
  AcceptColours(platform).Type("2doc\r").PressExtended(scan::kDown).Type("j");
  EXPECT_TRUE(RunGen(platform).exhausted);
  EXPECT_EQ(platform.Screen().RowTrimmed(1), "Line 31");
}

// B.LXF is a usable control file, so after the refusal the program asks for a name again instead
// of ending.
TEST(GeneratorLoadingBadInput, DamagedControlFilesAreRefusedAndAskedAgain) {
  struct Case {
    const char* name;
    std::string control;
    const char* problem;
  };
  std::string too_many = "doc.txt\r\n10\r\n2001\r\n";
  for (int i = 0; i < 2001; ++i) too_many += "1\r\n1\r\n2\r\n0\r\n";
  const Case cases[] = {
      {"more than 2000 links", too_many,
       "Line 3: the link count 2001 is more than the 2000 a document can hold."},
      {"damaged number", CrLf({"doc.txt", "10", "1", "2", "1x", "4", "0"}),
       "Line 5: link 1's first column '1x' is not a number."},
      {"ends before the last link", CrLf({"doc.txt", "10", "2", "2", "1", "4", "0"}),
       "Line 8: the control file ends before link 2's line."},
      {"destination past the end", CrLf({"doc.txt", "10", "1", "2", "1", "4", "10"}),
       "Line 7: link 1: destination line 11 is past the end (10 lines)."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    dir.Write("doc.txt", NumberedLines(10));
    dir.Write("DOC.LXF", c.control);
    dir.Write("B.LXF", CrLf({"doc.txt", "10", "0"}));
    VirtualPlatform platform;
    AcceptColours(platform).Type("2doc\r");
    EXPECT_TRUE(RunGen(platform).exhausted);
    const TextScreen& screen = platform.Screen();
    const int row = RowOf(screen, "File DOC.LXF cannot be used.");
    ASSERT_NE(row, 0);
    // The reason is printed on the row right under the refusal, and the question comes one row
    // after that.
    EXPECT_NE(screen.RowTrimmed(row + 1).find(c.problem), std::string::npos)
        << screen.RowTrimmed(row + 1);
    EXPECT_EQ(screen.RowTrimmed(row + 2), "File name?");
    // The refused control file is left byte for byte as it was.
    EXPECT_EQ(dir.Read("DOC.LXF"), c.control);
  }
}

TEST(GeneratorLoading, MissingTextFileEndsWithTheTwoLineMessage) {
  TempDir dir;
  // The control file names a text file in a directory that does not exist. The program ends
  // instead of asking again.
  dir.Write("DOC.LXF", CrLf({"nodir/doc.txt", "10", "0"}));
  VirtualPlatform platform;
  AcceptColours(platform);
  const GenOutcome outcome = RunGen(platform, "doc");
  EXPECT_TRUE(outcome.ended);
  const TextScreen& screen = platform.Screen();
  const int row = RowOf(screen, "The file nodir/doc.txt specified by DOC.LXF");
  ASSERT_NE(row, 0);
  // The message runs over two rows, so the second half is looked for on the row below the first.
  EXPECT_NE(ColumnOf(screen, row + 1, "is missing. Program aborting."), 0);
}

TEST(GeneratorLoading, LinesTooLongOrWithTabsAreRefused) {
  struct Case {
    std::string text;
    const char* first;
    const char* last;
  };
  // A line of 80 characters is one more than the 79 a line may hold. The tab case also runs past
  // 79 characters, yet the test checks only for the tab message.
  const Case cases[] = {
      {CrLf({"ok", std::string(80, 'x')}), "The file doc.txt contains lines that are too long.",
       "Program ending to allow you to modify the file."},
      {CrLf({"a\tb" + std::string(90, 'x')}), "The line", "contains tab characters."},
  };
  for (const Case& c : cases) {
    TempDir dir;
    dir.Write("doc.txt", c.text);
    dir.Write("DOC.LXF", CrLf({"doc.txt", "2", "0"}));
    VirtualPlatform platform;
    AcceptColours(platform);
    EXPECT_TRUE(RunGen(platform, "doc").ended);
    EXPECT_NE(RowOf(platform.Screen(), c.first), 0);
    EXPECT_NE(RowOf(platform.Screen(), c.last), 0);
    // Both refusals end the program with this closing row.
    EXPECT_NE(RowOf(platform.Screen(), "This file will not work with Lexitrail."), 0);
  }
}

// An encoded text file edited since it was saved: a line inserted at the top moves every line
// down by one; the conversion rebuilds the text and the links from the marks.
TEST(GeneratorConversion, EditedEncodedFileBecomesTheDocumentAgain) {
  TempDir dir;
  dir.Write("doc.txt", CrLf({"old text", "old"}));
  dir.Write("X.LXF", CrLf({"doc.txt", "2", "0"}));
  // Nothing from X.ETF appears in the result. The text is rebuilt from doc.ETF, the encoded file
  // that belongs to doc.txt, which X.LXF names.
  dir.Write("X.ETF", "this file is not read\r\n");
  const std::string encoded =
      CrLf({"A new first line",
            "See the " + Start(1) + "chapter" + kEnd + " and " + Start(7) + "this" + kEnd + ".",
            "Line three", Dest(7) + Dest(1) + "The chapter"});
  dir.Write("doc.ETF", encoded);
  VirtualPlatform platform;
  AcceptColours(platform).Type("3x.etf\r");
  EXPECT_TRUE(RunGen(platform).exhausted);
  EXPECT_EQ(dir.Read("doc.txt"),
            CrLf({"A new first line", "See the chapter and this.", "Line three", "The chapter"}));
  EXPECT_EQ(dir.Read("X.LXF"),
            CrLf({"doc.txt", "4", "2", "2", "9", "15", "3", "2", "21", "24", "3"}));
  // The conversion leaves the encoded file as it was.
  EXPECT_EQ(dir.Read("doc.ETF"), encoded);
  EXPECT_EQ(dir.Read("doc.bfx"), CrLf({"old text", "old"}));  // the replaced text is kept
  EXPECT_FALSE(dir.Exists("DOC.BAK"));
  const TextScreen& screen = platform.Screen();
  EXPECT_EQ(screen.RowTrimmed(2), "See the chapter and this.");
  // Column 9 is the "c" of "chapter", drawn in the link colour 11 on 0.
  EXPECT_EQ(screen.At(2, 9).attr, MakeAttr(11, 0));
  EXPECT_EQ(screen.RowTrimmed(25), kCommandLine);  // no question about the encoded file
  platform.Type("q");
}

TEST(GeneratorConversion, ConvertedDocumentHasNoUnsavedChanges) {
  TempDir dir;
  dir.Write("doc.txt", CrLf({"x"}));
  dir.Write("DOC.LXF", CrLf({"doc.txt", "1", "0"}));
  dir.Write("DOC.ETF", CrLf({Start(1) + "one" + kEnd + " two", Dest(1) + "dest"}));
  VirtualPlatform platform;
  AcceptColours(platform).Type("3q");  // the only encoded file is taken without a question
  EXPECT_TRUE(RunGen(platform).ended);
  EXPECT_EQ(dir.Read("DOC.LXF"), CrLf({"doc.txt", "2", "1", "1", "1", "3", "1"}));
}

TEST(GeneratorConversion, SplitLinkWordsAndDroppedLinks) {
  TempDir dir;
  dir.Write("doc.txt", CrLf({"x"}));
  dir.Write("DOC.LXF", CrLf({"doc.txt", "1", "0"}));
  // Link 1 is split over lines 1 and 2; link 2 has no destination mark and is dropped; a stray
  // end mark on line 3 stays a character.
  dir.Write("DOC.ETF",
            CrLf({"word " + Start(1) + "split", "here" + kEnd + " and " + Start(2) + "lost" + kEnd,
                  Dest(1) + "end" + kEnd}));
  VirtualPlatform platform;
  AcceptColours(platform).Type("3");
  EXPECT_TRUE(RunGen(platform).exhausted);
  EXPECT_EQ(dir.Read("doc.txt"), CrLf({"word split", "here and lost", "end" + kEnd}));
  EXPECT_EQ(dir.Read("DOC.LXF"),
            CrLf({"doc.txt", "3", "2", "1", "6", "10", "2", "2", "1", "4", "2"}));
}

TEST(GeneratorConversionBadInput, DamagedEncodedFilesChangeNothing) {
  struct Case {
    const char* name;
    std::string encoded;
    const char* message;
    const char* where;  // the line named below the message
  };
  std::string too_many = Dest(1) + "all lead here\r\n";
  for (int i = 1; i <= 2001; ++i) too_many += Start(1) + "w" + kEnd + "\r\n";
  const Case cases[] = {
      {"empty link word", CrLf({"ok", "a " + Start(1) + kEnd + "b", Dest(1)}),
       "Warning! Link start (\x01) without link end (\x7f) in the line",
       "It is line 2 of DOC.ETF."},
      {"end before start", CrLf({"a " + kEnd + Start(1), Dest(1)}),
       "Warning! Link start (\x01) without link end (\x7f) in the line",
       "It is line 1 of DOC.ETF."},
      {"line too long", CrLf({"ok", "ok", std::string(80, 'x')}),
       "This file now has lines that are longer than 79 characters.",
       "The first is line 3 of DOC.ETF."},
      {"more than 2000 start marks", too_many, "holds more than 2000 links.",
       "Link 2001 starts on line 2002 of DOC.ETF."},
      {"code bytes replaced by U+FFFD",
       CrLf({"ok", "a \x01\xEF\xBF\xBD\xEF\xBF\xBDword" + kEnd, Dest(1)}),
       "The link marks on line 2 of DOC.ETF are damaged:",
       "an editor changed their code bytes (saved it as UTF-8?)."},
      {"code bytes re-encoded as UTF-8",
       CrLf({"ok", "\x01\xC2\x84\xC2\x83w" + kEnd, "\x02\xC2\x84\xC2\x83x"}),
       "The link marks on line 2 of DOC.ETF are damaged:", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string text = CrLf({"the old text"});
    const std::string control = CrLf({"doc.txt", "1", "0"});
    dir.Write("doc.txt", text);
    dir.Write("DOC.LXF", control);
    dir.Write("DOC.ETF", c.encoded);
    VirtualPlatform platform;
    AcceptColours(platform).Type("3");
    EXPECT_TRUE(RunGen(platform).ended);
    const TextScreen& screen = platform.Screen();
    EXPECT_NE(RowOf(screen, c.message), 0);
    if (*c.where != '\0') {
      EXPECT_EQ(RowOf(screen, c.where), RowOf(screen, c.message) + (c.where[0] == 'I' ? 2 : 1));
    }
    EXPECT_NE(RowOf(screen,
                    "You must edit the ETF file so that it conforms to Lexitrail "
                    "standards."),
              0);
    EXPECT_NE(RowOf(screen, "Program aborting to allow correction of file."), 0);
    EXPECT_EQ(dir.Read("doc.txt"), text);
    EXPECT_EQ(dir.Read("DOC.LXF"), control);
    EXPECT_EQ(dir.Read("DOC.ETF"), c.encoded);
    // None of the three files changes, and no backup or other new file appears.
    EXPECT_EQ(FileNames(dir.Path()), "DOC.ETF DOC.LXF doc.txt ");
    // Every refusal rings the bell at least once.
    EXPECT_GE(platform.BellCount(), 1);
  }
}

TEST(GeneratorConversion, MissingControlFileEndsBeforeAnythingChanges) {
  TempDir dir;
  dir.Write("A.ETF", CrLf({"text"}));
  dir.Write("B.ETF", CrLf({"text"}));
  VirtualPlatform platform;
  // Typing "a" picks A.ETF out of the two encoded files. Its control file A.LXF does not exist.
  AcceptColours(platform).Type("3a\r");
  EXPECT_TRUE(RunGen(platform).ended);
  EXPECT_NE(
      ColumnOf(platform.Screen(), 10, "Lexitrail control file A.LXF missing. Program aborting."),
      0);
  // The program ends before writing any file.
  EXPECT_EQ(FileNames(dir.Path()), "A.ETF B.ETF ");
}

}  // namespace
}  // namespace lexi::testing
