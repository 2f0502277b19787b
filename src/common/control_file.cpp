// The control file: the text file's name on line 1, then numbers. One reading serves both programs
// and the check: the reader takes whatever it finds (damage reads as 0, as it always has); the
// generator, which writes the file back, refuses damage rather than turn it into links nobody
// made; the check names every damage where it stands.
#include "common/document.hpp"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <type_traits>

#include "platform/decimal.hpp"

namespace lexi {
namespace {

constexpr std::int64_t kMin32 = std::numeric_limits<std::int32_t>::min();
constexpr std::int64_t kMax32 = std::numeric_limits<std::int32_t>::max();

// One value of the number part and where it stands.
struct Field {
  std::string_view text;
  std::int64_t line = 0;
  std::int64_t column = 0;
  bool present = false;  // false once the file has ended; line and column then say where
};

// Cuts the values after line 1: blanks skipped, a value ends at a comma, CR, LF or blank; after it,
// blanks and one separator (a comma, or a line end: CR LF, CR or LF) are consumed. So a value may
// stand on a line of its own, several may share a line, and an empty line is an empty value.
class FieldScanner {
 public:
  FieldScanner(std::string_view bytes, std::size_t start, std::int64_t line)
      : bytes_(bytes), at_(start), line_(line), line_start_(start) {}

  Field Next() {
    SkipBlanks();
    if (at_ >= bytes_.size()) return {{}, line_, Column(at_), false};
    const std::size_t begin = at_;
    while (at_ < bytes_.size() && !IsDelimiter(bytes_[at_])) ++at_;
    Field field{bytes_.substr(begin, at_ - begin), line_, Column(begin), true};
    SkipBlanks();
    if (at_ < bytes_.size()) {
      if (bytes_[at_] == ',') {
        ++at_;
      } else if (bytes_[at_] == '\r' || bytes_[at_] == '\n') {
        if (bytes_[at_] == '\r' && at_ + 1 < bytes_.size() && bytes_[at_ + 1] == '\n') ++at_;
        ++at_;
        ++line_;
        line_start_ = at_;
      }
    }
    return field;
  }

 private:
  static bool IsDelimiter(char c) { return c == ',' || c == '\r' || c == '\n' || c == ' '; }
  void SkipBlanks() {
    while (at_ < bytes_.size() && bytes_[at_] == ' ') ++at_;
  }
  std::int64_t Column(std::size_t at) const {
    return static_cast<std::int64_t>(at - line_start_) + 1;
  }

  std::string_view bytes_;
  std::size_t at_;
  std::int64_t line_;
  std::size_t line_start_;
};

// Line 1 whole, up to its line end; returns where the numbers begin.
std::size_t ReadName(std::string_view bytes, std::string& name) {
  std::size_t end = bytes.find_first_of("\r\n");
  if (end == std::string_view::npos) {
    name = bytes;
    return bytes.size();
  }
  name = bytes.substr(0, end);
  if (bytes[end] == '\r' && end + 1 < bytes.size() && bytes[end + 1] == '\n') return end + 2;
  return end + 1;
}

std::int32_t Low32(std::int64_t value) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(value)));
}

std::int16_t Low16(std::int64_t value) {
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(static_cast<std::uint64_t>(value)));
}

// One value read both ways: what the reader makes of it, and whether it is a number at all.
struct Value {
  Field field;
  ControlField which = ControlField::kNone;
  std::int32_t link = 0;
  std::int64_t tolerant = 0;  // the sign and leading digits, wrapped to 64 bits; 0 without digits
  std::optional<std::int64_t> strict;  // the whole field a 32-bit number
};

class ControlReader {
 public:
  ControlReader(std::string_view bytes, std::string_view file, ControlFileReading& out)
      : scanner_(bytes, ReadName(bytes, out.control.text_file_name), 2), file_(file), out_(out) {}

  void Read() {
    ControlFile& control = out_.control;
    if (control.text_file_name.empty()) Report(1, 1, ProblemKind::kNoTextName);
    const Value lines = Take(ControlField::kLineCount, 0);
    const Value links = Take(ControlField::kLinkCount, 0);
    control.line_count = Low32(lines.tolerant);
    out_.announced_links = Low32(links.tolerant);
    out_.truncated = out_.announced_links > kMaxLinks;
    line_count_ = lines.strict;
    if (lines.strict && *lines.strict < 0) Report(lines, ProblemKind::kNegativeCount);
    if (links.strict && *links.strict < 0) Report(links, ProblemKind::kNegativeCount);
    if (links.strict && *links.strict > kMaxLinks) Report(links, ProblemKind::kTooManyLinks);
    const std::int32_t kept = std::clamp<std::int32_t>(out_.announced_links, 0, kMaxLinks);
    control.links.reserve(static_cast<std::size_t>(kept));
    for (std::int32_t i = 1; i <= kept; ++i) {
      const Value line = Take(ControlField::kLine, i);
      const Value first = Take(ControlField::kFirstColumn, i);
      const Value last = Take(ControlField::kLastColumn, i);
      const Value target = Take(ControlField::kDestination, i);
      control.links.push_back({Low32(line.tolerant), Low16(first.tolerant), Low16(last.tolerant),
                               Low32(target.tolerant)});
      if (!ended_) out_.complete_links = i;
      CheckBounds(line, first, last, target);
    }
  }

 private:
  // The next value; a value missing is reported once, at the place where the file ends.
  Value Take(ControlField field, std::int32_t link) {
    Value value;
    value.field = scanner_.Next();
    value.which = field;
    value.link = link;
    field_ = field;
    link_ = link;
    if (!value.field.present) {
      if (!ended_) Report(value.field.line, value.field.column, ProblemKind::kValueMissing);
      ended_ = true;
      return value;
    }
    value.tolerant = ReadDecimal(value.field.text).Wrapped();
    std::int64_t strict = 0;
    if (WholeDecimalIn(value.field.text, kMin32, kMax32, strict)) {
      value.strict = strict;
    } else {
      Problem& problem = Report(value.field.line, value.field.column, ProblemKind::kNotANumber);
      problem.text = value.field.text;
    }
    return value;
  }

  // A link the editor could never have made would be drawn and followed outside the text.
  void CheckBounds(const Value& line, const Value& first, const Value& last, const Value& target) {
    if (line.strict && line_count_) {
      if (*line.strict < 1) {
        Report(line, ProblemKind::kLineBefore);
      } else if (*line.strict > *line_count_) {
        Report(line, ProblemKind::kLinePast).other = *line_count_;
      }
    }
    if (first.strict && *first.strict < 1) Report(first, ProblemKind::kFirstColumnBefore);
    if (last.strict && first.strict && *last.strict < *first.strict) {
      Report(last, ProblemKind::kColumnsReversed).other = *first.strict;
    } else if (last.strict && *last.strict > kMaxLineLength) {
      Report(last, ProblemKind::kLastColumnPast).other = kMaxLineLength;
    }
    if (target.strict && line_count_) {
      if (*target.strict < 0) {
        Report(target, ProblemKind::kDestinationBefore).value = *target.strict + 1;
      } else if (*target.strict >= *line_count_) {
        Problem& problem = Report(target, ProblemKind::kDestinationPast);
        problem.value = *target.strict + 1;
        problem.other = *line_count_;
      }
    }
  }

  Problem& Report(std::int64_t line, std::int64_t column, ProblemKind kind) {
    Problem problem;
    problem.file = file_;
    problem.line = line;
    problem.column = column;
    problem.kind = kind;
    if (kind != ProblemKind::kNoTextName) {
      problem.link = link_;
      problem.field = field_;
    }
    out_.problems.push_back(std::move(problem));
    return out_.problems.back();
  }

  Problem& Report(const Value& value, ProblemKind kind) {
    Problem& problem = Report(value.field.line, value.field.column, kind);
    problem.field = value.which;
    problem.link = value.link;
    problem.value = value.strict.value_or(0);
    return problem;
  }

  FieldScanner scanner_;
  std::string file_;
  ControlFileReading& out_;
  std::optional<std::int64_t> line_count_;  // when it is a number
  ControlField field_ = ControlField::kNone;
  std::int32_t link_ = 0;
  bool ended_ = false;
};

}  // namespace

ControlFileReading ReadControlFile(std::string_view bytes, std::string_view file,
                                   ControlTolerance tolerance) {
  ControlFileReading reading;
  ControlReader(bytes, file, reading).Read();
  if (tolerance == ControlTolerance::kGenerator && !reading.problems.empty()) {
    reading.refused = true;
    reading.control.links.clear();
  }
  return reading;
}

std::string FormatControlFile(const ControlFile& control) {
  std::string text;
  auto line = [&](const auto& value) {
    if constexpr (std::is_convertible_v<decltype(value), std::string_view>) {
      text += value;
    } else {
      text += std::to_string(value);
    }
    text += "\r\n";
  };
  line(control.text_file_name);
  line(control.line_count);
  line(control.links.size());
  for (const Link& link : control.links) {
    line(link.line);
    line(link.first_col);
    line(link.last_col);
    line(link.target);
  }
  return text;
}

}  // namespace lexi
