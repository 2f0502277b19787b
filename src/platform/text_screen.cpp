/*
 * Holds the screen as a vector of 80-cell rows addressed from 1, with the cursor and a generation
 * counter that the mutators bump. A wide character sets `wide` on its left cell and kWideRightHalf
 * in the right one. Release and MendEdges blank whichever half a write, fill or scroll leaves
 * alone. Reads give code page 437 bytes (Row, Text) or UTF-8 that skips right halves (RowUtf8).
 */
#include "platform/text_screen.hpp"

#include <algorithm>

#include "platform/cp437.hpp"
#include "platform/shown_text.hpp"
#include "platform/unicode_text.hpp"

namespace lexi {

namespace {
// At returns this blank for any position off the screen.
const Cell kOutside{};
}  // namespace

bool TextScreen::Inside(int row, int col) const {
  return row >= 1 && row <= Rows() && col >= 1 && col <= kScreenCols;
}

void TextScreen::SetRows(int rows) {
  // Held to 25..300 rows; resize keeps the top rows and appends blank ones or drops the bottom
  // ones.
  rows = std::clamp(rows, kScreenRows, kMaxScreenRows);
  if (rows == Rows()) return;
  std::array<Cell, kScreenCols> blank;
  blank.fill(Cell{});
  cells_.resize(static_cast<std::size_t>(rows), blank);
  cursor_.row = std::min(cursor_.row, rows);
  ++generation_;
}

const Cell& TextScreen::At(int row, int col) const {
  return Inside(row, col) ? cells_[row - 1][col - 1] : kOutside;
}

void TextScreen::Release(int row, int col) {
  auto& cells = cells_[row - 1];
  Cell& cell = cells[col - 1];
  // Writing over column 11 of a wide character at 10..11 blanks column 10; writing over column 10
  // blanks column 11.
  if (cell.wide && col < kScreenCols && cells[col].IsRightHalf()) {
    cells[col] = Cell{' ', cells[col].attr};
  } else if (cell.IsRightHalf() && col > 1 && cells[col - 2].wide) {
    cells[col - 2] = Cell{' ', cells[col - 2].attr};
  }
}

// Blanks a right half at `left` whose cell before it is not wide, and a wide cell at left-1 whose
// right half is gone. The same two cases are checked in mirror at `right`.
void TextScreen::MendEdges(int row, int left, int right) {
  auto& cells = cells_[row - 1];
  if (left > 1 && cells[left - 1].IsRightHalf() && !cells[left - 2].wide)
    cells[left - 1] = Cell{' ', cells[left - 1].attr};
  if (left > 1 && cells[left - 2].wide && !cells[left - 1].IsRightHalf())
    cells[left - 2] = Cell{' ', cells[left - 2].attr};
  if (right < kScreenCols && cells[right].IsRightHalf() && !cells[right - 1].wide)
    cells[right] = Cell{' ', cells[right].attr};
  if (right < kScreenCols && cells[right - 1].wide && !cells[right].IsRightHalf())
    cells[right - 1] = Cell{' ', cells[right - 1].attr};
}

void TextScreen::Put(int row, int col, std::uint8_t ch, std::uint8_t attr) {
  if (!Inside(row, col)) return;
  Cell& cell = cells_[row - 1][col - 1];
  // A plain byte cell is never half of a pair.
  if (cell.uni != 0) Release(row, col);
  cell = Cell{ch, attr};
  ++generation_;
}

void TextScreen::PutChar(int row, int col, char32_t ch, std::uint8_t attr) {
  if (!Inside(row, col)) return;
  // A character from a text never reaches the terminal as a control.
  ch = SafeCellCharacter(ch);
  if (ch == 0) ch = U' ';
  const int width = CellWidth(ch);
  // Column 80 has no room for the right half.
  if (width == 2 && col == kScreenCols) {
    Put(row, col, ' ', attr);
    return;
  }
  Cell& cell = cells_[row - 1][col - 1];
  if (cell.uni != 0) Release(row, col);
  // `ch` keeps a code page 437 byte, or '?' when none matches, for byte readers such as Row.
  const std::optional<std::uint8_t> byte = UnicodeToCp437(ch);
  cell = Cell{byte ? *byte : static_cast<std::uint8_t>('?'), attr};
  cell.uni = ch;
  if (width == 2) {
    Cell& right = cells_[row - 1][col];
    // Putting a wide character at 10 over one at 11..12 makes Release blank 12.
    if (right.uni != 0) Release(row, col + 1);
    cell.wide = true;
    right = Cell{' ', attr};
    right.uni = kWideRightHalf;
  }
  ++generation_;
}

void TextScreen::AddMark(int row, int col, char32_t mark) {
  if (!Inside(row, col)) return;
  if (SafeCellCharacter(mark) != mark) return;  // a bidi control: shown as nothing
  Cell& cell = cells_[row - 1][col - 1];
  if (cell.IsRightHalf() && col > 1) return AddMark(row, col - 1, mark);
  if (cell.uni == 0) {
    // A byte cell takes its Unicode form, since RowUtf8 prints marks only for cells with `uni`
    // set.
    cell.uni = Cp437ToUnicode(cell.ch);
  }
  for (char32_t& slot : cell.marks) {
    if (slot == 0) {
      slot = mark;
      ++generation_;
      return;
    }
  }
}

int TextScreen::WriteUtf8(int row, int col, std::string_view text, std::uint8_t attr,
                          int last_col) {
  last_col = std::min(last_col, kScreenCols);
  const int origin = col;
  int next = col;
  ForEachTextCell(text, [&](const TextCell& cell) {
    // cell.col is 1-based in the text: writing from column 5, text column 3 lands on 7.
    const int at = origin + cell.col - 1;
    // With last_col 80, a wide group at 80 would end at 81, so 80 gets a blank and 81 is returned.
    if (at + cell.width - 1 > last_col) {
      // A wide character that does not fit shows as a blank in the one cell left.
      if (at <= last_col) {
        Put(row, at, ' ', attr);
        next = at + 1;
      }
      return false;
    }
    PutChar(row, at, cell.ch, attr);
    // The bytes after the base character, up to cell.end, are its zero-width marks.
    for (std::size_t pos = cell.begin + DecodeUtf8(text, cell.begin).length; pos < cell.end;) {
      const DecodedChar mark = DecodeUtf8(text, pos);
      AddMark(row, at, mark.ch);
      pos += mark.length;
    }
    next = at + cell.width;
    return true;
  });
  return next;
}

void TextScreen::Write(int row, int col, std::string_view text, std::uint8_t attr) {
  for (char c : text) Put(row, col++, static_cast<std::uint8_t>(c), attr);
}

void TextScreen::Clear(std::uint8_t attr) {
  Fill(1, 1, Rows(), kScreenCols, attr);
}

void TextScreen::Fill(int top, int left, int bottom, int right, std::uint8_t attr) {
  top = std::max(top, 1);
  left = std::max(left, 1);
  bottom = std::min(bottom, Rows());
  right = std::min(right, kScreenCols);
  for (int r = top; r <= bottom; ++r) {
    // Cells are overwritten here without Release; MendEdges then blanks pairs cut at the window's
    // borders.
    for (int c = left; c <= right; ++c) cells_[r - 1][c - 1] = Cell{' ', attr};
    MendEdges(r, left, right);
  }
  ++generation_;
}

void TextScreen::CopyRows(const TextScreen& from, int top, int bottom) {
  top = std::max(top, 1);
  bottom = std::min({bottom, Rows(), from.Rows()});
  for (int r = top; r <= bottom; ++r) cells_[r - 1] = from.cells_[r - 1];
  ++generation_;
}

void TextScreen::Scroll(int lines, bool up, int top, int left, int bottom, int right,
                        std::uint8_t attr) {
  top = std::max(top, 1);
  left = std::max(left, 1);
  bottom = std::min(bottom, Rows());
  right = std::min(right, kScreenCols);
  const int height = bottom - top + 1;
  if (height <= 0 || right < left) return;
  // For example, a 10-row window scrolled by 0, or by 10 or more, is just cleared.
  if (lines <= 0 || lines >= height) {
    Fill(top, left, bottom, right, attr);
    return;
  }
  auto copy_row = [&](int to, int from) {
    for (int c = left; c <= right; ++c) cells_[to - 1][c - 1] = cells_[from - 1][c - 1];
  };
  auto copy_row_mended = [&](int to, int from) {
    copy_row(to, from);
    MendEdges(to, left, right);
  };
  if (up) {
    // Upward copies run from the top and downward ones from the bottom, so each source row is read
    // before it is overwritten.
    for (int r = top; r + lines <= bottom; ++r) copy_row_mended(r, r + lines);
    Fill(bottom - lines + 1, left, bottom, right, attr);
  } else {
    for (int r = bottom; r - lines >= top; --r) copy_row_mended(r, r - lines);
    Fill(top, left, top + lines - 1, right, attr);
  }
  ++generation_;
}

void TextScreen::CopyRow(const TextScreen& from, int from_row, int to_row) {
  if (!Inside(to_row, 1) || !from.Inside(from_row, 1)) return;
  cells_[to_row - 1] = from.cells_[from_row - 1];
  ++generation_;
}

std::string TextScreen::Row(int row) const {
  return Text(row, 1, kScreenCols);
}

std::string TextScreen::RowTrimmed(int row) const {
  std::string text = Row(row);
  // An all-blank row gives npos, and npos + 1 wraps to 0, leaving an empty string.
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

std::string TextScreen::RowUtf8(int row) const {
  std::string text;
  for (int c = 1; c <= kScreenCols; ++c) {
    const Cell& cell = At(row, c);
    if (cell.IsRightHalf()) continue;
    if (cell.uni == 0) {
      AppendUtf8(text, Cp437ToUnicode(cell.ch));
      continue;
    }
    AppendUtf8(text, cell.uni);
    for (char32_t mark : cell.marks)
      if (mark != 0) AppendUtf8(text, mark);
  }
  return text;
}

std::string TextScreen::RowUtf8Trimmed(int row) const {
  std::string text = RowUtf8(row);
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

std::string TextScreen::Text(int row, int col, int length) const {
  std::string text;
  // Stops at column 80; rows off the screen read as blanks.
  for (int c = col; c < col + length && c <= kScreenCols; ++c)
    text.push_back(static_cast<char>(At(row, c).ch));
  return text;
}

}  // namespace lexi
