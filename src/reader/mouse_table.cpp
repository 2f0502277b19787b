#include "reader/mouse_table.hpp"

#include "reader/key_table.hpp"
#include "reader/link_following.hpp"
#include "reader/page_movement.hpp"

namespace lexi::reader {

namespace {

constexpr int kLeftButton = 1;
constexpr int kRightButton = 2;

// The bottom line's areas, by fixed columns whatever the words above them.
struct BottomArea {
  int first_col;
  int last_col;
  Command left;   // the left button
  Command other;  // any other button
};

const BottomArea kBottomAreas[] = {
    {1, 4, PageUp, ScrollUpOneLine},
    {75, 80, PageDown, ScrollDownOneLine},
    {6, 9, FirstPage, FirstPage},
    {71, 73, LastPage, LastPage},
};

Entry ClickOnText(ReaderState& state, int row, int col, int buttons) {
  if (buttons == kRightButton) return Backtrack(state);
  if (buttons != kLeftButton) return Entry::kWaitForCommand;
  state.view.CursorRow = row;
  state.view.CursorCol = col;
  state.console.Locate(row, col);
  state.console.ShowCursor(true);
  return Jump(state, JumpSource::kMouse);
}

}  // namespace

Entry ActOnClick(ReaderState& state, const MouseStatus& pressed) {
  const int col = pressed.x / 8 + 1;
  const int row = pressed.y / 8 + 1;
  if (row <= kPageRows) return ClickOnText(state, row, col, pressed.buttons);
  for (const BottomArea& area : kBottomAreas) {
    if (col >= area.first_col && col <= area.last_col) {
      return pressed.buttons == kLeftButton ? area.left(state) : area.other(state);
    }
  }
  return Entry::kWaitForCommand;
}

}  // namespace lexi::reader
