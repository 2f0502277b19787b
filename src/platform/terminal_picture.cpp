#include "platform/terminal_picture.hpp"

#include <chafa.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <string>

namespace lexi {

namespace {

// The kitty graphics query (a 1 x 1 image that is only checked, never shown), the cell size
// report, and the primary device attributes last: every terminal answers those, so their answer
// marks the end of what is coming.
constexpr std::string_view kQuery =
    "\033_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\033\\"
    "\033[16t"
    "\033[c";
constexpr int kQueryTimeoutMs = 250;

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

constexpr int kLargestNumber = 1000000;

// The numbers of a CSI answer "ESC [ <prefix> n ; n ; ... <final>" starting at pos.
std::vector<int> CsiNumbers(std::string_view text, std::size_t pos, char final_byte) {
  std::vector<int> numbers;
  int value = 0;
  bool any = false;
  for (; pos < text.size(); ++pos) {
    const char c = text[pos];
    if (c >= '0' && c <= '9') {
      value = std::min(value * 10 + (c - '0'), kLargestNumber);  // saturates, never overflows
      any = true;
    } else if (c == ';' || c == final_byte) {
      numbers.push_back(any ? value : 0);
      value = 0;
      any = false;
      if (c == final_byte) return numbers;
    } else {
      return {};
    }
  }
  return {};
}

bool HasDeviceAttributes(std::string_view answers) {
  const std::size_t start = answers.find("\033[?");
  return start != std::string_view::npos && !CsiNumbers(answers, start + 3, 'c').empty();
}

// Reads the answers until the device attributes came or the time is up.
std::string ReadAnswers(int fd) {
  std::string answers;
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::milliseconds(kQueryTimeoutMs);
  while (!HasDeviceAttributes(answers)) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    pollfd pfd{fd, POLLIN, 0};
    if (::poll(&pfd, 1, static_cast<int>(left.count())) <= 0) continue;
    char buffer[256];
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n <= 0) break;
    answers.append(buffer, static_cast<std::size_t>(n));
  }
  return answers;
}

void WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n <= 0) return;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

ChafaCanvasMode SymbolColors(ChafaTermInfo* detected, int colors) {
  if (chafa_term_info_have_seq(detected, CHAFA_TERM_SEQ_SET_COLOR_FGBG_DIRECT))
    return CHAFA_CANVAS_MODE_TRUECOLOR;
  if (colors >= 256 || chafa_term_info_have_seq(detected, CHAFA_TERM_SEQ_SET_COLOR_FGBG_256))
    return CHAFA_CANVAS_MODE_INDEXED_240;
  return colors >= 16 ? CHAFA_CANVAS_MODE_INDEXED_16 : CHAFA_CANVAS_MODE_INDEXED_8;
}

// Kitty moves the cursor past the image unless told not to; the text page comes back with a
// full repaint anyway, but the picture must not scroll the screen at the bottom row.
void KeepKittyCursor(ChafaTermInfo* info) {
  const gchar* begin = chafa_term_info_get_seq(info, CHAFA_TERM_SEQ_BEGIN_KITTY_IMMEDIATE_IMAGE_V1);
  if (begin == nullptr) return;
  std::string seq = begin;
  const std::size_t at = seq.find("a=T");
  if (at == std::string::npos || seq.find("C=1") != std::string::npos) return;
  seq.insert(at + 3, ",C=1");
  chafa_term_info_set_seq(info, CHAFA_TERM_SEQ_BEGIN_KITTY_IMMEDIATE_IMAGE_V1, seq.c_str(),
                          nullptr);
}

ChafaPixelMode PixelMode(PictureProtocol protocol) {
  switch (protocol) {
    case PictureProtocol::kKitty:
      return CHAFA_PIXEL_MODE_KITTY;
    case PictureProtocol::kSixel:
      return CHAFA_PIXEL_MODE_SIXELS;
    case PictureProtocol::kSymbols:
      break;
  }
  return CHAFA_PIXEL_MODE_SYMBOLS;
}

// chafa separates the rows of a symbol picture with "\n"; each row is placed explicitly instead,
// since the terminal is in raw mode and a line feed would not return the carriage.
std::string PlaceSymbolRows(std::string_view printed) {
  std::string out = "\033[1;1H";
  int row = 1;
  for (char c : printed) {
    if (c == '\n') {
      out += "\033[" + std::to_string(++row) + ";1H";
    } else {
      out.push_back(c);
    }
  }
  return out;
}

}  // namespace

PictureSupport ParseTerminalAnswers(std::string_view answers) {
  PictureSupport support;
  const std::size_t cell = answers.find("\033[6;");
  if (cell != std::string_view::npos) {
    const std::vector<int> size = CsiNumbers(answers, cell + 4, 't');
    if (size.size() == 2 && size[0] > 0 && size[1] > 0) {
      support.cell_height = size[0];
      support.cell_width = size[1];
    }
  }
  const std::size_t kitty = answers.find("\033_Gi=31;");
  if (kitty != std::string_view::npos && answers.substr(kitty + 8, 2) == "OK") {
    support.protocol = PictureProtocol::kKitty;
    return support;
  }
  const std::size_t da = answers.find("\033[?");
  if (da != std::string_view::npos) {
    const std::vector<int> attributes = CsiNumbers(answers, da + 3, 'c');
    // The first number is the terminal class; sixel graphics are the feature 4 after it.
    if (attributes.size() > 1 &&
        std::find(attributes.begin() + 1, attributes.end(), 4) != attributes.end())
      support.protocol = PictureProtocol::kSixel;
  }
  return support;
}

PictureSupport ChooseProtocol(PictureSupport detected, std::string_view forced) {
  if (EqualsIgnoringCase(forced, "kitty")) detected.protocol = PictureProtocol::kKitty;
  if (EqualsIgnoringCase(forced, "sixel")) detected.protocol = PictureProtocol::kSixel;
  if (EqualsIgnoringCase(forced, "symbols")) detected.protocol = PictureProtocol::kSymbols;
  return detected;
}

std::string WithoutTerminalAnswers(std::string_view bytes) {
  std::string typed;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\033' && i + 1 < bytes.size() && bytes[i + 1] == '_') {
      // An application program command (the kitty answer) runs to ESC \ or to the end.
      const std::size_t end = bytes.find("\033\\", i + 2);
      if (end == std::string_view::npos) break;
      i = end + 1;
      continue;
    }
    if (bytes[i] == '\033' && i + 1 < bytes.size() && bytes[i + 1] == '[') {
      std::size_t j = i + 2;
      while (j < bytes.size() && bytes[j] >= 0x20 && bytes[j] <= 0x3F) ++j;
      // The device attributes and the cell size end in c and t, which no key sequence does.
      if (j < bytes.size() && (bytes[j] == 'c' || bytes[j] == 't')) {
        i = j;
        continue;
      }
    }
    typed.push_back(bytes[i]);
  }
  return typed;
}

PictureSupport QueryPictureSupport(std::string& typed_ahead) {
  const char* forced_env = std::getenv("LXPICTURES");
  const std::string_view forced = forced_env ? forced_env : "";
  if (EqualsIgnoringCase(forced, "symbols")) return ChooseProtocol({}, forced);
  // Consoles without graphics would print the kitty query as text.
  const char* term_env = std::getenv("TERM");
  const std::string_view term = term_env ? term_env : "";
  if (term.empty() || term == "dumb" || term.starts_with("linux") || term.starts_with("vt"))
    return ChooseProtocol({}, forced);

  termios saved{};
  if (::tcgetattr(STDIN_FILENO, &saved) != 0) return ChooseProtocol({}, forced);
  termios raw = saved;
  ::cfmakeraw(&raw);
  raw.c_cc[VMIN] = 0;
  raw.c_cc[VTIME] = 0;
  ::tcsetattr(STDIN_FILENO, TCSANOW, &raw);
  WriteAll(STDOUT_FILENO, kQuery);
  const std::string answers = ReadAnswers(STDIN_FILENO);
  typed_ahead = WithoutTerminalAnswers(answers);
  // A late answer would otherwise arrive as typed keys.
  if (!HasDeviceAttributes(answers)) ::tcflush(STDIN_FILENO, TCIFLUSH);
  ::tcsetattr(STDIN_FILENO, TCSANOW, &saved);

  PictureSupport support = ParseTerminalAnswers(answers);
  if (support.cell_width == 0) {
    winsize size{};
    if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 && size.ws_row > 0 &&
        size.ws_xpixel > 0 && size.ws_ypixel > 0) {
      support.cell_width = size.ws_xpixel / size.ws_col;
      support.cell_height = size.ws_ypixel / size.ws_row;
    }
  }
  return ChooseProtocol(support, forced);
}

PictureArea FitPicture(int term_cols, int term_rows, int cell_width, int cell_height) {
  if (cell_width <= 0 || cell_height <= 0) {
    cell_width = 1;
    cell_height = 2;
  }
  term_cols = std::max(term_cols, 1);
  term_rows = std::max(term_rows, 1);
  // Width limited when the whole width in pixels, at 4:3, needs no more than the height.
  const long width_px = static_cast<long>(term_cols) * cell_width;
  const long height_px = static_cast<long>(term_rows) * cell_height;
  if (width_px * 3 <= height_px * 4) {
    const long rows = (width_px * 3 + 2L * cell_height) / (4L * cell_height);
    return PictureArea{term_cols,
                       static_cast<int>(std::clamp(rows, 1L, static_cast<long>(term_rows)))};
  }
  const long cols = (height_px * 4 + 3L * cell_width / 2) / (3L * cell_width);
  return PictureArea{static_cast<int>(std::clamp(cols, 1L, static_cast<long>(term_cols))),
                     term_rows};
}

std::string RenderPicture(const RgbImage& image, const PictureSupport& support, PictureArea area,
                          int colors) {
  if (image.width <= 0 || image.height <= 0 ||
      image.pixels.size() < static_cast<std::size_t>(image.width) * image.height * 3)
    return {};
  ChafaTermDb* db = chafa_term_db_get_default();
  gchar** envp = g_get_environ();
  ChafaTermInfo* info = chafa_term_db_detect(db, envp);
  g_strfreev(envp);
  const ChafaCanvasMode canvas_mode = SymbolColors(info, colors);
  // A forced protocol needs sequences the detected terminal may not list.
  ChafaTermInfo* fallback = chafa_term_db_get_fallback_info(db);
  chafa_term_info_supplement(info, fallback);
  chafa_term_info_unref(fallback);
  KeepKittyCursor(info);

  ChafaCanvasConfig* config = chafa_canvas_config_new();
  chafa_canvas_config_set_pixel_mode(config, PixelMode(support.protocol));
  chafa_canvas_config_set_canvas_mode(config, support.protocol == PictureProtocol::kSymbols
                                                  ? canvas_mode
                                                  : CHAFA_CANVAS_MODE_TRUECOLOR);
  chafa_canvas_config_set_geometry(config, area.cols, area.rows);
  if (support.cell_width > 0 && support.cell_height > 0)
    chafa_canvas_config_set_cell_geometry(config, support.cell_width, support.cell_height);
  ChafaCanvas* canvas = chafa_canvas_new(config);
  chafa_canvas_draw_all_pixels(canvas, CHAFA_PIXEL_RGB8, image.pixels.data(), image.width,
                               image.height, image.width * 3);
  GString* printed = chafa_canvas_print(canvas, info);

  std::string out;
  const std::string_view text(printed->str, printed->len);
  switch (support.protocol) {
    case PictureProtocol::kSymbols:
      out = PlaceSymbolRows(text);
      break;
    case PictureProtocol::kSixel:
      // Without sixel scrolling the picture sits at the top-left and never scrolls the text.
      out = "\033[?80h\033[1;1H" + std::string(text) + "\033[?80l";
      break;
    case PictureProtocol::kKitty:
      out = "\033[1;1H" + std::string(text);
      break;
  }
  out += "\033[0m";

  g_string_free(printed, TRUE);
  chafa_canvas_unref(canvas);
  chafa_canvas_config_unref(config);
  chafa_term_info_unref(info);
  return out;
}

std::string PictureRemoval(const PictureSupport& support) {
  return support.protocol == PictureProtocol::kKitty ? "\033_Ga=d\033\\" : "";
}

}  // namespace lexi
