#include "common/console.hpp"

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

#include "platform/cp437.hpp"
#include "platform/decimal.hpp"
#include "platform/shown_text.hpp"
#include "platform/unicode_text.hpp"

namespace lexi {

namespace {
constexpr std::string_view kPressSpace = "Press space bar to continue.";
}  // namespace

std::uint8_t AttributeOf(ColorPair colors) {
  const int fg = static_cast<int>(((colors.fg % 32) + 32) % 32);
  const int bg = static_cast<int>(((colors.bg % 8) + 8) % 8);
  return MakeAttr(fg & 15, bg, fg >= 16);
}

std::int64_t ReadLenientNumber(std::string_view text, std::size_t& pos) {
  const Decimal number = ReadDecimal(text, pos, {.skip_blanks = true});
  pos = number.digits == 0 ? std::max(pos, number.begin) : number.end;
  constexpr std::int64_t kFar = std::int64_t{1} << 40;  // far past any colour
  return std::clamp(number.Saturated(), -kFar, kFar);
}

Console::Console(Platform& platform, const ConsoleStyle& style)
    : platform_(platform), style_(style) {
  platform_.SetRelayoutHandler([this](const TextScreen& before) { LayOutAgain(before); });
}

Console::~Console() {
  platform_.SetRelayoutHandler(nullptr);
}

void Console::ClearScreen() {
  platform_.Screen().Clear(CurrentAttribute());
  cleared_attr_ = CurrentAttribute();
  page_redraw_ = nullptr;
  bottom_rows_ = 0;
  Locate(1, 1);
}

bool Console::RedrawPage() {
  const std::function<void()> page = page_redraw_;
  if (!page) return false;
  page();  // clears the screen, which lets the page go: it is still the page shown
  page_redraw_ = page;
  return true;
}

void Console::LayOutAgain(const TextScreen& before) {
  TextScreen& screen = platform_.Screen();
  const int old_rows = before.Rows();
  const int rows = screen.Rows();
  const int block = std::min({bottom_rows_, old_rows, rows});
  const int block_top = old_rows - block + 1;  // the first row of the bottom line before
  const CursorState cursor = before.Cursor();
  // A screen written down to its bottom row (a prompt under a long list) keeps its last rows in
  // sight when the window shrinks; other screens keep their rows where they are.
  const int shift = block == 0 && cursor.row == old_rows && rows < old_rows ? rows - old_rows : 0;
  const auto moved = [&](int row) {
    return block > 0 && row >= block_top ? row + rows - old_rows : row + shift;
  };
  const bool page = RedrawPage();
  if (!page) {
    screen.Fill(1, 1, rows, kScreenCols, cleared_attr_);
    for (int row = 1; row < block_top; ++row) {
      const int to = moved(row);
      if (to >= 1 && to <= rows - block) screen.CopyRow(before, row, to);
    }
  }
  for (int row = block_top; row <= old_rows; ++row) screen.CopyRow(before, row, moved(row));
  bottom_rows_ = block;
  if (typed_row_ != nullptr) *typed_row_ = moved(*typed_row_);
  // The page places its own cursor, unless the cursor stands on what waits on the bottom line.
  if (!page || (block > 0 && cursor.row >= block_top)) {
    CursorState& now = screen.Cursor();
    now = cursor;
    now.row = std::clamp(moved(cursor.row), 1, rows);
  }
}

void Console::Locate(int row, int col) {
  auto& cursor = platform_.Screen().Cursor();
  cursor.row = std::clamp(row, 1, BottomRow());
  cursor.col = std::clamp(col, 1, kScreenCols);
}

void Console::ShowCursor(bool visible) {
  platform_.Screen().Cursor().visible = visible;
}

void Console::SetCursorShape(int start, int end) {
  auto& cursor = platform_.Screen().Cursor();
  cursor.shape_start = start;
  cursor.shape_end = end;
}

void Console::Print(std::string_view text) {
  auto& screen = platform_.Screen();
  for (char c : text) {
    auto& cursor = screen.Cursor();
    if (cursor.col > kScreenCols) NewLine();
    screen.Put(cursor.row, cursor.col, static_cast<std::uint8_t>(c), CurrentAttribute());
    ++cursor.col;
  }
}

void Console::PrintUtf8(std::string_view text, std::size_t most) {
  auto& screen = platform_.Screen();
  for (std::size_t pos = 0; pos < text.size() && most > 0; --most) {
    const DecodedChar c = DecodeUtf8(text, pos);
    pos += c.length;
    const int width = CellWidth(c.ch);
    if (width == 0) continue;  // a combining mark alone shows nothing here
    auto& cursor = screen.Cursor();
    if (cursor.col + width - 1 > kScreenCols) NewLine();
    screen.PutChar(cursor.row, cursor.col, c.ch, CurrentAttribute());
    cursor.col += width;
  }
}

void Console::NewLine() {
  auto& screen = platform_.Screen();
  auto& cursor = screen.Cursor();
  cursor.col = 1;
  if (cursor.row < BottomRow()) {
    ++cursor.row;
  } else {
    screen.Scroll(1, true, 1, 1, BottomRow(), kScreenCols, CurrentAttribute());
    // The bottom line moved up a row and took the new one with it.
    if (bottom_rows_ > 0) bottom_rows_ = std::min(bottom_rows_ + 1, BottomRow());
  }
}

int Console::CenteredColumn(int length) const {
  if (!style_.centre_round_half_even) return std::max(1, (80 - length) / 2 + 1);
  const int twice = 80 - length;  // the column is twice / 2, halves to the even neighbour
  int column = twice / 2;
  if (twice % 2 != 0 && column % 2 != 0) ++column;
  return std::max(1, column);
}

void Console::PrintCentered(std::string_view text) {
  const int column = CenteredColumn(static_cast<int>(text.size()));
  if (!style_.centre_round_half_even) {
    Print(std::string(static_cast<std::size_t>(column - 1), ' '));
  } else {
    Locate(Row(), column);
  }
  Print(text);
  NewLine();
}

void Console::ShowBottomLine(std::string_view message) {
  SelectMessage();
  platform_.Screen().Scroll(0, false, BottomRow(), 1, BottomRow(), kScreenCols, MakeAttr(14, 0));
  bottom_rows_ = 1;
  Locate(BottomRow(), 1);
  ShowCursor(false);
  // A long file name can make a message wider than the row; printing it whole would wrap and
  // scroll the page, so its middle gives way and both ends, the instruction above all, stay.
  std::string fitted(message);
  if (fitted.size() > static_cast<std::size_t>(kScreenCols)) {
    constexpr std::size_t kTail = 40;
    fitted =
        fitted.substr(0, kScreenCols - 3 - kTail) + "..." + fitted.substr(fitted.size() - kTail);
  }
  Locate(BottomRow(), std::max(1, BottomColumn(static_cast<int>(fitted.size()))));
  Print(fitted);
  const bool nothing_to_go_back_to = back_depth_ != nullptr && *back_depth_ == 0;
  if (nothing_to_go_back_to && message.find("p <B>a") != std::string_view::npos) {
    SelectGrey();
    Locate(BottomRow(), style_.back_item_col);
    Print(style_.back_item);
  }
  SelectNormal();
}

void Console::ShowAboveBottomLine(std::string_view message) {
  const int row = BottomRow() - 1;
  if (row < 1) return;
  SelectMessage();
  platform_.Screen().Scroll(0, false, row, 1, row, kScreenCols, CurrentAttribute());
  const std::string shown = CutAfterWord(message, kScreenCols);
  Locate(row, std::max(1, BottomColumn(static_cast<int>(shown.size()))));
  Print(shown);
  SetBottomLineRows(2);
  SelectNormal();
}

void Console::WaitForSpace(std::string_view message) {
  ShowBottomLine(std::string(message) + std::string(kPressSpace));
  AwaitSpace();
}

void Console::WaitForSpaceUnder(std::string_view message) {
  if (message.size() + kPressSpace.size() <= static_cast<std::size_t>(kScreenCols)) {
    return WaitForSpace(message);
  }
  ShowBottomLine(kPressSpace);
  ShowAboveBottomLine(message.substr(0, message.find_last_not_of(' ') + 1));
  AwaitSpace();
}

void Console::AwaitSpace() {
  for (;;) {
    const Key key = ReadKey();
    if (key.IsChar(keycode::kSpace)) return;
    if (key.IsChar(keycode::kEsc)) throw LeaveRequested{};
  }
}

bool Console::AskYesNo(std::string_view question) {
  std::string text(question);
  text += " (Y/N)? ";
  Locate(Row(), BottomColumn(static_cast<int>(text.size())));
  Print(text);
  for (;;) {
    const Key key = ReadKey();
    if (key.IsChar('Y') || key.IsChar('y')) return true;
    if (key.IsChar('N') || key.IsChar('n')) return false;
  }
}

namespace {

// One character of a typed line, with the combining marks typed after it.
struct TypedChar {
  char32_t ch = 0;
  std::optional<std::uint8_t> byte;  // the code page 437 byte that stands for it in the answer
  std::vector<char32_t> marks;       // joined to it where no one character takes them in
  int width = 1;                     // cells on the screen

  bool Beyond() const { return !byte || !marks.empty(); }
  std::string Utf8() const {
    std::string text;
    AppendUtf8(text, ch);
    for (const char32_t mark : marks) AppendUtf8(text, mark);
    return text;
  }
};

// The signs at the edges of a line scrolled sideways: text hidden on the left, on the right. Code
// page 437 has them (174, 175), as Unicode does (U+00AB, U+00BB); a terminal without either shows
// "<" and ">".
constexpr std::uint8_t kHiddenLeft = 0xAE;
constexpr std::uint8_t kHiddenRight = 0xAF;

// The line being typed: on one row, from where the prompt left the cursor to column 80. A longer
// line scrolls sideways: a sign at an edge tells that characters are hidden there, the cursor
// stays in sight, and a wide character is never split at an edge. Cells the line has not reached
// keep what the row showed before.
class LineField {
 public:
  LineField(TextScreen& screen, int row, int col, std::uint8_t attr, std::uint8_t sign_attr)
      : screen_(screen), row_(row), col_(col), attr_(attr), sign_attr_(sign_attr) {
    for (int c = col; c <= kScreenCols; ++c) under_.push_back(screen.At(row, c));
  }

  int& Row() { return row_; }  // a change of the window's height moves it
  std::vector<TypedChar>& Chars() { return chars_; }
  std::size_t& Cursor() { return cursor_; }

  // Draws the line and puts the screen's cursor on the character it stands before.
  void Draw() {
    ScrollToCursor();
    int col = col_;
    if (first_ > 0) Put(col++, kHiddenLeft, sign_attr_);
    const bool all = Fits(first_, chars_.size(), 0);
    const int last = all ? kScreenCols : kScreenCols - 1;
    int cursor_col = 0;
    std::size_t i = first_;
    for (; i < chars_.size() && col + chars_[i].width - 1 <= last; ++i) {
      if (i == cursor_) cursor_col = col;
      const TypedChar& c = chars_[i];
      if (c.byte) {
        screen_.Put(row_, col, *c.byte, attr_);
      } else {
        screen_.PutChar(row_, col, c.ch, attr_);
      }
      for (const char32_t mark : c.marks) screen_.AddMark(row_, col, mark);
      for (int k = 0; k < c.width; ++k) Typed(col + k);
      col += c.width;
    }
    if (cursor_col == 0) cursor_col = col;
    for (; col <= kScreenCols; ++col) {
      if (!all && col == kScreenCols) {
        Put(col, kHiddenRight, sign_attr_);
      } else {
        PutBack(col);
      }
    }
    CursorState& cursor = screen_.Cursor();
    cursor.row = row_;
    cursor.col = std::min(cursor_col, kScreenCols);
  }

 private:
  // Whether characters from..to-1 fit after the left sign (if any) with `extra` cells to spare.
  bool Fits(std::size_t from, std::size_t to, int extra) const {
    int cells = (from > 0 ? 1 : 0) + extra;
    for (std::size_t i = from; i < to; ++i) cells += chars_[i].width;
    return col_ + cells - 1 <= kScreenCols;
  }
  // The cursor in sight when the line is shown from `first`: its own cell (the character it stands
  // before, or one past the end), and room for the right sign when characters after it are hidden.
  bool CursorInSight(std::size_t first) const {
    if (cursor_ == chars_.size()) return Fits(first, cursor_, 1);
    const int own = chars_[cursor_].width;
    return Fits(first, chars_.size(), 0) || Fits(first, cursor_, own + 1);
  }
  void ScrollToCursor() {
    first_ = std::min(first_, cursor_);
    while (first_ < cursor_ && !CursorInSight(first_)) ++first_;
    // Room on the right shows again what is hidden on the left (after Backspace at the end).
    while (first_ > 0 && CursorInSight(first_ - 1) &&
           Fits(first_ - 1, chars_.size(), cursor_ == chars_.size() ? 1 : 0)) {
      --first_;
    }
  }
  void Put(int col, std::uint8_t ch, std::uint8_t attr) {
    screen_.Put(row_, col, ch, attr);
    Typed(col);
  }
  // A cell the line reached is blank in its colour from then on, as erasing leaves it.
  void Typed(int col) { under_[static_cast<std::size_t>(col - col_)] = Cell{' ', attr_}; }
  void PutBack(int col) {
    const Cell& cell = under_[static_cast<std::size_t>(col - col_)];
    if (cell.IsRightHalf()) {
      // Its left half, put back just before, drew it; otherwise only a blank is left of it.
      if (col == col_ || !screen_.At(row_, col - 1).wide) screen_.Put(row_, col, ' ', cell.attr);
      return;
    }
    if (cell.uni == 0) {
      screen_.Put(row_, col, cell.ch, cell.attr);
    } else {
      screen_.PutChar(row_, col, cell.uni, cell.attr);
      for (const char32_t mark : cell.marks)
        if (mark != 0) screen_.AddMark(row_, col, mark);
    }
  }

  TextScreen& screen_;
  int row_;
  int col_;
  std::uint8_t attr_;
  std::uint8_t sign_attr_;
  std::vector<Cell> under_;  // what the row showed in columns col_ to 80
  std::vector<TypedChar> chars_;
  std::size_t cursor_ = 0;  // the character the cursor stands before
  std::size_t first_ = 0;   // the first character shown
};

// A field narrower than this starts on the next row: a few cells could show next to nothing.
constexpr int kNarrowestField = 8;

}  // namespace

std::string Console::ReadLine(int max_length) {
  return *TypeLine(max_length, false);
}

std::optional<std::string> Console::TypeLine(int max_length, bool esc_goes_back) {
  if (max_length <= 0) max_length = style_.max_typed;
  if (kScreenCols - Col() + 1 < kNarrowestField) NewLine();
  const bool was_visible = Screen().Cursor().visible;
  ShowCursor(true);
  LineField field(platform_.Screen(), Row(), Col(), CurrentAttribute(), AttributeOf(PromptColor()));
  std::vector<TypedChar>& chars = field.Chars();
  std::size_t& cursor = field.Cursor();
  // While the line is typed, a change of height moves its row and a paste is taken.
  struct Typing {
    Console& console;
    ~Typing() {
      console.typed_row_ = nullptr;
      console.platform_.AcceptPaste(false);
    }
  } typing{*this};
  typed_row_ = &field.Row();
  platform_.AcceptPaste(true);
  // A combining mark joins the character before the cursor: as one character where Unicode has it
  // (e and U+0301 make é, which code page 437 has too), otherwise as a mark over it.
  auto add_mark = [&](char32_t mark) {
    if (cursor == 0) return;
    TypedChar& last = chars[cursor - 1];
    if (const char32_t composed = last.marks.empty() ? Composed(last.ch, mark) : 0) {
      last = TypedChar{composed, UnicodeToCp437(composed), {}, CellWidth(composed)};
      return;
    }
    last.marks.push_back(mark);
  };
  auto add = [&](const Key& key) {
    if (key.IsTyped() && CellWidth(key.text) == 0) return add_mark(key.text);
    if (static_cast<int>(chars.size()) >= max_length) {
      platform_.Bell();
      return;
    }
    TypedChar c;
    if (key.IsTyped()) {
      c.ch = key.text;
      c.width = CellWidth(key.text);
    } else {
      c.ch = Cp437ToUnicode(key.code);
      c.byte = static_cast<std::uint8_t>(key.code);
    }
    chars.insert(chars.begin() + static_cast<std::ptrdiff_t>(cursor++), c);
  };
  auto printable = [](const Key& key) {
    return key.IsTyped() || (!key.IsExtended() && key.code >= 32);
  };
  // Keys that move the cursor along the line or delete under it.
  auto edit = [&](const Key& key) {
    if (key == Key::Extended(scan::kLeft) && cursor > 0) --cursor;
    if (key == Key::Extended(scan::kRight) && cursor < chars.size()) ++cursor;
    if (key == Key::Extended(scan::kHome)) cursor = 0;
    if (key == Key::Extended(scan::kEnd)) cursor = chars.size();
    if (key == Key::Extended(scan::kDelete) && cursor < chars.size())
      chars.erase(chars.begin() + static_cast<std::ptrdiff_t>(cursor));
  };
  bool pasting = false;
  bool paste_ended = false;  // a line end in the pasted text ended it
  for (;;) {
    const Key key = ReadKey();
    if (key == Key::Extended(scan::kPasteStart) || key == Key::Extended(scan::kPasteEnd)) {
      pasting = key == Key::Extended(scan::kPasteStart);
      paste_ended = false;
      continue;
    }
    if (pasting) {
      // Pasted text is text: its line end does not end the answer, nothing after it acts.
      if (key.IsChar(keycode::kEnter) || key.IsChar(keycode::kCtrlJ)) paste_ended = true;
      if (!paste_ended && printable(key)) add(key);
    } else if (key.IsExtended() && !key.IsTyped()) {
      edit(key);
    } else if (key.code == keycode::kEnter) {
      break;
    } else if (key.code == keycode::kBackspace) {
      if (cursor > 0) chars.erase(chars.begin() + static_cast<std::ptrdiff_t>(--cursor));
    } else if (key.code == keycode::kEsc) {
      if (chars.empty() && esc_goes_back) {
        ShowCursor(was_visible);
        return std::nullopt;
      }
      chars.clear();
      cursor = 0;
    } else if (printable(key)) {
      add(key);
    } else {
      continue;
    }
    field.Draw();
  }
  ShowCursor(was_visible);
  std::string typed;
  last_line_utf8_.clear();
  last_line_beyond_cp437_ = false;
  for (const TypedChar& c : chars) {
    if (c.byte) typed.push_back(static_cast<char>(*c.byte));
    last_line_utf8_ += c.Utf8();
    if (c.Beyond()) last_line_beyond_cp437_ = true;
  }
  return typed;
}

std::string Console::Ask(std::string_view prompt) {
  Print(prompt);
  Print(style_.question_mark);
  return ReadLine();
}

std::optional<std::string> Console::AskOrBack(std::string_view prompt) {
  Print(prompt);
  Print(style_.question_mark);
  return TypeLine(0, true);
}

void Console::SetUpColors() {
  const ColorSettings& settled = platform_.Colors();
  normal_ = ColorPair{15, 0};
  if (settled.given) {
    // The user's own colours: nothing to ask.
    const auto& given = *settled.given;
    color_monitor_ = settled.terminal_has_colors && !settled.no_color;
    normal_ = ColorPair{given[0], given[1]};
    link_ = ColorPair{given[2], given[3]};
    return;
  }
  if (settled.no_color) {
    color_monitor_ = false;
    link_ = ColorPair{0, 7};
    return;
  }
  Select(ColorPair{14, 0});
  Locate(style_.colour_question_row, 1);
  // On a terminal without colours a Y would make link words look like the text.
  color_monitor_ = settled.terminal_has_colors && AskYesNo("Do you have a color monitor");
  link_ = color_monitor_ ? ColorPair{11, 0} : ColorPair{0, 7};
  for (;;) {
    ClearScreen();
    Locate(5, 27);
    SelectNormal();
    PrintLine("Normal text looks like this.");
    Locate(7, 28);
    SelectLink();
    PrintLine("Link words look like this.");
    SelectMessage();
    NewLine();
    if (AskYesNo("Is this OK")) return;
    normal_ = ChooseColors("normal text");
    link_ = ChooseColors("link words");
  }
}

ColorPair Console::ChooseColors(std::string_view which) {
  for (;;) {
    SelectWhite();
    ClearScreen();
    NewLine();
    NewLine();
    for (int f = 0; f <= 15; ++f) {
      for (int b = 0; b <= 7; ++b) {
        if (f == b) continue;
        Select(ColorPair{f, b});
        Print(" " + std::to_string(f) + ", " + std::to_string(b) + " ");
        if (Col() > 73) NewLine();
      }
    }
    for (int i = 0; i < 4; ++i) NewLine();
    SelectWhite();
    PrintCentered("Input the two numbers (separated by a comma) shown in the color");
    Print(std::string(27, ' '));
    Print("you want for ");
    SelectLink();
    Print(which);
    SelectWhite();
    PrintLine(".");
    NewLine();
    NewLine();
    Print("Input the two numbers now: ");
    const std::string answer = ReadLine();
    std::size_t pos = 0;
    const std::int64_t fg = ReadLenientNumber(answer, pos);
    std::int64_t bg = 0;
    const std::size_t comma = answer.find(',', pos);
    if (comma != std::string::npos) {
      pos = comma + 1;
      bg = ReadLenientNumber(answer, pos);
    }
    if (fg == bg) {
      platform_.Bell();
      continue;
    }
    return ColorPair{static_cast<std::int32_t>(fg), static_cast<std::int32_t>(bg)};
  }
}

}  // namespace lexi
