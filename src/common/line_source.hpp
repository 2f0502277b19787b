// The text of a document as both programs read it: CR LF lines cut from 4096-byte blocks, an index
// of where every line starts, and a window of lines held in memory around the page shown. The text
// is never held whole.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files.hpp"

namespace lexi {

inline constexpr std::size_t kBlockSize = 4096;

// Cuts lines ended by CR LF from a file, reading from its current position. A lone CR or LF is part
// of a line; text after the last CR LF is no line. The reading ends at the end of the file, and,
// with stop_at_ctrl_z, before a block whose first byte is 26 (Ctrl+Z); blocks are counted in
// 4096-byte steps from the position the reading started at, whatever size the reads really have.
class BlockLineReader {
 public:
  BlockLineReader(files::InputFile& file, bool stop_at_ctrl_z);
  // The next line (valid until the next call), or false at the end.
  bool Next(std::string_view& line);
  // Byte position in the file where the line last returned starts.
  std::int64_t LineStart() const { return line_start_; }

 private:
  bool Refill();

  files::InputFile& file_;
  bool stop_at_ctrl_z_;
  std::int64_t origin_;            // where the reading started
  std::int64_t file_size_;
  std::string buffer_;             // bytes read but not yet cut into lines
  std::size_t next_ = 0;           // start of the next line in buffer_
  std::int64_t buffer_start_ = 0;  // file position of buffer_[0]
  std::int64_t line_start_ = 0;
  bool ended_ = false;
};

// The byte position where each line starts (line 1 at position 0), for every line of the file.
class LineIndex {
 public:
  void Clear() { starts_.clear(); }
  void Add(std::int64_t start) { starts_.push_back(start); }
  std::int32_t Size() const { return static_cast<std::int32_t>(starts_.size()); }
  // Start of line n (1-based, 1 <= n <= Size()).
  std::int64_t Start(std::int32_t n) const { return starts_[static_cast<std::size_t>(n - 1)]; }

 private:
  std::vector<std::int64_t> starts_;
};

// Lines WindowFirstLine..WindowLastLine held in slots. With fixed_width the slots are 79
// characters, cut or padded with blanks (the reader); otherwise a slot holds the line as it is.
class LineWindow {
 public:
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
