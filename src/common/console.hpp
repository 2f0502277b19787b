// The console dialogue both programs hold in common: the colour scheme and its start-up dialogue,
// text written at a cursor in the current colours, centred lines, the bottom line, the space-bar
// wait, yes/no questions and typed answers. Where the reader and the generator place things
// differently, ConsoleStyle says how.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/platform.hpp"

namespace lexi {

// Thrown by WaitForSpace at Esc: the user asks to leave the program from whatever wait it was.
// Each program's dispatcher turns it into its own way out (the reader ends at once; the generator
// first asks about unsaved links).
struct LeaveRequested {};

// A colour pair as the user typed it; the attribute rule reduces it to what the screen shows.
struct ColorPair {
  std::int32_t fg = 15;
  std::int32_t bg = 0;
  bool operator==(const ColorPair&) const = default;
};

// foreground modulo 32 (16 to 31 blinking) + 16 x (background modulo 8).
std::uint8_t AttributeOf(ColorPair colors);

struct ConsoleStyle {
  int bottom_line_base;            // a bottom-line text of length L starts at base - L div 2
  std::string_view back_item;      // the command-line item greyed while nothing can be gone back to
  int back_item_col;               //   and its column
  bool centre_round_half_even;     // generator: (80 - L) / 2 rounded, halves to even
  std::string_view question_mark;  // added after a question prompt such as "File name"
  int max_typed;                   // longest typed answer
  int colour_question_row;         // row of "Do you have a color monitor"
};

inline constexpr ConsoleStyle kReaderStyle{41, "<B>acktrack", 41, false, "?", 254, 25};
inline constexpr ConsoleStyle kGeneratorStyle{40, "<B>ack", 39, true, "? ", 254, 22};

class Console {
 public:
  Console(Platform& platform, const ConsoleStyle& style);

  Platform& Machine() { return platform_; }
  TextScreen& Screen() { return platform_.Screen(); }
  const ConsoleStyle& Style() const { return style_; }

  // --- Colour scheme, chosen once at start-up.
  bool ColorMonitor() const { return color_monitor_; }
  ColorPair NormalColors() const { return normal_; }
  ColorPair LinkColors() const { return link_; }
  void SetNormalColors(ColorPair colors) { normal_ = colors; }
  void SetLinkColors(ColorPair colors) { link_ = colors; }
  void SetColorMonitor(bool color) { color_monitor_ = color; }
  ColorPair MessageColor() const { return color_monitor_ ? ColorPair{14, 0} : ColorPair{15, 0}; }
  ColorPair PromptColor() const { return color_monitor_ ? ColorPair{13, 0} : ColorPair{15, 0}; }
  static constexpr ColorPair kWhite{15, 0};

  // --- Current colours.
  void Select(ColorPair colors) { current_ = colors; }
  void SelectNormal() { Select(normal_); }
  void SelectLink() { Select(link_); }
  void SelectMessage() { Select(MessageColor()); }
  void SelectPrompt() { Select(PromptColor()); }
  void SelectWhite() { Select(kWhite); }
  void SelectGrey() { current_.fg = 7; }
  ColorPair Current() const { return current_; }
  std::uint8_t CurrentAttribute() const { return AttributeOf(current_); }

  // --- Writing at the cursor. The cursor here is the print position; it is also the visible
  // text cursor, shown or hidden with ShowCursor().
  void ClearScreen();  // in the current colours; the cursor goes to row 1, column 1
  void Locate(int row, int col);
  int Row() const { return Screen().Cursor().row; }
  int Col() const { return Screen().Cursor().col; }
  // The bottom line: row 25 of the classic screen, the last row in use of a taller one.
  int BottomRow() const { return Screen().Rows(); }
  void ShowCursor(bool visible);
  void SetCursorShape(int start, int end);
  // Writes the bytes at the cursor, wrapping at column 80 and scrolling the screen after the bottom
  // row.
  void Print(std::string_view text);
  // Writes at most `most` characters of a UTF-8 text at the cursor in the same way; a wide
  // character that would not fit on the row starts the next one.
  void PrintUtf8(std::string_view text, std::size_t most = std::string_view::npos);
  void NewLine();
  void PrintLine(std::string_view text) {
    Print(text);
    NewLine();
  }
  void PrintCentered(std::string_view text);
  // Where PrintCentered and the placements of the bottom line put a text of this length.
  int CenteredColumn(int length) const;
  int BottomColumn(int length) const { return style_.bottom_line_base - length / 2; }

  // --- Dialogue.
  // The number of remembered positions, which decides whether the back item is greyed.
  void SetBackDepthSource(const std::int32_t* depth) { back_depth_ = depth; }
  void ShowBottomLine(std::string_view message);
  // Only the space bar goes on; Esc asks to leave the program (throws LeaveRequested).
  void WaitForSpace(std::string_view message);
  bool AskYesNo(std::string_view question);
  // A line typed at the cursor, echoed in the current colours; Backspace deletes, Esc clears,
  // Enter ends. At most max_length characters (the style's limit when 0). Returns the code page
  // 437 bytes; the whole line in UTF-8, with the characters code page 437 does not have, is
  // LastLineUtf8().
  std::string ReadLine(int max_length = 0);
  const std::string& LastLineUtf8() const { return last_line_utf8_; }
  // True when the last line held characters beyond code page 437 (left out of its bytes).
  bool LastLineBeyondCp437() const { return last_line_beyond_cp437_; }
  // A question prompt with the program's question mark, then the typed answer.
  std::string Ask(std::string_view prompt);

  void SetUpColors();
  ColorPair ChooseColors(std::string_view which);

 private:
  const TextScreen& Screen() const { return platform_.Screen(); }
  Key ReadKey() { return platform_.ReadKey(); }

  Platform& platform_;
  ConsoleStyle style_;
  bool color_monitor_ = true;
  ColorPair normal_{15, 0};
  ColorPair link_{11, 0};
  ColorPair current_{15, 0};
  const std::int32_t* back_depth_ = nullptr;
  std::string last_line_utf8_;
  bool last_line_beyond_cp437_ = false;
};

// Reads a decimal number the tolerant way: leading blanks skipped, an optional sign, digits up to
// the first other character; no digits reads as 0. `pos` moves past what was read.
std::int64_t ReadLenientNumber(std::string_view text, std::size_t& pos);

}  // namespace lexi
