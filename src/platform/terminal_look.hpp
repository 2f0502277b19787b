// How PC cells look on a terminal: the 16 PC colours in the terminal's ANSI order, bright colours
// as colours 8 to 15 or as bold, blinking as blink, and on a terminal without colours the light
// backgrounds (link words on a monochrome setup) in reverse video. Also the screen as plain text
// for the shell after the program ends. No curses here, so it can be tested alone.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/text_screen.hpp"

namespace lexi {

enum class ColorDepth { kNone, kEight, kSixteen };

struct CellLook {
  int fg = 7;  // ANSI colour numbers; 8 to 15 only with ColorDepth::kSixteen
  int bg = 0;
  bool bold = false;
  bool blink = false;
  bool reverse = false;
  bool operator==(const CellLook&) const = default;
};

// The ANSI colour of a PC colour 0..15 (1 blue is ANSI 4, 4 red is ANSI 1, and so on).
int AnsiColor(int pc_color);
CellLook LookOf(std::uint8_t attr, ColorDepth depth);
// On a terminal without colours two colour pairs can look alike (15 on 0 and 11 on 0 are both
// bold, 7 on 0 and 3 on 0 both plain). When the user's colours (normal foreground and background,
// then link foreground and background) make the link words look like the text there, this is the
// link words' attribute: the backend shows it with reverse video turned round.
std::optional<std::uint8_t> LinkAttrToSetApart(const std::array<int, 4>& given, ColorDepth depth);
// The colour a direct-colour terminal takes for an ANSI colour number 0..15: the PC's RGB value
// as 0xRRGGBB. Such terminals read numbers below 8 as their own ANSI colours, which only black
// (0) uses.
int DirectColor(int ansi);
// The curses colour pair for an ANSI foreground and background: 1 + fg + 16 x bg with sixteen
// colours. Eight colours have 63 pairs: white on black takes the default pair 0 (the backend
// sets the default colours to it) and black on black its place 7.
int ColorPairOf(int fg, int bg, ColorDepth depth);

// The screen's text as UTF-8 lines, each trimmed of trailing blanks, with the blank rows before
// the first and after the last line of text left out; empty when the screen is blank.
std::string ScreenTextForShell(const TextScreen& screen);

}  // namespace lexi
