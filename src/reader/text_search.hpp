// Finding a search text in the lines of a document, letter case aside (a to z only), within the
// first 79 characters of each line filled up with blanks. Lines held in memory are compared one
// by one; lines on disk are scanned in large raw chunks for candidates, and only a candidate's
// line is then checked by the same rule, so the results are those of the line-by-line comparison.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "common/line_source.hpp"
#include "platform/files.hpp"

namespace lexi::reader {

struct SearchHit {
  std::int32_t line = 0;
  std::int32_t column = 0;  // 1-based column of the first occurrence
  bool operator==(const SearchHit&) const = default;
};

// The column where `text` (already upper case) first occurs in the line's 79-character form, or 0.
std::int32_t FindInLineText(std::string_view line_text, std::string_view text);

inline constexpr std::size_t kScanChunkSize = std::size_t{4} << 20;

// Searches lines `from` to `to` of the file through its line index, reading chunk_size bytes at a
// time; lines past the index are not searched. Throws files::FileError when the file cannot be
// read.
std::optional<SearchHit> ScanTextFile(files::InputFile& file, const LineIndex& index,
                                      std::int32_t from, std::int32_t to, std::string_view text,
                                      std::size_t chunk_size = kScanChunkSize);

// The same search in a UTF-8 text, for a pattern made by Utf8SearchPattern: each line's first 79
// columns are case folded and compared, reading the lines in order.
std::optional<SearchHit> ScanUtf8TextFile(files::InputFile& file, const LineIndex& index,
                                          std::int32_t from, std::int32_t to,
                                          std::string_view pattern);

}  // namespace lexi::reader
