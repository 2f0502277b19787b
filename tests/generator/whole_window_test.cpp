// lxgen on a window taller than 25 rows, the mouse wheel, clicks outside the page, and the help
// page.
#include <gtest/gtest.h>

#include "generator_harness.hpp"

namespace lexi::testing {
namespace {

// The number in "Line N" on row 1, minus 1: the page's TopOffset.
int TopOffsetShown(const TextScreen& screen) {
  // Rows are counted from 1, so this reads the top text row of the page.
  const std::string row = screen.RowTrimmed(1);
  // Any other top row, such as the help page's, gives -1 so the check fails instead of std::stoi
  // throwing.
  if (row.rfind("Line ", 0) != 0) return -1;
  return std::stoi(row.substr(5)) - 1;
}

// The bottom row holds the command line, so 40 rows leave 39 text rows: PgDn moves the top by 38,
// and with 100 lines the top stops at 100 - 39 = 61. On 25 rows PgDn moves by 23, each wheel notch
// scrolls 3 lines, and 26 lines stop the top at 2.
TEST(GeneratorWholeWindow, PageStepsWheelAndClicksFollowThePageHeight) {
  using namespace scan;
  const struct {
    const char* name;
    int screen_rows;
    int lines;
    std::vector<std::uint8_t> keys;
    // Each click is made after every key of the case.
    std::vector<std::array<int, 3>> clicks;  // row, column, buttons
    int top_offset;
    int cursor_row;
  } cases[] = {
      {"PgDn", 40, 100, {kPgDn}, {}, 38, 1},
      {"PgDn twice ends on the last line", 40, 100, {kPgDn, kPgDn}, {}, 61, 1},
      {"End", 40, 100, {kEnd}, {}, 61, 1},
      {"Down past row 39 scrolls", 40, 100, std::vector<std::uint8_t>(40, kDown), {}, 2, 39},
      {"wheel down", 25, 100, {kWheelDown}, {}, 3, 1},
      {"wheel up after PgDn", 25, 100, {kPgDn, kWheelUp}, {}, 20, 1},
      {"wheel down stops at the last line", 25, 26, {kWheelDown}, {}, 2, 1},
      {"wheel on a tall page keeps the cursor row", 40, 100, {kDown, kWheelDown}, {}, 3, 2},
      {"PgDn area of bottom row 40", 40, 100, {}, {{40, 78, 1}}, 38, 1},
      {"row 25 is text on a tall page", 40, 100, {}, {{25, 5, 1}}, 0, 25},
      {"below the rows in use", 40, 100, {}, {{41, 78, 1}}, 0, 1},
      {"far below the page", 25, 100, {}, {{30, 78, 1}}, 0, 1},
      {"right of the page", 25, 100, {}, {{25, 81, 1}}, 0, 1},
  };
  // Each case gets a fresh editor, so no case's state carries into the next.
  for (const auto& c : cases) {
    Editor editor(c.lines);
    // The row count is set before any key, so the page height follows it from the start.
    editor.platform.Screen().SetRows(c.screen_rows);
    for (std::uint8_t key : c.keys) editor.Ext(key);
    for (const auto& [row, col, buttons] : c.clicks) editor.platform.Click(row, col, buttons);
    const TextScreen& screen = editor.Run();
    EXPECT_EQ(TopOffsetShown(screen), c.top_offset) << c.name;
    EXPECT_EQ(screen.Cursor().row, c.cursor_row) << c.name;
    // Whatever the keys and clicks did, the command line must stay on the last row.
    EXPECT_EQ(screen.RowTrimmed(c.screen_rows), kCommandLine) << c.name;
  }
}

TEST(GeneratorWholeWindow, PendingLinkAndWindowRefillOnATallPage) {
  // A text longer than the window of 750 lines: End draws the last 59 lines from a refilled
  // window, and the word marked for a link stays coloured when the wheel brings its row back.
  Editor editor(2000);
  editor.platform.Screen().SetRows(60);
  editor.Ext(scan::kEnd);
  const TextScreen& screen = editor.Run();
  EXPECT_EQ(screen.RowTrimmed(1), "Line 1942");
  EXPECT_EQ(screen.RowTrimmed(59), "Line 2000");
  EXPECT_EQ(screen.RowTrimmed(60), kCommandLine);

  Editor marking(100);
  marking.platform.Screen().SetRows(40);
  marking.Keys().Type("m").Type("\r");
  // Two notches down and two up bring row 1 back while the link is still waiting for its
  // destination.
  marking.platform.Wheel(2).Wheel(-2);
  const TextScreen& marked = marking.Run();
  EXPECT_EQ(RowOf(marked, "Move cursor to destination line and press <M>."), 40);
  // The marked first cell keeps attribute 11 on 0, while its neighbour shows 15 on 0.
  EXPECT_EQ(marked.At(1, 1).attr, MakeAttr(11, 0));
  EXPECT_EQ(marked.At(1, 2).attr, MakeAttr(15, 0));
}

TEST(GeneratorHelp, HAndF1ShowTheHelpPageAndSpaceGoesBack) {
  for (const Key key :
       {Key::Char('H'), Key::Char('h'), Key::Extended(scan::kF1), Key::Extended(scan::kAltH)}) {
    Editor editor(100);
    // PgDn comes first so the return to the same page can be checked.
    editor.Ext(scan::kPgDn).Press(key);
    const TextScreen& screen = editor.Run();
    EXPECT_EQ(RowOf(screen, "Keyboard"), 1) << int{key.scan};
    EXPECT_EQ(RowOf(screen, "Marking a link"), 11);
    EXPECT_NE(RowOf(screen, "and press <M>."), 0);
    EXPECT_NE(RowOf(screen, "The wheel scrolls"), 0);
    EXPECT_EQ(RowOf(screen, "Press space bar to continue."), 25);
  }
  Editor back(100);
  back.Ext(scan::kPgDn).Press(Key::Extended(scan::kF1)).Type(" ");
  const TextScreen& page = back.Run();
  EXPECT_EQ(page.RowTrimmed(1), "Line 24");  // the same page again
  EXPECT_EQ(page.RowTrimmed(25), kCommandLine);
}

TEST(GeneratorHelp, OnATallWindowTheHelpStaysAtTheTopAndItsMessageGoesToTheBottomRow) {
  Editor editor(100);
  editor.platform.Screen().SetRows(40);
  editor.Keys().Type("h");
  const TextScreen& screen = editor.Run();
  EXPECT_EQ(RowOf(screen, "Keyboard"), 1);
  EXPECT_EQ(RowOf(screen, "Press space bar to continue."), 40);
  // Rows 22 to 39 stay blank between the help text and the message on row 40.
  for (int row = 22; row < 40; ++row) EXPECT_EQ(screen.RowTrimmed(row), "") << row;
}

}  // namespace
}  // namespace lexi::testing
