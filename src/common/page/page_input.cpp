/*
 * Turns the mouse and the keyboard into page input. ReadClick maps a pixel position to a text
 * cell, a bottom-line page area or another bottom-line cell. BottomItemKey finds the bracketed
 * letter of the item under a column. WaitForPageInput polls through HeldKeys until a command key,
 * a released click or a height change arrives.
 */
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
  // Mouse positions count pixels, 8 to a cell: x from 0 to 7 is column 1, and x = 632 is column
  // 80.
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
  return {PageClick::Kind::kBottomLine, PageMove::kPageUp, row, col, buttons};
}

std::optional<Key> BottomItemKey(std::string_view line, int first_col, int col) {
  // Column 12 of a line shown from column 10 reads index 2; a column left of the line would wrap
  // the unsigned index, so col < first_col is tested before it.
  const auto at = static_cast<std::size_t>(col - first_col);
  if (col < first_col || at >= line.size() || line[at] == ' ') return std::nullopt;
  const std::size_t blank_before = line.rfind(' ', at);
  const std::size_t start = blank_before == std::string_view::npos ? 0 : blank_before + 1;
  const std::string_view item = line.substr(start, line.find(' ', at) - start);
  // The item is the run of non-blanks around the column, up to the line's end when no blank
  // follows; only "<X>..." with a letter X gives a key, so "<H>elp" gives H.
  const bool letter = item.size() >= 3 &&
                      ((item[1] >= 'A' && item[1] <= 'Z') || (item[1] >= 'a' && item[1] <= 'z'));
  if (!letter || item[0] != '<' || item[2] != '>') return std::nullopt;
  return Key::Char(static_cast<std::uint8_t>(item[1]));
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
    // No button, or left and right together, counts as no click: it sleeps only when no key was
    // taken either, then looks again.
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
