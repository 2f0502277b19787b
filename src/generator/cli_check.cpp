#include "generator/cli_check.hpp"

#include <algorithm>
#include <limits>

#include "common/document.hpp"
#include "common/document_lookup.hpp"
#include "common/eight_bit_text.hpp"
#include "common/line_source.hpp"
#include "common/link_words.hpp"
#include "common/names.hpp"
#include "common/problem.hpp"
#include "common/program_link.hpp"
#include "common/text_indexing.hpp"
#include "common/text_rules.hpp"
#include "generator/encoded_conversion.hpp"
#include "generator/text_lines.hpp"
#include "generator/text_reformat.hpp"
#include "pictures/pcx_library.hpp"
#include "platform/cp437.hpp"
#include "platform/files.hpp"
#include "platform/unicode_text.hpp"

namespace lexi::gen {

namespace {

class Checker {
 public:
  Checker(const std::string& document, CheckScope scope)
      : control_name_(ControlFileOf(document)),
        folder_(DocumentFolder(control_name_)),
        scope_(scope) {}

  Problems Run() {
    std::string bytes;
    try {
      bytes = files::ReadWholeFile(control_name_);
    } catch (const files::FileError& error) {
      Report(FileProblem(error, control_name_));
      return Finish();
    }
    ControlFileReading reading = ReadControlFile(bytes, control_name_, ControlTolerance::kReader);
    control_ = std::move(reading.control);
    // Links the file ends before are not checked, nor is a link with a damaged or impossible value.
    unsound_.assign(control_.links.size() + 1, false);
    for (std::size_t i = static_cast<std::size_t>(reading.complete_links) + 1; i < unsound_.size();
         ++i)
      unsound_[i] = true;
    for (Problem& problem : reading.problems) {
      if (problem.link > 0 && static_cast<std::size_t>(problem.link) < unsound_.size())
        unsound_[static_cast<std::size_t>(problem.link)] = true;
      Report(std::move(problem));
    }
    // The control file's own damage is all there is to say when it ends early or has no name.
    if (control_.text_file_name.empty()) return Finish();
    // Found as the programs find it: here first, then beside the control file.
    text_name_ = files::Resolve(LocateDocumentFile(control_.text_file_name, folder_).Path());
    own_names_ = KeepOwnNamesExact(control_name_, text_name_);
    problems_before_text_ = problems_.size();
    if (!files::Exists(text_name_)) {
      Problem& missing = Report(control_name_, 1, 1, ProblemKind::kTextMissing);
      missing.text = control_.text_file_name;
      text_name_.clear();
    } else {
      ReadText();
      // A line count that is not a number was named already; what it was read as says nothing.
      const bool count_read =
          std::none_of(problems_.begin(), problems_.end(),
                       [](const Problem& p) { return p.field == ControlField::kLineCount; });
      if (count_read && counted_lines_ != control_.line_count) {
        Problem& differs = Report(control_name_, 2, 1, ProblemKind::kLineCountDiffers);
        differs.value = counted_lines_;
        differs.other = control_.line_count;
      }
      if (scope_.encoded_file) CheckEncodedFile();
    }
    CheckLinks();
    CheckOverlaps();
    CheckSections();
    return Finish();
  }

 private:
  Problem& Report(Problem problem) {
    problems_.push_back(std::move(problem));
    return problems_.back();
  }

  Problem& Report(const std::string& file, std::int64_t line, std::int64_t column, ProblemKind kind,
                  std::size_t link = 0) {
    Problem problem;
    problem.file = file;
    problem.line = line;
    problem.column = column;
    problem.kind = kind;
    problem.link = static_cast<std::int32_t>(link);
    return Report(std::move(problem));
  }

  Problems Finish() {
    SortProblems(problems_);
    return std::move(problems_);
  }

  // One pass: the line count, the examination's rules, the lines that hold links and the
  // end-of-text markers.
  void ReadText() {
    try {
      // Most texts end every line in CR LF: they are read through the fast block reader. Any
      // other line end, which that reader would not split at, sends the text through the
      // examination's own line reader from the start.
      if (!ReadLines(false)) ReadLines(true);
    } catch (const files::FileError& error) {
      Report(FileProblem(error, text_name_));
    }
    text_read_ = true;
  }

  // One pass over the text; false when the fast reader met a line end other than CR LF.
  bool ReadLines(bool every_line_end) {
    counted_lines_ = 0;
    held_lines_.clear();
    markers_.clear();
    problems_.resize(problems_before_text_);
    EightBitVote vote;
    std::vector<std::int32_t> wanted;
    for (const Link& link : control_.links) wanted.push_back(link.line);
    std::sort(wanted.begin(), wanted.end());
    wanted.erase(std::unique(wanted.begin(), wanted.end()), wanted.end());
    auto next_wanted = wanted.begin();
    auto take = [&](std::string_view line, LineEnding ending, bool keeps_rules) {
      const std::int64_t n = ++counted_lines_;
      if (!keeps_rules) ReportRuleBreak(n, line);
      if (ending != LineEnding::kCrLf) {
        Problem& problem =
            Report(text_name_, n, TextColumns(line, encoding_) + 1, ProblemKind::kLineEnd);
        problem.value = static_cast<std::int64_t>(ending);
      }
      while (next_wanted != wanted.end() && *next_wanted < n) ++next_wanted;
      if (next_wanted != wanted.end() && *next_wanted == n) {
        held_lines_.emplace_back(static_cast<std::int32_t>(n), std::string(line));
      }
      if (IsEndTextMarker(line, false)) markers_.push_back(n);
      if (encoding_ == TextEncoding::kCp437 && !vote.Enough()) vote.Line(line, n);
    };
    // The encoding the check assumed, when the text seems to be in another.
    const auto weigh = [&] {
      if (encoding_ != TextEncoding::kCp437 || !vote.LikelyLatin1()) return;
      Report(text_name_, vote.EvidenceLine(), vote.EvidenceColumn(), ProblemKind::kLikelyLatin1)
          .value = vote.EvidenceByte();
    };
    files::InputFile file(text_name_);
    // Columns count as the programs count them, so the encoding is settled first.
    encoding_ = DetectFileEncoding(file);
    if (every_line_end) {
      TextLines lines(file);
      std::string_view line;
      LineEnding ending;
      while (lines.Next(line, ending)) take(line, ending, KeepsLineRules(line, encoding_));
      weigh();
      return true;
    }
    bool plain = true;
    std::int64_t end = 0;
    BlockLineReader lines(file, false);
    lines.ForEachLine([&](std::string_view line, std::int64_t start) {
      // A lone CR or LF breaks the rules too, so only such lines need the look for one.
      const bool keeps_rules = KeepsLineRules(line, encoding_);
      if (!keeps_rules &&
          (line.find('\r') != std::string_view::npos || line.find('\n') != std::string_view::npos))
        return plain = false;
      take(line, LineEnding::kCrLf, keeps_rules);
      end = start + static_cast<std::int64_t>(line.size()) + 2;
      return true;
    });
    if (!plain || end != file.Size()) return false;
    weigh();
    return true;
  }

  void ReportRuleBreak(std::int64_t n, std::string_view line) {
    if (const std::optional<LineFault> fault = FirstLineFault(line, encoding_)) {
      NoteFault(Report(text_name_, n, fault->column, fault->kind), *fault);
    }
  }

  // A word of the text as the messages show it, in UTF-8.
  std::string Shown(const std::string& word) const {
    return encoding_ == TextEncoding::kUtf8 ? word : Cp437ToUtf8(word);
  }

  const std::string* HeldLine(std::int32_t n) const {
    auto it = std::lower_bound(held_lines_.begin(), held_lines_.end(), n,
                               [](const auto& held, std::int32_t k) { return held.first < k; });
    return it != held_lines_.end() && it->first == n ? &it->second : nullptr;
  }

  // The encoded text file, when there is one, must decode to this text and these links: else an
  // edit of one was not carried to the other.
  void CheckEncodedFile() {
    const std::string encoded = files::Resolve(names::EncodedAtSave(control_name_));
    if (!files::Exists(encoded)) return;
    EncodedStanding standing;
    try {
      standing = CompareEncodedText(encoded, text_name_, control_.links);
    } catch (const files::FileError& error) {
      Report(FileProblem(error, encoded));
      return;
    }
    if (standing.failure != DecodedText::Failure::kNone) {
      Report(DecodingProblem(encoded, standing.failure, standing.failed_line,
                             standing.failed_columns));
    } else if (standing.differing_line != 0) {
      Report(encoded, standing.differing_line, 0, ProblemKind::kOutOfStep).text = text_name_;
    } else if (standing.links_differ) {
      Report(encoded, 0, 0, ProblemKind::kOutOfStep).text = control_name_;
    }
  }

  void CheckLinks() {
    for (std::size_t i = 0; i < control_.links.size(); ++i) {
      const Link& link = control_.links[i];
      if (unsound_[i + 1] || !text_read_) continue;
      const std::string* text = HeldLine(link.line);
      if (text == nullptr) continue;  // past the end of a text shorter than the control file says
      const int columns = TextColumns(*text, encoding_);
      if (link.last_col > columns) {
        Problem& problem =
            Report(text_name_, link.line, link.first_col, ProblemKind::kLinkPastLineEnd, i + 1);
        problem.value = link.last_col;
        problem.other = columns;
      }
      CheckNamedFile(i, link, *text);
    }
  }

  // A link word that names a picture or a program must find it, as the reader looks for it.
  void CheckNamedFile(std::size_t i, const Link& link, const std::string& text) {
    const std::string word = LinkWord(text, InBytes(link, text, encoding_));
    if (names::EndsWith(word, ".PCX")) {
      std::string buffer(pictures::kPcxHeaderBufferSize, ' ');
      pictures::VgaDisplay display;
      pictures::PcxLibrary library(display);
      const FoundFile picture = LocateDocumentFile(word, folder_);
      if (library.PcxOpen(picture.name, buffer, picture.directory) != pictures::kPcxTrue) {
        Report(text_name_, link.line, link.first_col,
               picture.found ? ProblemKind::kPictureUnusable : ProblemKind::kPictureMissing, i + 1)
            .text = Shown(word);
      }
    } else if (link.target == link.line - 1 && NamesProgram(word) && !ProgramFound(word, folder_)) {
      Report(text_name_, link.line, link.first_col, ProblemKind::kProgramMissing, i + 1).text =
          Shown(word);
    }
  }

  // Links on the same line whose columns meet; each pair is named once, at the later link.
  void CheckOverlaps() {
    std::vector<std::size_t> order;
    for (std::size_t i = 0; i < control_.links.size(); ++i) {
      if (!unsound_[i + 1]) order.push_back(i);
    }
    const LinkTable& links = control_.links;
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
      const Link &x = links[a], &y = links[b];
      if (x.line != y.line) return x.line < y.line;
      if (x.first_col != y.first_col) return x.first_col < y.first_col;
      if (x.last_col != y.last_col) return x.last_col < y.last_col;
      return a < b;
    });
    for (std::size_t k = 1, reach = 0; k < order.size(); ++k) {
      const Link& previous = links[order[reach]];
      const Link& link = links[order[k]];
      if (link.line != previous.line || link.first_col > previous.last_col) {
        reach = k;
        continue;
      }
      const bool same = link.first_col == previous.first_col && link.last_col == previous.last_col;
      Report(text_name_.empty() ? control_name_ : text_name_, link.line, link.first_col,
             same ? ProblemKind::kLinkDuplicates : ProblemKind::kLinkOverlaps, order[k] + 1)
          .other = static_cast<std::int64_t>(order[reach]) + 1;
      if (link.last_col > previous.last_col) reach = k;
    }
  }

  // Every section after the first end marker must be the destination of some link, or no reader
  // can reach it.
  void CheckSections() {
    if (markers_.empty()) return;
    std::vector<std::int64_t> destinations;
    for (const Link& link : control_.links) destinations.push_back(std::int64_t{link.target} + 1);
    std::sort(destinations.begin(), destinations.end());
    for (std::size_t k = 0; k < markers_.size(); ++k) {
      const std::int64_t first = markers_[k];
      const std::int64_t last = k + 1 < markers_.size() ? markers_[k + 1] - 1 : counted_lines_;
      auto it = std::lower_bound(destinations.begin(), destinations.end(), first);
      if (it == destinations.end() || *it > last) {
        Report(text_name_, first, 1, ProblemKind::kSectionUnreached);
      }
    }
  }

  std::string control_name_;
  std::string folder_;  // where the control file lies, for the files the document names
  CheckScope scope_;
  std::string text_name_;
  files::ExactNames own_names_;  // while the text has a case twin beside it
  TextEncoding encoding_ = TextEncoding::kCp437;
  ControlFile control_;
  bool text_read_ = false;
  std::int64_t counted_lines_ = 0;
  std::vector<std::pair<std::int32_t, std::string>> held_lines_;  // by line number
  std::vector<std::int64_t> markers_;
  std::vector<bool> unsound_;  // by link number: a value of the link is damaged or impossible
  Problems problems_;
  std::size_t problems_before_text_ = 0;
};

}  // namespace

Problems CheckDocument(const std::string& document, CheckScope scope) {
  return Checker(document, scope).Run();
}

}  // namespace lexi::gen
