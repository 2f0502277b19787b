#include "platform/color_settings.hpp"

namespace lexi {

std::optional<std::array<int, 4>> ParseColorList(std::string_view text) {
  std::array<int, 4> colors{};
  std::size_t pos = 0;
  for (std::size_t i = 0; i < colors.size(); ++i) {
    if (i > 0) {
      if (pos >= text.size() || text[pos] != ',') return std::nullopt;
      ++pos;
    }
    while (pos < text.size() && text[pos] == ' ') ++pos;
    const std::size_t digits = pos;
    int value = 0;
    // Two digits are enough for any colour; more cannot be one.
    while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9' && pos - digits < 3)
      value = value * 10 + (text[pos++] - '0');
    if (pos == digits) return std::nullopt;
    while (pos < text.size() && text[pos] == ' ') ++pos;
    const int largest = i % 2 == 0 ? 15 : 7;
    if (value > largest) return std::nullopt;
    colors[i] = value;
  }
  if (pos != text.size()) return std::nullopt;
  if (colors[0] == colors[1] || colors[2] == colors[3]) return std::nullopt;
  return colors;
}

}  // namespace lexi
