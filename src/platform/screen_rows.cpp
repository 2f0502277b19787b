/*
 * Turns the LXROWS text into a row limit or a one-line error, and combines that limit with the
 * terminal's height.
 */
#include "platform/screen_rows.hpp"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/decimal.hpp"
#include "platform/text_screen.hpp"

namespace lexi {

RowLimit ParseRowLimit(const char* value) {
  if (value == nullptr || *value == '\0') return {};
  const std::string_view text(value);
  const Decimal number = ReadDecimal(text, 0, {.sign = false});
  // Only digits that fill the whole value count: "40x" or "20" fall through to the error.
  if (number.digits > 0 && number.end == text.size()) {
    // A height past what an int holds asks for any height.
    if (number.Saturated() > INT32_MAX) return {kMaxScreenRows, {}};
    if (number.Saturated() >= kScreenRows) return {static_cast<int>(number.Saturated()), {}};
  }
  return {std::nullopt, "LXROWS must be a number of rows of at least " +
                            std::to_string(kScreenRows) + ", not \"" + std::string(text) + "\""};
}

RowLimit RowLimitFromEnvironment() {
  return ParseRowLimit(std::getenv("LXROWS"));
}

int RowsInUse(int lines, std::optional<int> limit) {
  // A 60-line terminal with limit 40 uses 40 rows; a 20-line one still gets kScreenRows, the
  // clamp's floor.
  const int rows = std::min(lines, limit.value_or(kMaxScreenRows));
  return std::clamp(rows, kScreenRows, kMaxScreenRows);
}

}  // namespace lexi
