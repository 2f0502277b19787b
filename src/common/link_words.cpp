#include "common/link_words.hpp"

#include <algorithm>
#include <climits>

#include "common/names.hpp"

namespace lexi {

std::optional<std::size_t> LinkIndexAt(std::span<const Link> links, std::int32_t line,
                                       std::int32_t col) {
  for (std::size_t k = 0; k < links.size(); ++k) {
    const Link& link = links[k];
    if (link.line == line && link.first_col <= col && col <= link.last_col) return k;
  }
  return std::nullopt;
}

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

Link InBytes(const Link& link, std::string_view text, TextEncoding encoding) {
  if (encoding == TextEncoding::kCp437) return link;
  Link in_bytes = link;
  // A line of more bytes than a column holds (combining marks by the thousand) keeps its links
  // where they are only up to that size; past it, no word.
  const std::string_view word = text.size() < static_cast<std::size_t>(INT32_MAX)
                                    ? ColumnRange(text, link.first_col, link.last_col, encoding)
                                    : std::string_view{};
  if (word.empty()) {
    // No character starts in the columns: a range past the text, as the byte form would be.
    const auto past =
        static_cast<std::int32_t>(std::min(text.size() + 1, static_cast<std::size_t>(INT32_MAX)));
    in_bytes.first_col = past;
    in_bytes.last_col = past;
    return in_bytes;
  }
  const auto begin = static_cast<std::size_t>(word.data() - text.data());
  in_bytes.first_col = static_cast<std::int32_t>(begin + 1);
  in_bytes.last_col = static_cast<std::int32_t>(begin + word.size());
  return in_bytes;
}

bool NamesProgram(std::string_view word) {
  for (std::string_view kind : {".COM", ".EXE", ".BAT", ".SH"}) {
    if (word.find(kind) != std::string_view::npos) return true;
  }
  return false;
}

LinkKind KindOfLink(const Link& link, std::string_view word) {
  if (names::EndsWith(word, ".PCX")) return LinkKind::kPicture;
  if (link.target == link.line - 1 && NamesProgram(word)) return LinkKind::kProgram;
  return LinkKind::kPage;
}

}  // namespace lexi
