/*
 * Writes and reads the snapshot file: a fixed-size header line followed by an unchanged copy of
 * the text. FormatSnapshotHeader and ParseSnapshotHeader write and read that line, with a hash
 * check over everything before the K field. KeepSnapshot either rewrites just the header in place
 * or copies the whole text through WriteWholeSnapshot, and NotePendingRelink marks a relinking in
 * the header before it writes. StandAgainstSnapshot reads the header back and gets the text's
 * hash, reusing the recorded one when the stamp matches; StandingOf then turns the hashes into a
 * TextStanding.
 */
#include "common/text_snapshot.hpp"

#include <array>

#include "common/content_hash.hpp"
#include "common/names.hpp"

namespace lexi {

namespace {

constexpr std::string_view kMagic = "Lexitrail snapshot";
// The fields after the magic, each " NAME=" and 16 hexadecimal digits, then the check.
constexpr std::array<std::string_view, 9> kFields = {"T", "S", "C", "D", "I", "M", "X", "PC", "PT"};
constexpr std::string_view kCheck = "K";
constexpr std::size_t kDigits = 16;

std::array<std::uint64_t, kFields.size()> ValuesOf(const SnapshotHeader& h) {
  return {h.text_hash,
          static_cast<std::uint64_t>(h.text_size),
          h.control_hash,
          h.stamp.device,
          h.stamp.inode,
          static_cast<std::uint64_t>(h.stamp.modified),
          static_cast<std::uint64_t>(h.stamp.changed),
          h.pending_control_hash,
          h.pending_text_hash};
}

// Copies the text file into a new snapshot after its header; the copy must hash to
// header.text_hash, and the text must not change while it is copied.
void WriteWholeSnapshot(const std::string& snapshot, const std::string& text_path,
                        const SnapshotHeader& header) {
  files::OutputFile out(snapshot);
  out.LimitModeTo(text_path);  // it holds the whole text
  out.Write(FormatSnapshotHeader(header));
  files::InputFile text(text_path);
  ContentHasher hasher;
  std::string piece(std::size_t{1} << 20, '\0');
  // The text is hashed in 1 MiB pieces while it is copied, so it is read only once.
  for (;;) {
    const std::size_t got = text.Read(piece.data(), piece.size());
    if (got == 0) break;
    const std::string_view bytes(piece.data(), got);
    hasher.Add(bytes);
    out.Write(bytes);
  }
  const std::optional<files::TextStamp> after = files::StampOf(text_path);
  // A stamp that moved, or a hash that differs from the one in the header, means the copy is not
  // the text the header describes.
  if (hasher.Value() != header.text_hash || !after || *after != header.stamp) {
    out.Abandon();
    throw files::FileError(files::error::kDeviceIo, text_path, "cannot keep a snapshot of",
                           "the text changed while it was copied");
  }
  out.Commit();
}

}  // namespace

std::string FormatSnapshotHeader(const SnapshotHeader& header) {
  std::string text(kMagic);
  const auto values = ValuesOf(header);
  for (std::size_t k = 0; k < kFields.size(); ++k)
    text += " " + std::string(kFields[k]) + "=" + HexDigits(values[k]);
  // The check is the hash of everything before it, magic included; the parser hashes the same
  // span, up to its position before " K=".
  text += " " + std::string(kCheck) + "=" + HexDigits(HashBytes(text)) + "\r\n";
  return text;
}

std::optional<SnapshotHeader> ParseSnapshotHeader(std::string_view bytes) {
  if (bytes.size() < kSnapshotHeaderSize || !bytes.starts_with(kMagic)) return std::nullopt;
  const std::string_view line = bytes.substr(0, kSnapshotHeaderSize);
  if (!line.ends_with("\r\n")) return std::nullopt;
  std::array<std::uint64_t, kFields.size()> values{};
  std::size_t at = kMagic.size();
  for (std::size_t k = 0; k < kFields.size(); ++k) {
    const std::string name = " " + std::string(kFields[k]) + "=";
    // Each field must stand at its fixed offset; a missing, misplaced or renamed field ends the
    // parse.
    if (line.substr(at, name.size()) != name) return std::nullopt;
    at += name.size();
    const std::optional<std::uint64_t> value = ReadHexDigits(line.substr(at, kDigits));
    if (!value) return std::nullopt;
    values[k] = *value;
    at += kDigits;
  }
  const std::string check = " " + std::string(kCheck) + "=";
  if (line.substr(at, check.size()) != check) return std::nullopt;
  if (ReadHexDigits(line.substr(at + check.size(), kDigits)) != HashBytes(line.substr(0, at)))
    return std::nullopt;
  SnapshotHeader header;
  header.text_hash = values[0];
  header.text_size = static_cast<std::int64_t>(values[1]);
  header.control_hash = values[2];
  // The stamp's size is not stored on its own: it is rebuilt from the S field.
  header.stamp = {values[3], values[4], static_cast<std::int64_t>(values[1]),
                  static_cast<std::int64_t>(values[5]), static_cast<std::int64_t>(values[6])};
  header.pending_control_hash = values[7];
  header.pending_text_hash = values[8];
  return header;
}

std::string SnapshotNameOf(std::string_view control_name) {
  return names::ControlSibling(control_name, "LXS");
}

std::uint64_t HashTextFile(const std::string& path) {
  files::InputFile file(path);
  ContentHasher hasher;
  std::string piece(std::size_t{1} << 20, '\0');
  for (;;) {
    const std::size_t got = file.Read(piece.data(), piece.size());
    if (got == 0) break;
    hasher.Add(std::string_view(piece.data(), got));
  }
  return hasher.Value();
}

std::optional<SnapshotHeader> ReadSnapshotHeader(const std::string& snapshot) {
  try {
    files::InputFile file(snapshot);
    std::string bytes(kSnapshotHeaderSize, '\0');
    // A file shorter than the header is cut to what was read, and the parser then rejects it by
    // its size.
    bytes.resize(file.Read(bytes.data(), bytes.size()));
    return ParseSnapshotHeader(bytes);
  } catch (const files::FileError&) {
    return std::nullopt;
  }
}

TextStanding StandingOf(const SnapshotHeader& header, std::uint64_t control_hash,
                        std::uint64_t text_hash) {
  // There are three cases: the control file the snapshot was saved with, the one a stopped
  // relinking noted as pending, or any other. In each, the text hash decides. For example, a
  // pending match with a text differing from pending_text_hash gives kLinksFromElsewhere.
  if (control_hash == header.control_hash) {
    return text_hash == header.text_hash ? TextStanding::kInStep : TextStanding::kTextChanged;
  }
  // 0 marks no pending relinking, so a zero hash never matches here.
  if (header.pending_control_hash != 0 && control_hash == header.pending_control_hash) {
    // A relinking wrote the control file and was stopped before it refreshed the snapshot.
    return text_hash == header.pending_text_hash ? TextStanding::kInStep
                                                 : TextStanding::kLinksFromElsewhere;
  }
  // The links were written by other means; on this very text they are its own.
  return text_hash == header.text_hash ? TextStanding::kInStep : TextStanding::kLinksFromElsewhere;
}

TextStanding StandingOfText(const SnapshotHeader& header, std::uint64_t links_text_hash,
                            std::uint64_t text_hash) {
  // When the links' text is the one the snapshot holds, the text was edited since; any other
  // links' text gives kLinksFromElsewhere.
  if (links_text_hash == text_hash) return TextStanding::kInStep;
  return links_text_hash == header.text_hash ? TextStanding::kTextChanged
                                             : TextStanding::kLinksFromElsewhere;
}

SnapshotStanding StandAgainstSnapshot(const std::string& control_name,
                                      std::string_view control_bytes,
                                      const std::string& text_path) {
  SnapshotStanding result;
  result.snapshot = files::Resolve(SnapshotNameOf(control_name));
  // With no snapshot, the standing stays kNoSnapshot and the hash stays 0.
  if (!files::Exists(result.snapshot)) return result;
  const std::optional<SnapshotHeader> header = ReadSnapshotHeader(result.snapshot);
  if (!header) {
    result.standing = TextStanding::kDamagedSnapshot;
    return result;
  }
  result.header = *header;
  const std::optional<files::TextStamp> stamp = files::StampOf(text_path);
  // A stamp equal to the recorded one is taken to mean the recorded hash still holds, so the text
  // is not read.
  if (stamp && *stamp == header->stamp) {
    result.text_hash = header->text_hash;
    result.text_stamp = stamp;
  } else {
    result.text_hash = HashTextFile(text_path);
    // The stamp is taken before the reading and compared after it. Only when it held is the hash
    // tied to it, so a text changed during the read gets no text_stamp.
    if (stamp && files::StampOf(text_path) == stamp) result.text_stamp = stamp;
  }
  result.standing = StandingOf(*header, HashBytes(control_bytes), result.text_hash);
  return result;
}

void KeepSnapshot(const std::string& control_name, std::string_view control_bytes,
                  const std::string& text_path,
                  std::optional<std::pair<std::uint64_t, files::TextStamp>> known_text) {
  const std::string snapshot = SnapshotNameOf(control_name);
  if (files::SameFile(snapshot, text_path)) {
    // A text named like the snapshot: a copy of it must not take its place.
    throw files::FileError(files::error::kPathFileAccess, snapshot, "cannot write",
                           "it is the text file");
  }
  const std::optional<files::TextStamp> stamp = files::StampOf(text_path);
  if (!stamp) {
    throw files::FileError(files::error::kFileNotFound, text_path, "cannot keep a snapshot of",
                           "no such file");
  }
  std::optional<SnapshotHeader> header;
  if (files::Exists(snapshot)) header = ReadSnapshotHeader(snapshot);
  std::uint64_t text_hash = 0;
  // The hash comes from the caller first, then from the old header, each only when its stamp is
  // the text's stamp now; otherwise the text is read.
  if (known_text && known_text->second == *stamp) {
    text_hash = known_text->first;
  } else if (header && header->stamp == *stamp) {
    text_hash = header->text_hash;
  } else {
    text_hash = HashTextFile(text_path);
  }
  // The pending fields stay 0, so a save clears any pending relinking.
  SnapshotHeader fresh;
  fresh.text_hash = text_hash;
  fresh.text_size = stamp->size;
  fresh.control_hash = HashBytes(control_bytes);
  fresh.stamp = *stamp;
  // The same hash and size mean the bytes already kept are this text, so only the fixed-size
  // header is overwritten.
  if (header && header->text_hash == text_hash && header->text_size == stamp->size) {
    // The text kept is this one: only the header changes.
    try {
      files::OverwriteStart(snapshot, FormatSnapshotHeader(fresh));
      return;
    } catch (const files::FileError&) {
      // A snapshot that cannot be written in place (a link, no write access) is made anew.
    }
  }
  WriteWholeSnapshot(snapshot, text_path, fresh);
}

void NotePendingRelink(const std::string& control_name, std::string_view control_bytes,
                       std::uint64_t text_hash) {
  const std::string snapshot = SnapshotNameOf(control_name);
  // With no snapshot, or one whose header cannot be read, nothing is noted.
  if (!files::Exists(snapshot)) return;
  std::optional<SnapshotHeader> header = ReadSnapshotHeader(snapshot);
  if (!header) return;
  header->pending_control_hash = HashBytes(control_bytes);
  header->pending_text_hash = text_hash;
  // Only the header is rewritten; the copied text after it stays as it was.
  files::OverwriteStart(snapshot, FormatSnapshotHeader(*header));
}

}  // namespace lexi
