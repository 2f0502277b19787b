// The text of a document as both programs read it: CR LF lines cut from 4096-byte blocks, an index
// of where every line starts, and a window of lines held in memory around the page shown. The text
// is never held whole.
#pragma once

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "common/line_ends.hpp"
#include "common/text_encoding.hpp"
#include "platform/files.hpp"
#include "platform/large_buffer.hpp"

namespace lexi {

inline constexpr std::size_t kBlockSize = 4096;

// How a reading is shared out over threads.
struct ReadingPlan {
  std::size_t chunk_blocks = 32;  // blocks read at once: 128 KB stays in a core's cache
  // Threads reading at once. 0: one per core this process may use (up to 4), once the reading
  // has gone on for 16 chunks, so that a short reading stays on the calling thread; any other
  // number: from the start.
  std::size_t threads = 0;
  // Whether each chunk's control bytes are counted (Chunk::controls), and its longest line
  // measured (Chunk::longest_step), on the reading threads while the chunk is in the cache.
  bool count_controls = false;
  // Survey each chunk for UTF-8 (Chunk::utf8), for a reading that decides the text's encoding.
  bool survey_encoding = false;
};

// Reads a file from its current position in chunks of whole 4096-byte blocks and hands them back
// in order, each with the line feeds that end its lines (those after a CR; a line feed at the
// position the reading started at ends nothing). The reading ends at the end of the file, and,
// with stop_at_ctrl_z, before a block whose first byte is 26 (Ctrl+Z); blocks are counted from
// the position the reading started at. Helper threads read chunks ahead, each finding its line
// ends while the bytes are in its cache; a ring of a few chunks bounds the memory.
class ChunkReader {
 public:
  // Bytes before a chunk that are kept in front of it (back to where the reading started).
  static constexpr std::size_t kLookBehind = 64;

  struct Chunk {
    std::int64_t start = 0;  // file position of the chunk's first byte
    std::size_t size = 0;
    LineEnds ends;             // offsets in the chunk of the line feeds that end lines
    std::size_t controls = 0;  // CountControlBytes of the chunk, when the plan asks for it
    // With the controls: the longest step from one of the chunk's line ends to the next.
    std::uint32_t longest_step = 0;
    bool ends_text = false;  // no chunk follows
    Utf8Survey utf8;         // what the chunk shows of UTF-8, when the plan asks for the survey
    const char* Bytes() const { return room.get() + kLookBehind; }

   private:
    friend class ChunkReader;
    std::unique_ptr<char[]> room;  // kLookBehind bytes, then the chunk
    std::exception_ptr error;
    bool ready = false;
  };

  ChunkReader(const files::InputFile& file, bool stop_at_ctrl_z, const ReadingPlan& plan = {});
  ~ChunkReader();
  ChunkReader(const ChunkReader&) = delete;
  ChunkReader& operator=(const ChunkReader&) = delete;

  // The next chunk, valid until the next call, or null after the last. A read failure is thrown
  // here, for the chunk it happened in.
  const Chunk* Next();
  std::int64_t Origin() const { return origin_; }

 private:
  Chunk& Slot(std::int64_t k) { return slots_[static_cast<std::size_t>(k) % slots_.size()]; }
  std::int64_t FreeSlots() const;
  bool CanTake() const;
  std::int64_t ResumeAt() const { return std::max<std::int64_t>(1, std::ssize(slots_) / 2); }
  void StartHelpers();
  void Help();
  void Read(Chunk& chunk, std::int64_t k) const;
  Utf8Survey SurveyChunk(const char* bytes, std::size_t size, std::size_t behind, bool last,
                         bool beyond_ascii) const;

  const files::InputFile& file_;
  const bool stop_at_ctrl_z_;
  const bool count_controls_;
  const bool survey_encoding_;
  const std::size_t chunk_size_;
  const std::int64_t origin_;
  const std::int64_t size_;
  std::int64_t chunks_ = 0;
  std::size_t threads_ = 1;
  std::int64_t helpers_from_ = 0;  // chunks handed out before the helpers start
  std::vector<Chunk> slots_;       // chunk k in slot k modulo their number
  std::vector<std::thread> helpers_;
  std::mutex mutex_;
  std::condition_variable slots_freed_;  // helpers wait here for room in the ring
  std::condition_variable chunk_ready_;  // the calling thread waits here for chunk handed_
  std::size_t waiting_helpers_ = 0;
  bool caller_waiting_ = false;
  std::int64_t taken_ = 0;   // chunks being read or read
  std::int64_t handed_ = 0;  // chunks handed out and given back
  bool holding_ = false;     // chunk handed_ is out
  bool ended_ = false;
  bool stop_ = false;
  // A chunk was found not to be UTF-8 (read and written by any reading thread).
  mutable std::atomic<bool> broken_utf8_{false};
};

// Cuts lines ended by CR LF from a file, reading from its current position, as ChunkReader reads
// it: a lone CR or LF is part of a line; text after the last CR LF is no line.
class BlockLineReader {
 public:
  BlockLineReader(files::InputFile& file, bool stop_at_ctrl_z, const ReadingPlan& plan = {})
      : chunks_(file, stop_at_ctrl_z, plan) {}
  // The next line (valid until the next call), or false at the end.
  bool Next(std::string_view& line) {
    bool found = false;
    ForEachLine([&](std::string_view text, std::int64_t) {
      line = text;
      found = true;
      return false;
    });
    return found;
  }
  // Byte position in the file where the line last returned starts.
  std::int64_t LineStart() const { return line_start_; }
  // What the bytes read so far show of UTF-8 (with a plan that asks for the survey); the text's
  // encoding once every line is read.
  const Utf8Survey& Survey() const { return survey_; }
  // Calls visit(line, start) for each remaining line in order, the way Next() returns them, until
  // the end or until visit returns false. Reading a long text line by line spends its time
  // here, so the loop is in the header where the caller's visit can be inlined into it.
  template <typename Visit>
  void ForEachLine(Visit&& visit);

 private:
  bool NextChunk();

  ChunkReader chunks_;
  const ChunkReader::Chunk* chunk_ = nullptr;
  std::size_t end_next_ = 0;   // the next entry of chunk_->ends
  std::size_t line_from_ = 0;  // where the next line starts in chunk_, unless carried
  std::string carried_;        // the part of a line that earlier chunks held
  bool carrying_ = false;
  std::int64_t carried_start_ = 0;
  std::int64_t line_start_ = 0;
  Utf8Survey survey_;
  bool surveyed_any_ = false;
};

template <typename Visit>
void BlockLineReader::ForEachLine(Visit&& visit) {
  if (chunk_ == nullptr && !NextChunk()) return;
  do {
    const char* const bytes = chunk_->Bytes();
    const std::uint32_t* const ends = chunk_->ends.data();
    const std::size_t count = chunk_->ends.size();
    while (end_next_ < count) {
      const std::size_t line_feed = ends[end_next_++];
      std::string_view line;
      if (carrying_) {
        carried_.append(bytes, line_feed);
        carried_.pop_back();  // the CR
        line = carried_;
        line_start_ = carried_start_;
        carrying_ = false;
      } else {
        line = std::string_view(bytes + line_from_, line_feed - 1 - line_from_);
        line_start_ = chunk_->start + static_cast<std::int64_t>(line_from_);
      }
      line_from_ = line_feed + 1;
      if (!visit(line, line_start_)) return;
    }
  } while (NextChunk());
}

// The byte position where each line starts (line 1 at position 0), for every line of the file.
// Positions are added in increasing order. They are 64-bit, but kept as their low 32 bits plus the
// few line numbers where the high part grows, so an index of many millions of lines costs 4 bytes
// a line.
class LineIndex {
 public:
  void Clear() {
    size_ = 0;
    high_starts_.clear();
  }
  void Reserve(std::size_t lines) { low_.Reserve(lines * sizeof(std::uint32_t), Bytes(size_)); }
  void Add(std::int64_t start) {
    if ((start >> 32) != static_cast<std::int64_t>(high_starts_.size())) NoteHighPart(start);
    const std::size_t at = Grow(1);  // before Low(), which growing may move
    Low()[at] = static_cast<std::uint32_t>(start);
  }
  // Adds `count` starts that all have the high part `high`, given by their low 32 bits less
  // `offset`.
  void AddLowRun(std::int64_t high, const std::uint32_t* lows, std::size_t count,
                 std::uint32_t offset) {
    if (count == 0) return;
    if (high != static_cast<std::int64_t>(high_starts_.size())) NoteHighPart(high << 32);
    const std::size_t at = Grow(count);
    std::uint32_t* const into = Low() + at;
    for (std::size_t i = 0; i < count; ++i) into[i] = lows[i] + offset;
  }
  std::int32_t Size() const { return static_cast<std::int32_t>(size_); }
  // Start of line n (1-based, 1 <= n <= Size()).
  std::int64_t Start(std::int32_t n) const {
    const auto at = static_cast<std::size_t>(n - 1);
    std::int64_t high = 0;
    while (static_cast<std::size_t>(high) < high_starts_.size() &&
           high_starts_[static_cast<std::size_t>(high)] <= at) {
      ++high;
    }
    return (high << 32) | Low()[at];
  }

 private:
  static std::size_t Bytes(std::size_t lines) { return lines * sizeof(std::uint32_t); }
  std::uint32_t* Low() const { return static_cast<std::uint32_t*>(low_.Data()); }
  // Makes room for `count` more starts, and returns where they go. The room doubles as it
  // grows, and none of it is filled with zeros first: an index is written once, in order.
  std::size_t Grow(std::size_t count) {
    const std::size_t at = size_;
    if (Bytes(at + count) > low_.Capacity()) {
      low_.Reserve(std::max(Bytes(at + count), 2 * low_.Capacity() + Bytes(1024)), Bytes(at));
    }
    size_ = at + count;
    return at;
  }
  void NoteHighPart(std::int64_t start) {
    while (static_cast<std::int64_t>(high_starts_.size()) < (start >> 32)) {
      high_starts_.push_back(size_);
    }
  }

  platform::LargeBuffer low_;  // the low 32 bits of each start
  std::size_t size_ = 0;
  std::vector<std::size_t> high_starts_;  // entry h - 1: the first line whose high part is >= h
};

// Lines WindowFirstLine..WindowLastLine held in slots. With fixed_width the slots are 79
// columns, cut or padded with blanks (the reader); otherwise a slot holds the line as it is. In a
// UTF-8 text a column is a screen cell, a cut never splits a character, and a byte-order mark is
// left out.
class LineWindow {
 public:
  static constexpr std::size_t kLineWidth = 79;  // a fixed-width slot

  LineWindow(std::int32_t capacity, bool fixed_width);

  std::int32_t Capacity() const { return capacity_; }
  void SetEncoding(TextEncoding encoding) { encoding_ = encoding; }
  TextEncoding Encoding() const { return encoding_; }
  std::int32_t FirstLine() const { return first_; }
  std::int32_t LastLine() const { return last_; }
  void SetRange(std::int32_t first, std::int32_t last) {
    first_ = first;
    last_ = last;
  }
  bool Holds(std::int32_t line) const { return line >= first_ && line <= last_; }
  // The text of a held line.
  std::string_view Line(std::int32_t line) const;
  // Stores text into slot k (1-based).
  void Store(std::int32_t slot, std::string_view text);
  void EmptySlots();

  // The window range that centres `top_offset` (the lines above screen row 1): the first line is
  // top_offset - capacity / 2 + 1, at least 1; the window ends capacity - 1 lines later or at
  // line_count, and then starts capacity - 1 lines before line_count when it can.
  void CentreOn(std::int32_t top_offset, std::int32_t line_count);

  // Reads lines FirstLine()..LastLine() into slots 1.. from the text file, starting at the
  // indexed position of FirstLine() (or reading forward from the last indexed line), and stops at
  // the end of the file. Slots not reached keep what they held. With `plain`, says whether every
  // line read is printable ASCII from end to end: lines that are the same characters in either
  // encoding.
  void Fill(files::InputFile& file, const LineIndex& index, bool stop_at_ctrl_z,
            bool* plain = nullptr);

 private:
  std::int32_t capacity_;
  bool fixed_width_;
  TextEncoding encoding_ = TextEncoding::kCp437;
  std::int32_t first_ = 1;
  std::int32_t last_ = 0;
  std::vector<std::string> slots_;
};

}  // namespace lexi
