// The snapshot of a document's text: a copy of the text its links were made on, kept beside the
// control file (NOTES.LXF keeps NOTES.LXS), so that the links can follow edits made to the text in
// any editor. lxgen refreshes it at every save of the control file.
//
// The file is one header line, then the text's bytes unchanged. The header records the text's
// hash and size, the hash of the control file the links were saved in, and the text file's stamp
// (device, inode, size, change times) when its hash was taken, so that an unchanged text is known
// without reading it. A relinking records the control file and text it is about to write first
// ("pending"), so that a crash between its two writes is recognised. The header has a fixed size
// and its own check, and a save that changes only the links rewrites just the header.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/files.hpp"

namespace lexi {

struct SnapshotHeader {
  std::uint64_t text_hash = 0;
  std::int64_t text_size = 0;
  std::uint64_t control_hash = 0;
  files::TextStamp stamp;  // of the text file when text_hash was taken
  // A relinking under way: the control file and text it writes (0: none).
  std::uint64_t pending_control_hash = 0;
  std::uint64_t pending_text_hash = 0;
  bool operator==(const SnapshotHeader&) const = default;
};

inline constexpr std::size_t kSnapshotHeaderSize = 212;

std::string FormatSnapshotHeader(const SnapshotHeader& header);
// Nothing when the bytes do not begin with a whole, undamaged header.
std::optional<SnapshotHeader> ParseSnapshotHeader(std::string_view bytes);

// The snapshot of the control file `control_name`: its name less the last three characters,
// followed by "LXS" ("lxs" when the name ends in a lower-case letter).
std::string SnapshotNameOf(std::string_view control_name);

// How a document's text and links stand against the snapshot.
enum class TextStanding : std::uint8_t {
  kNoSnapshot,         // none is kept (a document saved before snapshots, or by other means)
  kDamagedSnapshot,    // one is there but cannot be read as one
  kInStep,             // the text is the one the links were made on
  kTextChanged,        // the text was edited since the links were saved: they can be moved
  kLinksFromElsewhere  // text and links both differ from what the snapshot recorded: the links
                       // were not saved on the text kept, and cannot be moved from it
};

struct SnapshotStanding {
  TextStanding standing = TextStanding::kNoSnapshot;
  std::string snapshot;  // its name on disk
  SnapshotHeader header;
  std::uint64_t text_hash = 0;  // the text's hash now, when it had to be taken
  // The text's stamp when text_hash was taken; nothing when the text changed while it was read.
  std::optional<files::TextStamp> text_stamp;
};

// Compares the text file and the control file's bytes with the snapshot of `control_name`. The
// text is read only when its stamp differs from the one recorded. Throws files::FileError when the
// text cannot be read.
SnapshotStanding StandAgainstSnapshot(const std::string& control_name,
                                      std::string_view control_bytes, const std::string& text_path);

// The snapshot's header; nothing when the file cannot be read as a snapshot.
std::optional<SnapshotHeader> ReadSnapshotHeader(const std::string& snapshot);

// How links saved in a control file with hash `control_hash` stand on a text with hash
// `text_hash`, by what the snapshot's header recorded.
TextStanding StandingOf(const SnapshotHeader& header, std::uint64_t control_hash,
                        std::uint64_t text_hash);

// How links made on a text with hash `links_text_hash` stand on a text with hash `text_hash`,
// when the snapshot is the text they were made on or not.
TextStanding StandingOfText(const SnapshotHeader& header, std::uint64_t links_text_hash,
                            std::uint64_t text_hash);

// The hash of a text file's content.
std::uint64_t HashTextFile(const std::string& path);

// After a save of the control file `control_name` with `control_bytes`: makes the snapshot the
// text as it is now, recorded with that control file. Only the header is rewritten when the text
// is the one kept. `known_text_hash` (with the text's stamp when it was taken), when the caller
// has just read the text, spares a reading. Throws files::FileError when a file cannot be read or
// written; the text changing while it is copied is one (the snapshot is then left as it was).
void KeepSnapshot(const std::string& control_name, std::string_view control_bytes,
                  const std::string& text_path,
                  std::optional<std::pair<std::uint64_t, files::TextStamp>> known_text = {});

// Before a relinking writes `control_bytes` for the text whose hash is `text_hash`: notes them in
// the snapshot's header as pending (see above).
void NotePendingRelink(const std::string& control_name, std::string_view control_bytes,
                       std::uint64_t text_hash);

}  // namespace lexi
