// The PC text screen as a value: 80 columns by 25 rows (or more, when the terminal has them) of
// cells of a character and a colour attribute, and the hardware cursor. A cell holds a code page
// 437 byte, shown as its Unicode character, or a Unicode character written from a UTF-8 text; a
// wide character fills two cells. Both backends
// keep one; the terminal backend mirrors it onto the terminal, the virtual backend lets tests read
// it.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace lexi {

inline constexpr int kScreenRows =
    25;  // the classic screen; a taller one keeps its layout at the top
inline constexpr int kScreenCols = 80;
// The most rows used: the line windows hold more than a page of this height around the top line.
inline constexpr int kMaxScreenRows = 300;

// The right half of a wide character: a cell that shows nothing of its own.
inline constexpr char32_t kWideRightHalf = 0x110000;

// attr = foreground (0..15) + 16 x background (0..7) + 128 when blinking.
struct Cell {
  std::uint8_t ch = ' ';  // a code page 437 byte; for a Unicode cell its byte, or '?' for none
  std::uint8_t attr = 0x07;
  bool wide = false;  // a Unicode cell whose character fills this cell and the next
  char32_t uni = 0;   // 0: the cell shows `ch`; otherwise this character (or kWideRightHalf)
  std::array<char32_t, 2> marks{};  // combining marks joined to the character, 0 when unused
  bool operator==(const Cell&) const = default;
  bool IsRightHalf() const { return uni == kWideRightHalf; }
};

inline constexpr std::uint8_t MakeAttr(int fg, int bg, bool blink = false) {
  return static_cast<std::uint8_t>((fg & 15) | ((bg & 7) << 4) | (blink ? 128 : 0));
}
inline constexpr int AttrForeground(std::uint8_t attr) {
  return attr & 15;
}
inline constexpr int AttrBackground(std::uint8_t attr) {
  return (attr >> 4) & 7;
}
inline constexpr bool AttrBlink(std::uint8_t attr) {
  return (attr & 128) != 0;
}

struct CursorState {
  int row = 1;  // 1..Rows()
  int col = 1;  // 1..80
  bool visible = true;
  int shape_start = 6;  // scan lines of the cursor shape (0..13 is a block)
  int shape_end = 7;
  bool operator==(const CursorState&) const = default;
};

class TextScreen {
 public:
  TextScreen() { Clear(0x07); }

  // Rows in use: 25 unless the terminal is taller. A change keeps the rows both sizes have; new
  // rows are blank, and the cursor stays on the screen.
  int Rows() const { return static_cast<int>(cells_.size()); }
  void SetRows(int rows);

  // Rows and columns count from 1; writes outside the screen are dropped.
  const Cell& At(int row, int col) const;
  void Put(int row, int col, std::uint8_t ch, std::uint8_t attr);
  // Writes the bytes from (row, col) to the right, cut at column 80.
  void Write(int row, int col, std::string_view text, std::uint8_t attr);
  // Puts a Unicode character: a wide one also takes the next cell, or, when that cell is off the
  // screen, shows as a blank. Writing over half of a wide character blanks its other half.
  void PutChar(int row, int col, char32_t ch, std::uint8_t attr);
  // Joins a combining mark to the character of the cell (up to two; more are dropped).
  void AddMark(int row, int col, char32_t mark);
  // Writes UTF-8 text from (row, col) to the right, a character and its marks a group of cells,
  // never past column `last_col`; returns the column after the last one written.
  int WriteUtf8(int row, int col, std::string_view text, std::uint8_t attr,
                int last_col = kScreenCols);
  void Clear(std::uint8_t attr);
  // Fills a window (inclusive bounds) with blanks of the attribute.
  void Fill(int top, int left, int bottom, int right, std::uint8_t attr);
  // Puts rows top..bottom back as `from` has them (a screen of the same height saved earlier).
  void CopyRows(const TextScreen& from, int top, int bottom);
  // Moves the window's contents up (or down) by lines, bringing in blank lines of the attribute;
  // lines = 0 clears the window, as the video BIOS does.
  void Scroll(int lines, bool up, int top, int left, int bottom, int right, std::uint8_t attr);
  // Puts row `from_row` of another screen (of any height) on row `to_row` of this one.
  void CopyRow(const TextScreen& from, int from_row, int to_row);

  // The characters of a row (80 bytes) and, trimmed of trailing blanks, for easy comparison.
  std::string Row(int row) const;
  std::string RowTrimmed(int row) const;
  std::string Text(int row, int col, int length) const;
  // The row as shown, in UTF-8 (code page 437 bytes as their characters, a wide character once),
  // and trimmed of trailing blanks.
  std::string RowUtf8(int row) const;
  std::string RowUtf8Trimmed(int row) const;

  CursorState& Cursor() { return cursor_; }
  const CursorState& Cursor() const { return cursor_; }

  // Counts changes, so a backend can tell whether anything must be shown again.
  std::uint64_t Generation() const { return generation_; }

 private:
  bool Inside(int row, int col) const;
  // Blanks the other half of a wide character that a write over (row, col) breaks.
  void Release(int row, int col);
  // Blanks halves of wide characters cut by a fill or scroll of columns left..right.
  void MendEdges(int row, int left, int right);

  std::vector<std::array<Cell, kScreenCols>> cells_ =
      std::vector<std::array<Cell, kScreenCols>>(kScreenRows);
  CursorState cursor_;
  std::uint64_t generation_ = 0;
};

}  // namespace lexi
