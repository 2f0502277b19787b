/*
 * Turns a click on the page into a reader entry: a bottom-line area moves the page, and in the
 * text the right button backtracks while the left places the cursor and jumps.
 */
#include "reader/mouse_table.hpp"

#include "reader/link_following.hpp"
#include "reader/page_display.hpp"

namespace lexi::reader {

namespace {
constexpr int kLeftButton = 1;
constexpr int kRightButton = 2;
}  // namespace

Entry ActOnClick(ReaderState& state, const PageClick& click) {
  switch (click.kind) {
    case PageClick::Kind::kNothing:
      return Entry::kWaitForCommand;
    case PageClick::Kind::kMove:
      return MovePageBy(state, click.move);
    case PageClick::Kind::kText:
      break;
  }
  // Buttons are compared exactly, so pressing both at once (3) does nothing.
  if (click.buttons == kRightButton) return Backtrack(state);
  if (click.buttons != kLeftButton) return Entry::kWaitForCommand;
  PlaceCursorAt(state.console, state.view, click.row, click.col);
  return Jump(state, JumpSource::kMouse);
}

}  // namespace lexi::reader
