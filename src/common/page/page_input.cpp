#include "common/page/page_input.hpp"

namespace lexi {

namespace {

// The bottom line's page areas, by fixed columns whatever the words above them.
struct BottomArea {
  int first_col;
  int last_col;
  PageMove left;   // the left button
  PageMove other;  // any other button
};
constexpr BottomArea kBottomAreas[] = {
    {1, 4, PageMove::kPageUp, PageMove::kLineUp},
    {75, 80, PageMove::kPageDown, PageMove::kLineDown},
    {6, 9, PageMove::kFirstPage, PageMove::kFirstPage},
    {71, 73, PageMove::kLastPage, PageMove::kLastPage},
};

}  // namespace

PageClick ReadClick(const PageView& view, int buttons, const MouseStatus& cell) {
  const int col = cell.x / 8 + 1;
  const int row = cell.y / 8 + 1;
  if (col > kScreenCols || row > view.BottomRow()) return {};  // outside the page
  if (row <= view.Rows) return {PageClick::Kind::kText, PageMove::kPageUp, row, col, buttons};
  for (const BottomArea& area : kBottomAreas) {
    if (col >= area.first_col && col <= area.last_col) {
      const PageMove move = buttons == button::kLeft ? area.left : area.other;
      return {PageClick::Kind::kMove, move, row, col, buttons};
    }
  }
  return {};
}

PageInput WaitForPageInput(Platform& machine, HeldKeys& held, const PageView& view,
                           bool mouse_present, ClickCell cell,
                           const std::function<bool(Key)>& has_command) {
  constexpr int kLeftAndRight = button::kLeft | button::kRight;
  for (;;) {
    if (machine.Screen().Rows() != view.BottomRow()) return {PageInput::Kind::kResized, {}, {}};
    if (mouse_present) machine.MouseShow();
    const std::optional<Key> key = held.Next(machine);
    if (key && has_command(*key)) return {PageInput::Kind::kKey, *key, {}};
    const MouseStatus pressed = mouse_present ? machine.MouseState() : MouseStatus{};
    if (pressed.buttons == 0 || pressed.buttons == kLeftAndRight) {
      if (!key) machine.WaitForInput();
      continue;
    }
    const MouseStatus released = held.WaitForRelease(machine);
    machine.MouseHide();
    const MouseStatus& at = cell == ClickCell::kWherePressed ? pressed : released;
    return {PageInput::Kind::kClick, {}, ReadClick(view, pressed.buttons, at)};
  }
}

}  // namespace lexi
