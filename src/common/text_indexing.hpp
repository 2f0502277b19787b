// Loading a whole text at once: every line's start into the index, in one reading shared out over
// the machine's cores. The lines are those BlockLineReader cuts from the same file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "common/line_source.hpp"
#include "platform/files.hpp"

namespace lexi {

// What indexing a text found.
struct TextSurvey {
  std::int64_t lines = 0;        // every line of the text, also those past the index limit
  std::int64_t marker_line = 0;  // the first line equal to the marker (1-based), 0 when none
  Utf8Survey utf8;               // of every byte read, which tells the text's encoding
};

inline constexpr std::size_t kLongestMarker = 48;

// Reads the text from the file's current position to its end (or, with stop_at_ctrl_z, to the
// first 4096-byte block that starts with Ctrl+Z, counted from that position), adds to `index` the
// starts of its first `index_limit` lines, and looks for the first line equal to `marker` (at most
// kLongestMarker bytes, no CR LF in it), and surveys the bytes for their encoding. The file's
// position is left where it was.
TextSurvey IndexText(const files::InputFile& file, bool stop_at_ctrl_z, std::string_view marker,
                     std::int64_t index_limit, LineIndex& index, const ReadingPlan& plan = {});

// The encoding of the text from the file's current position to its end, in one reading shared
// out as IndexText's is; it stops early once the text can only be code page 437. The file's
// position is left where it was.
TextEncoding DetectFileEncoding(const files::InputFile& file, const ReadingPlan& plan = {});
Utf8Survey SurveyFile(const files::InputFile& file, const ReadingPlan& plan = {});

// The form of an encoded text file about to be converted into the text file `text`: UTF-8 (link
// codes written as characters) when both the encoded file and the text it replaces are UTF-8.
// Otherwise it is code page 437, and a UTF-8 encoded file is one an editor re-encoded, which the
// conversion refuses. A file that cannot be read counts as code page 437.
TextEncoding EncodedFileEncoding(const std::string& encoded, const std::string& text);

}  // namespace lexi
