// UTF-8 text as the screen shows it: characters decoded from bytes, the cells each one takes
// (wide East Asian characters and emoji two, combining marks none: they join the character before
// them) and the walk over a text's cells. Widths and case folding come from utf8proc.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace lexi {

inline constexpr char32_t kReplacementChar = U'\uFFFD';

// One character of a UTF-8 text: a byte that starts no valid sequence decodes as U+FFFD, one
// byte long, so that every byte of any text belongs to exactly one character.
struct DecodedChar {
  char32_t ch = 0;
  std::size_t length = 1;
};
DecodedChar DecodeUtf8(std::string_view text, std::size_t pos);

// The length of the valid UTF-8 sequence at `pos`, 0 when none starts there.
std::size_t Utf8SequenceLength(std::string_view text, std::size_t pos);

// The one character that a character and a combining mark typed after it make (e and U+0301 make
// U+00E9); 0 when Unicode has no such character.
char32_t Composed(char32_t base, char32_t mark);

// Cells a character takes on the screen: 2 for wide ones, 0 for combining marks and other
// zero-width characters, 1 for the rest (control characters show as one blank cell).
int CellWidth(char32_t ch);

// One group of cells of a UTF-8 text: a character that takes cells, with the zero-width
// characters after it (bytes begin..end). Zero-width characters before the first such character
// (a byte-order mark) take no cell and belong to no group.
struct TextCell {
  std::size_t begin = 0;
  std::size_t end = 0;
  int col = 1;  // the first cell, 1-based
  int width = 1;
  char32_t ch = 0;
};

// Calls visit(const TextCell&) for each group in order until it returns false.
template <typename Visit>
void ForEachTextCell(std::string_view text, Visit&& visit) {
  std::size_t pos = 0;
  // Leading zero-width characters: no cell.
  while (pos < text.size()) {
    const DecodedChar c = DecodeUtf8(text, pos);
    if (CellWidth(c.ch) != 0) break;
    pos += c.length;
  }
  int col = 1;
  while (pos < text.size()) {
    const DecodedChar c = DecodeUtf8(text, pos);
    TextCell cell{pos, pos + c.length, col, CellWidth(c.ch), c.ch};
    pos += c.length;
    while (pos < text.size()) {
      const DecodedChar mark = DecodeUtf8(text, pos);
      if (CellWidth(mark.ch) != 0) break;
      pos += mark.length;
    }
    cell.end = pos;
    col += cell.width;
    if (!visit(static_cast<const TextCell&>(cell))) return;
  }
}

// The cells the whole UTF-8 text takes.
int Utf8Columns(std::string_view text);
// The byte where the group covering column `col` (1-based) starts; the text's size when the text
// ends before that column.
std::size_t Utf8ByteOfColumn(std::string_view text, int col);
// The column (1-based) of the group that holds byte `pos`; one past the last column at the end.
int Utf8ColumnOfByte(std::string_view text, std::size_t pos);
// The longest start of the text that takes at most `cols` cells, never cutting a group.
std::string_view Utf8FirstColumns(std::string_view text, int cols);

// The text with every letter in upper case (ö becomes Ö), as Unicode maps each one alone; bytes
// that are no UTF-8 stay as they are.
std::string Utf8Upper(std::string_view text);

// The text with its case folded and its characters decomposed (for case-blind comparison of every
// letter, however its accents are written), and, for each byte
// of the folded text, the byte of `text` where the character it came from starts.
std::string Utf8CaseFold(std::string_view text, std::vector<std::size_t>* origins = nullptr);

}  // namespace lexi
