// Reading a version of a text for relinking. A line ends at LF, and a CR before the LF is no part
// of it, so a text whose line ends an editor turned from CR LF into LF has the same lines; text
// after the last line end is a line too (an editor may drop the last line end). A file is read
// once for the hash of every line and of the whole, and where each line starts; the few lines the
// relinking asks for later are read again from the file.
#pragma once

#include <cstdint>
#include <string>

#include "common/relink.hpp"

namespace lexi {

// How a text's lines end, beyond what relinking needs: the programs read CR LF lines only.
struct LineEndsSeen {
  std::int32_t first_lf_alone = 0;  // the first line ended by LF without CR, 0 when none
  bool last_line_unended = false;   // text follows the last line end
};

struct TextVersion {
  RelinkText text;
  std::uint64_t content_hash = 0;  // HashBytes of every byte read
  std::int64_t size = 0;           // bytes read
  LineEndsSeen ends;
};

// A text held in memory.
TextVersion TextVersionOfBytes(std::string bytes);

// The text file `path` from byte `offset` on (a snapshot's text follows its header). The file is
// kept open for the lines read later. Throws files::FileError when it cannot be read.
TextVersion ReadTextVersion(const std::string& path, std::int64_t offset = 0);

}  // namespace lexi
