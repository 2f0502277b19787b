// The rules every line of a document's text keeps, written once for the examination of a new
// text, its rewrite, the check and the control-byte count of the fast scans: at most 79 columns,
// no control character but the form feed, and in a UTF-8 text only well-formed characters and no
// C1 control (the encoded text file writes its link codes as those).
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "common/problem.hpp"
#include "common/text_encoding.hpp"

namespace lexi {

// The one control character a line may hold: it stays in the text for the printout.
inline constexpr char kFormFeed = 12;

// A byte no line may hold: the controls 0..31, but the form feed.
constexpr bool IsRefusedControl(unsigned char byte) {
  return byte < 32 && byte != kFormFeed;
}

// A character no line of a UTF-8 text may hold: the same controls, and the C1 controls.
constexpr bool IsRefusedUtf8Control(char32_t ch) {
  return (ch < 32 && ch != kFormFeed) || (ch >= 0x80 && ch < 0xA0);
}

// The first rule a line breaks, where, and the value the message names.
struct LineFault {
  ProblemKind kind = ProblemKind::kTab;  // kTab, kControlCharacter, kNotUtf8 or kLineTooLong
  int column = 0;                        // where the fault stands (80 for a line too long)
  std::int64_t value = 0;  // the control character's code, the byte, or the line's columns
  bool cells = false;      // the columns are a UTF-8 line's cells, not its characters
};

// The fault as a problem of its line: its kind, its value and, for a UTF-8 line too long, the
// unit its length counts in ("cells").
void NoteFault(Problem& problem, const LineFault& fault);

// The first fault of the line: the first character that breaks a rule (a tab, another control, a
// byte that is not UTF-8 in a UTF-8 text), else a line longer than 79 columns.
std::optional<LineFault> FirstLineFault(std::string_view line, TextEncoding encoding);

inline bool KeepsLineRules(std::string_view line, TextEncoding encoding = TextEncoding::kCp437) {
  return !FirstLineFault(line, encoding).has_value();
}

}  // namespace lexi
