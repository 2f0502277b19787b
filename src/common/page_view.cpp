/*
 * Draws text rows and their link words into the console's screen buffer, finds and reads link
 * words, and scrolls the text rows. It also asks the search question on the bottom line. Two small
 * pieces of page state live here: a ring of TopOffset values to go back to, and a queue of keys
 * typed while a mouse button was down. DrawTextRow writes a row in the normal attribute and then
 * paints each link of that line over it through DrawLinkWord. LinkIndexAt and LinkWord turn a
 * cursor cell into a link and its upper-case word. EndProgram restores the screen and leaves by
 * throwing ProgramEnd.
 */
#include "common/page_view.hpp"

#include <algorithm>

#include "common/names.hpp"

namespace lexi {

std::string ShownText(std::string_view text) {
  std::string shown(text);
  // Works on a copy, so the caller's text keeps its form feeds.
  std::replace(shown.begin(), shown.end(), '\f', ' ');
  return shown;
}

void DrawTextRow(Console& console, int row, std::int32_t line, std::string_view text,
                 std::span<const Link> links) {
  // Only the first kScreenCols characters are drawn. Link words use the same cut text, so a link
  // beyond it colours nothing.
  const std::string_view fitting = text.substr(0, std::min<std::size_t>(text.size(), kScreenCols));
  console.Locate(row, 1);
  console.ShowCursor(false);
  console.SelectNormal();
  console.Screen().Write(row, 1, ShownText(fitting), console.CurrentAttribute());
  for (const Link& link : links) {
    if (link.line == line) DrawLinkWord(console, row, fitting, link);
  }
}

void DrawLinkWord(Console& console, int row, std::string_view text, const Link& link) {
  const std::uint8_t attribute = AttributeOf(console.LinkColors());
  // The coloured span is clipped to the link's columns, the text's length and the screen width,
  // with columns counted from 1. Example: a link over 5 to 12 on a 9-character line colours
  // columns 5 to 9.
  const int last = std::min({int{link.last_col}, static_cast<int>(text.size()), kScreenCols});
  for (int col = std::max<int>(link.first_col, 1); col <= last; ++col) {
    const char c = text[static_cast<std::size_t>(col - 1)];
    // A form feed shows as a blank here too, matching ShownText.
    console.Screen().Put(row, col, static_cast<std::uint8_t>(c == '\f' ? ' ' : c), attribute);
  }
}

std::optional<std::size_t> LinkIndexAt(std::span<const Link> links, std::int32_t line,
                                       std::int32_t col) {
  for (std::size_t k = 0; k < links.size(); ++k) {
    const Link& link = links[k];
    // Both end columns belong to the link; the first link that matches wins.
    if (link.line == line && link.first_col <= col && col <= link.last_col) return k;
  }
  return std::nullopt;
}

// Columns are clipped to the range 1 to the text's length. The result is empty when no column
// remains or when the columns hold only blanks. Example: "see  Index  page" with columns 4 to 11
// takes "  Index ", which gives "INDEX".
std::string LinkWord(std::string_view text, const Link& link) {
  const int first = std::max<int>(link.first_col, 1);
  const int last = std::min<int>(link.last_col, static_cast<int>(text.size()));
  if (first > last) return {};
  std::string word = names::Upper(
      text.substr(static_cast<std::size_t>(first - 1), static_cast<std::size_t>(last - first + 1)));
  const auto begin = word.find_first_not_of(' ');
  if (begin == std::string::npos) return {};
  return word.substr(begin, word.find_last_not_of(' ') - begin + 1);
}

bool NamesProgram(std::string_view word) {
  // The search is a case-sensitive substring match, so the word is expected in upper case, as
  // LinkWord returns it; "RUN.EXE" counts, as does any word that merely contains ".BAT".
  for (std::string_view kind : {".COM", ".EXE", ".BAT"}) {
    if (word.find(kind) != std::string_view::npos) return true;
  }
  return false;
}

void ScrollTextRows(Console& console, ScrollDirection direction) {
  console.Machine().MouseHide();
  console.SelectNormal();
  console.Screen().Scroll(1, direction == ScrollDirection::kUp, 1, 1, kTextRows, kScreenCols,
                          console.CurrentAttribute());
}

namespace {

// Clears the bottom line and writes the question there, with the default cut to the style's
// length. The message colours stay selected for the typed answer.
void ShowSearchQuestion(Console& console, std::string_view remembered,
                        const SearchPromptStyle& style) {
  console.Machine().MouseHide();
  console.ShowBottomLine("");
  console.Locate(kScreenRows, 1);
  console.ShowCursor(true);
  console.SelectPrompt();
  console.Print("Word or phrase to search for");
  if (!remembered.empty()) {
    console.Print(" (default=");
    console.SelectMessage();
    console.Print(remembered.substr(0, style.longest_default_shown));
    console.SelectPrompt();
    console.Print(")");
  }
  console.Print("? ");
  console.SelectMessage();
}

}  // namespace

std::string AskSearchText(Console& console, std::string_view remembered,
                          const SearchPromptStyle& style) {
  std::string text(remembered);
  do {
    ShowSearchQuestion(console, text, style);
    // Within the line the answer cannot wrap onto a new row and scroll the page away.
    const int room = style.answer_within_line ? std::max(1, kScreenCols - console.Col()) : 0;
    std::string typed = console.ReadLine(room);
    // An empty answer keeps the current text; with no default the question is asked again.
    if (!typed.empty()) text = std::move(typed);
  } while (text.empty());
  return names::Upper(text);
}

// A ring buffer: depth_ slots, starting at oldest_ and going round, hold the positions from oldest
// to newest. When it is full, oldest_ advances one slot and the newest position goes into the
// freed slot. Example: full with oldest_ 0, oldest_ becomes 1 and the value lands in slot 0.
void BackStack::Push(std::int32_t top_offset) {
  if (depth_ == kCapacity) {
    oldest_ = (oldest_ + 1) % kCapacity;  // the oldest page makes room for the newest
    --depth_;
  }
  ring_[static_cast<std::size_t>((oldest_ + depth_) % kCapacity)] = top_offset;
  ++depth_;
}

std::optional<std::int32_t> BackStack::Pop() {
  if (depth_ == 0) return std::nullopt;
  --depth_;
  // The newest position sits at oldest_ + depth_ - 1; after depth_ drops by one, this index points
  // at it.
  return ring_[static_cast<std::size_t>((oldest_ + depth_) % kCapacity)];
}

std::optional<Key> HeldKeys::Next(Platform& machine) {
  if (keys_.empty()) return machine.PollKey();
  const Key key = keys_.front();
  keys_.pop_front();
  return key;
}

// Keys polled while a button is down are queued. When no key waits, the loop blocks in
// WaitForInput and then checks the buttons again.
MouseStatus HeldKeys::WaitForRelease(Platform& machine) {
  while (machine.MouseState().buttons != 0) {
    if (const auto key = machine.PollKey()) {
      keys_.push_back(*key);
      continue;
    }
    machine.WaitForInput();
  }
  return machine.MouseState();
}

void EndProgram(Console& console, bool mouse_present) {
  if (mouse_present) console.Machine().MouseReset();  // the reset also hides the pointer
  console.Select(ColorPair{7, 0});
  console.SetCursorShape(7, 7);
  console.ShowCursor(true);
  console.ClearScreen();
  // Never returns normally: the end of the program travels up to a caller as the thrown
  // ProgramEnd.
  throw ProgramEnd{0, false};
}

}  // namespace lexi
