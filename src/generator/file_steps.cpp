#include "generator/file_steps.hpp"

#include <algorithm>
#include <unordered_map>
#include <utility>

#include "common/document_lookup.hpp"
#include "common/eight_bit_text.hpp"
#include "common/names.hpp"
#include "common/text_encoding.hpp"
#include "generator/new_file_name.hpp"
#include "platform/unicode_text.hpp"

namespace lexi::gen {

namespace {

Problem At(const std::string& file, std::int64_t line, std::int64_t column, ProblemKind kind) {
  Problem problem;
  problem.file = file;
  problem.line = line;
  problem.column = column;
  problem.kind = kind;
  return problem;
}

// The first line that breaks the loading rules, as one encoding counts columns: the encoding is
// known only once the whole text is read.
struct LineFaultSeen {
  std::int32_t number = 0;
  std::string text;
  bool has_tab = false;
  int columns = 0;
  void Note(std::string_view line, std::int32_t n, bool tab, int line_columns) {
    if (number != 0) return;
    number = n;
    text.assign(line);
    has_tab = tab;
    columns = line_columns;
  }
};

// The link that reaches furthest on each line (its number and last column), to find links that an
// edit of the text left hanging past their line's end.
std::unordered_map<std::int32_t, std::pair<std::int32_t, std::size_t>> FurthestLinkByLine(
    const LinkTable& links) {
  std::unordered_map<std::int32_t, std::pair<std::int32_t, std::size_t>> furthest;
  for (std::size_t i = 0; i < links.size(); ++i) {
    auto [at, added] = furthest.try_emplace(links[i].line, links[i].last_col, i);
    if (!added && links[i].last_col > at->second.first) at->second = {links[i].last_col, i};
  }
  return furthest;
}

// A link past the end of its line, as the check names it.
Problem Hanging(const std::string& text_name, const LinkTable& links, std::size_t i, int columns) {
  Problem problem = At(text_name, links[i].line, links[i].first_col, ProblemKind::kLinkPastLineEnd);
  problem.link = static_cast<std::int32_t>(i + 1);
  problem.value = links[i].last_col;
  problem.other = columns;
  return problem;
}

// The control file named as the author typed the encoded text file: "doc.etf" gives "doc.lxf".
std::string TypedControlName(const std::string& typed) {
  if (typed.size() < 3) return typed;
  const bool lower = typed.back() >= 'a' && typed.back() <= 'z';
  return typed.substr(0, typed.size() - 3) + (lower ? "lxf" : "LXF");
}

}  // namespace

ControlStep ReadControlStep(const std::string& name) {
  ControlStep step;
  try {
    step.reading = ReadControlFile(files::ReadWholeFile(name), files::Resolve(name),
                                   ControlTolerance::kGenerator);
    step.problems = step.reading.problems;
  } catch (const files::FileError& error) {
    step.problems.push_back(FileProblem(error, name));
  }
  return step;
}

TextReading ReadDocumentText(files::InputFile& file, const DocumentNames& shown,
                             std::int32_t line_count, const LinkTable& links, LineIndex& index,
                             LineWindow& window) {
  const std::string& shown_name = shown.text;
  TextReading result;
  line_count = std::max(0, line_count);
  const std::int32_t kept = window.Capacity();
  window.EmptySlots();
  window.SetRange(1, std::min(line_count, kept));
  index.Clear();
  window.SetEncoding(TextEncoding::kCp437);
  ReadingPlan plan;
  plan.survey_encoding = true;
  BlockLineReader reader(file, false, plan);
  const auto furthest = FurthestLinkByLine(links);
  // Each rule is checked as both encodings count: bytes, and the cells of a UTF-8 text.
  std::optional<Problem> hanging;
  std::optional<Problem> hanging_utf8;
  LineFaultSeen fault;
  LineFaultSeen fault_utf8;
  EightBitVote vote;
  std::string_view line;
  std::int32_t& lines_in_file = result.lines_in_file;
  for (; lines_in_file < line_count && reader.Next(line); ++lines_in_file) {
    const std::int32_t n = lines_in_file + 1;
    const bool has_tab = line.find('\t') != std::string_view::npos;
    if (has_tab || line.size() > static_cast<std::size_t>(kMaxLineLength)) {
      fault.Note(line, n, has_tab, static_cast<int>(line.size()));
      const int cells = Utf8Columns(WithoutByteOrderMark(line));
      if (has_tab || cells > kMaxLineLength) fault_utf8.Note(line, n, has_tab, cells);
      // A line that breaks the rules however the text is read settles it at once.
      if (fault_utf8.number != 0 && fault_utf8.number == fault.number) break;
    }
    if (n <= kept) window.Store(n, line);
    if (!vote.Enough()) vote.Line(line, n);
    index.Add(reader.LineStart());
    const auto reach = furthest.find(n);
    if (reach != furthest.end()) {
      const auto [last_col, i] = reach->second;
      if (!hanging && last_col > static_cast<std::int32_t>(line.size()))
        hanging = Hanging(shown_name, links, i, static_cast<int>(line.size()));
      const int cells = Utf8Columns(WithoutByteOrderMark(line));
      if (!hanging_utf8 && last_col > cells) hanging_utf8 = Hanging(shown_name, links, i, cells);
    }
  }
  const bool settled = fault.number != 0 && fault_utf8.number == fault.number;
  if (!settled) {
    while (reader.Next(line)) ++lines_in_file;  // lines past LineCount
  }
  result.encoding = reader.Survey().Encoding();
  const LineFaultSeen& refused =
      settled ? fault : (result.encoding == TextEncoding::kUtf8 ? fault_utf8 : fault);
  if (result.encoding == TextEncoding::kUtf8) hanging = hanging_utf8;
  if (refused.number != 0) {
    // The tab is named where it stands; a line too long at its 80th column.
    const std::size_t tab = refused.text.find('\t');
    Problem problem =
        refused.has_tab
            ? At(shown_name, refused.number, ColumnOfByte(refused.text, tab, result.encoding),
                 ProblemKind::kTab)
            : At(shown_name, refused.number, kMaxLineLength + 1, ProblemKind::kLineTooLong);
    problem.value = refused.has_tab ? 9 : refused.columns;
    if (!refused.has_tab && result.encoding == TextEncoding::kUtf8) problem.text = kCellsUnit;
    result.refusal = std::move(problem);
    result.refused_line = refused.text;
    return result;
  }
  window.SetEncoding(result.encoding);
  if (result.encoding == TextEncoding::kCp437 && vote.LikelyLatin1()) {
    Problem problem = At(shown_name, static_cast<std::int32_t>(vote.EvidenceLine()),
                         vote.EvidenceColumn(), ProblemKind::kLikelyLatin1);
    problem.value = vote.EvidenceByte();
    problem.text = vote.EvidenceWord();
    result.latin1 = std::move(problem);
  }
  if (result.encoding == TextEncoding::kUtf8 && line_count >= 1) {
    const std::string first(window.Line(1));
    window.Store(1, first);  // without its byte-order mark
  }
  if (lines_in_file != line_count) {
    // Where the check names it: at the control file's line count.
    Problem problem = At(shown.control, 2, 1, ProblemKind::kLineCountDiffers);
    problem.value = lines_in_file;
    problem.other = line_count;
    result.stale = std::move(problem);
  } else if (hanging) {
    result.stale = std::move(hanging);
  }
  return result;
}

StepResult SaveControlFile(const std::string& name, const ControlFile& control,
                           const std::string& text_path) {
  StepResult result;
  try {
    files::OutputFile file(NewFileName(name));
    file.RefuseToReplace(text_path, "the text file");
    file.Write(FormatControlFile(control));
    file.Commit();
    result.done = true;
  } catch (const files::FileError& error) {
    result.problems.push_back(FileProblem(error, name));
  }
  return result;
}

namespace {
constexpr std::string_view kMarkBytes = {"\x01\x02\x7F", 3};
static_assert(kMarkBytes[0] == kStartMark && kMarkBytes[1] == kDestinationMark &&
              kMarkBytes[2] == kEndMark);
}  // namespace

StepResult WriteEncodedText(const std::string& text_path, const std::string& encoded_name,
                            const LinkTable& links, std::int32_t line_count,
                            TextEncoding encoding) {
  StepResult result;
  try {
    files::InputFile text(text_path);
    files::OutputFile encoded(NewFileName(encoded_name));
    encoded.RefuseToReplace(text_path, "the text file");
    encoded.LimitModeTo(text_path);  // it holds the whole text
    BlockLineReader reader(text, false);
    const LineEncoder encoder(links, encoding);
    std::string_view line;
    std::string written;
    constexpr std::size_t kWriteAt = std::size_t{1} << 20;
    std::int32_t touched = encoder.NextTouchedLine(0);  // the next line with marks
    for (std::int32_t k = 1; k <= line_count; ++k) {
      if (!reader.Next(line)) {
        // The text is shorter than the document says: an encoded file of it could not be
        // converted back to the same document, so the old one stays.
        encoded.Abandon();
        Problem problem = At(files::Resolve(text_path), 0, 0, ProblemKind::kTextShort);
        problem.value = k - 1;
        problem.other = line_count;
        result.problems.push_back(std::move(problem));
        return result;
      }
      // The bytes of the marks stand for nothing else in the encoded file: a line holding one
      // (a PC smiley, say) would come back with a damaged or a made-up link.
      if (const std::size_t mark = line.find_first_of(kMarkBytes); mark != std::string_view::npos) {
        encoded.Abandon();
        Problem problem = At(files::Resolve(text_path), k, ColumnOfByte(line, mark, encoding),
                             ProblemKind::kMarkByte);
        problem.value = static_cast<unsigned char>(line[mark]);
        result.problems.push_back(std::move(problem));
        return result;
      }
      // A line no link touches is its own encoding.
      const bool as_it_stands = k != touched;
      if (as_it_stands) {
        written.append(line);
      } else {
        written.append(encoder.Encode(line, k));
        if (k == touched) touched = encoder.NextTouchedLine(k);
      }
      written.append("\r\n");
      if (written.size() >= kWriteAt) {
        encoded.Write(written);
        written.clear();
      }
    }
    encoded.Write(written);
    encoded.Commit();
    result.done = true;
  } catch (const files::FileError& error) {
    result.problems.push_back(FileProblem(error, encoded_name));
  }
  return result;
}

DecodePlan PlanDecode(const std::string& typed_name) {
  DecodePlan plan;
  plan.typed = typed_name;
  if (plan.typed.find('.') == std::string::npos) plan.typed += ".ETF";
  const std::string& typed = plan.typed;
  plan.control = KeepTypedTwin(TypedControlName(typed), names::ControlForTypedEncoded(typed));
  plan.folder = DocumentFolder(plan.control);
  if (!files::Exists(plan.control)) {
    // Named as typed: the file the author meant.
    if (!files::Exists(typed)) {
      plan.problems.push_back(At(typed, 0, 0, ProblemKind::kFileMissing));
    } else {
      Problem problem = At(files::Resolve(typed), 0, 0, ProblemKind::kControlFileMissing);
      problem.text = TypedControlName(typed);
      plan.problems.push_back(std::move(problem));
    }
    return plan;
  }
  try {
    const std::string control_name = files::Resolve(plan.control);
    plan.current =
        ReadControlFile(files::ReadWholeFile(plan.control), control_name, ControlTolerance::kReader)
            .control;
  } catch (const files::FileError& error) {
    plan.problems.push_back(FileProblem(error, plan.control));
    return plan;
  }
  // The name ends at a comma or at the line end.
  plan.text_name = plan.current.text_file_name.substr(0, plan.current.text_file_name.find(','));
  FoundFile text = LocateDocumentFile(plan.text_name, plan.folder);
  // A text that is not there yet is made beside its control file, as the name is meant.
  if (!text.found && !plan.text_name.empty() && plan.text_name.front() != '/')
    text.directory = plan.folder;
  plan.text_path = text.Path();
  plan.own_names = KeepOwnNamesExact(files::Resolve(plan.control), plan.text_path);
  plan.encoded = KeepTypedTwin(
      typed, LocateDocumentFile(names::EncodedForConversion(plan.text_name), plan.folder).Path());
  plan.backup = NewFileName(text.directory + names::ConversionBackup(text.name));
  for (const std::string* written : {&plan.text_path, &plan.backup}) {
    if (plan.outside.empty()) plan.outside = OutsideDocumentFolder(*written, plan.folder);
  }
  return plan;
}

ConversionFiles ConversionFilesOf(const DecodePlan& plan) {
  return {plan.encoded,   plan.text_path,          plan.backup,       plan.control,
          plan.text_name, plan.current.line_count, plan.current.links};
}

}  // namespace lexi::gen
