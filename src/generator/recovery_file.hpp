// The recovery file: the author's unsaved links, kept beside the document while lxgen runs so that
// a hang-up, a kill or a crash loses none of them. NOTES.LXF keeps NOTES.LXR. One header line (when
// it was written, the text the links were made on, a check over the whole file), then the control
// file as a save would write it. It is written as a save is, through a temporary file flushed to
// the disk and renamed over the last one.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace lexi::gen {

struct RecoveryFile {
  std::int64_t written = 0;     // seconds since the epoch
  std::uint64_t text_hash = 0;  // of the text the links were made on; 0 when not known
  std::string control;          // the control file a save would write
  bool operator==(const RecoveryFile&) const = default;
};

// NOTES.LXF keeps NOTES.LXR ("lxr" when the name ends in a lower-case letter).
std::string RecoveryNameOf(std::string_view control_name);

std::string FormatRecovery(const RecoveryFile& recovery);
// Nothing when the bytes are no whole, undamaged recovery file.
std::optional<RecoveryFile> ParseRecovery(std::string_view bytes);

}  // namespace lexi::gen
