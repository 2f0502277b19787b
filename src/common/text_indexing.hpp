// Loading a whole text at once: every line's start into the index, in one reading shared out over
// the machine's cores. The lines are those BlockLineReader cuts from the same file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "common/line_source.hpp"
#include "platform/files.hpp"

namespace lexi {

// What indexing a text found.
struct TextSurvey {
  std::int64_t lines = 0;        // every line of the text, also those past the index limit
  std::int64_t marker_line = 0;  // the first line equal to the marker (1-based), 0 when none
};

inline constexpr std::size_t kLongestMarker = 48;

// Reads the text from the file's current position to its end (or, with stop_at_ctrl_z, to the
// first 4096-byte block that starts with Ctrl+Z, counted from that position), adds to `index` the
// starts of its first `index_limit` lines, and looks for the first line equal to `marker` (at most
// kLongestMarker bytes, no CR LF in it). The file's position is left where it was.
TextSurvey IndexText(const files::InputFile& file, bool stop_at_ctrl_z, std::string_view marker,
                     std::int64_t index_limit, LineIndex& index, const ReadingPlan& plan = {});

}  // namespace lexi
