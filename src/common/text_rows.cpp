#include "common/text_rows.hpp"

#include <algorithm>

namespace lexi {

std::string ShownText(std::string_view text) {
  std::string shown(text);
  std::replace(shown.begin(), shown.end(), '\f', ' ');
  return shown;
}

void DrawTextRow(Console& console, int row, std::int32_t line, std::string_view text,
                 std::span<const Link> links) {
  const std::string_view fitting = text.substr(0, std::min<std::size_t>(text.size(), kScreenCols));
  console.Locate(row, 1);
  console.ShowCursor(false);
  console.SelectNormal();
  console.Screen().Write(row, 1, ShownText(fitting), console.CurrentAttribute());
  for (const Link& link : links) {
    if (link.line == line) DrawLinkWord(console, row, fitting, link);
  }
}

void DrawLinkWord(Console& console, int row, std::string_view text, const Link& link) {
  const std::uint8_t attribute = AttributeOf(console.LinkColors());
  const int last = std::min({int{link.last_col}, static_cast<int>(text.size()), kScreenCols});
  for (int col = std::max<int>(link.first_col, 1); col <= last; ++col) {
    const char c = text[static_cast<std::size_t>(col - 1)];
    console.Screen().Put(row, col, static_cast<std::uint8_t>(c == '\f' ? ' ' : c), attribute);
  }
}

void ScrollTextRows(Console& console, ScrollDirection direction, int rows, int lines) {
  console.Machine().MouseHide();
  console.SelectNormal();
  console.Screen().Scroll(lines, direction == ScrollDirection::kUp, 1, 1, rows, kScreenCols,
                          console.CurrentAttribute());
}

}  // namespace lexi
