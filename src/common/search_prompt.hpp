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

// A search text as a UTF-8 document searches it: every typed character, also those code page 437
// does not have (which a code page 437 document cannot hold).
struct TypedSearch {
  std::string utf8;
  bool beyond_cp437 = false;
};

// Asks for a word or phrase on the bottom line, offering `remembered` as the default, until there
// is a text; returns it in upper case. The mouse pointer is hidden while the question stands.
// `typed`, when given, holds the remembered text's UTF-8 form and receives the new one.
std::string AskSearchText(Console& console, std::string_view remembered,
                          const SearchPromptStyle& style, TypedSearch* typed = nullptr);

}  // namespace lexi
