#include "generator/encoded_conversion.hpp"

#include <string_view>

#include "common/text_indexing.hpp"
#include "generator/text_lines.hpp"
#include "platform/files.hpp"

namespace lexi::gen {

namespace {

// Reads every line of the encoded text file through `each`, which returns false to stop.
template <typename Each>
void ReadEncodedLines(const std::string& name, Each each) {
  files::InputFile file(name);
  TextLines lines(file);
  std::string_view line;
  LineEnding ending;
  while (lines.Next(line, ending)) {
    if (!each(line)) return;
  }
}

// True when the text file was modified after the encoded text file: an edit of the text that the
// conversion would throw away.
bool TextIsNewer(const ConversionFiles& names) {
  const auto text = files::ModifiedTime(names.text);
  const auto encoded = files::ModifiedTime(names.encoded);
  return text && encoded && *text > *encoded;
}

ConversionResult Damaged(const EncodedTextDecoder& decoder) {
  ConversionResult result;
  result.outcome = ConversionResult::Outcome::kDamaged;
  result.failure = decoder.Failure();
  result.failed_line = decoder.FailedLine();
  result.failed_text = decoder.FailedText();
  return result;
}

}  // namespace

// Two passes over the encoded text: the first notes the first line of every destination mark and
// finds damaged code bytes, the second takes the marks out and writes the text.
ConversionResult ConvertEncodedText(const ConversionFiles& names,
                                    const ConfirmNewerText& convert_newer_text) {
  EncodedTextDecoder decoder(EncodedFileEncoding(names.encoded, names.text));
  ReadEncodedLines(names.encoded, [&](std::string_view line) {
    decoder.NoteDestinations(line);
    return true;
  });
  std::string decoded;
  if (const std::int32_t damaged = decoder.FirstDamagedLine(); damaged != 0) {
    // Decoding up to that line gives its number and text the way every other failure does.
    ReadEncodedLines(names.encoded,
                     [&](std::string_view line) { return decoder.DecodeLine(line, decoded); });
    return Damaged(decoder);
  }
  if (TextIsNewer(names) && !(convert_newer_text && convert_newer_text())) {
    ConversionResult declined;
    declined.outcome = ConversionResult::Outcome::kDeclined;
    return declined;
  }
  files::OutputFile text(names.text);
  std::int32_t lines_written = 0;
  bool damaged = false;
  ReadEncodedLines(names.encoded, [&](std::string_view line) {
    if (!decoder.DecodeLine(line, decoded)) {
      damaged = true;
      return false;
    }
    text.Write(decoded);
    text.Write("\r\n");
    ++lines_written;
    return true;
  });
  if (damaged) {
    text.Abandon();
    return Damaged(decoder);
  }
  text.KeepReplacedAs(names.backup);
  text.Commit();
  ConversionResult result;
  result.links = decoder.Links();
  result.line_count = lines_written;
  return result;
}

}  // namespace lexi::gen
