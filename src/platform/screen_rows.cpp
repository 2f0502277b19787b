#include "platform/screen_rows.hpp"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <string_view>

#include "platform/text_screen.hpp"

namespace lexi {

RowLimit ParseRowLimit(const char* value) {
  if (value == nullptr || *value == '\0') return {};
  const std::string_view text(value);
  int rows = 0;
  const auto [end, failure] = std::from_chars(text.data(), text.data() + text.size(), rows);
  if (end == text.data() + text.size() && text.front() != '-') {
    if (failure == std::errc::result_out_of_range) return {kMaxScreenRows, {}};  // any height
    if (failure == std::errc{} && rows >= kScreenRows) return {rows, {}};
  }
  return {std::nullopt, "LXROWS must be a number of rows of at least " +
                            std::to_string(kScreenRows) + ", not \"" + std::string(text) + "\""};
}

RowLimit RowLimitFromEnvironment() {
  return ParseRowLimit(std::getenv("LXROWS"));
}

int RowsInUse(int lines, std::optional<int> limit) {
  const int rows = std::min(lines, limit.value_or(kMaxScreenRows));
  return std::clamp(rows, kScreenRows, kMaxScreenRows);
}

}  // namespace lexi
