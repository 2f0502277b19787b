// The page of text both programs show on rows 1 to 24: drawing a text row with its link words,
// the link word under the cursor, scrolling the rows by one line, the search question on the bottom
// line, the pages remembered for going back, the keys that arrive while a mouse button is held, and
// the end of the program. Where the reader and the generator differ, the caller says how.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "common/console.hpp"
#include "common/document.hpp"
#include "platform/platform.hpp"

namespace lexi {

inline constexpr int kTextRows = 24;  // rows 1 to 24 show text; row 25 is the bottom line

// A line as shown on screen: a form feed shows as a blank.
std::string ShownText(std::string_view text);

// Draws text line `line` on screen row `row` from column 1 in the normal colours (at most 80
// columns), then, in table order, every link word of that line in the link colours. Link columns
// beyond the text colour nothing. The text cursor is hidden; the normal colours stay selected.
void DrawTextRow(Console& console, int row, std::int32_t line, std::string_view text,
                 std::span<const Link> links);
// Draws one link word of the row again in the link colours, e.g. one that is not in the table.
void DrawLinkWord(Console& console, int row, std::string_view text, const Link& link);

// The first link, in table order, whose word covers column `col` of line `line`; nothing when no
// link word lies there.
std::optional<std::size_t> LinkIndexAt(std::span<const Link> links, std::int32_t line,
                                       std::int32_t col);
// The link word as `text` (the link's line) holds it: its columns in upper case, without the
// blanks around it. It may hold several words.
std::string LinkWord(std::string_view text, const Link& link);
// True when a link word names a program: ".COM", ".EXE" or ".BAT" stands anywhere in it.
bool NamesProgram(std::string_view word);

// Moves rows 1 to 24 by one line (up: the text moves up and row 24 is freed; down: row 1 is
// freed); the freed row is blank in the normal colours, row 25 stays. The mouse pointer is hidden
// first and the normal colours are selected.
enum class ScrollDirection { kUp, kDown };
void ScrollTextRows(Console& console, ScrollDirection direction);

// How a program's search question differs.
struct SearchPromptStyle {
  // A remembered text longer than this is shown cut in the "(default=...)" part.
  std::size_t longest_default_shown;
  // The typed answer may only fill what is left of the bottom line; otherwise the console's limit.
  bool answer_within_line;
};
inline constexpr SearchPromptStyle kReaderSearchPrompt{std::string_view::npos, false};
inline constexpr SearchPromptStyle kGeneratorSearchPrompt{24, true};

// Asks for a word or phrase on the bottom line, offering `remembered` as the default, until there
// is a text; returns it in upper case. The mouse pointer is hidden while the question stands.
std::string AskSearchText(Console& console, std::string_view remembered,
                          const SearchPromptStyle& style);

// The pages to go back to: the TopOffset values left by following links, the most recent on top.
// It holds the most recent kCapacity; pushing one more drops the oldest.
class BackStack {
 public:
  static constexpr std::int32_t kCapacity = 2000;

  void Push(std::int32_t top_offset);
  // The most recent position, taken off; nothing when none is remembered.
  std::optional<std::int32_t> Pop();
  void Clear() { depth_ = 0; }
  std::int32_t Depth() const { return depth_; }
  // For the console, which greys the back item of the command line while the depth is 0.
  const std::int32_t* DepthSource() const { return &depth_; }

 private:
  std::array<std::int32_t, kCapacity> ring_{};
  std::int32_t oldest_ = 0;  // ring index of the oldest position
  std::int32_t depth_ = 0;
};

// Keys that arrive while a mouse button is held are kept and handed out before newer ones, so
// that typing during a click is acted on after it.
class HeldKeys {
 public:
  // The next key: a held one first, then one polled from the machine; nothing when none waits.
  std::optional<Key> Next(Platform& machine);
  // Waits until no button is down and returns the mouse state then (where the button came up).
  MouseStatus WaitForRelease(Platform& machine);

 private:
  std::deque<Key> keys_;
};

// Ends the program: the mouse reset when there is one, the screen cleared in 7 on 0, a thin
// visible cursor.
[[noreturn]] void EndProgram(Console& console, bool mouse_present);

}  // namespace lexi
