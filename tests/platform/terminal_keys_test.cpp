/*
 * Tests how raw terminal input becomes the PC key codes the programs read. KeyFromFunctionName and
 * KeyFromChar each map a single input to an optional Key. DecodeKeys takes a whole burst of
 * TerminalInput values and merges some of them: Esc plus a letter becomes Alt, and xterm sequences
 * become keys. CharsOfBytes turns bytes read before curses starts into the same kind of burst, so
 * typed-ahead keys decode the same way.
 */
#include "platform/terminal_keys.hpp"

#include <gtest/gtest.h>

namespace lexi {
namespace {

// Shorthand for a plain character input in a burst.
TerminalInput C(char32_t ch) {
  return TerminalInput::Char(ch);
}
// Shorthand for a function-key input, named as KeyFromFunctionName expects.
TerminalInput F(const char* name) {
  return TerminalInput::Function(name);
}

TEST(TerminalKeys, FunctionKeysByTheirTerminfoNames) {
  struct Case {
    const char* name;
    Key key;
  };
  // Different names can give the same key: KEY_A1 gives the same code as KEY_HOME, and KEY_C3 the
  // same as KEY_NPAGE.
  const Case cases[] = {
      {"KEY_UP", Key::Extended(72)},    {"KEY_DOWN", Key::Extended(80)},
      {"KEY_LEFT", Key::Extended(75)},  {"KEY_RIGHT", Key::Extended(77)},
      {"KEY_PPAGE", Key::Extended(73)}, {"KEY_NPAGE", Key::Extended(81)},
      {"KEY_HOME", Key::Extended(71)},  {"KEY_END", Key::Extended(79)},
      {"kPRV5", Key::Extended(132)},    {"kNXT5", Key::Extended(118)},
      {"kHOM5", Key::Extended(119)},    {"kEND5", Key::Extended(117)},
      {"KEY_F(1)", Key::Extended(59)},  {"KEY_BACKSPACE", Key::Char(8)},
      {"KEY_ENTER", Key::Char(13)},     {"KEY_A1", Key::Extended(71)},
      {"KEY_C3", Key::Extended(81)},
  };
  // Each failure is labelled with the terminfo name that produced it.
  for (const Case& c : cases) EXPECT_EQ(KeyFromFunctionName(c.name), c.key) << c.name;
  // Keys the programs have no use for are dropped rather than misread.
  EXPECT_EQ(KeyFromFunctionName("KEY_F(20)"), std::nullopt);
  // Only some modified names are known: kPRV5, kNXT5, kHOM5 and kEND5 map to keys, but kUP5 does
  // not.
  EXPECT_EQ(KeyFromFunctionName("kUP5"), std::nullopt);
  EXPECT_EQ(KeyFromFunctionName(""), std::nullopt);
}

TEST(TerminalKeys, CharactersAsTheirPcCodes) {
  struct Case {
    char32_t ch;
    std::optional<Key> key;
  };
  // DEL and BS both give 8, and Ctrl+Q and Ctrl+S pass through as 17 and 19. A character with no
  // PC code, such as the euro sign or NUL, gives nullopt.
  const Case cases[] = {
      {U'a', Key::Char('a')},   {U'\x13', Key::Char(19)},  // Ctrl+S arrives: no flow control
      {U'\x11', Key::Char(17)}, {U'\r', Key::Char(13)},   {U'\n', Key::Char(10)},
      {U'\x7F', Key::Char(8)},  {U'\x08', Key::Char(8)},  {U'\x1B', Key::Char(27)},
      {U'é', Key::Char(130)},   {U'ü', Key::Char(129)},   {U'€', std::nullopt},
      {U'\0', std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(KeyFromChar(c.ch), c.key) << int(c.ch);
}

TEST(TerminalKeys, EscDirectlyFollowedByALetterIsAltLetter) {
  struct Case {
    const char* what;
    std::vector<TerminalInput> burst;
    std::vector<Key> keys;
  };
  // The Alt merge needs the letter right after an Esc. A second Esc, a digit or a function key
  // leaves the first Esc as its own key, and the next input is then judged on its own, as the "esc
  // esc letter" case shows.
  const Case cases[] = {
      {"alt+l", {C(27), C('l')}, {Key::Extended(scan::kAltL)}},
      {"alt+Q", {C(27), C('Q')}, {Key::Extended(scan::kAltQ)}},
      {"esc alone", {C(27)}, {Key::Char(27)}},
      {"esc esc", {C(27), C(27)}, {Key::Char(27), Key::Char(27)}},
      {"esc esc letter", {C(27), C(27), C('b')}, {Key::Char(27), Key::Extended(scan::kAltB)}},
      {"esc digit", {C(27), C('1')}, {Key::Char(27), Key::Char('1')}},
      {"esc then arrow", {C(27), F("KEY_UP")}, {Key::Char(27), Key::Extended(72)}},
      {"letter then esc", {C('h'), C(27)}, {Key::Char('h'), Key::Char(27)}},
      {"typed ahead",
       {C('4'), C(','), C('1'), C('\r')},
       {Key::Char('4'), Key::Char(','), Key::Char('1'), Key::Char(13)}},
  };
  for (const Case& c : cases) EXPECT_EQ(DecodeKeys(c.burst), c.keys) << c.what;
}

// Turns each code point into a character input, the way the unread escape sequences reach the
// decoder.
std::vector<TerminalInput> Chars(std::u32string_view text) {
  std::vector<TerminalInput> burst;
  for (char32_t ch : text) burst.push_back(C(ch));
  return burst;
}

TEST(TerminalKeys, SequencesTheTerminalDescriptionLacksAreReadInXtermForm) {
  struct Case {
    std::u32string_view sequence;
    std::vector<Key> keys;
  };
  // These sequences come in as separate characters, so DecodeKeys must gather them itself. Input
  // that follows a complete sequence, like the 'j' after PgDn, still decodes as usual.
  const Case cases[] = {
      {U"\x1b[6;5~", {Key::Extended(scan::kCtrlPgDn)}},
      {U"\x1b[5;5~", {Key::Extended(scan::kCtrlPgUp)}},
      {U"\x1b[1;5H", {Key::Extended(scan::kCtrlHome)}},
      {U"\x1b[1;5F", {Key::Extended(scan::kCtrlEnd)}},
      {U"\x1b[4~", {Key::Extended(scan::kEnd)}},
      {U"\x1bOH", {Key::Extended(scan::kHome)}},
      {U"\x1bOP", {Key::Extended(scan::kF1)}},
      {U"\x1b[A\x1b[B", {Key::Extended(scan::kUp), Key::Extended(scan::kDown)}},
      {U"\x1b[6~j", {Key::Extended(scan::kPgDn), Key::Char('j')}},
      // Pasted text between its marks, its line end and Esc as they come.
      {U"\x1b[200~q\r\x1b[201~",
       {Key::Extended(scan::kPasteStart), Key::Char('q'), Key::Char(13),
        Key::Extended(scan::kPasteEnd)}},
      // Unknown or foreign sequences vanish whole: their ESC must not end the program.
      {U"\x1b[6;3~", {}},
      {U"\x1b[24~", {}},
      {U"\x1b[<0;3;2M", {}},
      {U"\x1b[?1;2c", {}},
      {U"\x1b[1;5", {}},
      // Alt+[ and Alt+O alone are Esc and the character (no letter scan code for "[").
      {U"\x1b[", {Key::Char(27), Key::Char('[')}},
      {U"\x1bO", {Key::Extended(scan::AltLetter('O'))}},
  };
  for (const Case& c : cases) {
    std::string shown;
    // Builds a readable label for failures by printing ESC as a word. The other characters here
    // are all ASCII, so the narrowing to char loses nothing.
    for (char32_t ch : c.sequence)
      shown += ch == 27 ? std::string("ESC") : std::string(1, char(ch));
    EXPECT_EQ(DecodeKeys(Chars(c.sequence)), c.keys) << shown;
  }
}

// A parameter larger than any key number must drop the whole sequence. It must not clamp or wrap
// into some other key.
TEST(TerminalKeys, HugeNumbersInSequencesNeitherOverflowNorWrapToAKey) {
  const std::u32string_view sequences[] = {
      U"\x1b[99999999999~",
      U"\x1b[6;99999999999~",
      U"\x1b[4294967302~",  // 2^32 + 6: PgDn if the number wrapped
      U"\x1b[99999999999;5A",
  };
  for (std::u32string_view sequence : sequences)
    EXPECT_EQ(DecodeKeys(Chars(sequence)), std::vector<Key>{}) << sequence.size();
  // Leading zeros alone do not count as huge: the limit is on the value, so 00000000000006 still
  // reads as 6.
  EXPECT_EQ(DecodeKeys(Chars(U"\x1b[00000000000006~")), std::vector{Key::Extended(scan::kPgDn)});
}

TEST(TerminalKeys, EightBitMetaIsAltLetterWhereAsked) {
  struct Case {
    char32_t ch;
    bool eight_bit_meta;
    std::vector<Key> keys;
  };
  // 'q' with the high bit set is 0xF1. With the flag set, that byte reads as Alt+Q. Without the
  // flag, it is the character ñ and gives the PC code 164.
  const Case cases[] = {
      {U'q' | 0x80, true, {Key::Extended(scan::kAltQ)}},
      {U'B' | 0x80, true, {Key::Extended(scan::kAltB)}},
      {U'1' | 0x80, true, {Key::Char(241)}},   // no letter: the character itself, ±
      {U'q' | 0x80, false, {Key::Char(164)}},  // ñ typed in UTF-8
      {U'é', false, {Key::Char(130)}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(DecodeKeys({C(c.ch)}, c.eight_bit_meta), c.keys) << int(c.ch) << c.eight_bit_meta;
}

TEST(TerminalKeys, BytesTypedBeforeCursesAsCharacters) {
  struct Case {
    std::string_view bytes;
    bool utf8;
    std::u32string_view chars;
  };
  // With utf8 set, only well-formed UTF-8 is joined into one code point. A cut-off, overlong or
  // surrogate sequence yields each of its bytes as a character of that value. Without utf8, every
  // byte stays its own character.
  const Case cases[] = {
      {"y\x1b[6~", true, U"y\x1b[6~"},
      {"caf\xc3\xa9", true, U"café"},
      {"\xe9t\xe9", false, U"\xe9t\xe9"},
      {"\xc3", true, U"\xc3"},                  // cut off: the byte itself
      {"\xc3(", true, U"\xc3("},                // no continuation byte
      {"\xe0\x80\x80", true, U"\xe0\x80\x80"},  // overlong
      {"\xed\xa0\x80", true, U"\xed\xa0\x80"},  // a surrogate
      {"\xf0\x9f\x98\x80", true, U"\U0001F600"},
  };
  for (const Case& c : cases) {
    std::u32string got;
    for (const TerminalInput& input : CharsOfBytes(c.bytes, c.utf8)) {
      // Bytes read this way never become function-key inputs: escape sequences stay characters for
      // DecodeKeys to read.
      EXPECT_FALSE(input.is_function_key);
      got += input.ch;
    }
    EXPECT_EQ(got, c.chars) << c.bytes;
  }
  // Typed ahead, the keys decode as they would have through curses.
  EXPECT_EQ(
      DecodeKeys(CharsOfBytes("y\x1bOB\x1b[6;5~", true)),
      (std::vector{Key::Char('y'), Key::Extended(scan::kDown), Key::Extended(scan::kCtrlPgDn)}));
}

}  // namespace
}  // namespace lexi
