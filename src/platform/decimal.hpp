// The one reading of a decimal number that every part of the programs uses: the numbers of a
// control file, the answers typed at the colour and margin questions, and the settings taken from
// the environment. Each caller says what it makes of a number that is damaged or too long; the
// digits are always read the same way.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace lexi {

// A decimal number as it stands in a text: an optional sign, then decimal digits.
struct Decimal {
  std::size_t begin = 0;           // where the sign or the first digit stands
  std::size_t end = 0;             // just after the last digit; `begin` when there is no digit
  std::size_t digits = 0;          // how many digits were read
  bool negative = false;           // a "-" stood before the digits
  bool overflow = false;           // the digits make more than fits in 63 bits
  std::uint64_t low64 = 0;         // the magnitude's low 64 bits, as a number too long wraps
  std::int64_t Saturated() const;  // the value, held within the 64-bit range
  std::int64_t Wrapped() const;    // the value's low 64 bits, sign applied, as old readers kept
};

struct DecimalRules {
  bool sign = true;          // "+" and "-" may stand before the digits
  bool skip_blanks = false;  // blanks before the number are passed over
};

// Reads the number that starts at `from`. With no digit there, `digits` is 0 and the value 0.
Decimal ReadDecimal(std::string_view text, std::size_t from = 0, DecimalRules rules = {});

// True when the whole text is one number (sign allowed) whose value lies in low..high.
bool WholeDecimalIn(std::string_view text, std::int64_t low, std::int64_t high,
                    std::int64_t& value);

}  // namespace lexi
