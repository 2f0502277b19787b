// Loading a whole text at once: every line's start into the index, in one reading shared out over
// the machine's cores. The lines are those BlockLineReader cuts from the same file.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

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
// position is left where it was. When given, after_chunk is told what was found so far after each
// chunk, and ends the reading there by returning false.
using AfterChunk = std::function<bool(const TextSurvey& so_far)>;
TextSurvey IndexText(const files::InputFile& file, bool stop_at_ctrl_z, std::string_view marker,
                     std::int64_t index_limit, LineIndex& index, const ReadingPlan& plan = {},
                     const AfterChunk& after_chunk = {});

// IndexText on a thread of its own, so that the start of a long text can be shown while the rest
// is read. The thread owns the file and the index until Finish() hands them back.
class IndexingThread {
 public:
  struct Result {
    TextSurvey survey;
    LineIndex index;
    files::InputFile file;  // the file read, at the position the reading started from
  };

  // Starts reading `file` from its current position as IndexText does, with room made first in
  // the index for `reserve` lines. The survey of the chunks up to the one where the count of lines
  // first reaches `first_lines` is kept apart (FirstLinesSurvey).
  IndexingThread(files::InputFile file, bool stop_at_ctrl_z, std::string marker,
                 std::int64_t index_limit, std::size_t reserve, std::int64_t first_lines,
                 const ReadingPlan& plan = {});
  // Stops the reading within a chunk and waits for the thread.
  ~IndexingThread();
  IndexingThread(const IndexingThread&) = delete;
  IndexingThread& operator=(const IndexingThread&) = delete;

  // Waits until the first `first_lines` lines are read, or the reading has ended; what was found
  // up to there. Its lines are fewer than first_lines only when the text holds fewer.
  TextSurvey FirstLinesSurvey();
  // Waits for the end of the reading and hands back what it found, with the file. Throws what the
  // reading threw (files::FileError); called once.
  Result Finish();

 private:
  void Run(bool stop_at_ctrl_z, std::string marker, std::int64_t index_limit, std::size_t reserve,
           ReadingPlan plan);

  files::InputFile file_;
  const std::int64_t first_lines_;
  Result result_;
  std::exception_ptr error_;
  std::mutex mutex_;
  std::condition_variable first_lines_read_;
  std::optional<TextSurvey> first_survey_;  // set once, under the mutex
  bool stop_ = false;                       // under the mutex
  std::thread thread_;                      // last: started once the rest is in place
};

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
