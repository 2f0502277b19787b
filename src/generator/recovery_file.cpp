/*
 * Writes and reads the recovery file. Its header is the magic words, then " W=" and " T=" with 16
 * hex digits each, then a " K=" check hashed over those fields and the control bytes, then CR LF.
 * The control file follows the header.
 */
#include "generator/recovery_file.hpp"

#include "common/content_hash.hpp"
#include "common/names.hpp"

namespace lexi::gen {

namespace {

constexpr std::string_view kMagic = "Lexitrail unsaved links";
constexpr std::size_t kDigits = 16;

// " W=" time " T=" text hash, each 16 hexadecimal digits.
constexpr std::size_t kFieldsEnd = kMagic.size() + 2 * (3 + kDigits);
constexpr std::string_view kCheck = " K=";
// With the 23-character magic: 23 + 2 × 19 = 61 for kFieldsEnd, then 61 + 3 + 16 + 2 = 82. This
// relies on HexDigits always giving exactly 16 digits.
constexpr std::size_t kHeaderSize = kFieldsEnd + kCheck.size() + kDigits + 2;

// The check covers the header fields and the control bytes, so a change to either, or a cut-off
// file, fails the parse.
std::uint64_t CheckOf(std::string_view fields, std::string_view control) {
  ContentHasher hasher;
  hasher.Add(fields);
  hasher.Add(control);
  return hasher.Value();
}

}  // namespace

std::string RecoveryNameOf(std::string_view control_name) {
  return names::ControlSibling(control_name, "LXR");
}

std::string FormatRecovery(const RecoveryFile& recovery) {
  std::string fields(kMagic);
  fields += " W=" + HexDigits(static_cast<std::uint64_t>(recovery.written));
  fields += " T=" + HexDigits(recovery.text_hash);
  return fields + std::string(kCheck) + HexDigits(CheckOf(fields, recovery.control)) + "\r\n" +
         recovery.control;
}

std::optional<RecoveryFile> ParseRecovery(std::string_view bytes) {
  if (bytes.size() < kHeaderSize || !bytes.starts_with(kMagic)) return std::nullopt;
  const std::string_view fields = bytes.substr(0, kFieldsEnd);
  if (fields.substr(kMagic.size(), 3) != " W=" ||
      fields.substr(kMagic.size() + 3 + kDigits, 3) != " T=" ||
      bytes.substr(kFieldsEnd, kCheck.size()) != kCheck ||
      bytes.substr(kHeaderSize - 2, 2) != "\r\n") {
    return std::nullopt;
  }
  const auto written = ReadHexDigits(fields.substr(kMagic.size() + 3, kDigits));
  // The text hash is the last 16 digits of the fields.
  const auto text_hash = ReadHexDigits(fields.substr(kFieldsEnd - kDigits));
  const auto check = ReadHexDigits(bytes.substr(kFieldsEnd + kCheck.size(), kDigits));
  const std::string_view control = bytes.substr(kHeaderSize);
  // The check is recomputed over the control bytes as read.
  if (!written || !text_hash || !check || *check != CheckOf(fields, control)) return std::nullopt;
  return RecoveryFile{static_cast<std::int64_t>(*written), *text_hash, std::string(control)};
}

}  // namespace lexi::gen
