/*
 * Tests ReadDecimal, which reads an optionally signed decimal from a start position and reports
 * the digit count, the end position, and the value both saturated and wrapped to 64 bits. It also
 * tests WholeDecimalIn, which takes a value only when the whole text is a number within the given
 * bounds.
 */
#include "platform/decimal.hpp"

#include <gtest/gtest.h>

#include <limits>

namespace lexi {
namespace {

TEST(Decimal, ReadsSignAndDigitsAndSaysWhereTheyEnd) {
  struct Case {
    const char* text;
    DecimalRules rules;
    std::size_t digits;
    std::size_t end;
    std::int64_t saturated;
    std::int64_t wrapped;
  };
  constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
  // In "+0003", leading zeros count as digits (4), and the end (5) includes the sign. When no
  // digits are read, the end is 0, and blanks count only when skip_blanks is set.
  const Case cases[] = {
      {"42x", {}, 2, 2, 42, 42},
      {"-7", {}, 1, 2, -7, -7},
      {"+0003", {}, 4, 5, 3, 3},
      {"-", {}, 0, 0, 0, 0},  // a sign alone is no number and ends nowhere
      {"abc", {}, 0, 0, 0, 0},
      {"-5", {.sign = false}, 0, 0, 0, 0},
      {"  12", {}, 0, 0, 0, 0},  // blanks end it unless they are to be skipped
      {"  12", {.skip_blanks = true}, 2, 4, 12, 12},
      // 2^64 + 1: too long to hold, it saturates or keeps its low 64 bits.
      {"18446744073709551617", {}, 20, 20, kMax, 1},
      {"-18446744073709551617", {}, 20, 21, std::numeric_limits<std::int64_t>::min(), -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Every case reads from position 0 with its own rules.
    const Decimal number = ReadDecimal(c.text, 0, c.rules);
    EXPECT_EQ(number.digits, c.digits);
    EXPECT_EQ(number.end, c.end);
    EXPECT_EQ(number.Saturated(), c.saturated);
    EXPECT_EQ(number.Wrapped(), c.wrapped);
  }
}

TEST(Decimal, WholeNumbersWithinARange) {
  std::int64_t value = 0;
  // Leading zeros are accepted however many there are.
  EXPECT_TRUE(WholeDecimalIn("00000000003", 0, 10, value));
  EXPECT_EQ(value, 3);
  // Both bounds are inclusive: INT32_MIN is taken, while one past INT32_MAX is refused.
  EXPECT_TRUE(WholeDecimalIn("-2147483648", INT32_MIN, INT32_MAX, value));
  EXPECT_FALSE(WholeDecimalIn("2147483648", INT32_MIN, INT32_MAX, value));
  // A trailing blank leaves text after the number, so the value is refused.
  EXPECT_FALSE(WholeDecimalIn("12 ", 0, 100, value));
  EXPECT_FALSE(WholeDecimalIn("", 0, 100, value));
  EXPECT_FALSE(WholeDecimalIn("+", 0, 100, value));
  // A value too long for 64 bits is refused even when the upper bound is INT64_MAX.
  EXPECT_FALSE(WholeDecimalIn("99999999999999999999", 0, INT64_MAX, value));
}

}  // namespace
}  // namespace lexi
