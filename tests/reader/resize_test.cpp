// The reader when the window changes its height while it waits: the page keeps the cursor on its
// text cell, and whatever waits on the bottom line goes to the new bottom row and still takes its
// keys.
#include <gtest/gtest.h>

#include "reader/reader_session.hpp"

namespace lexi::testing {
namespace {

constexpr int kStartRows = 35;

struct WaitCase {
  const char* what;
  std::string before;  // keys that bring up the wait
  std::string bottom;  // what the bottom row shows then
  std::string after;   // keys that answer it
  int top_offset;      // the page's TopOffset afterwards
};

const WaitCase kWaits[] = {
    {"search prompt with typed text", "sline 3", "Word or phrase to search for? line 3", "0\r", 29},
    {"search prompt scrolled sideways", "s" + std::string(60, 'y'),
     "Word or phrase to search for? \xAE" + std::string(48, 'y'), "\x1bline 30\r", 29},
    {"help", "h", "Press space bar to continue.", " ", 0},
    {"a message", "sxyz\r", "String not found. Press space bar to continue.", " ", 0},
};

ReaderSession& Started(ReaderSession& session) {
  session.Machine().Screen().SetRows(kStartRows);
  WriteDocument(session.Dir(), "T", NumberedLines(100));
  return session;
}

TEST(ReaderResize, EveryWaitGoesToTheNewBottomRowAndStillTakesItsKeys) {
  for (const WaitCase& c : kWaits) {
    for (int rows : {45, 30}) {
      const std::string what = std::string(c.what) + " at " + std::to_string(rows) + " rows";
      ReaderSession waiting;
      Started(waiting).Keys(c.before).Machine().ResizeTo(rows);
      EXPECT_FALSE(waiting.Run()) << what;
      EXPECT_EQ(waiting.Machine().Screen().Rows(), rows) << what;
      const std::string bottom = waiting.Row(rows);
      EXPECT_EQ(bottom.substr(bottom.find_first_not_of(' ')), c.bottom) << what;
      for (int row = 25; row < rows; ++row) {
        // The page under a wait is drawn anew for the new height; nothing stays of the old bottom.
        EXPECT_EQ(waiting.Row(row).find(c.bottom), std::string::npos) << what << " row " << row;
      }

      ReaderSession answered;
      Started(answered).Keys(c.before).Machine().ResizeTo(rows);
      answered.Keys(c.after);
      EXPECT_FALSE(answered.Run()) << what;
      EXPECT_EQ(answered.TopOffset(), c.top_offset) << what;
      EXPECT_EQ(answered.Row(rows).substr(0, 5), " PgUp") << what;
      EXPECT_EQ(answered.Row(rows - 1), "Line " + std::to_string(c.top_offset + rows - 1)) << what;
    }
  }
}

// Under the search prompt the page is drawn for the new height, and the prompt over it.
TEST(ReaderResize, ThePageUnderAPromptIsDrawnForTheNewHeight) {
  ReaderSession session;
  Started(session).Keys("s").Machine().ResizeTo(45);
  EXPECT_FALSE(session.Run());
  EXPECT_EQ(session.Row(1), "Line 1");
  EXPECT_EQ(session.Row(44), "Line 44");
  EXPECT_EQ(session.Row(45), "Word or phrase to search for?");
  EXPECT_EQ(session.Cursor().row, 45);
  EXPECT_EQ(session.Cursor().col, 31);
}

// The cursor stays on its text cell; where its line no longer fits, the page moves just enough.
TEST(ReaderResize, TheCursorKeepsItsTextCell) {
  struct Case {
    const char* what;
    int downs;
    int rows;
    int top_offset;
    int cursor_row;
  };
  const Case cases[] = {
      {"growing", 10, 45, 0, 11},
      {"shrinking above the cursor", 10, 30, 0, 11},
      {"shrinking past the cursor", 33, 30, 5, 29},
  };
  for (const Case& c : cases) {
    ReaderSession session;
    Started(session).Ext(scan::kDown, c.downs).Ext(scan::kRight, 4);
    session.Machine().ResizeTo(c.rows);
    EXPECT_FALSE(session.Run()) << c.what;
    EXPECT_EQ(session.TopOffset(), c.top_offset) << c.what;
    EXPECT_EQ(session.Cursor().row, c.cursor_row) << c.what;
    EXPECT_EQ(session.Cursor().col, 5) << c.what;
    EXPECT_EQ(session.Row(c.cursor_row), "Line " + std::to_string(c.downs + 1)) << c.what;
    EXPECT_EQ(session.Row(c.rows).substr(0, 5), " PgUp") << c.what;
  }
}

// A program's question on two rows keeps both at the bottom; after No the page is whole again at
// the new height, the cursor on the link word.
TEST(ReaderResize, AQuestionOnTwoRowsKeepsThemBothAtTheBottom) {
  const std::string word = "show.bat " + std::string(60, 'a');
  for (int rows : {45, 30}) {
    ReaderSession asked;
    Started(asked).Dir().Write("show.bat", "echo\n");
    std::vector<std::string> lines = NumberedLines(100);
    lines[2] = "Run " + word;
    WriteDocument(asked.Dir(), "T", lines, {{3, 5, 73, 2}});
    asked.Ext(scan::kDown, 2).Ext(scan::kRight, 6).Keys("j").Machine().ResizeTo(rows);
    EXPECT_FALSE(asked.Run()) << rows;
    EXPECT_EQ(asked.Row(rows - 1) + asked.Row(rows),
              "Run ./show.bat " + std::string(60, 'a') + " (Y/N)?")
        << rows;
    EXPECT_EQ(asked.Row(rows - 2), "Line " + std::to_string(rows - 2)) << rows;

    ReaderSession declined;
    Started(declined).Dir().Write("show.bat", "echo\n");
    WriteDocument(declined.Dir(), "T", lines, {{3, 5, 73, 2}});
    declined.Ext(scan::kDown, 2).Ext(scan::kRight, 6).Keys("j").Machine().ResizeTo(rows);
    declined.Keys("n");
    EXPECT_FALSE(declined.Run()) << rows;
    EXPECT_TRUE(declined.Machine().Commands().empty());
    EXPECT_EQ(declined.Row(rows - 1), "Line " + std::to_string(rows - 1)) << rows;
    EXPECT_EQ(declined.Row(rows).substr(0, 5), " PgUp") << rows;
    EXPECT_EQ(declined.Cursor().row, 3);
    EXPECT_EQ(declined.Cursor().col, 7);
  }
}

}  // namespace
}  // namespace lexi::testing
