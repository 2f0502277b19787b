// Pictures on the terminal through libchafa: the kitty graphics protocol or sixels where the
// terminal has them, Unicode block symbols in colour everywhere else. What the terminal can do is
// asked once, before curses takes the terminal over, because chafa alone judges by environment
// variables only.
#pragma once

#include <string>
#include <string_view>

#include "platform/platform.hpp"

namespace lexi {

enum class PictureProtocol { kKitty, kSixel, kSymbols };

struct PictureSupport {
  PictureProtocol protocol = PictureProtocol::kSymbols;
  int cell_width = 0;  // pixels of one character cell; 0 when the terminal did not say
  int cell_height = 0;
};

// What the terminal answers to the kitty graphics query, the cell size report (CSI 16 t) and the
// primary device attributes, gathered into one support record. Pure, for tests.
PictureSupport ParseTerminalAnswers(std::string_view answers);
// The protocol to use: a choice forced by name ("kitty", "sixel", "symbols", any case) wins over
// what the terminal answered.
PictureSupport ChooseProtocol(PictureSupport detected, std::string_view forced);

// What was read while waiting for the answers, without the answers: the keys the user typed
// meanwhile, which must not be lost. Pure, for tests.
std::string WithoutTerminalAnswers(std::string_view bytes);

// Asks the terminal on standard input/output, with a short timeout. The terminal is left in the
// modes it was in. LXPICTURES set to "symbols" skips the question. Keys typed while the answers
// were awaited go to typed_ahead.
PictureSupport QueryPictureSupport(std::string& typed_ahead);

struct PictureArea {
  int cols = 0;
  int rows = 0;
  bool operator==(const PictureArea&) const = default;
};
// The largest area of cells of the terminal that holds a 4:3 picture, given the cell size in
// pixels (a missing size counts as cells twice as high as wide).
PictureArea FitPicture(int term_cols, int term_rows, int cell_width, int cell_height);

// The bytes that draw the picture from the terminal's top-left corner over the area.
// `colors` is the number of terminal colours, for the symbol output.
std::string RenderPicture(const RgbImage& image, const PictureSupport& support, PictureArea area,
                          int colors);
// The bytes that take a picture away again where the protocol keeps it apart from the text.
std::string PictureRemoval(const PictureSupport& support);

}  // namespace lexi
