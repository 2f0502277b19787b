/*
 * Drives the generator's start-up on a virtual platform and checks the screen it leaves: the title
 * box and its colours, the colour-monitor question, the file-type menu, and how a command-line
 * argument picks what to open. Each test makes a fresh TempDir and VirtualPlatform, scripts its
 * keys beforehand, runs RunGen, then reads rows, columns and attributes from the TextScreen.
 */
#include <gtest/gtest.h>

#include "generator_harness.hpp"

namespace lexi::testing {
namespace {

TEST(GeneratorStartUp, TitleScreenAndColourQuestionPlacement) {
  TempDir dir;
  VirtualPlatform platform;
  // With no keys scripted, the run stops at the colour question once the input is used up.
  EXPECT_TRUE(RunGen(platform).exhausted);
  const TextScreen& screen = platform.Screen();
  EXPECT_EQ(ColumnOf(screen, 1, "Presenting"), 35);
  // The box is 23 characters: (80 - 23) / 2 = 28.5, rounded to the even 28.
  const std::string top = "\xC9" + std::string(21, '\xCD') + "\xBB";
  EXPECT_EQ(ColumnOf(screen, 3, top), 28);
  EXPECT_EQ(ColumnOf(screen, 4, "\xBA Lexitrail Generator \xBA"), 28);
  // All three rows of the box start at column 28, so its sides line up.
  EXPECT_EQ(ColumnOf(screen, 5, "\xC8" + std::string(21, '\xCD') + "\xBC"), 28);
  EXPECT_EQ(screen.At(3, 28).attr, MakeAttr(11, 0));
  EXPECT_EQ(ColumnOf(screen, 7, "Version 5.6"), 34);
  EXPECT_EQ(screen.At(7, 34).attr, MakeAttr(11, 0));
  // Rows 9 to 20 may hold any text, but none of it may run past the 80-column screen.
  for (int row = 9; row <= 20; ++row) {
    const std::string text = screen.RowTrimmed(row);
    EXPECT_LE(text.size(), 80u);
  }
  EXPECT_FALSE(screen.RowTrimmed(9).empty());
  EXPECT_EQ(screen.At(9, ColumnOf(screen, 9, "L")).attr, MakeAttr(15, 0));
  // "Do you have a color monitor (Y/N)? " is 35 characters: 40 - 17 = column 23 of row 22.
  EXPECT_EQ(ColumnOf(screen, 22, "Do you have a color monitor (Y/N)? "), 23);
  EXPECT_EQ(screen.At(22, 23).attr, MakeAttr(14, 0));
}

TEST(GeneratorStartUp, WithoutArgumentTheFileTypeMenuFollowsTheColours) {
  TempDir dir;
  VirtualPlatform platform;
  AcceptColours(platform);
  EXPECT_TRUE(RunGen(platform).exhausted);
  const TextScreen& screen = platform.Screen();
  EXPECT_EQ(ColumnOf(screen, 8, "Select file type to load:"), 28);
  // The menu items share column 30, two to the right of the heading at 28.
  EXPECT_EQ(ColumnOf(screen, 10, "1) New text file"), 30);
  EXPECT_EQ(ColumnOf(screen, 11, "2) Existing Lexitrail file"), 30);
  EXPECT_EQ(ColumnOf(screen, 12, "3) Encoded text file"), 30);
  EXPECT_EQ(ColumnOf(screen, 14, "File type? "), 30);
  EXPECT_EQ(screen.Cursor().row, 14);
  // "File type? " is 11 characters starting at column 30, so the cursor waits at 30 + 11 = 41.
  EXPECT_EQ(screen.Cursor().col, 41);
}

TEST(GeneratorStartUp, CommandLineNamesTheControlFileInAnyCase) {
  // The bare name, upper and lower case with the extension, and a name padded with blanks must all
  // reach GUIDE.LXF.
  for (const char* argument : {"guide", "GUIDE.LXF", "guide.lxf", "  guide  "}) {
    SCOPED_TRACE(argument);
    TempDir dir;
    dir.Write("GUIDE.LXF", CrLf({"guide.txt", "2", "0"}));
    dir.Write("guide.txt", CrLf({"First line of the guide", "Second line"}));
    VirtualPlatform platform;
    AcceptColours(platform);
    EXPECT_TRUE(RunGen(platform, argument).exhausted);
    EXPECT_EQ(platform.Screen().RowTrimmed(1), "First line of the guide");
    EXPECT_EQ(platform.Screen().RowTrimmed(25), kCommandLine);
  }
}

// A text file's name opens it as a new text (menu choice 1); an encoded text file's name converts
// it (menu choice 3): the editor then shows what the file holds.
TEST(GeneratorStartUp, ArgumentNamesATextFileOrAnEncodedTextFile) {
  struct Case {
    const char* argument;
    const char* first_row;
    const char* text_after;  // doc.txt afterwards
  } cases[] = {
      {"notes.txt", "notes of mine", "old text\r\n"},
      {"doc.etf", "edited text", "edited text\r\n"},
      {"DOC.ETF", "edited text", "edited text\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.argument);
    TempDir dir;
    dir.Write("notes.txt", CrLf({"notes of mine"}));
    dir.Write("doc.txt", CrLf({"old text"}));
    // DOC.LXF names doc.txt, so converting DOC.ETF writes its text into doc.txt.
    dir.Write("DOC.LXF", CrLf({"doc.txt", "1", "0"}));
    dir.Write("DOC.ETF", CrLf({"edited text"}));
    VirtualPlatform platform;
    AcceptColours(platform);
    EXPECT_TRUE(RunGen(platform, c.argument).exhausted);
    EXPECT_EQ(platform.Screen().RowTrimmed(1), c.first_row);
    EXPECT_EQ(platform.Screen().RowTrimmed(25), kCommandLine);
    // Opening notes.txt leaves doc.txt as it was, while either case of doc.etf rewrites it.
    EXPECT_EQ(dir.Read("doc.txt"), c.text_after);
  }
}

TEST(GeneratorStartUp, MonochromeAnswerKeepsLinkWordsInReverseVideo) {
  TempDir dir;
  dir.Write("DOC.LXF", CrLf({"doc.txt", "1", "1", "1", "1", "4", "0"}));
  dir.Write("doc.txt", CrLf({"Link here"}));
  for (const auto& [answer, link_attr] :
       {std::pair{"n", MakeAttr(0, 7)}, std::pair{"y", MakeAttr(11, 0)}}) {
    VirtualPlatform platform;
    // The first key answers the colour question and the second answers the prompt that follows it.
    platform.Type(answer).Type("y");
    EXPECT_TRUE(RunGen(platform, "doc").exhausted);
    EXPECT_EQ(platform.Screen().At(1, 1).attr, link_attr) << answer;
    // Column 6 is past the link word, so it keeps the plain text attribute whichever answer was
    // given.
    EXPECT_EQ(platform.Screen().At(1, 6).attr, MakeAttr(15, 0)) << answer;
  }
}

}  // namespace
}  // namespace lexi::testing
