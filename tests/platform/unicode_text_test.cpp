#include "platform/unicode_text.hpp"

#include <gtest/gtest.h>

#include <string>

namespace lexi {
namespace {

// The cells a UTF-8 line takes, as the screen lays it out: runs of plain ASCII of any length (they
// are measured many bytes at a time) beside the characters that take two cells, none, or one
// though they are no ASCII.
TEST(Utf8Columns, CountsTheCellsTheScreenGivesTheText) {
  const std::string accent = "\xCC\x81";    // U+0301, a combining mark
  const std::string wide = "\xE4\xB8\xAD";  // U+4E2D, two cells
  struct Case {
    const char* what;
    std::string text;
    int columns;
  };
  const Case cases[] = {
      {"empty", "", 0},
      {"a run of 17 ASCII bytes", std::string(17, 'a'), 17},
      {"a mark after the eighth byte joins it", "abcdefgh" + accent + "ij", 10},
      {"a mark after the seventh", "abcdefg" + accent + "hijklmnop", 16},
      {"a wide character between runs", std::string(9, 'a') + wide + std::string(7, 'b'), 18},
      {"a byte-order mark first takes no cell", "\xEF\xBB\xBF" + std::string(9, 'a'), 9},
      {"a byte that is no UTF-8 takes one", "a\xFF" + std::string(8, 'a'), 10},
      {"control characters, DEL and a C1 control take one each",
       "\x01\x7F" + std::string(6, 'x') + "\xC2\x85", 9},
      {"ten accented letters",
       [&] {
         std::string text;
         for (int i = 0; i < 10; ++i) text += "e" + accent;
         return text;
       }(),
       10},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Utf8Columns(c.text), c.columns) << c.what;
  }
}

}  // namespace
}  // namespace lexi
