// Colours settled before the start-up colour dialogue can ask: by the terminal, which may show no
// colours at all, and by the user's environment (NO_COLOR, LXCOLORS). The terminal backend fills
// this in; the console dialogue reads it.
#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace lexi {

struct ColorSettings {
  bool terminal_has_colors = true;  // false: the colour-monitor question is answered N unasked
  bool no_color = false;            // NO_COLOR: the monochrome scheme, no dialogue
  // LXCOLORS: normal foreground and background, then link foreground and background; no dialogue.
  std::optional<std::array<int, 4>> given;
  bool operator==(const ColorSettings&) const = default;
};

// Reads "F,B,F,B": four PC colour numbers, foregrounds 0 to 15 and backgrounds 0 to 7, blanks
// allowed around each, and no pair a colour on itself. Nothing when the text is not that.
std::optional<std::array<int, 4>> ParseColorList(std::string_view text);

}  // namespace lexi
