// Link words as both programs read them: the link under a cell, the word it covers, and what
// following it means (a picture, a program, or a page of the document).
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "common/document.hpp"
#include "common/text_encoding.hpp"

namespace lexi {

// The first link, in table order, whose word covers column `col` of line `line`; nothing when no
// link word lies there.
std::optional<std::size_t> LinkIndexAt(std::span<const Link> links, std::int32_t line,
                                       std::int32_t col);
// The link word as `text` (the link's line) holds it: its columns in upper case, without the
// blanks around it. It may hold several words.
std::string LinkWord(std::string_view text, const Link& link);
// The link with its columns as byte positions of `text` (its line): a UTF-8 line's link columns
// count screen cells, and the word is the characters that start in them. A code page 437 link is
// returned as it is.
Link InBytes(const Link& link, std::string_view text, TextEncoding encoding);
// True when a link word names a program: ".COM", ".EXE", ".BAT" or ".SH" stands anywhere in it.
bool NamesProgram(std::string_view word);

// What following a link comes to: a word ending in ".PCX" is a picture; a link to its own line
// whose word names a program runs it; any other link leads to its target page.
enum class LinkKind { kPicture, kProgram, kPage };
LinkKind KindOfLink(const Link& link, std::string_view word);

}  // namespace lexi
