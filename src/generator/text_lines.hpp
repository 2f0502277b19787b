// Reads the lines of a text file the forgiving way the examination needs: a line ends at CR LF, at
// a lone CR or at a lone LF, and text after the last line end is a line too. How each line ended is
// reported, so that anything but CR LF can be mended by the rewrite.
#pragma once

#include <string>
#include <string_view>

#include "common/problem.hpp"
#include "platform/files.hpp"

namespace lexi::gen {

class TextLines {
 public:
  explicit TextLines(files::InputFile& file) : file_(file) {}
  // The next line (valid until the next call) and how it ended; false at the end of the file.
  bool Next(std::string_view& line, LineEnding& ending);

 private:
  void Refill();

  files::InputFile& file_;
  std::string buffer_;
  std::size_t next_ = 0;
  std::size_t scanned_ = 0;  // bytes after next_ known to hold no line end
  bool at_end_ = false;
};

}  // namespace lexi::gen
