// Moving links to a new version of their text: the engine that `lxgen --relink`, the editor and
// the reader share. It reads no file and draws nothing: it gets two versions of a text (the one
// the links were made on and the one they should move to) and the links, and returns the moved
// links with what it could not keep.
//
// Lines that stayed the same are found by aligning the two texts' line hashes; a link on such a
// line keeps its columns. A link on a line that was edited, split, joined, rewrapped or moved is
// looked for by its words: the words of the changed stretch of lines around it are aligned in
// order, and the link goes to where its own words went. A line moved whole elsewhere takes its
// links along. Destinations move the same way. A link is never put on other words: when its words
// are gone it is dropped and named; when a destination line is gone the link leads to the nearest
// line that remains, and that is named too.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "common/document.hpp"
#include "common/problem.hpp"
#include "common/text_encoding.hpp"

namespace lexi {

// One version of a text as relinking reads it: a hash of every line and a way to read a few lines.
struct RelinkText {
  // HashBytes of every line, without its line end.
  std::vector<std::uint64_t> line_hashes;
  TextEncoding encoding = TextEncoding::kCp437;
  // Reads lines first..last (1-based, inclusive, within the text) into `lines`, without their
  // line ends. Only the lines around links and destinations in changed stretches are asked for.
  std::function<void(std::int32_t first, std::int32_t last, std::vector<std::string>& lines)>
      read_lines;
  std::int32_t LineCount() const { return static_cast<std::int32_t>(line_hashes.size()); }
};

// A text held in memory, as lines without their line ends.
RelinkText TextOfLines(std::vector<std::string> lines, TextEncoding encoding);

// Something about one link that the author should see.
struct RelinkFinding {
  enum class Kind : std::uint8_t {
    kDropped,          // its words are gone
    kPastLastColumn,   // its words now stand past column 79: dropped
    kPlacedBySearch,   // its words were found again, but not where the alignment puts them
    kSplit,            // its words now run over more than one line: a link on each
    kDestinationGone,  // it now leads to the nearest line that remains
  };
  Kind kind = Kind::kDropped;
  std::int32_t link = 0;      // its number in the old table (1-based)
  std::int32_t old_line = 0;  // where it stood
  // Where it stands now in the new text, or for a dropped link where its words stood.
  std::int32_t line = 0;
  std::int32_t column = 0;
  std::string word;                  // the link word as the old text has it
  std::int32_t old_destination = 0;  // destination lines (1-based)
  std::int32_t new_destination = 0;
  std::int32_t last_line = 0;  // a split link: the last line it now runs to
};

struct RelinkResult {
  // The links moved to the new text, in the old table's order; a split link's parts follow each
  // other, a dropped link is left out.
  LinkTable links;
  std::vector<std::int32_t> origins;    // for each of `links`, its number in the old table
  std::vector<RelinkFinding> findings;  // in the order of their places in the new text
  std::int32_t kept = 0;      // on the same words, leading to the same line, without a doubt
  std::int32_t doubtful = 0;  // kept, with a finding to check
  std::int32_t dropped = 0;
  bool AllKept() const { return doubtful == 0 && dropped == 0; }
};

RelinkResult Relink(const RelinkText& old_text, const RelinkText& new_text, const LinkTable& links);

// The findings as problems of the text file `text_file` ("NOTES.TXT:12:5: link \"word\" (was line
// 9) dropped: its word is gone"); the words shown in UTF-8 whatever the text's encoding.
Problems RelinkProblems(const RelinkResult& result, const std::string& text_file,
                        TextEncoding old_encoding);

}  // namespace lexi
