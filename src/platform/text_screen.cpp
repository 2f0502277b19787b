#include "platform/text_screen.hpp"

#include <algorithm>

namespace lexi {

namespace {
const Cell kOutside{};
}  // namespace

bool TextScreen::Inside(int row, int col) const {
  return row >= 1 && row <= Rows() && col >= 1 && col <= kScreenCols;
}

void TextScreen::SetRows(int rows) {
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

void TextScreen::Put(int row, int col, std::uint8_t ch, std::uint8_t attr) {
  if (!Inside(row, col)) return;
  cells_[row - 1][col - 1] = Cell{ch, attr};
  ++generation_;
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
  for (int r = top; r <= bottom; ++r)
    for (int c = left; c <= right; ++c) cells_[r - 1][c - 1] = Cell{' ', attr};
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
  if (lines <= 0 || lines >= height) {
    Fill(top, left, bottom, right, attr);
    return;
  }
  auto copy_row = [&](int to, int from) {
    for (int c = left; c <= right; ++c) cells_[to - 1][c - 1] = cells_[from - 1][c - 1];
  };
  if (up) {
    for (int r = top; r + lines <= bottom; ++r) copy_row(r, r + lines);
    Fill(bottom - lines + 1, left, bottom, right, attr);
  } else {
    for (int r = bottom; r - lines >= top; --r) copy_row(r, r - lines);
    Fill(top, left, top + lines - 1, right, attr);
  }
  ++generation_;
}

std::string TextScreen::Row(int row) const {
  return Text(row, 1, kScreenCols);
}

std::string TextScreen::RowTrimmed(int row) const {
  std::string text = Row(row);
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

std::string TextScreen::Text(int row, int col, int length) const {
  std::string text;
  for (int c = col; c < col + length && c <= kScreenCols; ++c)
    text.push_back(static_cast<char>(At(row, c).ch));
  return text;
}

}  // namespace lexi
