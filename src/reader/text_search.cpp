#include "reader/text_search.hpp"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>

namespace lexi::reader {

namespace {

constexpr std::size_t kLineWidth = LineWindow::kLineWidth;

inline char Fold(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
}

void FoldInto(const char* from, std::size_t size, char* to) {
  for (std::size_t i = 0; i < size; ++i) {
    const auto c = static_cast<unsigned char>(from[i]);
    to[i] = static_cast<char>(c - (static_cast<unsigned>(c - 'a') < 26u ? 32 : 0));
  }
}

// The first 79 characters of line n as the window would hold them.
std::string LineSlot(files::InputFile& file, const LineIndex& index, std::int32_t n) {
  std::array<char, kLineWidth + 2> bytes{};
  const std::size_t got = file.ReadAt(index.Start(n), bytes.data(), bytes.size());
  std::string_view text(bytes.data(), got);
  const std::size_t end = text.find("\r\n");
  std::string slot(text.substr(0, std::min({end, kLineWidth, got})));
  slot.resize(kLineWidth, ' ');
  return slot;
}

// The last line in from..to that starts at or before the position.
std::int32_t LineAt(const LineIndex& index, std::int64_t position, std::int32_t from,
                    std::int32_t to) {
  std::int32_t low = from;
  std::int32_t high = to;
  while (low < high) {
    const std::int32_t mid = low + (high - low + 1) / 2;
    if (index.Start(mid) <= position) {
      low = mid;
    } else {
      high = mid - 1;
    }
  }
  return low;
}

// A search text of blanks only matches the fill of short lines: every line is checked.
std::optional<SearchHit> ScanLineByLine(files::InputFile& file, const LineIndex& index,
                                        std::int32_t from, std::int32_t to, std::string_view text) {
  for (std::int32_t n = from; n <= to; ++n) {
    if (const std::int32_t col = FindInLineText(LineSlot(file, index, n), text)) {
      return SearchHit{n, col};
    }
  }
  return std::nullopt;
}

}  // namespace

std::int32_t FindInLineText(std::string_view line_text, std::string_view text) {
  std::array<char, kLineWidth> folded;
  folded.fill(' ');
  const std::size_t size = std::min(line_text.size(), kLineWidth);
  for (std::size_t i = 0; i < size; ++i) folded[i] = Fold(line_text[i]);
  const std::size_t at = std::string_view(folded.data(), folded.size()).find(text);
  return at == std::string_view::npos ? 0 : static_cast<std::int32_t>(at + 1);
}

std::optional<SearchHit> ScanTextFile(files::InputFile& file, const LineIndex& index,
                                      std::int32_t from, std::int32_t to, std::string_view text,
                                      std::size_t chunk_size) {
  to = std::min(to, index.Size());
  if (from < 1 || from > to || text.empty() || text.size() > kLineWidth) return std::nullopt;
  // A candidate is where the text less its trailing blanks occurs; the blanks may be line fill.
  const std::string_view core = text.substr(0, text.find_last_not_of(' ') + 1);
  if (core.empty()) return ScanLineByLine(file, index, from, to, text);

  const std::int64_t end = to < index.Size() ? index.Start(to + 1) : file.Size();
  // Chunks overlap by the text's length, so each must be well longer than that.
  chunk_size = std::max(chunk_size, 2 * kLineWidth);
  std::string raw(chunk_size, '\0');
  std::string folded(chunk_size, '\0');
  std::int64_t chunk_start = index.Start(from);
  std::int64_t resume = chunk_start;  // no candidate before this position counts
  std::int32_t lowest_line = from;
  while (chunk_start < end) {
    const auto wanted = static_cast<std::size_t>(
        std::min<std::int64_t>(end - chunk_start, static_cast<std::int64_t>(chunk_size)));
    const std::size_t got = file.ReadAt(chunk_start, raw.data(), wanted);
    if (got == 0) break;
    FoldInto(raw.data(), got, folded.data());
    const std::int64_t chunk_end = chunk_start + static_cast<std::int64_t>(got);
    while (resume < chunk_end) {
      const auto offset = static_cast<std::size_t>(resume - chunk_start);
      const void* found = memmem(folded.data() + offset, got - offset, core.data(), core.size());
      if (found == nullptr) break;
      const std::int64_t at = chunk_start + (static_cast<const char*>(found) - folded.data());
      const std::int32_t line = LineAt(index, at, lowest_line, to);
      lowest_line = line;
      // Only the first 79 columns count; a candidate further right cannot be a hit.
      if (at - index.Start(line) < static_cast<std::int64_t>(kLineWidth)) {
        if (const std::int32_t col = FindInLineText(LineSlot(file, index, line), text)) {
          return SearchHit{line, col};
        }
      }
      if (line >= to) return std::nullopt;
      resume = index.Start(line + 1);
    }
    if (got < wanted || chunk_end >= end) break;
    // The next chunk overlaps this one by the length of the text less one byte.
    chunk_start = std::max(resume, chunk_end - static_cast<std::int64_t>(core.size() - 1));
    resume = chunk_start;
  }
  return std::nullopt;
}

std::optional<SearchHit> ScanUtf8TextFile(files::InputFile& file, const LineIndex& index,
                                          std::int32_t from, std::int32_t to,
                                          std::string_view pattern) {
  to = std::min(to, index.Size());
  if (from < 1 || from > to || pattern.empty()) return std::nullopt;
  file.Seek(index.Start(from));
  BlockLineReader lines(file, true);
  std::int32_t n = from;
  std::optional<SearchHit> hit;
  lines.ForEachLine([&](std::string_view line, std::int64_t) {
    if (n == 1) line = WithoutByteOrderMark(line);
    if (const int col = FindInUtf8Line(line, pattern, static_cast<int>(kLineWidth))) {
      hit = SearchHit{n, col};
      return false;
    }
    return ++n <= to;
  });
  return hit;
}

}  // namespace lexi::reader
