#include "generator/encoded_conversion.hpp"

#include "platform/cp437.hpp"

#include <algorithm>
#include <optional>
#include <string_view>
#include <tuple>

#include "common/line_source.hpp"
#include "common/text_indexing.hpp"
#include "common/text_snapshot.hpp"
#include "generator/text_lines.hpp"
#include "platform/cp437.hpp"
#include "platform/files.hpp"

namespace lexi::gen {

namespace {

// The lines of the encoded text file, once for every pass the conversion makes over them. The
// passes share one reading: lines still held from the pass before are not read again.
class EncodedLines {
 public:
  explicit EncodedLines(const std::string& name) : file_(name), lines_(file_) {}
  // Every line through `each`, which returns false to stop.
  template <typename Each>
  void ForEach(Each each) {
    lines_.Rewind();
    std::string_view line;
    LineEnding ending;
    while (lines_.Next(line, ending)) {
      if (!each(line)) return;
    }
  }

 private:
  files::InputFile file_;
  TextLines lines_;
};

// True when the text file or the control file was changed after the encoded text file: the
// difference between them is then work that the conversion would throw away, not an edit of the
// encoded file.
bool HoldsNewerWork(const ConversionFiles& names) {
  const auto encoded = files::ModifiedTime(names.encoded);
  if (!encoded) return false;
  for (const std::string* name : {&names.text, &names.control}) {
    const auto time = files::ModifiedTime(*name);
    if (time && *time > *encoded) return true;
  }
  return false;
}

std::int32_t FailedColumns(const EncodedTextDecoder& decoder) {
  return TextColumns(decoder.FailedText(), decoder.Encoding());
}

ConversionResult Damaged(EncodedTextDecoder& decoder) {
  ConversionResult result;
  result.outcome = ConversionResult::Outcome::kDamaged;
  result.failure = decoder.Failure();
  result.failed_line = decoder.FailedLine();
  result.failed_columns = FailedColumns(decoder);
  result.failed_text = decoder.TakeFailedText();  // as long as the line may be: not copied
  return result;
}

LinkTable Sorted(LinkTable links) {
  std::sort(links.begin(), links.end(), [](const Link& a, const Link& b) {
    return std::tie(a.line, a.first_col, a.last_col, a.target) <
           std::tie(b.line, b.first_col, b.last_col, b.target);
  });
  return links;
}

}  // namespace

EncodedStanding CompareEncodedText(const std::string& encoded, const std::string& text,
                                   const LinkTable& links) {
  EncodedStanding standing;
  EncodedTextDecoder decoder(EncodedFileEncoding(encoded, text));
  EncodedLines encoded_lines(encoded);
  encoded_lines.ForEach([&](std::string_view line) {
    decoder.NoteDestinations(line);
    return true;
  });
  files::InputFile text_file(text);
  BlockLineReader text_lines(text_file, false);
  std::string decoded;
  std::string_view text_line;
  std::int32_t n = 0;
  bool text_ended = false;
  encoded_lines.ForEach([&](std::string_view line) {
    ++n;
    if (!decoder.DecodeLine(line, decoded)) return false;
    if (standing.differing_line == 0) {
      text_ended = text_ended || !text_lines.Next(text_line);
      if (text_ended || decoded != text_line) standing.differing_line = n;
    }
    return true;
  });
  if (decoder.Failure() != DecodedText::Failure::kNone) {
    standing.failure = decoder.Failure();
    standing.failed_line = decoder.FailedLine();
    standing.failed_columns = FailedColumns(decoder);
    return standing;
  }
  // A text longer than the encoded file differs at its first line the file lacks.
  if (standing.differing_line == 0 && !text_ended && text_lines.Next(text_line))
    standing.differing_line = n + 1;
  standing.links_differ = Sorted(decoder.Links()) != Sorted(links);
  return standing;
}

Problem DecodingProblem(const std::string& encoded, DecodedText::Failure failure, std::int32_t line,
                        std::int32_t columns) {
  Problem problem;
  problem.file = encoded;
  problem.line = line;
  problem.value = columns;
  switch (failure) {
    case DecodedText::Failure::kLineTooLong:
      problem.kind = ProblemKind::kDecodedLineTooLong;
      break;
    case DecodedText::Failure::kTooManyLinks:
      problem.kind = ProblemKind::kTooManyLinkMarks;
      break;
    case DecodedText::Failure::kDamagedCode:
      problem.kind = ProblemKind::kDamagedLinkCode;
      break;
    case DecodedText::Failure::kStartWithoutEnd:
    case DecodedText::Failure::kNone:
      problem.kind = ProblemKind::kStartWithoutEnd;
      break;
  }
  return problem;
}

// Two passes over the encoded text: the first notes the first line of every destination mark and
// finds damaged code bytes, the second takes the marks out and writes the text. A file that is
// small, or mostly one long line, is read once for both.
namespace {

// The links the decoding did not take as they were marked, each at its place in the encoded file:
// those left out (no line holds their destination mark) and those whose end mark is missing.
Problems LinksNotAsMarked(const EncodedTextDecoder& decoder, const std::string& encoded) {
  Problems problems;
  const std::string file = files::Resolve(encoded);
  const auto add = [&](const EncodedTextDecoder::DroppedLink& link, ProblemKind kind) {
    Problem problem;
    problem.file = file;
    problem.kind = kind;
    problem.line = link.line;
    problem.column = link.column;
    problem.text = decoder.Encoding() == TextEncoding::kUtf8 ? link.word : Cp437ToUtf8(link.word);
    problems.push_back(std::move(problem));
  };
  for (const auto& link : decoder.Dropped()) add(link, ProblemKind::kDecodedLinkDropped);
  for (const auto& link : decoder.Unended()) add(link, ProblemKind::kDecodedLinkUnended);
  std::stable_sort(problems.begin(), problems.end(), [](const Problem& a, const Problem& b) {
    return std::pair(a.line, a.column) < std::pair(b.line, b.column);
  });
  return problems;
}

}  // namespace

ConversionResult ConvertEncodedText(const ConversionFiles& names,
                                    const ConfirmNewerText& convert_newer_text) {
  EncodedTextDecoder decoder(EncodedFileEncoding(names.encoded, names.text));
  EncodedLines encoded_lines(names.encoded);
  encoded_lines.ForEach([&](std::string_view line) {
    decoder.NoteDestinations(line);
    return true;
  });
  std::string decoded;
  if (const std::int32_t damaged = decoder.FirstDamagedLine(); damaged != 0) {
    // Decoding up to that line gives its number and text the way every other failure does.
    encoded_lines.ForEach([&](std::string_view line) { return decoder.DecodeLine(line, decoded); });
    return Damaged(decoder);
  }
  files::OutputFile text(names.text);
  text.RefuseToReplace(names.control, "the control file");
  text.RefuseToReplace(names.encoded, "the encoded text file");
  text.RefuseToReplace(SnapshotNameOf(names.control), "the snapshot");
  // The old text, read beside the new one: a conversion that changes nothing writes nothing.
  std::optional<files::InputFile> old_file;
  if (files::Exists(names.text)) old_file.emplace(names.text);
  std::optional<BlockLineReader> old_lines;
  if (old_file) old_lines.emplace(*old_file, false);
  bool same_text = old_file.has_value();
  std::int64_t bytes_written = 0;
  std::string_view old_line;
  std::int32_t lines_written = 0;
  bool damaged = false;
  encoded_lines.ForEach([&](std::string_view line) {
    if (!decoder.DecodeLine(line, decoded)) {
      damaged = true;
      return false;
    }
    text.Write(decoded);
    text.Write("\r\n");
    bytes_written += static_cast<std::int64_t>(decoded.size()) + 2;
    ++lines_written;
    if (same_text) same_text = old_lines->Next(old_line) && old_line == decoded;
    return true;
  });
  if (damaged) {
    text.Abandon();
    return Damaged(decoder);
  }
  ConversionResult result;
  result.links = decoder.Links();
  result.line_count = lines_written;
  if (same_text && old_file->Size() == bytes_written && names.line_count == lines_written &&
      Sorted(result.links) == Sorted(names.links)) {
    text.Abandon();
    result.outcome = ConversionResult::Outcome::kInStep;
    // In step all the same when the link ran to its line's end before: the mark is still missing.
    result.dropped = LinksNotAsMarked(decoder, names.encoded);
    return result;
  }
  if (HoldsNewerWork(names) && !(convert_newer_text && convert_newer_text())) {
    text.Abandon();
    ConversionResult declined;
    declined.outcome = ConversionResult::Outcome::kDeclined;
    return declined;
  }
  // Both new files are whole in their temporary files before either takes its place.
  files::OutputFile control(names.control);
  control.Write(FormatControlFile({names.text_name, lines_written, result.links}));
  const bool had_text = old_file.has_value();
  old_lines.reset();
  old_file.reset();
  text.KeepReplacedAs(names.backup);
  try {
    text.Commit();
    control.Commit();
  } catch (const files::FileError&) {
    // A new text without its control file goes back to the one the old control file was made
    // for. Should that fail too, the first failure is still the one to tell, and the old text is
    // in its backup. (Both replaced, a failure to make the names durable leaves them in step.)
    if (text.Replaced() && !control.Replaced()) {
      try {
        if (had_text) {
          files::PutBack(names.backup, names.text);
        } else {
          files::Remove(names.text);
        }
      } catch (const files::FileError&) {
      }
    }
    throw;
  }
  result.dropped = LinksNotAsMarked(decoder, names.encoded);
  return result;
}

}  // namespace lexi::gen
