// Writing links into text lines as marks. Each link is placed by walking the line as it stands,
// counting only text characters, so marks already placed by lower-numbered links decide where the
// next one goes; this walk is what gives the file its ordering of marks that meet.
#include "common/document.hpp"

#include <algorithm>
#include <limits>

#include "common/link_words.hpp"
#include "platform/cp437.hpp"

namespace lexi {
namespace {

// Bytes taken by the mark starting with byte b (0 for a text character).
std::size_t MarkLength(char b) {
  if (b == kStartMark || b == kDestinationMark) return 3;
  if (b == kEndMark) return 1;
  return 0;
}

// Start and end marks of link `number` around its word. A word whose first column lies beyond the
// line cannot be marked at all; one that runs past the line's end is ended after its last
// character, so the file never holds a start mark without its end.
void PlaceWordMarks(std::string& work, std::int32_t number, const Link& link) {
  if (link.first_col < 1 || link.last_col < link.first_col) return;
  std::size_t first_at = std::string::npos, last_at = std::string::npos;
  std::size_t last_text = std::string::npos;
  int column = 0;
  for (std::size_t p = 0; p < work.size();) {
    if (std::size_t mark = MarkLength(work[p])) {
      p += mark;
      continue;
    }
    ++column;
    if (column == link.first_col) first_at = p;
    if (column == link.last_col) last_at = p;
    last_text = p++;
  }
  if (first_at == std::string::npos) return;
  if (last_at == std::string::npos) last_at = last_text;
  work.insert(last_at + 1, 1, kEndMark);
  work.insert(first_at, std::string(1, kStartMark) + LinkCode(number));
}

void ApplyLink(std::string& work, std::int32_t line, std::int32_t number, const Link& link) {
  if (link.line == line) PlaceWordMarks(work, number, link);
  if (std::int64_t{link.target} + 1 == line)
    work.insert(0, std::string(1, kDestinationMark) + LinkCode(number));
}

// The line with the code bytes of its marks written as characters.
std::string WithCodeCharacters(std::string_view work) {
  std::string out;
  out.reserve(work.size() + 8);
  for (std::size_t p = 0; p < work.size();) {
    const std::size_t mark = MarkLength(work[p]);
    out.push_back(work[p]);
    if (mark == 3 && p + 2 < work.size()) {
      AppendUtf8(out, static_cast<unsigned char>(work[p + 1]));
      AppendUtf8(out, static_cast<unsigned char>(work[p + 2]));
      p += 3;
    } else {
      ++p;
    }
  }
  return out;
}

}  // namespace

std::string LinkCode(std::int32_t n) {
  return {static_cast<char>(n % 100 + 131), static_cast<char>(n / 100 + 131)};
}

std::string EncodeLine(std::string_view text, std::int32_t line, std::span<const Link> links) {
  std::string work(text);
  for (std::size_t i = 0; i < links.size(); ++i)
    ApplyLink(work, line, static_cast<std::int32_t>(i + 1), links[i]);
  return work;
}

LineEncoder::LineEncoder(std::span<const Link> links, TextEncoding encoding)
    : links_(links), encoding_(encoding) {
  for (std::size_t i = 0; i < links.size(); ++i) {
    auto number = static_cast<std::int32_t>(i);
    by_line_.push_back({links[i].line, number});
    if (links[i].target + std::int64_t{1} != links[i].line)
      by_line_.push_back({static_cast<std::int32_t>(links[i].target + std::int64_t{1}), number});
  }
  std::sort(by_line_.begin(), by_line_.end());
}

std::string LineEncoder::Encode(std::string_view text, std::int32_t line) const {
  std::string work(text);
  auto from = std::lower_bound(by_line_.begin(), by_line_.end(), std::pair{line, 0});
  if (encoding_ == TextEncoding::kCp437) {
    for (auto it = from; it != by_line_.end() && it->first == line; ++it)
      ApplyLink(work, line, it->second + 1, links_[static_cast<std::size_t>(it->second)]);
    return work;
  }
  // The marks are placed by bytes, so each link's cells become the bytes of its characters.
  for (auto it = from; it != by_line_.end() && it->first == line; ++it) {
    const Link& link = links_[static_cast<std::size_t>(it->second)];
    ApplyLink(work, line, it->second + 1,
              link.line == line ? InBytes(link, text, encoding_) : link);
  }
  return WithCodeCharacters(work);
}

std::int32_t LineEncoder::NextTouchedLine(std::int32_t line) const {
  const auto after = std::upper_bound(by_line_.begin(), by_line_.end(),
                                      std::pair{line, std::numeric_limits<std::int32_t>::max()});
  return after == by_line_.end() ? std::numeric_limits<std::int32_t>::max() : after->first;
}

std::string StripMarks(std::string_view encoded) {
  std::string text;
  text.reserve(encoded.size());
  for (std::size_t p = 0; p < encoded.size();) {
    if (std::size_t mark = MarkLength(encoded[p])) {
      p += mark;
    } else {
      text += encoded[p++];
    }
  }
  return text;
}

bool IsEndTextMarker(std::string_view line, bool allow_trailing_blanks) {
  if (!line.starts_with(kEndTextMarker)) return false;
  std::string_view rest = line.substr(kEndTextMarker.size());
  if (rest.empty()) return true;
  return allow_trailing_blanks && rest.find_first_not_of(' ') == std::string_view::npos;
}

}  // namespace lexi
