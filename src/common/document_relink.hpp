// Moving a document's links to its edited text file, as the files on disk stand: which text the
// links were made on (the snapshot kept beside the control file, or a file the caller names), and
// where the links go in the text as it is now. Reads files and writes none: `lxgen --relink` writes
// the result, the editor takes it as unsaved changes, the reader shows it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "common/relink.hpp"
#include "common/relink_text.hpp"
#include "common/text_snapshot.hpp"

namespace lexi {

struct DocumentRelink {
  enum class Outcome : std::uint8_t {
    kInStep,              // the text is the one the links were made on: nothing to move
    kMoved,               // `result` holds the links moved to the text as it is now
    kNoOldText,           // no snapshot is kept and no old text was given
    kDamagedSnapshot,     // the snapshot cannot be used
    kLinksFromElsewhere,  // the links were not saved on the text the snapshot keeps
  } outcome = Outcome::kInStep;
  std::string old_text;  // the file the old text was read from (the snapshot, as named on disk)
  RelinkResult result;
  Problems problems;  // the findings, at their places in the text file
  // The text as it is now, for writing the control file and keeping the snapshot.
  std::int32_t line_count = 0;
  std::uint64_t text_hash = 0;
  files::TextStamp text_stamp;
  LineEndsSeen ends;
};

// `control_name` and `control_bytes`: the control file as on disk and its bytes; `links` its table.
// `text_path`: where its text file is; `text_shown`: the name the problems give it. `old_text`: a
// file holding the text the links were made on, "" to take the snapshot. `links_made_on`: for
// links that are not the control file's (unsaved links kept for recovery), the hash of the text
// they were made on; the snapshot serves when it keeps that text. Throws files::FileError when a
// file cannot be read, or the text changes while it is read.
DocumentRelink RelinkDocument(const std::string& control_name, std::string_view control_bytes,
                              const LinkTable& links, const std::string& text_path,
                              const std::string& text_shown, const std::string& old_text = "",
                              std::optional<std::uint64_t> links_made_on = {});

}  // namespace lexi
