// The search question both programs ask on the bottom line.
#pragma once

#include <string>
#include <string_view>

#include "common/console.hpp"
#include "common/text_encoding.hpp"

namespace lexi {

// A search text as a UTF-8 document searches it: every typed character, also those code page 437
// does not have (which a code page 437 document cannot hold).
struct TypedSearch {
  std::string utf8;
  bool beyond_cp437 = false;
};

// Asks for a word or phrase on the bottom line, offering `remembered` as the default, until there
// is a text; returns it in upper case (letters a to z: the code page 437 form). The mouse pointer
// is hidden while the question stands. `typed`, when given, holds the remembered text's UTF-8 form
// and receives the new one; a UTF-8 document shows that form as its default, every letter in
// upper case. The default is shown whole: a long one takes the rows above the bottom line.
std::string AskSearchText(Console& console, std::string_view remembered,
                          TypedSearch* typed = nullptr,
                          TextEncoding encoding = TextEncoding::kCp437);

}  // namespace lexi
