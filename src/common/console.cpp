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
    : platform_(platform), style_(style) {}

void Console::ClearScreen() {
  platform_.Screen().Clear(CurrentAttribute());
  Locate(1, 1);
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

std::string Console::ReadLine(int max_length) {
  if (max_length <= 0) max_length = style_.max_typed;
  std::string typed;
  std::vector<std::pair<int, int>> places;  // where each typed character was echoed
  // Each typed character in UTF-8 too, and whether it is one of `typed`'s bytes.
  std::vector<std::pair<std::string, bool>> characters;
  const bool was_visible = Screen().Cursor().visible;
  ShowCursor(true);
  auto erase_last = [&] {
    const auto [row, col] = places.back();
    places.pop_back();
    if (characters.back().second) typed.pop_back();
    characters.pop_back();
    platform_.Screen().Put(row, col, ' ', CurrentAttribute());
    Locate(row, col);
  };
  for (;;) {
    const Key key = ReadKey();
    if (key.IsExtended() && !key.IsTyped()) continue;
    if (key.code == keycode::kEnter) break;
    if (key.code == keycode::kBackspace) {
      if (!places.empty()) erase_last();
      continue;
    }
    if (key.code == keycode::kEsc) {
      while (!places.empty()) erase_last();
      continue;
    }
    if (key.code < 32 && !key.IsTyped()) continue;
    if (key.IsTyped() && CellWidth(key.text) == 0) continue;  // a combining mark alone
    if (static_cast<int>(places.size()) >= max_length) {
      platform_.Bell();
      continue;
    }
    if (Col() > kScreenCols) {
      // On the last row the line break scrolls the screen: what was typed moves up with it.
      if (Row() == BottomRow()) {
        for (auto& place : places) --place.first;
      }
      NewLine();
    }
    places.emplace_back(Row(), Col());
    std::string utf8;
    if (key.IsTyped()) {
      AppendUtf8(utf8, key.text);
      characters.emplace_back(utf8, false);
      auto& screen = platform_.Screen();
      screen.PutChar(Row(), Col(), key.text, CurrentAttribute());
      screen.Cursor().col += CellWidth(key.text);
      continue;
    }
    AppendUtf8(utf8, Cp437ToUnicode(key.code));
    characters.emplace_back(utf8, true);
    typed.push_back(static_cast<char>(key.code));
    Print(std::string_view(&typed.back(), 1));
  }
  ShowCursor(was_visible);
  last_line_utf8_.clear();
  last_line_beyond_cp437_ = false;
  for (const auto& [utf8, in_bytes] : characters) {
    last_line_utf8_ += utf8;
    if (!in_bytes) last_line_beyond_cp437_ = true;
  }
  return typed;
}

std::string Console::Ask(std::string_view prompt) {
  Print(prompt);
  Print(style_.question_mark);
  return ReadLine();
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
