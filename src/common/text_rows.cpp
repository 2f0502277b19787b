#include "common/text_rows.hpp"

#include <algorithm>

namespace lexi {

std::string ShownText(std::string_view text) {
  std::string shown(text);
  std::replace(shown.begin(), shown.end(), '\f', ' ');
  return shown;
}

namespace {

// The last column a UTF-8 line may use: a code page 437 line is cut at 80 bytes as it always was,
// but a line of cells keeps to the 79 columns a text line has.
constexpr int kLastTextCol = kMaxLineLength;

}  // namespace

void DrawTextRow(Console& console, int row, std::int32_t line, std::string_view text,
                 std::span<const Link> links, TextEncoding encoding) {
  if (encoding == TextEncoding::kUtf8) {
    console.Locate(row, 1);
    console.ShowCursor(false);
    console.SelectNormal();
    console.Screen().WriteUtf8(row, 1, text, console.CurrentAttribute(), kLastTextCol);
    for (const Link& link : links) {
      if (link.line == line) DrawLinkWord(console, row, text, link, encoding);
    }
    return;
  }
  const std::string_view fitting = text.substr(0, std::min<std::size_t>(text.size(), kScreenCols));
  console.Locate(row, 1);
  console.ShowCursor(false);
  console.SelectNormal();
  console.Screen().Write(row, 1, ShownText(fitting), console.CurrentAttribute());
  for (const Link& link : links) {
    if (link.line == line) DrawLinkWord(console, row, fitting, link, encoding);
  }
}

void DrawLinkWord(Console& console, int row, std::string_view text, const Link& link,
                  TextEncoding encoding) {
  const std::uint8_t attribute = AttributeOf(console.LinkColors());
  if (encoding == TextEncoding::kUtf8) {
    // The characters that start in the link's columns, each over all of its cells.
    const int first = std::max<int>(link.first_col, 1);
    const int last = std::min<int>(link.last_col, kLastTextCol);
    const std::string_view word = ColumnRange(text, first, last, encoding);
    if (word.empty()) return;
    const int col =
        ColumnOfByte(text, static_cast<std::size_t>(word.data() - text.data()), encoding);
    console.Screen().WriteUtf8(row, col, word, attribute, kLastTextCol);
    return;
  }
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
