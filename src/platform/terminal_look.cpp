#include "platform/terminal_look.hpp"

#include "platform/cp437.hpp"

namespace lexi {

namespace {

// Perceived lightness of the PC colours (0.299 R + 0.587 G + 0.114 B of the VGA's text palette,
// in per mille), to tell whether a background is lighter than its foreground.
constexpr int kLightness[16] = {0,   77,  388, 465, 200, 277, 390, 667,
                                333, 410, 721, 798, 532, 609, 920, 1000};

}  // namespace

int AnsiColor(int pc_color) {
  static constexpr int kAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  return kAnsi[pc_color & 7] + (pc_color & 8);
}

CellLook LookOf(std::uint8_t attr, ColorDepth depth) {
  const int fg = AttrForeground(attr);
  const int bg = AttrBackground(attr);
  CellLook look;
  look.blink = AttrBlink(attr);
  switch (depth) {
    case ColorDepth::kSixteen:
      look.fg = AnsiColor(fg);
      look.bg = AnsiColor(bg);
      break;
    case ColorDepth::kEight:
      look.fg = AnsiColor(fg & 7);
      look.bg = AnsiColor(bg);
      look.bold = fg >= 8;
      break;
    case ColorDepth::kNone:
      look.reverse = kLightness[bg] > kLightness[fg];
      look.bold = !look.reverse && fg >= 8;
      break;
  }
  return look;
}

std::optional<std::uint8_t> LinkAttrToSetApart(const std::array<int, 4>& given, ColorDepth depth) {
  const std::uint8_t text = MakeAttr(given[0], given[1]);
  const std::uint8_t link = MakeAttr(given[2], given[3]);
  if (link == text || LookOf(link, depth) != LookOf(text, depth)) return std::nullopt;
  return link;
}

int DirectColor(int ansi) {
  // The VGA text palette in ANSI order: black, red, green, brown, blue, magenta, cyan, grey, then
  // the bright ones.
  static constexpr int kRgb[16] = {0x000000, 0xAA0000, 0x00AA00, 0xAA5500, 0x0000AA, 0xAA00AA,
                                   0x00AAAA, 0xAAAAAA, 0x555555, 0xFF5555, 0x55FF55, 0xFFFF55,
                                   0x5555FF, 0xFF55FF, 0x55FFFF, 0xFFFFFF};
  return kRgb[ansi & 15];
}

int ColorPairOf(int fg, int bg, ColorDepth depth) {
  if (depth == ColorDepth::kSixteen) return 1 + fg + 16 * bg;
  if (depth == ColorDepth::kNone) return 0;
  const int index = (fg & 7) + 8 * (bg & 7);
  if (index == 7) return 0;
  if (index == 0) return 7;
  return index;
}

std::string ScreenTextForShell(const TextScreen& screen) {
  int first = 0;
  int last = 0;
  for (int row = 1; row <= screen.Rows(); ++row) {
    if (screen.RowUtf8(row).find_first_not_of(' ') == std::string::npos) continue;
    if (first == 0) first = row;
    last = row;
  }
  std::string text;
  for (int row = first; first != 0 && row <= last; ++row) {
    std::string line = screen.RowUtf8(row);
    line.erase(line.find_last_not_of(' ') + 1);
    text += line;
    text += '\n';
  }
  return text;
}

}  // namespace lexi
