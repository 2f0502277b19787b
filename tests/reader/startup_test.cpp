/*
 * Checks what the reader shows at start. The title box and a centred notice stay up until the
 * colour question is answered. The first page opens when there is a single control file or the
 * command line names one. Links are drawn black on grey after a monochrome answer. The program
 * ends when no control file exists.
 */
#include <gtest/gtest.h>

#include "reader/reader.hpp"
#include "reader/reader_session.hpp"

namespace lexi::testing {
namespace {

TEST(ReaderStartUp, TitleBoxAndNoticeStayUntilTheColourQuestionIsAnswered) {
  VirtualPlatform machine;  // no answer: the script ends at the first question
  // With no typed answer, the script runs out at the colour question, so RunReader throws
  // ScriptExhausted and the screen stays as it was drawn up to that point.
  EXPECT_THROW(RunReader(machine, ""), ScriptExhausted);
  const TextScreen& screen = machine.Screen();
  const std::string bar(15, '\xCD');
  EXPECT_EQ(screen.Text(1, 32, 17), "\xC9" + bar + "\xBB");
  EXPECT_EQ(screen.Text(2, 32, 17), "\xBA Lexitrail 5.6 \xBA");
  EXPECT_EQ(screen.Text(3, 32, 17), "\xC8" + bar + "\xBC");
  for (int col = 32; col <= 48; ++col) EXPECT_EQ(screen.At(2, col).attr, kLinkAttr) << col;
  EXPECT_EQ(screen.RowTrimmed(4), "");
  int notice_rows = 0;
  for (int row = 5; row <= 22; ++row) {
    const std::string text = screen.RowTrimmed(row);
    if (text.empty()) continue;
    ++notice_rows;
    const auto first = text.find_first_not_of(' ');
    // Centring rule: the first non-blank offset equals (80 minus the text width) / 2. For example,
    // a 40-character notice line starts at offset 20, which is screen column 21.
    EXPECT_EQ(static_cast<int>(first), (80 - static_cast<int>(text.size() - first)) / 2) << row;
    EXPECT_EQ(screen.At(row, static_cast<int>(first) + 1).attr, 0x0F) << row;
  }
  EXPECT_GT(notice_rows, 3);
  EXPECT_EQ(screen.Text(25, 24, 35), "Do you have a color monitor (Y/N)? ");
  EXPECT_EQ(screen.At(25, 24).attr, kMessageAttr);
}

TEST(ReaderStartUp, SingleControlFileIsShownWithoutAsking) {
  ReaderSession session;
  WriteDocument(session.Dir(), "ONLY", {"First line of the only document"});
  EXPECT_FALSE(session.Run());
  EXPECT_EQ(session.Row(1), "First line of the only document");
  EXPECT_EQ(session.Row(25),
            " PgUp Home  <H>elp <L>oad <Q>uit <J>ump <B>acktrack <S>earch  <P>rint  End PgDn");
  EXPECT_EQ(session.Cursor().row, 1);
  EXPECT_EQ(session.Cursor().col, 1);
  EXPECT_TRUE(session.Cursor().visible);
  EXPECT_EQ(session.Cursor().shape_start, 0);
  EXPECT_EQ(session.Cursor().shape_end, 13);
}

TEST(ReaderStartUp, CommandLineNameOpensItsControlFile) {
  ReaderSession session;
  WriteDocument(session.Dir(), "GUIDE", {"The guide"});
  WriteDocument(session.Dir(), "OTHER", {"Another document"});
  // The leading blank and tab are skipped, and the lower-case "guide" opens GUIDE.LXF rather than
  // OTHER.
  EXPECT_FALSE(session.Run(" \tguide"));
  EXPECT_EQ(session.Row(1), "The guide");
}

TEST(ReaderStartUp, MonochromeAnswerShowsLinksBlackOnGrey) {
  ReaderSession session("ny");
  // The link covers columns 5 to 8, the word "here".
  WriteDocument(session.Dir(), "MONO", {"see here"}, {{1, 5, 8, 0}});
  EXPECT_FALSE(session.Run());
  EXPECT_EQ(session.Attr(1, 1), kNormalAttr);
  EXPECT_EQ(session.Attr(1, 5), 0x70);  // 0 on 7
  EXPECT_EQ(session.Attr(1, 8), 0x70);
  EXPECT_EQ(session.Attr(25, 2), 0x0F);  // messages in white
}

TEST(ReaderStartUp, NoControlFileEndsTheProgram) {
  ReaderSession session;
  const auto end = session.Run();
  ASSERT_TRUE(end);
  EXPECT_NE(end->status, 0);
  EXPECT_TRUE(end->show_last_screen);
  EXPECT_EQ(session.Row(10), std::string(18, ' ') + "No Lexitrail files found. Program Aborting.");
}

}  // namespace
}  // namespace lexi::testing
