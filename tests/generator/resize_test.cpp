// lxgen when the window changes its height while it waits: every question, prompt and message on
// the bottom line goes to the new bottom row and still takes its keys; the page under it is drawn
// for the new height, with a word being marked still in the link colours.
#include <gtest/gtest.h>

#include "generator_harness.hpp"

namespace lexi::testing {
namespace {

constexpr int kStartRows = 35;
constexpr std::string_view kLinkDone = "m\rm";  // a link on line 1 to line 1

struct WaitCase {
  const char* what;
  std::string before;  // keys that bring up the wait
  std::string bottom;  // what the bottom row shows then
  std::string after;   // keys that answer it
  std::string then;    // the bottom line afterwards; empty when the answer ends the program
};

const std::string kCommands(kCommandLine);

const WaitCase kWaits[] = {
    {"unsaved changes at quit", std::string(kLinkDone) + "q",
     "File has been changed since last save. Save modified file (Y/N)?", "n", ""},
    {"encoded text file after D", std::string(kLinkDone) + "d",
     "Control file saved. Save encoded text file also (Y/N)?", "n", kCommands},
    {"search prompt with typed text", "sline 3", "Word or phrase to search for? line 3", "0\r",
     kCommands},
    {"help", "h", "Press space bar to continue.", " ", kCommands},
    {"marking a word", "m", "Use cursor key to mark, then press ENTER.", "\r",
     "Move cursor to destination line and press <M>."},
};

Editor& Started(Editor& editor) {
  editor.platform.Screen().SetRows(kStartRows);
  return editor;
}

TEST(GeneratorResize, EveryWaitGoesToTheNewBottomRowAndStillTakesItsKeys) {
  for (const WaitCase& c : kWaits) {
    for (int rows : {45, 30}) {
      const std::string what = std::string(c.what) + " at " + std::to_string(rows) + " rows";
      Editor waiting(100);
      Started(waiting).Keys().Type(c.before).ResizeTo(rows);
      const TextScreen& screen = waiting.Run();
      EXPECT_EQ(screen.Rows(), rows) << what;
      const std::string bottom = screen.RowTrimmed(rows);
      EXPECT_EQ(bottom.substr(bottom.find_first_not_of(' ')), c.bottom) << what;
      EXPECT_EQ(RowOf(screen, c.bottom), rows) << what;  // nothing of it left above

      Editor answered(100);
      Started(answered).Keys().Type(c.before).ResizeTo(rows).Type(c.after);
      if (c.then.empty()) {
        EXPECT_TRUE(RunGen(answered.platform).ended) << what;
        continue;
      }
      const TextScreen& after = answered.Run();
      const std::string shown = after.RowTrimmed(rows);
      EXPECT_EQ(shown.substr(shown.find_first_not_of(' ')), c.then) << what;
      EXPECT_NE(after.RowTrimmed(rows - 1), "") << what;  // the page fills the new height
    }
  }
}

// A word being marked keeps its link colours when the page is drawn anew under the question.
TEST(GeneratorResize, AWordBeingMarkedStaysMarked) {
  Editor editor(100);
  Started(editor).Keys().Type("m").PressExtended(scan::kRight).PressExtended(scan::kRight);
  editor.platform.ResizeTo(45);
  const TextScreen& screen = editor.Run();
  for (int col = 1; col <= 3; ++col) EXPECT_EQ(screen.At(1, col).attr, MakeAttr(11, 0)) << col;
  EXPECT_EQ(screen.At(1, 4).attr, MakeAttr(15, 0));
  EXPECT_EQ(screen.RowTrimmed(44), "Line 44");
  EXPECT_EQ(screen.Cursor().row, 1);
  EXPECT_EQ(screen.Cursor().col, 3);
}

}  // namespace
}  // namespace lexi::testing
