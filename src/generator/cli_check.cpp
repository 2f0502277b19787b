#include "generator/cli_check.hpp"

#include <algorithm>
#include <limits>

#include "common/document.hpp"
#include "common/document_lookup.hpp"
#include "common/file_age.hpp"
#include "common/line_source.hpp"
#include "common/link_words.hpp"
#include "common/names.hpp"
#include "common/program_link.hpp"
#include "generator/text_lines.hpp"
#include "generator/text_reformat.hpp"
#include "pictures/pcx_library.hpp"
#include "platform/files.hpp"

namespace lexi::gen {

namespace {

// One value of the control file's number part and where it stands.
struct Field {
  std::string_view text;
  std::int64_t line = 0;
  std::int64_t column = 0;
};

// The values after line 1, cut as the programs read them: blanks skipped, a value ended by a
// comma, a line end or a blank.
std::vector<Field> NumberFields(std::string_view bytes) {
  std::vector<Field> fields;
  std::size_t at = bytes.find_first_of("\r\n");
  if (at == std::string_view::npos) return fields;
  std::int64_t line = 1;
  std::size_t line_start = 0;
  auto new_line = [&](std::size_t next) {
    ++line;
    line_start = next;
  };
  // Past line 1's end.
  if (bytes[at] == '\r' && at + 1 < bytes.size() && bytes[at + 1] == '\n') ++at;
  new_line(++at);
  while (at < bytes.size()) {
    const char c = bytes[at];
    if (c == ' ' || c == ',') {
      ++at;
    } else if (c == '\r' || c == '\n') {
      if (c == '\r' && at + 1 < bytes.size() && bytes[at + 1] == '\n') ++at;
      new_line(++at);
    } else {
      const std::size_t begin = at;
      while (at < bytes.size() && bytes[at] != ' ' && bytes[at] != ',' && bytes[at] != '\r' &&
             bytes[at] != '\n')
        ++at;
      fields.push_back({bytes.substr(begin, at - begin), line,
                        static_cast<std::int64_t>(begin - line_start) + 1});
    }
  }
  return fields;
}

bool IsNumber(std::string_view text) {
  std::size_t at = (!text.empty() && (text[0] == '+' || text[0] == '-')) ? 1 : 0;
  if (at == text.size() || text.size() - at > 10) return false;
  std::int64_t value = 0;
  for (; at < text.size(); ++at) {
    if (text[at] < '0' || text[at] > '9') return false;
    value = value * 10 + (text[at] - '0');
  }
  return value <= std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1;
}

// The control file's line holding the first number of link i (0-based), as the editor writes it.
std::int64_t ControlLineOfLink(std::size_t i) {
  return 4 + 4 * static_cast<std::int64_t>(i);
}

std::string LinkName(std::size_t i) {
  return "link " + std::to_string(i + 1);
}

class Checker {
 public:
  explicit Checker(const std::string& document)
      : control_name_(ControlFileFor(document)), folder_(DocumentFolder(control_name_)) {}

  std::vector<Problem> Run() {
    std::string bytes;
    try {
      bytes = files::ReadWholeFile(control_name_);
    } catch (const files::FileError& error) {
      Report(control_name_, 1, 1, "cannot read the control file: " + std::string(error.what()));
      return Finish();
    }
    ControlFileReport report;
    control_ = ReadControlFile(bytes, &report);
    CheckNumbers(bytes, report.announced_links);
    if (control_.text_file_name.empty()) {
      Report(control_name_, 1, 1, "the control file names no text file");
      return Finish();
    }
    // Found as the programs find it: here first, then beside the control file.
    text_name_ = files::Resolve(LocateDocumentFile(control_.text_file_name, folder_).Path());
    problems_before_text_ = problems_.size();
    if (!files::Exists(text_name_)) {
      Report(control_name_, 1, 1, "text file " + control_.text_file_name + " is missing");
    } else {
      ReadText();
      if (counted_lines_ != control_.line_count) {
        Report(control_name_, 2, 1,
               "the text file has " + std::to_string(counted_lines_) +
                   " lines, the control file says " + std::to_string(control_.line_count));
      }
      CheckEncodedDate();
    }
    CheckLinks();
    CheckOverlaps();
    CheckSections();
    return Finish();
  }

 private:
  void Report(const std::string& file, std::int64_t line, std::int64_t column,
              std::string message) {
    problems_.push_back({file, line, column, std::move(message)});
  }

  std::vector<Problem> Finish() {
    std::stable_sort(problems_.begin(), problems_.end(), [](const Problem& a, const Problem& b) {
      if (a.file != b.file) return a.file < b.file;
      if (a.line != b.line) return a.line < b.line;
      return a.column < b.column;
    });
    return std::move(problems_);
  }

  // Damaged numbers, a wrong count of them, and a link count beyond the table.
  void CheckNumbers(std::string_view bytes, std::int64_t announced) {
    const std::vector<Field> fields = NumberFields(bytes);
    for (const Field& field : fields) {
      if (!IsNumber(field.text)) {
        Report(control_name_, field.line, field.column,
               "damaged number '" + std::string(field.text) + "'");
      }
    }
    if (fields.size() < 2) {
      Report(control_name_, 1, 1, "the control file ends before its line and link counts");
      control_.links.clear();
      return;
    }
    if (control_.line_count < 0) Report(control_name_, fields[0].line, 1, "negative line count");
    if (announced < 0) Report(control_name_, fields[1].line, 1, "negative link count");
    if (announced > kMaxLinks) {
      Report(control_name_, fields[1].line, 1,
             std::to_string(announced) + " links, more than the 2000 a document can hold");
    }
    const std::int64_t wanted = 2 + 4 * std::clamp<std::int64_t>(announced, 0, kMaxLinks);
    if (static_cast<std::int64_t>(fields.size()) < wanted) {
      const std::size_t complete = (fields.size() - 2) / 4;
      Report(control_name_, fields.back().line, 1,
             "the control file ends before the end of " + LinkName(complete));
      // The links it does not hold are not checked.
      if (control_.links.size() > complete) control_.links.resize(complete);
    }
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
      Report(text_name_, counted_lines_ + 1, 1,
             "cannot read the text file: " + std::string(error.what()));
    }
    text_read_ = true;
  }

  // One pass over the text; false when the fast reader met a line end other than CR LF.
  bool ReadLines(bool every_line_end) {
    counted_lines_ = 0;
    held_lines_.clear();
    markers_.clear();
    problems_.resize(problems_before_text_);
    std::vector<std::int32_t> wanted;
    for (const Link& link : control_.links) wanted.push_back(link.line);
    std::sort(wanted.begin(), wanted.end());
    wanted.erase(std::unique(wanted.begin(), wanted.end()), wanted.end());
    auto next_wanted = wanted.begin();
    auto take = [&](std::string_view line, LineEnding ending, bool keeps_rules) {
      const std::int64_t n = ++counted_lines_;
      if (!keeps_rules) ReportRuleBreak(n, line);
      if (ending != LineEnding::kCrLf) {
        Report(text_name_, n, static_cast<std::int64_t>(line.size()) + 1,
               "line does not end in CR LF");
      }
      while (next_wanted != wanted.end() && *next_wanted < n) ++next_wanted;
      if (next_wanted != wanted.end() && *next_wanted == n) {
        held_lines_.emplace_back(static_cast<std::int32_t>(n), std::string(line));
      }
      if (IsEndTextMarker(line, false)) markers_.push_back(n);
    };
    files::InputFile file(text_name_);
    if (every_line_end) {
      TextLines lines(file);
      std::string_view line;
      LineEnding ending;
      while (lines.Next(line, ending)) take(line, ending, KeepsLineRules(line));
      return true;
    }
    bool plain = true;
    std::int64_t end = 0;
    BlockLineReader lines(file, false);
    lines.ForEachLine([&](std::string_view line, std::int64_t start) {
      // A lone CR or LF breaks the rules too, so only such lines need the look for one.
      const bool keeps_rules = KeepsLineRules(line);
      if (!keeps_rules &&
          (line.find('\r') != std::string_view::npos || line.find('\n') != std::string_view::npos))
        return plain = false;
      take(line, LineEnding::kCrLf, keeps_rules);
      end = start + static_cast<std::int64_t>(line.size()) + 2;
      return true;
    });
    return plain && end == file.Size();
  }

  void ReportRuleBreak(std::int64_t n, std::string_view line) {
    for (std::size_t i = 0; i < line.size(); ++i) {
      const auto c = static_cast<unsigned char>(line[i]);
      if (c < 32 && c != 12) {
        Report(text_name_, n, static_cast<std::int64_t>(i) + 1,
               c == 9 ? "tab character" : "control character " + std::to_string(c));
        return;
      }
    }
    Report(text_name_, n, kMaxLineLength + 1,
           "line longer than 79 characters (" + std::to_string(line.size()) + ")");
  }

  const std::string* HeldLine(std::int32_t n) const {
    auto it = std::lower_bound(held_lines_.begin(), held_lines_.end(), n,
                               [](const auto& held, std::int32_t k) { return held.first < k; });
    return it != held_lines_.end() && it->first == n ? &it->second : nullptr;
  }

  void CheckEncodedDate() {
    const std::string encoded = files::Resolve(names::EncodedAtSave(control_name_));
    if (files::Exists(encoded) && WrittenBefore(encoded, text_name_)) {
      Report(encoded, 1, 1, "the encoded text file is older than the text file");
    }
  }

  void CheckLinks() {
    for (std::size_t i = 0; i < control_.links.size(); ++i) {
      const Link& link = control_.links[i];
      if (!InsideText(link)) {
        Report(control_name_, ControlLineOfLink(i), 1, LinkName(i) + " lies outside the text");
        continue;
      }
      if (!text_read_) continue;
      const std::string* text = HeldLine(link.line);
      if (text == nullptr) {
        Report(control_name_, ControlLineOfLink(i), 1,
               LinkName(i) + " is on line " + std::to_string(link.line) +
                   ", past the end of the text file");
        continue;
      }
      if (static_cast<std::size_t>(link.last_col) > text->size()) {
        Report(text_name_, link.line, link.first_col,
               LinkName(i) + " ends past the end of its line");
      }
      CheckNamedFile(i, link, *text);
    }
  }

  // A link word that names a picture or a program must find it, as the reader looks for it.
  void CheckNamedFile(std::size_t i, const Link& link, const std::string& text) {
    const std::string word = LinkWord(text, link);
    if (names::EndsWith(word, ".PCX")) {
      std::string buffer(pictures::kPcxHeaderBufferSize, ' ');
      pictures::VgaDisplay display;
      pictures::PcxLibrary library(display);
      const FoundFile picture = LocateDocumentFile(word, folder_);
      if (library.PcxOpen(picture.name, buffer, picture.directory) != pictures::kPcxTrue) {
        Report(text_name_, link.line, link.first_col,
               LinkName(i) + (picture.found ? ": picture " + word + " cannot be shown"
                                            : ": picture " + word + " not found"));
      }
    } else if (link.target == link.line - 1 && NamesProgram(word) && !ProgramFound(word, folder_)) {
      Report(text_name_, link.line, link.first_col,
             LinkName(i) + ": program " + word + " not found");
    }
  }

  bool InsideText(const Link& link) const {
    const std::int32_t count = control_.line_count;
    return link.line >= 1 && link.line <= count && link.first_col >= 1 &&
           link.first_col <= link.last_col && link.last_col <= kMaxLineLength && link.target >= 0 &&
           link.target < count;
  }

  // Links on the same line whose columns meet; each pair is named once, at the later link.
  void CheckOverlaps() {
    std::vector<std::size_t> order;
    for (std::size_t i = 0; i < control_.links.size(); ++i) {
      if (InsideText(control_.links[i])) order.push_back(i);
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
             LinkName(order[k]) + (same ? " duplicates " : " overlaps ") + LinkName(order[reach]));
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
        Report(text_name_, first, 1, "section reached by no link");
      }
    }
  }

  std::string control_name_;
  std::string folder_;  // where the control file lies, for the files the document names
  std::string text_name_;
  ControlFile control_;
  bool text_read_ = false;
  std::int64_t counted_lines_ = 0;
  std::vector<std::pair<std::int32_t, std::string>> held_lines_;  // by line number
  std::vector<std::int64_t> markers_;
  std::vector<Problem> problems_;
  std::size_t problems_before_text_ = 0;
};

}  // namespace

std::string FormatProblem(const Problem& problem) {
  return problem.file + ":" + std::to_string(problem.line) + ":" + std::to_string(problem.column) +
         ": " + problem.message;
}

std::string ControlFileFor(const std::string& document) {
  std::string name = document;
  if (!names::EndsWith(names::Upper(name), ".LXF")) name += ".LXF";
  if (files::Exists(name)) return files::Resolve(name);
  const std::string upper = names::ControlForGenerator(document);
  return files::Exists(upper) ? files::Resolve(upper) : name;
}

std::vector<Problem> CheckDocument(const std::string& document) {
  return Checker(document).Run();
}

}  // namespace lexi::gen
