/*
 * Decides whether a document's links must move to its edited text and, if so, moves them.
 * RelinkDocument reads the current text once through ReadCurrentText. It then takes the old text
 * either from a file the caller names or from the snapshot beside the control file, whose header
 * must show that the links were saved on the text it keeps. The links go to Relink only when the
 * old and current texts' hashes differ; every other path returns early with its outcome set.
 */
#include "common/document_relink.hpp"

#include "common/content_hash.hpp"

namespace lexi {

namespace {

using Outcome = DocumentRelink::Outcome;

// Reads the text as it is now; it must not change while it is read.
TextVersion ReadCurrentText(const std::string& text_path, files::TextStamp& stamp) {
  const std::optional<files::TextStamp> before = files::StampOf(text_path);
  TextVersion text = ReadTextVersion(text_path);
  const std::optional<files::TextStamp> after = files::StampOf(text_path);
  // A missing stamp on either side counts as a change, and `stamp` is written only once both reads
  // agree.
  if (!before || !after || *before != *after) {
    throw files::FileError(files::error::kDeviceIo, text_path, "cannot read",
                           "the file changed while it was read");
  }
  stamp = *after;
  return text;
}

}  // namespace

DocumentRelink RelinkDocument(const std::string& control_name, std::string_view control_bytes,
                              const LinkTable& links, const std::string& text_path,
                              const std::string& text_shown, const std::string& old_text,
                              std::optional<std::uint64_t> links_made_on) {
  DocumentRelink relink;
  // The text as it is now, read once: its hash decides, its lines are relinked.
  const TextVersion new_version = ReadCurrentText(text_path, relink.text_stamp);
  relink.line_count = new_version.text.LineCount();
  relink.text_hash = new_version.content_hash;
  relink.ends = new_version.ends;
  std::int64_t offset = 0;
  std::optional<std::uint64_t> expected_hash;
  if (old_text.empty()) {
    relink.old_text = files::Resolve(SnapshotNameOf(control_name));
    if (!files::Exists(relink.old_text)) {
      relink.outcome = Outcome::kNoOldText;
      return relink;
    }
    const std::optional<SnapshotHeader> header = ReadSnapshotHeader(relink.old_text);
    if (!header) {
      relink.outcome = Outcome::kDamagedSnapshot;
      return relink;
    }
    // Recovered links are judged by the hash of the text they were made on; otherwise by the hash
    // of the control file's bytes.
    const TextStanding standing =
        links_made_on ? StandingOfText(*header, *links_made_on, new_version.content_hash)
                      : StandingOf(*header, HashBytes(control_bytes), new_version.content_hash);
    switch (standing) {
      case TextStanding::kInStep:
        relink.outcome = Outcome::kInStep;
        return relink;
      case TextStanding::kTextChanged:
        break;
      default:
        relink.outcome = Outcome::kLinksFromElsewhere;
        return relink;
    }
    // The old text starts after the snapshot's header, and its hash must equal the one the header
    // records.
    offset = static_cast<std::int64_t>(kSnapshotHeaderSize);
    expected_hash = header->text_hash;
  } else {
    relink.old_text = files::Resolve(old_text);
  }
  const TextVersion old_version = ReadTextVersion(relink.old_text, offset);
  if (expected_hash && old_version.content_hash != *expected_hash) {
    // Someone edited the snapshot itself.
    relink.outcome = Outcome::kDamagedSnapshot;
    return relink;
  }
  // This also catches a caller-named old text that is identical to the current one.
  if (old_version.content_hash == new_version.content_hash) {
    relink.outcome = Outcome::kInStep;
    return relink;
  }
  relink.outcome = Outcome::kMoved;
  relink.result = Relink(old_version.text, new_version.text, links);
  relink.problems = RelinkProblems(relink.result, text_shown, old_version.text.encoding);
  return relink;
}

}  // namespace lexi
