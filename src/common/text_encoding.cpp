#include "common/text_encoding.hpp"

#include <algorithm>
#include <bit>
#include <cstring>
#include <vector>

#include "platform/cp437.hpp"
#include "platform/unicode_text.hpp"
#include "platform/vector_scans.hpp"

namespace lexi {

namespace {

bool IsContinuation(unsigned char byte) {
  return (byte & 0xC0) == 0x80;
}

// The length a lead byte announces; 0 for bytes no sequence starts with.
std::size_t AnnouncedLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

// The first byte at or after `from` with its high bit set; `size` when there is none. Long runs
// of ASCII go 32 bytes a step; then a word of 8 bytes tells where in it the byte stands.
std::size_t FirstNonAscii(const char* bytes, std::size_t from, std::size_t size) {
  constexpr std::uint64_t kHigh = 0x8080808080808080ULL;
  std::size_t i = from;
  while (i + 32 <= size) {
    std::uint64_t words[4];
    std::memcpy(words, bytes + i, sizeof words);
    if (((words[0] | words[1] | words[2] | words[3]) & kHigh) != 0) break;
    i += 32;
  }
  while (i + 8 <= size) {
    std::uint64_t word;
    std::memcpy(&word, bytes + i, sizeof word);
    if (const std::uint64_t high = word & kHigh; high != 0) {
      if constexpr (std::endian::native == std::endian::little) {
        return i + static_cast<std::size_t>(std::countr_zero(high) / 8);
      } else {
        break;
      }
    }
    i += 8;
  }
  while (i < size && static_cast<unsigned char>(bytes[i]) < 0x80) ++i;
  return i;
}

// The characters of more than one byte in valid UTF-8, by their lead bytes, counted as far as the
// verdict needs.
std::uint32_t CountMultibyte(std::string_view text) {
  std::uint32_t count = 0;
  for (std::size_t pos = FirstNonAscii(text.data(), 0, text.size()); pos < text.size();
       pos = FirstNonAscii(text.data(), pos + 1, text.size())) {
    if (static_cast<unsigned char>(text[pos]) >= 0xC0 && ++count == Utf8Survey::kMultibyteCap)
      break;
  }
  return count;
}

}  // namespace

std::vector<Utf8Check> AvailableUtf8Checks() {
  std::vector<Utf8Check> checks;
  if (platform::AvailableVectorUnits().avx2) checks.push_back(Utf8Check::kAvx2);
  checks.push_back(Utf8Check::kPortable);
  return checks;
}

Utf8Survey SurveyUtf8(const char* bytes, std::size_t size, std::size_t behind, bool last) {
  static const Utf8Check best = AvailableUtf8Checks().front();
  return SurveyUtf8With(best, bytes, size, behind, last);
}

Utf8Survey SurveyUtf8With(Utf8Check check, const char* bytes, std::size_t size, std::size_t behind,
                          bool last) {
  Utf8Survey survey;
  if (behind == 0 && size >= 3 && std::memcmp(bytes, kUtf8ByteOrderMark.data(), 3) == 0)
    survey.byte_order_mark = true;
  // Where the character that covers bytes[0] starts: up to three bytes back.
  std::ptrdiff_t start = 0;
  for (std::size_t j = 1; j <= std::min<std::size_t>(3, behind); ++j) {
    const auto byte = static_cast<unsigned char>(bytes[-static_cast<std::ptrdiff_t>(j)]);
    if (byte < 0x80) break;
    if (IsContinuation(byte)) continue;
    if (AnnouncedLength(byte) > j) start = -static_cast<std::ptrdiff_t>(j);
    break;
  }
  // The bytes from `start` on, seen as one text that may read back into what lies behind.
  const std::string_view text(bytes + start, size - static_cast<std::size_t>(start));
  if (check == Utf8Check::kAvx2) {
    // The run up to the last character it holds whole; a character cut by its end is the next
    // run's, unless none follows.
    std::size_t end = text.size();
    for (std::size_t j = 1; j <= std::min<std::size_t>(3, text.size()); ++j) {
      const auto byte = static_cast<unsigned char>(text[text.size() - j]);
      if (byte < 0x80) break;
      if (IsContinuation(byte)) continue;
      if (AnnouncedLength(byte) > j) end = text.size() - j;
      break;
    }
    bool whole = end == text.size() || !last;
    for (std::size_t i = end + 1; i < text.size(); ++i)
      if (!IsContinuation(static_cast<unsigned char>(text[i]))) whole = false;
    bool multibyte = false;
    if (whole && platform::ValidUtf8Avx2(text.data(), end, multibyte)) {
      if (multibyte) survey.multibyte = CountMultibyte(text.substr(0, end));
      return survey;
    }
    // A run that breaks the rules is gone over again to count what breaks them.
  }
  std::size_t pos = 0;
  while (pos < text.size() && survey.stray < Utf8Survey::kStrayCap) {
    pos = FirstNonAscii(text.data(), pos, text.size());
    if (pos >= text.size()) break;
    const auto lead = static_cast<unsigned char>(text[pos]);
    const std::size_t announced = AnnouncedLength(lead);
    if (announced != 0 && pos + announced > text.size()) {
      bool cut = true;  // only by the end of the run
      for (std::size_t i = pos + 1; i < text.size(); ++i)
        if (!IsContinuation(static_cast<unsigned char>(text[i]))) cut = false;
      // A character cut by the end of the run is checked by the next run, which reads back to
      // its start, unless none follows.
      if (cut && !last) break;
      ++survey.stray;
      ++pos;
      continue;
    }
    // Two-byte characters (the accented letters of Latin, Greek, Cyrillic) are the common case.
    if (lead >= 0xC2 && lead <= 0xDF && pos + 1 < text.size() &&
        IsContinuation(static_cast<unsigned char>(text[pos + 1]))) {
      ++survey.multibyte;
      pos += 2;
      continue;
    }
    const std::size_t length = Utf8SequenceLength(text, pos);
    if (length == 0) {
      ++survey.stray;
      ++pos;
      continue;
    }
    ++survey.multibyte;
    pos += length;
  }
  survey.multibyte = std::min(survey.multibyte, Utf8Survey::kMultibyteCap);
  return survey;
}

TextEncoding DetectEncoding(std::string_view text) {
  return SurveyUtf8(text.data(), text.size(), 0, true).Encoding();
}

std::string_view WithoutByteOrderMark(std::string_view line) {
  if (line.starts_with(kUtf8ByteOrderMark)) line.remove_prefix(kUtf8ByteOrderMark.size());
  return line;
}

int TextColumns(std::string_view text, TextEncoding encoding) {
  if (encoding == TextEncoding::kCp437) return static_cast<int>(text.size());
  return Utf8Columns(text);
}

std::size_t ByteOfColumn(std::string_view text, int col, TextEncoding encoding) {
  if (encoding == TextEncoding::kCp437)
    return static_cast<std::size_t>(std::clamp<std::int64_t>(col - 1, 0, text.size()));
  return Utf8ByteOfColumn(text, col);
}

int ColumnOfByte(std::string_view text, std::size_t pos, TextEncoding encoding) {
  if (encoding == TextEncoding::kCp437) return static_cast<int>(pos) + 1;
  return Utf8ColumnOfByte(text, pos);
}

std::string_view FirstColumns(std::string_view text, int cols, TextEncoding encoding) {
  if (encoding == TextEncoding::kCp437)
    return text.substr(0, static_cast<std::size_t>(std::max(cols, 0)));
  return Utf8FirstColumns(text, cols);
}

std::string_view ColumnRange(std::string_view text, int first, int last, TextEncoding encoding) {
  if (last < first) return {};
  if (encoding == TextEncoding::kCp437) {
    const auto from = static_cast<std::size_t>(std::max(first - 1, 0));
    if (from >= text.size()) return {};
    return text.substr(from, static_cast<std::size_t>(last) - from);
  }
  std::size_t from = text.size();
  std::size_t to = text.size();
  ForEachTextCell(text, [&](const TextCell& cell) {
    if (cell.col < first) return true;
    if (cell.col > last) {
      to = cell.begin;
      return false;
    }
    from = std::min(from, cell.begin);
    return true;
  });
  if (from >= to) return {};
  return text.substr(from, to - from);
}

std::string ShownInCp437(std::string_view utf8) {
  std::string shown;
  shown.reserve(utf8.size());
  for (std::size_t pos = 0; pos < utf8.size();) {
    const DecodedChar c = DecodeUtf8(utf8, pos);
    const std::optional<std::uint8_t> byte = UnicodeToCp437(c.ch);
    shown.push_back(byte ? static_cast<char>(*byte) : '?');
    pos += c.length;
  }
  return shown;
}

std::string Utf8SearchPattern(std::string_view typed_utf8) {
  return Utf8CaseFold(typed_utf8);
}

int FindInUtf8Line(std::string_view line, std::string_view pattern, int cols) {
  std::string shown;
  if (cols > 0) {
    const std::string_view fitting = FirstColumns(line, cols, TextEncoding::kUtf8);
    shown.assign(fitting);
    shown.append(static_cast<std::size_t>(std::max(0, cols - Utf8Columns(fitting))), ' ');
    line = shown;
  }
  const bool ascii_pattern =
      std::all_of(pattern.begin(), pattern.end(), [](char c) { return (c & 0x80) == 0; });
  const bool ascii_line =
      std::all_of(line.begin(), line.end(), [](char c) { return (c & 0x80) == 0; });
  if (ascii_line) {
    // Most lines: the folding is a to z, and a pattern beyond ASCII cannot occur.
    if (!ascii_pattern) return 0;
    std::string folded(line);
    for (char& c : folded)
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    const std::size_t at = folded.find(pattern);
    return at == std::string::npos ? 0 : static_cast<int>(at) + 1;
  }
  std::vector<std::size_t> origins;
  const std::string folded = Utf8CaseFold(line, &origins);
  // The folding decomposes letters, so a match must begin and end between whole characters of the
  // line: "cafe" is not in "café", whose "é" folds to "e" and a combining accent.
  auto whole_character_starts_at = [&](std::size_t pos) {
    if (pos == 0 || pos >= folded.size()) return true;
    return origins[pos] != origins[pos - 1] && CellWidth(DecodeUtf8(folded, pos).ch) != 0;
  };
  for (std::size_t at = folded.find(pattern); at != std::string::npos;
       at = folded.find(pattern, at + 1)) {
    if (whole_character_starts_at(at) && whole_character_starts_at(at + pattern.size())) {
      return Utf8ColumnOfByte(line, origins[at]);
    }
  }
  return 0;
}

}  // namespace lexi
