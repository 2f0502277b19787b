// Reads the lines of a text file the forgiving way the examination needs: a line ends at CR LF, at
// a lone CR or at a lone LF, and text after the last line end is a line too. How each line ended is
// reported, so that anything but CR LF can be mended by the rewrite.
#pragma once

#include <string_view>

#include "common/problem.hpp"
#include "platform/files.hpp"
#include "platform/large_buffer.hpp"

namespace lexi::gen {

class TextLines {
 public:
  // Reads from the file's position now on.
  explicit TextLines(files::InputFile& file) : file_(file), start_(file.Position()) {}
  // The next line (valid until the next call) and how it ended; false at the end of the file.
  bool Next(std::string_view& line, LineEnding& ending);
  // Back to the first line, for a second pass over the file. What is still held from the first
  // pass is not read again: a small file, or one with a line as long as everything before it,
  // is read once however many passes it takes.
  void Rewind();

 private:
  void Refill();

  files::InputFile& file_;
  std::int64_t start_;
  // The bytes read and not yet dropped: [0, size_) stands for the file from start_ on while
  // whole_ holds, else from some later line on.
  platform::LargeBuffer buffer_;
  std::size_t size_ = 0;
  std::size_t next_ = 0;
  std::size_t scanned_ = 0;  // bytes after next_ known to hold no line end
  std::size_t longest_ = 0;  // the longest line given so far
  bool whole_ = true;
  bool at_end_ = false;
};

}  // namespace lexi::gen
