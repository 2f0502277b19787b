/*
 * Tests how PC text attributes, with a foreground of 0 to 15 and a background of 0 to 7, are drawn
 * on terminals of each colour depth. AnsiColor reorders PC colour numbers into ANSI order, and
 * DirectColor gives the RGB value for an ANSI number. LookOf, LinkAttrToSetApart and ColorPairOf
 * decide colours, flags and curses pairs from an attribute and a ColorDepth. ScreenTextForShell
 * turns a TextScreen into the plain text left behind in the shell.
 */
#include "platform/terminal_look.hpp"

#include <gtest/gtest.h>

#include <set>

namespace lexi {
namespace {

TEST(TerminalLook, PcColoursInAnsiOrder) {
  // The red and blue bits swap places: PC 6 (binary 110) becomes ANSI 3 (011), while grey-scale
  // numbers such as 0, 7, 8 and 15 stay unchanged.
  const int expected[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
  for (int pc = 0; pc < 16; ++pc) EXPECT_EQ(AnsiColor(pc), expected[pc]) << pc;
}

TEST(TerminalLook, DirectColourTakesThePcPalette) {
  struct Case {
    int pc;
    int rgb;
  };
  // PC 6 gives 0xAA5500 rather than an even mix of red and green.
  const Case cases[] = {{0, 0x000000}, {1, 0x0000AA}, {4, 0xAA0000},  {6, 0xAA5500},
                        {7, 0xAAAAAA}, {8, 0x555555}, {11, 0x55FFFF}, {14, 0xFFFF55}};
  for (const Case& c : cases) EXPECT_EQ(DirectColor(AnsiColor(c.pc)), c.rgb) << c.pc;
  // Numbers below 8 are the terminal's own ANSI colours, which only black may use.
  for (int ansi = 1; ansi < 16; ++ansi) EXPECT_GE(DirectColor(ansi), 8) << ansi;
}

TEST(TerminalLook, CellsOnEachKindOfTerminal) {
  struct Case {
    const char* what;
    std::uint8_t attr;
    ColorDepth depth;
    CellLook look;
  };
  // The fields of the expected look are foreground, background, then bold, blink and reverse
  // flags, as the case names show. On eight colours, a bright foreground loses its bright bit and
  // turns bold instead. Without colour, every cell is 7 on 0, and only bold and reverse tell
  // attributes apart.
  const Case cases[] = {
      {"link words, 16 colours", MakeAttr(11, 0), ColorDepth::kSixteen, {14, 0}},
      {"brown on blue", MakeAttr(6, 1), ColorDepth::kSixteen, {3, 4}},
      {"blinking red", MakeAttr(4, 0, true), ColorDepth::kSixteen, {1, 0, false, true}},
      {"bright as bold on 8 colours", MakeAttr(14, 0), ColorDepth::kEight, {3, 0, true}},
      {"dark grey on 8 colours", MakeAttr(8, 1), ColorDepth::kEight, {0, 4, true}},
      {"mono link words reversed", MakeAttr(0, 7), ColorDepth::kNone, {7, 0, false, false, true}},
      {"mono white text bold", MakeAttr(15, 0), ColorDepth::kNone, {7, 0, true}},
      {"mono grey text plain", MakeAttr(7, 0), ColorDepth::kNone, {7, 0}},
      {"mono yellow on blue", MakeAttr(14, 1), ColorDepth::kNone, {7, 0, true}},
      {"mono blue on cyan reversed", MakeAttr(1, 3), ColorDepth::kNone, {7, 0, false, false, true}},
  };
  for (const Case& c : cases) EXPECT_EQ(LookOf(c.attr, c.depth), c.look) << c.what;
}

// The user's colours may look alike without colours; the link words are then set apart.
TEST(TerminalLook, LinkWordsThatWouldLookLikeTextAreSetApart) {
  struct Case {
    const char* what;
    std::array<int, 4> given;
    ColorDepth depth;
    std::optional<std::uint8_t> apart;
  };
  // The array holds two colour pairs, the second being the link words. When both pairs would look
  // the same without colour, the result is the link attribute to draw apart. When the user gave
  // both pairs the same colours, or the terminal has colours, the result is nullopt.
  const Case cases[] = {
      {"both bold", {15, 0, 11, 0}, ColorDepth::kNone, MakeAttr(11, 0)},
      {"both plain", {7, 0, 3, 0}, ColorDepth::kNone, MakeAttr(3, 0)},
      {"both reversed", {0, 7, 1, 3}, ColorDepth::kNone, MakeAttr(1, 3)},
      {"plain and reversed differ", {7, 0, 0, 7}, ColorDepth::kNone, std::nullopt},
      {"bold and plain differ", {15, 0, 3, 0}, ColorDepth::kNone, std::nullopt},
      {"the same colours are the user's own choice", {7, 0, 7, 0}, ColorDepth::kNone, std::nullopt},
      {"colours tell them apart", {15, 0, 11, 0}, ColorDepth::kEight, std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(LinkAttrToSetApart(c.given, c.depth), c.apart) << c.what;
}

TEST(TerminalLook, EveryColourCombinationHasItsOwnPair) {
  std::set<int> sixteen;
  for (int bg = 0; bg < 8; ++bg)
    for (int fg = 0; fg < 16; ++fg) {
      // Sixteen colours need 128 distinct pairs, numbered from 1 upward.
      const int pair = ColorPairOf(fg, bg, ColorDepth::kSixteen);
      EXPECT_GE(pair, 1);
      EXPECT_LE(pair, 128);
      sixteen.insert(pair);
    }
  EXPECT_EQ(sixteen.size(), 128u);

  // Eight colours: the 64 combinations in pairs 0 to 63 (terminals with 64 pairs).
  std::set<int> eight;
  // With eight colours, only the first 8 foregrounds are tried, since bright ones are drawn as
  // bold.
  for (int bg = 0; bg < 8; ++bg)
    for (int fg = 0; fg < 8; ++fg) eight.insert(ColorPairOf(fg, bg, ColorDepth::kEight));
  EXPECT_EQ(eight.size(), 64u);
  EXPECT_EQ(*eight.rbegin(), 63);
  EXPECT_EQ(ColorPairOf(7, 0, ColorDepth::kEight), 0);  // the default pair is white on black
}

TEST(TerminalLook, TheScreenLeftInTheShell) {
  TextScreen screen;
  // A screen cleared with attribute 0x07 holds nothing to leave behind, so the result is empty.
  screen.Clear(0x07);
  EXPECT_EQ(ScreenTextForShell(screen), "");
  // The PC box-drawing bytes come out as their Unicode characters. The spaces written after them
  // are trimmed.
  screen.Write(3, 1, "\xC9\xCD\xBB   ", 0x0B);
  // Columns count from 1: text at column 19 is preceded by 18 spaces. Blank rows above the first
  // text are dropped, and the blank row between the two texts stays as an empty line.
  screen.Write(5, 19, "No Lexitrail files found. Program Aborting.", 0x0F);
  // The form feed written after the message does not appear in the result.
  screen.Write(5, 70, "\f", 0x0F);
  EXPECT_EQ(ScreenTextForShell(screen),
            "╔═╗\n\n                  No Lexitrail files found. Program Aborting.\n");
}

}  // namespace
}  // namespace lexi
