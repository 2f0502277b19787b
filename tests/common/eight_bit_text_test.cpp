#include "common/eight_bit_text.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lexi {
namespace {

// Which texts of one byte a character read as Latin-1 or Windows-1252, and where the vote found
// its first sign.
TEST(EightBitText, LatinOneIsToldFromCodePage437ByHowItsBytesStand) {
  struct Case {
    const char* what;
    std::vector<std::string> lines;
    bool latin1;
    std::int64_t line = 0;  // of the first sign, for Latin-1
    int column = 0;
  };
  const Case cases[] = {
      {"a Danish name in Latin-1", {"Dear S\xF8ren,"}, true, 1, 7},
      {"German in Latin-1",
       {"plain",
        "Gr\xFC\xDF"
        "e aus K\xF6ln"},
       true,
       2,
       3},
      {"French in Latin-1", {"\xE9t\xE9 \xE0 Paris"}, true, 1, 1},
      {"Windows-1252 quotes and a dash", {"\x93Quoted\x94 \x96 said"}, true, 1, 1},
      {"German in code page 437",
       {"Gr\x81\xE1"
        "e aus K\x94ln"},
       false},
      {"French in code page 437", {"\x82t\x82 \x85 Paris"}, false},
      {"a box in code page 437",
       {"\xC9\xCD\xCD\xCD\xBB", "\xBA S\xF8 \xBA", "\xC8\xCD\xCD\xCD\xBC"},
       false},
      {"degrees after a number",
       {"20\xF8"
        "C"},
       false},
      {"degrees and a box",
       {"\xDA\xC4\xC4\xBF 20 \xF8"
        " \xC0\xC4\xC4\xD9"},
       false},
      {"ASCII only", {"plain words"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EightBitVote vote;
    for (std::size_t i = 0; i < c.lines.size(); ++i)
      vote.Line(c.lines[i], static_cast<std::int64_t>(i) + 1);
    EXPECT_EQ(vote.LikelyLatin1(), c.latin1);
    if (c.latin1) {
      EXPECT_EQ(vote.EvidenceLine(), c.line);
      EXPECT_EQ(vote.EvidenceColumn(), c.column);
    }
  }
}

TEST(EightBitText, Windows1252BecomesUtf8) {
  EXPECT_EQ(Windows1252ToUtf8("S\xF8ren \x80 5 \x93ok\x94 caf\xE9"),
            "S\xC3\xB8ren \xE2\x82\xAC 5 \xE2\x80\x9Cok\xE2\x80\x9D caf\xC3\xA9");
  // The five bytes Windows-1252 leaves undefined become the replacement character.
  EXPECT_EQ(Windows1252ToUtf8("\x81\x8D\x8F\x90\x9D"),
            "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD");
}

}  // namespace
}  // namespace lexi
