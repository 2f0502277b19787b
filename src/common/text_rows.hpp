// The text rows of the page both programs show: a row drawn with its link words, and the rows
// moved by one or more lines at once.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "common/console.hpp"
#include "common/document.hpp"
#include "common/text_encoding.hpp"

namespace lexi {

inline constexpr int kTextRows = 24;  // text rows of the classic screen; row 25 is the bottom line

// A line as shown on screen: a form feed shows as a blank.
std::string ShownText(std::string_view text);

// Draws text line `line` on screen row `row` from column 1 in the normal colours (at most 80
// columns), then, in table order, every link word of that line in the link colours. Link columns
// beyond the text colour nothing. The text cursor is hidden; the normal colours stay selected.
// A UTF-8 line fills the cells its characters take and never draws past column 79.
void DrawTextRow(Console& console, int row, std::int32_t line, std::string_view text,
                 std::span<const Link> links, TextEncoding encoding = TextEncoding::kCp437);
// Draws one link word of the row again in the link colours, e.g. one that is not in the table.
void DrawLinkWord(Console& console, int row, std::string_view text, const Link& link,
                  TextEncoding encoding = TextEncoding::kCp437);

// Moves text rows 1 to `rows` by `lines` (up: the text moves up and the last rows are freed; down:
// the first rows are freed); the freed rows are blank in the normal colours, the bottom line
// stays. The mouse pointer is hidden first and the normal colours are selected.
enum class ScrollDirection { kUp, kDown };
void ScrollTextRows(Console& console, ScrollDirection direction, int rows, int lines = 1);

}  // namespace lexi
