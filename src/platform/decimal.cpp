/*
 * Reads an optionally signed run of digits from a position in a text and notes when it exceeds the
 * int64 maximum; the result is then taken saturated or wrapped, and WholeDecimalIn builds a
 * bounded whole-text check on it.
 */
#include "platform/decimal.hpp"

#include <limits>

namespace lexi {

namespace {
constexpr std::uint64_t kLargest = std::numeric_limits<std::int64_t>::max();
}  // namespace

std::int64_t Decimal::Saturated() const {
  if (overflow || low64 > kLargest) {
    return negative ? std::numeric_limits<std::int64_t>::min()
                    : std::numeric_limits<std::int64_t>::max();
  }
  const auto magnitude = static_cast<std::int64_t>(low64);
  return negative ? -magnitude : magnitude;
}

std::int64_t Decimal::Wrapped() const {
  // 0 - low64 negates in unsigned arithmetic, so the cast gives the two's-complement low 64 bits.
  return static_cast<std::int64_t>(negative ? 0 - low64 : low64);
}

Decimal ReadDecimal(std::string_view text, std::size_t from, DecimalRules rules) {
  Decimal number;
  std::size_t at = from;
  if (rules.skip_blanks) {
    while (at < text.size() && text[at] == ' ') ++at;
  }
  number.begin = at;
  if (rules.sign && at < text.size() && (text[at] == '+' || text[at] == '-')) {
    number.negative = text[at] == '-';
    ++at;
  }
  for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
    const auto digit = static_cast<std::uint64_t>(text[at] - '0');
    // The test runs before the multiply: low64 922337203685477580 with digit 8 exceeds
    // (kLargest-8)/10 = 922337203685477579, so overflow is set, while digit 7 still fits.
    if (number.low64 > (kLargest - digit) / 10) number.overflow = true;
    number.low64 = number.low64 * 10 + digit;
    ++number.digits;
  }
  // A sign with no digit after it is not counted as read.
  number.end = number.digits == 0 ? number.begin : at;
  return number;
}

bool WholeDecimalIn(std::string_view text, std::int64_t low, std::int64_t high,
                    std::int64_t& value) {
  const Decimal number = ReadDecimal(text);
  // An overflowing number is refused even though its saturated value might lie in range.
  if (number.digits == 0 || number.end != text.size() || number.overflow) return false;
  value = number.Saturated();
  return value >= low && value <= high;
}

}  // namespace lexi
