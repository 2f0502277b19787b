/*
 * Finds the first rule a line breaks. FirstLineFault checks a code page 437 line byte by byte and
 * hands a UTF-8 line to FirstUtf8Fault; in both, a refused character is reported before the length
 * is measured. NoteFault copies the result into a Problem.
 */
#include "common/text_rules.hpp"

#include <algorithm>

#include "common/document.hpp"
#include "platform/unicode_text.hpp"

namespace lexi {

namespace {

// The column reported is always the first one past the limit; the value is the measured width.
std::optional<LineFault> TooLong(int columns, bool cells = false) {
  if (columns <= kMaxLineLength) return std::nullopt;
  return LineFault{ProblemKind::kLineTooLong, kMaxLineLength + 1, columns, cells};
}

std::optional<LineFault> FirstUtf8Fault(std::string_view line) {
  for (std::size_t pos = 0; pos < line.size();) {
    const auto byte = static_cast<unsigned char>(line[pos]);
    if (byte < 0x80) {
      if (IsRefusedControl(byte)) {
        return LineFault{byte == 9 ? ProblemKind::kTab : ProblemKind::kControlCharacter,
                         Utf8ColumnOfByte(line, pos), byte};
      }
      ++pos;
      continue;
    }
    const std::size_t length = Utf8SequenceLength(line, pos);
    // A malformed sequence is reported with its lead byte as the value, since no character can be
    // decoded from it.
    if (length == 0) return LineFault{ProblemKind::kNotUtf8, Utf8ColumnOfByte(line, pos), byte};
    const char32_t ch = DecodeUtf8(line, pos).ch;
    if (IsRefusedUtf8Control(ch)) {
      return LineFault{ProblemKind::kControlCharacter, Utf8ColumnOfByte(line, pos), ch};
    }
    pos += length;
  }
  // Most lines are short: only a line of more than 79 bytes can take more than 79 cells.
  if (line.size() <= static_cast<std::size_t>(kMaxLineLength)) return std::nullopt;
  return TooLong(Utf8Columns(line), true);
}

}  // namespace

void NoteFault(Problem& problem, const LineFault& fault) {
  problem.kind = fault.kind;
  problem.value = fault.value;
  // Any other fault leaves the problem's text as it was.
  if (fault.cells) problem.text = kCellsUnit;
}

std::optional<LineFault> FirstLineFault(std::string_view line, TextEncoding encoding) {
  if (encoding == TextEncoding::kUtf8) return FirstUtf8Fault(line);
  const auto refused = std::find_if(line.begin(), line.end(), [](char c) {
    return IsRefusedControl(static_cast<unsigned char>(c));
  });
  if (refused != line.end()) {
    const auto byte = static_cast<unsigned char>(*refused);
    return LineFault{byte == 9 ? ProblemKind::kTab : ProblemKind::kControlCharacter,
                     static_cast<int>(refused - line.begin()) + 1, byte};
  }
  // The clamp keeps a huge line's length inside an int.
  return TooLong(static_cast<int>(std::min<std::size_t>(line.size(), 1 << 30)));
}

}  // namespace lexi
