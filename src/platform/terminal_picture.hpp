// Pictures on the terminal: the kitty graphics protocol (encoded here) or sixels through libchafa
// where the terminal has them, Unicode block symbols in colour everywhere else. What the terminal
// can do is asked once, before curses takes the terminal over, because chafa alone judges by
// environment variables only.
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
  // Symbols from all of Unicode (blocks, shades); where the locale's character set is not UTF-8,
  // ASCII alone, which every character set holds.
  bool unicode_symbols = true;
};

// What the terminal answers to the kitty graphics query, the cell size report (CSI 16 t), the
// window size report in pixels (CSI 14 t, divided by the window's cells when the cell size did not
// come) and the primary device attributes, gathered into one support record. A cell size no
// terminal has (wider than 256 pixels or higher than 512) counts as none. Pure, for tests.
PictureSupport ParseTerminalAnswers(std::string_view answers, int term_cols = 0, int term_rows = 0);
// The protocol to use: a choice forced by name ("kitty", "sixel", "symbols", any case) wins over
// what the terminal answered, except that behind a multiplexer pictures are always symbols.
PictureSupport ChooseProtocol(PictureSupport detected, std::string_view forced,
                              bool behind_multiplexer = false);

// Whether a terminal multiplexer (tmux, screen) stands between the program and the terminal, by
// the environment and TERM. It would take an APC or DCS sequence for its own (tmux makes a graphics
// query the pane's title) rather than pass it on.
bool BehindMultiplexer(const char* tmux, const char* sty, std::string_view term);
// Whether the terminal's answers come from a multiplexer: tmux names itself in its version report
// (XTVERSION), tmux and screen give their letters T and S as the type in the secondary device
// attributes. This finds one that the environment does not tell of (ssh from a pane, sudo).
bool MultiplexerAnswered(std::string_view answers);
// The first questions, which every terminal may be asked: its version, the secondary device
// attributes, the cell and window sizes, and the primary device attributes last (every terminal
// answers those, so their answer marks the end of what is coming).
std::string IdentityQueries();
// The kitty graphics query, sent only once the answers showed no multiplexer, and the primary
// device attributes again to end the wait.
std::string GraphicsQuery();
// The line for stderr when LXPICTURES holds a value that means nothing, or asks for a protocol
// that cannot pass a multiplexer; empty for the valid ones and for none.
std::string PicturesSettingWarning(std::string_view value, bool behind_multiplexer = false);

// What was read while waiting for the answers, without the answers: the keys the user typed
// meanwhile, which must not be lost. Pure, for tests.
std::string WithoutTerminalAnswers(std::string_view bytes);

// Reads the terminal's answers from fd until the primary device attributes (which come last) have
// come or the time is up, whatever goes wrong on the way: a terminal that never answers or cannot
// be read any more must not hold the program up.
std::string ReadTerminalAnswers(int fd, int timeout_ms);

// Asks the terminal on standard input/output, with a short timeout, inside the alternate screen so
// that nothing a terminal does with a query it does not know stays on the user's screen: first who
// it is, then, where no multiplexer answered, whether it shows kitty graphics. The terminal is
// left in the modes it was in. LXPICTURES set to "symbols" skips the questions. Keys typed while
// the answers were awaited go to typed_ahead.
PictureSupport QueryPictureSupport(std::string& typed_ahead);

struct PictureArea {
  int cols = 0;
  int rows = 0;
  bool operator==(const PictureArea&) const = default;
};
// The largest area of cells of the terminal that holds a picture of the given shape (4:3 unless
// told), given the cell size in pixels (a missing size counts as the usual cell, 10 x 20), and no
// more than 4096 pixels a side.
PictureArea FitPicture(int term_cols, int term_rows, int cell_width, int cell_height,
                       int aspect_width = 4, int aspect_height = 3);
// The same for the image as it is to be shown: a display mode's screen at 4:3, a picture at its
// own size in its own shape.
PictureArea FitPicture(int term_cols, int term_rows, int cell_width, int cell_height,
                       const RgbImage& image);

// The kitty graphics protocol's bytes for the picture placed over the area from the cursor: the
// red, green and blue bytes compressed (o=z) and base64-encoded once, sent in chunks of 4096
// characters; the terminal scales it to the area. The cursor stays where it was (C=1), and the
// terminal sends no answer (q=2).
std::string KittyPicture(const RgbImage& image, PictureArea area);

// The bytes that draw the picture from the terminal's top-left corner over the area.
// `colors` is the number of terminal colours, for the symbol output.
std::string RenderPicture(const RgbImage& image, const PictureSupport& support, PictureArea area,
                          int colors);
// The bytes that take a picture away again where the protocol keeps it apart from the text.
std::string PictureRemoval(const PictureSupport& support);

}  // namespace lexi
