// The console dialogue both programs hold in common: the colour scheme and its start-up dialogue,
// text written at a cursor in the current colours, centred lines, the bottom line, the space-bar
// wait, yes/no questions and typed answers. Where the reader and the generator place things
// differently, ConsoleStyle says how.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/platform.hpp"

namespace lexi {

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
  // Lays the platform's screen out again whenever the window changes its height (see
  // LayOutAgain), for as long as the console lives.
  Console(Platform& platform, const ConsoleStyle& style);
  ~Console();
  Console(const Console&) = delete;
  Console& operator=(const Console&) = delete;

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

  // --- A change of the window's height. What the program drew is laid out again for the new
  // height: the page (through the program's own drawing), the bottom line with whatever waits on
  // it (a message, a question, a prompt with its typed text) on the new bottom row, and the cursor
  // with what it stood on. Screens written from the top keep their rows; one written down to its
  // bottom row keeps its last rows in sight when the window shrinks.
  //
  // The page drawn anew at the screen's height, with its command line and its cursor. Set by a
  // program that shows its page; ClearScreen lets it go, since another screen takes its place.
  void SetPageRedraw(std::function<void()> redraw) { page_redraw_ = std::move(redraw); }
  // Draws the page shown anew, with its command line; false when no page is shown.
  bool RedrawPage();
  // The bottom line spans this many rows (a question too long for one); ShowBottomLine sets 1.
  void SetBottomLineRows(int rows) { bottom_rows_ = std::clamp(rows, 0, BottomRow()); }

  // --- Dialogue.
  // The number of remembered positions, which decides whether the back item is greyed.
  void SetBackDepthSource(const std::int32_t* depth) { back_depth_ = depth; }
  void ShowBottomLine(std::string_view message);
  // A message too long to stand beside what the bottom line asks, on the row above it, centred;
  // both rows then stay at the bottom through a change of height. Call after ShowBottomLine.
  void ShowAboveBottomLine(std::string_view message);
  // Only the space bar goes on; Esc asks to leave the program (throws LeaveRequested).
  void WaitForSpace(std::string_view message);
  // WaitForSpace, but a message that does not fit beside "Press space bar to continue." stands
  // on the row above it (ShowAboveBottomLine), cut after a word only where it is wider than a row.
  void WaitForSpaceUnder(std::string_view message);
  bool AskYesNo(std::string_view question);
  // A line typed at the cursor, echoed in the current colours, on the one row: a line longer than
  // the row's room scrolls sideways, with a sign where text is hidden (a row with next to no room
  // left puts it on the next row). Backspace and Delete delete, Left, Right, Home and End move
  // along the line, Esc clears, Enter ends. At most max_length characters (the style's limit when
  // 0). A combining mark joins the character before the cursor. Pasted text is taken up to its
  // first line end, which does not end the line. Returns the code page 437 bytes; the whole line in
  // UTF-8, with the characters code page 437 does not have, is LastLineUtf8().
  std::string ReadLine(int max_length = 0);
  const std::string& LastLineUtf8() const { return last_line_utf8_; }
  // True when the last line held characters beyond code page 437 (left out of its bytes).
  bool LastLineBeyondCp437() const { return last_line_beyond_cp437_; }
  // A question prompt with the program's question mark, then the typed answer.
  std::string Ask(std::string_view prompt);
  // Ask, but Esc on an empty answer gives nothing: the user goes back a step. Esc with text typed
  // clears it, as at any question.
  std::optional<std::string> AskOrBack(std::string_view prompt);

  void SetUpColors();
  ColorPair ChooseColors(std::string_view which);

 private:
  const TextScreen& Screen() const { return platform_.Screen(); }
  Key ReadKey() { return platform_.ReadKey(); }
  std::optional<std::string> TypeLine(int max_length, bool esc_goes_back);
  // The space bar goes on, Esc leaves.
  void AwaitSpace();
  // Lays out for the screen's new height what was drawn on `before` (see SetPageRedraw).
  void LayOutAgain(const TextScreen& before);

  Platform& platform_;
  ConsoleStyle style_;
  bool color_monitor_ = true;
  ColorPair normal_{15, 0};
  ColorPair link_{11, 0};
  ColorPair current_{15, 0};
  const std::int32_t* back_depth_ = nullptr;
  std::string last_line_utf8_;
  bool last_line_beyond_cp437_ = false;
  std::function<void()> page_redraw_;
  int bottom_rows_ = 0;               // rows at the bottom that hold the bottom line
  std::uint8_t cleared_attr_ = 0x07;  // what the screen was last cleared with
  // The row of the line being typed, for a change of height to move it.
  int* typed_row_ = nullptr;
};

// Reads a decimal number the tolerant way: leading blanks skipped, an optional sign, digits up to
// the first other character; no digits reads as 0. `pos` moves past what was read.
std::int64_t ReadLenientNumber(std::string_view text, std::size_t& pos);

}  // namespace lexi
