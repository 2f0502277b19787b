#include "common/console.hpp"

#include <algorithm>
#include <utility>
#include <vector>

#include "platform/cp437.hpp"
#include "platform/decimal.hpp"
#include "platform/unicode_text.hpp"

namespace lexi {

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
  if (typed_places_ != nullptr) {
    for (auto& place : *typed_places_) place.first = moved(place.first);
  }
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

void Console::WaitForSpace(std::string_view message) {
  std::string text(message);
  text += "Press space bar to continue.";
  ShowBottomLine(text);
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
  std::string utf8;       // the character and its marks
  bool has_byte = false;  // one of the line's code page 437 bytes stands for it
  bool beyond = false;    // it holds what code page 437 does not have
  bool marked = false;    // a mark is joined to it that no character takes in
};

}  // namespace

std::string Console::ReadLine(int max_length) {
  return *TypeLine(max_length, false);
}

std::optional<std::string> Console::TypeLine(int max_length, bool esc_goes_back) {
  if (max_length <= 0) max_length = style_.max_typed;
  std::string typed;
  std::vector<std::pair<int, int>> places;  // where each typed character was echoed
  std::vector<TypedChar> characters;
  const bool was_visible = Screen().Cursor().visible;
  ShowCursor(true);
  // While the line is typed, a change of height moves its characters and a paste is taken.
  struct Typing {
    Console& console;
    ~Typing() {
      console.typed_places_ = nullptr;
      console.platform_.AcceptPaste(false);
    }
  } typing{*this};
  typed_places_ = &places;
  platform_.AcceptPaste(true);
  auto erase_last = [&] {
    const auto [row, col] = places.back();
    places.pop_back();
    if (characters.back().has_byte) typed.pop_back();
    characters.pop_back();
    platform_.Screen().Put(row, col, ' ', CurrentAttribute());
    Locate(row, col);
  };
  // A combining mark joins the last character: as one character where Unicode has it (e and
  // U+0301 make é, which code page 437 has too), otherwise as a mark over it.
  auto add_mark = [&](char32_t mark) {
    if (characters.empty()) return;
    TypedChar& last = characters.back();
    const auto [row, col] = places.back();
    auto& screen = platform_.Screen();
    if (const char32_t composed = last.marked ? 0 : Composed(last.ch, mark)) {
      if (last.has_byte) typed.pop_back();
      const std::optional<std::uint8_t> byte = UnicodeToCp437(composed);
      last = TypedChar{composed, {}, byte.has_value(), !byte.has_value(), false};
      AppendUtf8(last.utf8, composed);
      if (byte) typed.push_back(static_cast<char>(*byte));
      screen.PutChar(row, col, composed, screen.At(row, col).attr);
      return;
    }
    AppendUtf8(last.utf8, mark);
    last.beyond = true;
    last.marked = true;
    screen.AddMark(row, col, mark);
  };
  auto add = [&](const Key& key) {
    if (key.IsTyped() && CellWidth(key.text) == 0) return add_mark(key.text);
    if (static_cast<int>(places.size()) >= max_length) {
      platform_.Bell();
      return;
    }
    if (Col() > kScreenCols) {
      // On the last row the line break scrolls the screen: what was typed moves up with it.
      if (Row() == BottomRow()) {
        for (auto& place : places) --place.first;
      }
      NewLine();
    }
    places.emplace_back(Row(), Col());
    TypedChar c;
    if (key.IsTyped()) {
      c.ch = key.text;
      c.beyond = true;
      AppendUtf8(c.utf8, c.ch);
      characters.push_back(c);
      auto& screen = platform_.Screen();
      screen.PutChar(Row(), Col(), key.text, CurrentAttribute());
      screen.Cursor().col += CellWidth(key.text);
      return;
    }
    c.ch = Cp437ToUnicode(key.code);
    AppendUtf8(c.utf8, c.ch);
    c.has_byte = true;
    characters.push_back(c);
    typed.push_back(static_cast<char>(key.code));
    Print(std::string_view(&typed.back(), 1));
  };
  auto printable = [](const Key& key) {
    return key.IsTyped() || (!key.IsExtended() && key.code >= 32);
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
      continue;
    }
    if (key.IsExtended() && !key.IsTyped()) continue;
    if (key.code == keycode::kEnter) break;
    if (key.code == keycode::kBackspace) {
      if (!places.empty()) erase_last();
      continue;
    }
    if (key.code == keycode::kEsc) {
      if (places.empty() && esc_goes_back) {
        ShowCursor(was_visible);
        return std::nullopt;
      }
      while (!places.empty()) erase_last();
      continue;
    }
    if (printable(key)) add(key);
  }
  ShowCursor(was_visible);
  last_line_utf8_.clear();
  last_line_beyond_cp437_ = false;
  for (const TypedChar& c : characters) {
    last_line_utf8_ += c.utf8;
    if (c.beyond) last_line_beyond_cp437_ = true;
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
