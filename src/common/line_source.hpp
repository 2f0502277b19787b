// The text of a document as both programs read it: CR LF lines cut from 4096-byte blocks, an index
// of where every line starts, and a window of lines held in memory around the page shown. The text
// is never held whole.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/line_ends.hpp"
#include "platform/files.hpp"

namespace lexi {

inline constexpr std::size_t kBlockSize = 4096;

// Cuts lines ended by CR LF from a file, reading from its current position. A lone CR or LF is part
// of a line; text after the last CR LF is no line. The reading ends at the end of the file, and,
// with stop_at_ctrl_z, before a block whose first byte is 26 (Ctrl+Z); blocks are counted in
// 4096-byte steps from the position the reading started at, whatever size the reads really have.
// Part of a long text is read on a second thread, through a handle of its own.
class ReadAhead;

class BlockLineReader {
 public:
  BlockLineReader(files::InputFile& file, bool stop_at_ctrl_z);
  ~BlockLineReader();
  BlockLineReader(const BlockLineReader&) = delete;
  BlockLineReader& operator=(const BlockLineReader&) = delete;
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
  // Calls visit(line, start) for each remaining line in order, the way Next() returns them, until
  // the end or until visit returns false. Reading a long text line by line spends its time
  // here, so the loop is in the header where the caller's visit can be inlined into it.
  template <typename Visit>
  void ForEachLine(Visit&& visit);

 private:
  struct Helper;
  bool Refill();
  std::size_t TakeChunk(std::int64_t read_position, std::size_t& wanted);
  void EndAtCtrlZ(std::int64_t read_position, std::size_t& got);
  void StartReadAhead(std::int64_t position);
  std::size_t TakeHelperChunk(Helper& helper, std::int64_t read_position, std::size_t carry);
  void StartHelper(Helper& helper, std::int64_t position);

  files::InputFile& file_;
  bool stop_at_ctrl_z_;
  std::int64_t origin_;  // where the reading started
  std::int64_t file_size_;
  std::string buffer_;             // bytes read but not yet cut into lines
  std::size_t next_ = 0;           // start of the next line in buffer_
  std::int64_t buffer_start_ = 0;  // file position of buffer_[0]
  std::int64_t line_start_ = 0;
  bool ended_ = false;
  std::size_t scan_ = 0;      // where the search for the next CR LF goes on in buffer_
  std::size_t filled_ = 0;    // bytes of buffer_ in use
  std::size_t chunk_blocks_;  // blocks read at once; grows from a small first read
  // In a long text, of every three chunks the second and the third are read on threads of their
  // own (each helper goes on with its next chunk as soon as its last one is taken), which also
  // find where their lines end (the line feeds that follow a CR) while the bytes are in their
  // cache; the reading and cutting is thus shared out. ends_ holds the line ends of
  // the first ends_scanned_ bytes of the chunk in buffer_ at chunk_offset_, when ends_known_.
  struct Helper {
    std::string buffer;
    LineEnds ends;
    std::size_t wanted = 0;
    std::unique_ptr<ReadAhead> thread;  // last: it writes into the two above
  };
  LineEnds ends_;
  std::size_t end_next_ = 0;  // the next entry of ends_ to take
  std::size_t chunk_offset_ = 0;
  std::size_t ends_scanned_ = 0;
  bool ends_known_ = false;
  std::vector<Helper> helpers_;
};

template <typename Visit>
void BlockLineReader::ForEachLine(Visit&& visit) {
  for (;;) {
    // Locals, not members, in the loops: the compiler keeps them in registers.
    const char* const base = buffer_.data();
    const char* const end = base + filled_;
    const char* next = base + next_;
    const std::int64_t base_position = buffer_start_;
    // A line ends at a line feed whose byte before is a CR of the same line; the byte before a
    // line's start is always the line feed that ended the line before it.
    auto take = [&](const char* found) {
      const std::int64_t start = base_position + (next - base);
      const std::string_view line(next, static_cast<std::size_t>(found - 1 - next));
      next = found + 1;
      if (visit(line, start)) return true;
      line_start_ = start;
      next_ = static_cast<std::size_t>(next - base);
      scan_ = next_;
      return false;
    };
    if (ends_known_) {
      const char* const chunk = base + chunk_offset_;
      const std::uint32_t* at = ends_.data() + end_next_;
      const std::uint32_t* const last = ends_.data() + ends_.size();
      while (at < last) {
        const char* found = chunk + *at++;
        if (!take(found)) {
          end_next_ = static_cast<std::size_t>(at - ends_.data());
          return;
        }
      }
      // The rest of the chunk was left to this thread.
      end_next_ = ends_.size();
      ends_known_ = false;
      next_ = static_cast<std::size_t>(next - base);
      scan_ = chunk_offset_ + ends_scanned_;
      continue;
    } else {
      const char* scan = base + scan_;
      while (scan < end) {
        const auto* found = static_cast<const char*>(std::memchr(scan, '\n', end - scan));
        if (found == nullptr) break;
        scan = found + 1;
        if (found > next && found[-1] == '\r' && !take(found)) return;
      }
    }
    next_ = static_cast<std::size_t>(next - base);
    scan_ = filled_;
    if (!Refill()) return;
  }
}

// The byte position where each line starts (line 1 at position 0), for every line of the file.
// Positions are added in increasing order. They are 64-bit, but kept as their low 32 bits plus the
// few line numbers where the high part grows, so an index of many millions of lines costs 4 bytes
// a line.
class LineIndex {
 public:
  void Clear() {
    low_.clear();
    high_starts_.clear();
  }
  void Reserve(std::size_t lines) { low_.reserve(lines); }
  void Add(std::int64_t start) {
    if ((start >> 32) != static_cast<std::int64_t>(high_starts_.size())) NoteHighPart(start);
    low_.push_back(static_cast<std::uint32_t>(start));
  }
  // Adds `count` starts that all have the high part `high`, given by their low 32 bits.
  void AddLowRun(std::int64_t high, const std::uint32_t* lows, std::size_t count) {
    if (count == 0) return;
    if (high != static_cast<std::int64_t>(high_starts_.size())) NoteHighPart(high << 32);
    low_.insert(low_.end(), lows, lows + count);
  }
  std::int32_t Size() const { return static_cast<std::int32_t>(low_.size()); }
  // Start of line n (1-based, 1 <= n <= Size()).
  std::int64_t Start(std::int32_t n) const {
    const auto at = static_cast<std::size_t>(n - 1);
    std::int64_t high = 0;
    while (static_cast<std::size_t>(high) < high_starts_.size() &&
           high_starts_[static_cast<std::size_t>(high)] <= at) {
      ++high;
    }
    return (high << 32) | low_[at];
  }

 private:
  void NoteHighPart(std::int64_t start) {
    while (static_cast<std::int64_t>(high_starts_.size()) < (start >> 32)) {
      high_starts_.push_back(low_.size());
    }
  }

  std::vector<std::uint32_t> low_;
  std::vector<std::size_t> high_starts_;  // entry h - 1: the first line whose high part is >= h
};

// Lines WindowFirstLine..WindowLastLine held in slots. With fixed_width the slots are 79
// characters, cut or padded with blanks (the reader); otherwise a slot holds the line as it is.
class LineWindow {
 public:
  static constexpr std::size_t kLineWidth = 79;  // a fixed-width slot

  LineWindow(std::int32_t capacity, bool fixed_width);

  std::int32_t Capacity() const { return capacity_; }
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
  // the end of the file. Slots not reached keep what they held.
  void Fill(files::InputFile& file, const LineIndex& index, bool stop_at_ctrl_z);

 private:
  std::int32_t capacity_;
  bool fixed_width_;
  std::int32_t first_ = 1;
  std::int32_t last_ = 0;
  std::vector<std::string> slots_;
};

}  // namespace lexi
