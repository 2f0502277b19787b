// The reader on a window taller than 25 rows, the mouse wheel, and clicks outside the page.
#include <gtest/gtest.h>

#include "reader/reader_session.hpp"

namespace lexi::testing {
namespace {

// Checks how the reader pages, scrolls by wheel and takes clicks when the window is not 25 rows
// tall, and when its height changes. Each test writes a numbered document into a fresh
// ReaderSession and puts keys, wheel notches, clicks or a resize on its machine. It then runs the
// session to the end and compares the top offset, the cursor and the drawn rows. The top offset is
// the zero-based document line shown on row 1. A row count set on the screen before the document
// is written applies from the first page. The marker line ends a section of text; it takes a text
// row but is drawn blank.
constexpr std::string_view kMarker = "***END TEXT SECTION***";

struct MoveCase {
  const char* name;
  int screen_rows;
  int lines;
  int marker;  // 0: none
  std::vector<Key> keys;
  int top_offset;
  int cursor_row;
};

Key Ext(std::uint8_t code) {
  return Key::Extended(code);
}
// Appends `times` copies of key after the keys already in `before`, so Repeat(down, 2,
// Repeat(Ext(kDown), 5)) is five Downs followed by two notches.
std::vector<Key> Repeat(Key key, int times, std::vector<Key> before = {}) {
  before.insert(before.end(), static_cast<std::size_t>(times), key);
  return before;
}

TEST(ReaderWholeWindow, PageStepsAndSectionsFollowThePageHeight) {
  using namespace scan;
  const Key down = Ext(kWheelDown);
  const Key up = Ext(kWheelUp);
  const MoveCase cases[] = {
      // 40 rows: 39 text rows, page steps of 38.
      {"PgDn", 40, 100, 0, {Ext(kPgDn)}, 38, 1},
      {"second PgDn ends on the last line", 40, 100, 0, {Ext(kPgDn), Ext(kPgDn)}, 61, 1},
      {"End", 40, 100, 0, {Ext(kEnd)}, 61, 1},
      {"End then PgUp", 40, 100, 0, {Ext(kEnd), Ext(kPgUp)}, 23, 1},
      {"Down past row 39 scrolls", 40, 100, 0, Repeat(Ext(kDown), 40), 2, 39},
      {"a text shorter than the page stays", 40, 39, 0, {Ext(kPgDn), Ext(kCtrlPgDn)}, 0, 1},
      {"marker 60: End ends the main text above the last row", 40, 100, 60, {Ext(kEnd)}, 21, 1},
      {"marker 30 on the page: no PgDn", 40, 100, 30, {Ext(kPgDn)}, 0, 1},
      // The wheel: three lines a notch, the cursor staying on its row.
      {"wheel down", 25, 100, 0, {down}, 3, 1},
      {"two notches", 25, 100, 0, {down, down}, 6, 1},
      {"wheel up after PgDn", 25, 100, 0, {Ext(kPgDn), up}, 20, 1},
      {"wheel up near the top stops at 0", 25, 100, 0, {Ext(kCtrlPgDn), up}, 0, 1},
      {"wheel down at the end does nothing", 25, 100, 0, {Ext(kEnd), down}, 76, 1},
      {"wheel down stops at the last line", 25, 28, 0, {down, down}, 4, 1},
      {"wheel down stops at a section's end", 25, 100, 30, {down, down, down}, 6, 1},
      {"the cursor keeps its row", 25, 100, 0, Repeat(down, 2, Repeat(Ext(kDown), 5)), 6, 6},
      {"wheel on a tall page", 40, 100, 0, {down, down}, 6, 1},
  };
  for (const MoveCase& c : cases) {
    ReaderSession session;
    session.Machine().Screen().SetRows(c.screen_rows);
    std::vector<std::string> lines = NumberedLines(c.lines);
    // The marker replaces the numbered line it names, counted from 1.
    if (c.marker > 0) lines[static_cast<std::size_t>(c.marker - 1)] = std::string(kMarker);
    WriteDocument(session.Dir(), "T", lines);
    // All keys are pressed before Run is called.
    for (const Key& key : c.keys) session.Machine().Press(key);
    EXPECT_FALSE(session.Run()) << c.name;
    EXPECT_EQ(session.TopOffset(), c.top_offset) << c.name;
    EXPECT_EQ(session.Cursor().row, c.cursor_row) << c.name;
  }
}

TEST(ReaderWholeWindow, WheelStaysInsideALaterSection) {
  std::vector<std::string> lines = NumberedLines(100);
  lines[0] = "Go on";
  lines[49] = std::string(kMarker);
  for (int notches : {-1, 1}) {
    ReaderSession session;
    WriteDocument(session.Dir(), "T", lines, {{1, 1, 2, 50}});
    session.Keys("j");
    session.Machine().Wheel(notches);
    EXPECT_FALSE(session.Run());
    EXPECT_EQ(session.TopOffset(), notches < 0 ? 50 : 53) << notches;
  }
}

TEST(ReaderWholeWindow, TextFillsEveryRowAboveTheBottomLine) {
  ReaderSession session;
  session.Machine().Screen().SetRows(40);
  std::vector<std::string> lines = NumberedLines(100);
  lines[59] = std::string(kMarker);
  WriteDocument(session.Dir(), "T", lines);
  session.Ext(scan::kEnd);
  EXPECT_FALSE(session.Run());
  EXPECT_EQ(session.Row(1), "Line 22");
  EXPECT_EQ(session.Row(38), "Line 59");
  EXPECT_EQ(session.Row(39), "");  // the marker is not drawn
  EXPECT_EQ(session.Row(40).substr(0, 5), " PgUp");
  EXPECT_EQ(session.Attr(40, 2), kMessageAttr);
  // The title screen's rows are laid out for 25 rows; nothing of them is left on the page.
  for (int row = 1; row <= 38; ++row) EXPECT_EQ(session.Attr(row, 1), kNormalAttr) << row;
}

// A notch down from the top gives offset 3: rows 1..21 show what rows 4..24 showed, and only rows
// 22..24 bring in new lines. After a PgDn to 23, a notch up gives 20.
TEST(ReaderWholeWindow, WheelDrawsOnlyTheRowsItBringsIn) {
  ReaderSession session;
  WriteDocument(session.Dir(), "T", NumberedLines(100));
  session.Machine().Wheel(1);
  EXPECT_FALSE(session.Run());
  EXPECT_EQ(session.Row(1), "Line 4");
  EXPECT_EQ(session.Row(21), "Line 24");
  EXPECT_EQ(session.Row(22), "Line 25");
  EXPECT_EQ(session.Row(24), "Line 27");
  EXPECT_EQ(session.Row(25).substr(0, 5), " PgUp");

  ReaderSession back;
  WriteDocument(back.Dir(), "T", NumberedLines(100));
  back.Ext(scan::kPgDn);
  back.Machine().Wheel(-1);
  EXPECT_FALSE(back.Run());
  EXPECT_EQ(back.Row(1), "Line 21");
  EXPECT_EQ(back.Row(3), "Line 23");
  EXPECT_EQ(back.Row(24), "Line 44");
}

// Only button 1 in the PgDn area of the bottom row pages, and a click on a text row moves the
// cursor there; on 40 rows, row 25 is text. Clicks below the rows in use, right of column 80 or
// with button 2 change nothing.
TEST(ReaderWholeWindow, ClicksActOnThePageOnly) {
  const struct {
    const char* name;
    int screen_rows;
    int row, col, buttons;
    int top_offset, cursor_row, cursor_col;
  } cases[] = {
      {"PgDn area of the bottom row 40", 40, 40, 80, 1, 38, 1, 1},
      {"PgDn area, right button", 40, 40, 76, 2, 1, 1, 1},
      {"row 25 is text on a tall page", 40, 25, 30, 1, 0, 25, 30},
      {"below the rows in use", 40, 41, 80, 1, 0, 1, 1},
      {"far below the page", 25, 30, 80, 1, 0, 1, 1},
      {"right of the PgDn area", 25, 25, 81, 1, 0, 1, 1},
      {"right of the text", 25, 12, 90, 1, 0, 1, 1},
  };
  for (const auto& c : cases) {
    ReaderSession session;
    session.Machine().Screen().SetRows(c.screen_rows);
    WriteDocument(session.Dir(), "T", NumberedLines(100));
    session.Machine().Click(c.row, c.col, c.buttons);
    EXPECT_FALSE(session.Run()) << c.name;
    EXPECT_EQ(session.TopOffset(), c.top_offset) << c.name;
    EXPECT_EQ(session.Cursor().row, c.cursor_row) << c.name;
    EXPECT_EQ(session.Cursor().col, c.cursor_col) << c.name;
  }
}

TEST(ReaderWholeWindow, APageRedrawnWhenTheWindowChangesHeight) {
  ReaderSession session;
  WriteDocument(session.Dir(), "T", NumberedLines(100));
  session.Ext(scan::kDown, 3);
  session.Machine().ResizeTo(40);
  EXPECT_FALSE(session.Run());
  EXPECT_EQ(session.Row(25), "Line 25");
  EXPECT_EQ(session.Row(39), "Line 39");
  EXPECT_EQ(session.Row(40).substr(0, 5), " PgUp");
  EXPECT_EQ(session.Cursor().row, 4);  // still on line 4

  ReaderSession shrunk;
  shrunk.Machine().Screen().SetRows(40);
  WriteDocument(shrunk.Dir(), "T", NumberedLines(100));
  shrunk.Machine().ResizeTo(30);
  shrunk.Ext(scan::kPgDn);
  EXPECT_FALSE(shrunk.Run());
  EXPECT_EQ(shrunk.Machine().Screen().Rows(), 30);
  EXPECT_EQ(shrunk.Row(1), "Line 29");  // a page of 29 rows, a step of 28
  EXPECT_EQ(shrunk.Row(30).substr(0, 5), " PgUp");
}

}  // namespace
}  // namespace lexi::testing
