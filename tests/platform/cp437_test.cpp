/*
 * Tests the mapping between code page bytes and Unicode in both directions, and the conversion of
 * byte strings to UTF-8.
 */
#include "platform/cp437.hpp"

#include <gtest/gtest.h>

namespace lexi {
namespace {

TEST(Cp437, TheBoxCharactersAreTheUnicodeBoxDrawings) {
  struct Case {
    std::uint8_t byte;
    char32_t ch;
  };
  const Case cases[] = {{201, U'╔'}, {205, U'═'}, {187, U'╗'}, {186, U'║'}, {200, U'╚'},
                        {188, U'╝'}, {196, U'─'}, {179, U'│'}, {218, U'┌'}, {217, U'┘'},
                        {219, U'█'}, {176, U'░'}, {130, U'é'}, {225, U'ß'}};
  for (const Case& c : cases) {
    EXPECT_EQ(Cp437ToUnicode(c.byte), c.ch) << int(c.byte);
    EXPECT_EQ(UnicodeToCp437(c.ch), c.byte) << int(c.byte);
  }
}

TEST(Cp437, EveryUpperByteComesBackFromItsCharacter) {
  // This round trip covers bytes 128 to 254, so each of these must map to a distinct character
  // that maps back to it.
  for (int byte = 128; byte < 255; ++byte)
    EXPECT_EQ(UnicodeToCp437(Cp437ToUnicode(static_cast<std::uint8_t>(byte))), byte) << byte;
}

TEST(Cp437, TheFormFeedAndNulShowAsBlanks) {
  // Form feed and NUL both display as a space, so they cannot come back from their character.
  EXPECT_EQ(Cp437ToUnicode(12), U' ');
  EXPECT_EQ(Cp437ToUnicode(0), U' ');
  EXPECT_EQ(Cp437ToUtf8("a\fb"), "a b");
}

TEST(Cp437, TypedAsciiStaysAndCharactersOutsideTheCodePageAreRefused) {
  // Control and ASCII characters map to their own byte value.
  EXPECT_EQ(UnicodeToCp437(U'\r'), 13);
  EXPECT_EQ(UnicodeToCp437(U'~'), '~');
  // A character with no byte in the page gives nullopt rather than a substitute byte.
  EXPECT_EQ(UnicodeToCp437(U'€'), std::nullopt);
  EXPECT_EQ(UnicodeToCp437(U'😀'), std::nullopt);
}

TEST(Cp437, TheTitleBoxAsUtf8) {
  // The border is one corner byte, fifteen line bytes and another corner byte, converted as a
  // whole string.
  const std::string top = "\xC9" + std::string(15, '\xCD') + "\xBB";
  EXPECT_EQ(Cp437ToUtf8(top), "╔═══════════════╗");
  EXPECT_EQ(Cp437ToUtf8("\xBA Lexitrail 5.6 \xBA"), "║ Lexitrail 5.6 ║");
}

}  // namespace
}  // namespace lexi
