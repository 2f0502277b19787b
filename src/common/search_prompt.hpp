// The search question both programs ask on the bottom line.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "common/console.hpp"

namespace lexi {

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

}  // namespace lexi
