/*
 * Parses a list of four colour numbers, checking the commas, digit counts, ranges and that no pair
 * repeats a colour.
 */
#include "platform/color_settings.hpp"

#include "platform/decimal.hpp"

namespace lexi {

std::optional<std::array<int, 4>> ParseColorList(std::string_view text) {
  std::array<int, 4> colors{};
  std::size_t pos = 0;
  for (std::size_t i = 0; i < colors.size(); ++i) {
    if (i > 0) {
      if (pos >= text.size() || text[pos] != ',') return std::nullopt;
      ++pos;
    }
    const Decimal number = ReadDecimal(text, pos, {.sign = false, .skip_blanks = true});
    // Two digits are enough for any colour; more than three cannot be one.
    if (number.digits == 0 || number.digits > 3) return std::nullopt;
    pos = number.end;
    while (pos < text.size() && text[pos] == ' ') ++pos;
    // Even positions are foregrounds (up to 15), odd ones backgrounds (up to 7): "15,1,14,1"
    // passes, while "1,9,14,1" fails because 9 > 7.
    const int largest = i % 2 == 0 ? 15 : 7;
    if (number.Saturated() > largest) return std::nullopt;
    colors[i] = static_cast<int>(number.Saturated());
  }
  // Anything left after the fourth number, such as a fifth entry, rejects the whole list.
  if (pos != text.size()) return std::nullopt;
  if (colors[0] == colors[1] || colors[2] == colors[3]) return std::nullopt;
  return colors;
}

}  // namespace lexi
