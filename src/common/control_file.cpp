// The control file: the text file's name on line 1, then numbers. The reader takes whatever it
// finds (damage reads as 0, as it always has); the generator, which writes the file back, refuses
// damage rather than turn it into links nobody made.
#include "common/document.hpp"

#include <cstdint>
#include <limits>
#include <string>
#include <type_traits>

namespace lexi {
namespace {

// One value of the number part: its text and the file line it stood on.
struct Field {
  std::string_view text;
  int line = 0;
  bool present = false;  // false once the file has ended
};

// Cuts the values after line 1: blanks skipped, a value ends at a comma, CR, LF or blank; after it,
// blanks and one separator (a comma, or a line end: CR LF, CR or LF) are consumed.
class FieldScanner {
 public:
  FieldScanner(std::string_view bytes, std::size_t start, int line)
      : bytes_(bytes), at_(start), line_(line) {}

  Field Next() {
    SkipBlanks();
    if (at_ >= bytes_.size()) return {{}, line_, false};
    std::size_t begin = at_;
    while (at_ < bytes_.size() && !IsDelimiter(bytes_[at_])) ++at_;
    Field field{bytes_.substr(begin, at_ - begin), line_, true};
    SkipBlanks();
    if (at_ < bytes_.size()) {
      if (bytes_[at_] == ',') {
        ++at_;
      } else if (bytes_[at_] == '\r' || bytes_[at_] == '\n') {
        ++line_;
        if (bytes_[at_] == '\r' && at_ + 1 < bytes_.size() && bytes_[at_ + 1] == '\n') ++at_;
        ++at_;
      }
    }
    return field;
  }

 private:
  static bool IsDelimiter(char c) { return c == ',' || c == '\r' || c == '\n' || c == ' '; }
  void SkipBlanks() {
    while (at_ < bytes_.size() && bytes_[at_] == ' ') ++at_;
  }

  std::string_view bytes_;
  std::size_t at_;
  int line_;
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

// An optional sign and decimal digits; the first other character ends the number. Overlong numbers
// wrap, and the caller keeps the low bits it has room for.
std::int64_t TolerantNumber(std::string_view text) {
  std::size_t at = 0;
  bool negative = false;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) negative = text[at++] == '-';
  std::uint64_t value = 0;
  for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at)
    value = value * 10 + static_cast<std::uint64_t>(text[at] - '0');
  if (negative) value = 0 - value;
  return static_cast<std::int64_t>(value);
}

std::int32_t Low32(std::int64_t value) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(value)));
}

std::int16_t Low16(std::int64_t value) {
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(static_cast<std::uint64_t>(value)));
}

// The whole field must be a sign and digits within the range; nothing else is a number.
bool StrictNumber(std::string_view text, std::int64_t low, std::int64_t high, std::int64_t& out) {
  std::size_t at = 0;
  bool negative = false;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) negative = text[at++] == '-';
  if (at == text.size()) return false;
  std::int64_t value = 0;
  for (; at < text.size(); ++at) {
    if (text[at] < '0' || text[at] > '9') return false;
    value = value * 10 + (text[at] - '0');
    if (value > std::numeric_limits<std::int32_t>::max() + std::int64_t{1}) return false;
  }
  out = negative ? -value : value;
  return out >= low && out <= high;
}

std::string LineText(int line) {
  return "line " + std::to_string(line);
}

// Reads the numbers strictly; returns the problem, empty when there is none.
std::string ReadStrictNumbers(FieldScanner& scanner, ControlFile& control,
                              ControlFileReport& report) {
  constexpr std::int64_t kMin32 = std::numeric_limits<std::int32_t>::min();
  constexpr std::int64_t kMax32 = std::numeric_limits<std::int32_t>::max();
  std::string problem;
  auto take = [&](std::int64_t low, std::int64_t high, std::int64_t& out) {
    Field field = scanner.Next();
    if (!field.present) {
      problem = "The control file ends before its last link.";
    } else if (!StrictNumber(field.text, low, high, out)) {
      problem = "The control file has a damaged number on " + LineText(field.line) + ".";
    }
    return problem.empty();
  };
  std::int64_t line_count = 0, link_count = 0;
  if (!take(kMin32, kMax32, line_count) || !take(kMin32, kMax32, link_count)) return problem;
  report.announced_links = static_cast<std::int32_t>(link_count);
  if (line_count < 0) return "The control file gives a negative line count.";
  if (link_count < 0) return "The control file gives a negative link count.";
  if (link_count > kMaxLinks) return "The control file has more than 2000 links.";
  control.line_count = static_cast<std::int32_t>(line_count);
  for (std::int64_t i = 1; i <= link_count; ++i) {
    std::int64_t line = 0, first = 0, last = 0, target = 0;
    if (!take(kMin32, kMax32, line) || !take(kMin32, kMax32, first) ||
        !take(kMin32, kMax32, last) || !take(kMin32, kMax32, target))
      return problem;
    // A link the editor could never have made would be drawn and followed outside the text.
    if (line < 1 || line > line_count || first < 1 || first > last || last > kMaxLineLength ||
        target < 0 || target >= line_count)
      return "Link " + std::to_string(i) + " of the control file lies outside the text.";
    control.links.push_back({static_cast<std::int32_t>(line), static_cast<std::int16_t>(first),
                             static_cast<std::int16_t>(last), static_cast<std::int32_t>(target)});
  }
  return {};
}

}  // namespace

ControlFile ReadControlFile(std::string_view bytes, ControlFileReport* report) {
  ControlFile control;
  FieldScanner scanner(bytes, ReadName(bytes, control.text_file_name), 2);
  auto next = [&] { return TolerantNumber(scanner.Next().text); };
  control.line_count = Low32(next());
  std::int32_t announced = Low32(next());
  std::int32_t kept = announced < 0 ? 0 : (announced > kMaxLinks ? kMaxLinks : announced);
  control.links.reserve(static_cast<std::size_t>(kept));
  for (std::int32_t i = 0; i < kept; ++i) {
    Link link;
    link.line = Low32(next());
    link.first_col = Low16(next());
    link.last_col = Low16(next());
    link.target = Low32(next());
    control.links.push_back(link);
  }
  if (report != nullptr) {
    *report = {};
    report->announced_links = announced;
    report->truncated = announced > kMaxLinks;
  }
  return control;
}

std::optional<ControlFile> ReadControlFileStrict(std::string_view bytes,
                                                 ControlFileReport* report) {
  ControlFileReport local;
  ControlFileReport& out = report != nullptr ? *report : local;
  out = {};
  if (bytes.empty()) {
    out.problem = "The control file is empty.";
    return std::nullopt;
  }
  ControlFile control;
  FieldScanner scanner(bytes, ReadName(bytes, control.text_file_name), 2);
  if (control.text_file_name.empty()) {
    out.problem = "The control file names no text file.";
    return std::nullopt;
  }
  out.problem = ReadStrictNumbers(scanner, control, out);
  if (!out.problem.empty()) return std::nullopt;
  return control;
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
