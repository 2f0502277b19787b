/*
 * Tests ParseColorList. It accepts exactly four comma-separated colour numbers, with blanks
 * allowed around each one. The first and third may go up to 15, the second and fourth only up to
 * 7. A pair whose two numbers are equal is refused. A missing, extra or trailing field, a sign, a
 * letter, another separator, an overlong number or an empty text gives nullopt.
 */
#include "platform/color_settings.hpp"

#include <gtest/gtest.h>

namespace lexi {
namespace {

TEST(ColorList, FourPcColourNumbers) {
  using Colors = std::array<int, 4>;
  struct Case {
    const char* text;
    std::optional<Colors> colors;
  };
  const Case cases[] = {
      {"15,0,11,0", Colors{15, 0, 11, 0}},  {" 14 , 1,0 ,3 ", Colors{14, 1, 0, 3}},
      {"007,0,0,7", Colors{7, 0, 0, 7}},    {"15,0,11", std::nullopt},
      {"15,0,11,0,", std::nullopt},         {"15,0,11,0,1", std::nullopt},
      {"16,0,11,0", std::nullopt},                                       // no such foreground
      {"15,8,11,0", std::nullopt},                                       // backgrounds end at 7
      {"15,0,11,-1", std::nullopt},         {"4,4,11,0", std::nullopt},  // text in its own colour
      {"15,0,3,3", std::nullopt},           {"0015,0,11,0", std::nullopt},
      {"99999999999,0,11,0", std::nullopt}, {"a,b,c,d", std::nullopt},
      {"15;0;11;0", std::nullopt},          {"", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseColorList(c.text), c.colors) << c.text;
}

}  // namespace
}  // namespace lexi
