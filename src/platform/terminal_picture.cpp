#include "platform/terminal_picture.hpp"

#include <chafa.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/file_calls.hpp"
#include "platform/terminal_write.hpp"

namespace lexi {

namespace {

// The kitty graphics query (a 1 x 1 image that is only checked, never shown), the version report
// (XTVERSION) and secondary device attributes that tell a multiplexer, the cell size and window
// size reports, and the primary device attributes, which every terminal answers.
constexpr std::string_view kKittyQuery = "\033_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\033\\";
constexpr std::string_view kVersionQuery = "\033[>0q";
constexpr std::string_view kSecondaryAttributesQuery = "\033[>c";
constexpr std::string_view kSizeQueries = "\033[16t\033[14t";
constexpr std::string_view kDeviceAttributesQuery = "\033[c";
// The terminal types tmux and screen give in their secondary device attributes: "T" and "S".
constexpr int kTmuxType = 84;
constexpr int kScreenType = 83;
// The program's own screen, entered for the queries and left again before curses takes over.
constexpr std::string_view kEnterOwnScreen = "\033[?1049h";
constexpr std::string_view kLeaveOwnScreen = "\033[?1049l";
constexpr std::size_t kKittyChunk = 4096;
constexpr int kQueryTimeoutMs = 250;
// The cell assumed when the terminal gives no size: a usual font's, twice as high as wide.
constexpr int kUsualCellWidth = 10;
constexpr int kUsualCellHeight = 20;
// A cell size a terminal may report: beyond it the answer is nonsense (or hostile) and the usual
// cell is taken instead. A picture is never drawn larger than this many pixels a side, whatever
// the terminal's size: the pixels of a sixel picture are all made in memory first.
constexpr int kLargestCellWidth = 256;
constexpr int kLargestCellHeight = 512;
constexpr int kLargestPictureSide = 4096;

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

}  // namespace

std::string ReadTerminalAnswers(int fd, int timeout_ms) {
  std::string answers;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  while (!HasDeviceAttributes(answers)) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    pollfd pfd{fd, POLLIN, 0};
    if (files::Calls().poll(&pfd, 1, static_cast<int>(left.count())) <= 0) continue;
    char buffer[256];
    const ssize_t n = files::Calls().read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;  // the terminal is gone or cannot be read: no answer will come
    answers.append(buffer, static_cast<std::size_t>(n));
  }
  return answers;
}

namespace {

ChafaCanvasMode SymbolColors(ChafaTermInfo* detected, int colors) {
  if (chafa_term_info_have_seq(detected, CHAFA_TERM_SEQ_SET_COLOR_FGBG_DIRECT))
    return CHAFA_CANVAS_MODE_TRUECOLOR;
  if (colors >= 256 || chafa_term_info_have_seq(detected, CHAFA_TERM_SEQ_SET_COLOR_FGBG_256))
    return CHAFA_CANVAS_MODE_INDEXED_240;
  return colors >= 16 ? CHAFA_CANVAS_MODE_INDEXED_16 : CHAFA_CANVAS_MODE_INDEXED_8;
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

std::string Base64(std::string_view bytes) {
  static constexpr char kDigits[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  std::size_t i = 0;
  for (; i + 3 <= bytes.size(); i += 3) {
    const auto v = static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i]) << 16 |
                                              static_cast<unsigned char>(bytes[i + 1]) << 8 |
                                              static_cast<unsigned char>(bytes[i + 2]));
    out += kDigits[v >> 18];
    out += kDigits[(v >> 12) & 63];
    out += kDigits[(v >> 6) & 63];
    out += kDigits[v & 63];
  }
  if (i < bytes.size()) {
    std::uint32_t v = static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i]) << 16);
    if (i + 1 < bytes.size())
      v |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i + 1]) << 8);
    out += kDigits[v >> 18];
    out += kDigits[(v >> 12) & 63];
    out += i + 1 < bytes.size() ? kDigits[(v >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

std::string Compressed(const std::vector<std::uint8_t>& bytes) {
  uLongf size = compressBound(static_cast<uLong>(bytes.size()));
  std::string out(size, '\0');
  if (compress2(reinterpret_cast<Bytef*>(out.data()), &size, bytes.data(),
                static_cast<uLong>(bytes.size()), Z_DEFAULT_COMPRESSION) != Z_OK)
    return {};
  out.resize(size);
  return out;
}

// Takes a cell size the terminal gave when it is one a terminal can have.
bool TakeCell(PictureSupport& support, int width, int height) {
  if (width <= 0 || height <= 0 || width > kLargestCellWidth || height > kLargestCellHeight)
    return false;
  support.cell_width = width;
  support.cell_height = height;
  return true;
}

void TakeCellSize(std::string_view answers, PictureSupport& support, int term_cols, int term_rows) {
  const std::size_t cell = answers.find("\033[6;");
  if (cell != std::string_view::npos) {
    const std::vector<int> size = CsiNumbers(answers, cell + 4, 't');
    if (size.size() == 2 && TakeCell(support, size[1], size[0])) return;
  }
  const std::size_t window = answers.find("\033[4;");
  if (window == std::string_view::npos || term_cols <= 0 || term_rows <= 0) return;
  const std::vector<int> size = CsiNumbers(answers, window + 4, 't');
  if (size.size() == 2) TakeCell(support, size[1] / term_cols, size[0] / term_rows);
}

}  // namespace

PictureSupport ParseTerminalAnswers(std::string_view answers, int term_cols, int term_rows) {
  PictureSupport support;
  TakeCellSize(answers, support, term_cols, term_rows);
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

PictureSupport ChooseProtocol(PictureSupport detected, std::string_view forced,
                              bool behind_multiplexer) {
  if (EqualsIgnoringCase(forced, "kitty")) detected.protocol = PictureProtocol::kKitty;
  if (EqualsIgnoringCase(forced, "sixel")) detected.protocol = PictureProtocol::kSixel;
  if (EqualsIgnoringCase(forced, "symbols")) detected.protocol = PictureProtocol::kSymbols;
  // Both other protocols are escape strings a multiplexer keeps for itself.
  if (behind_multiplexer) detected.protocol = PictureProtocol::kSymbols;
  return detected;
}

bool BehindMultiplexer(const char* tmux, const char* sty, std::string_view term) {
  if ((tmux != nullptr && *tmux != '\0') || (sty != nullptr && *sty != '\0')) return true;
  return term.starts_with("screen") || term.starts_with("tmux");
}

bool MultiplexerAnswered(std::string_view answers) {
  if (answers.find("\033P>|tmux") != std::string_view::npos) return true;
  for (std::size_t at = answers.find("\033[>"); at != std::string_view::npos;
       at = answers.find("\033[>", at + 1)) {
    const std::vector<int> attributes = CsiNumbers(answers, at + 3, 'c');
    if (!attributes.empty() && (attributes[0] == kTmuxType || attributes[0] == kScreenType))
      return true;
  }
  return false;
}

std::string IdentityQueries() {
  std::string queries(kVersionQuery);
  queries += kSecondaryAttributesQuery;
  queries += kSizeQueries;
  queries += kDeviceAttributesQuery;
  return queries;
}

std::string GraphicsQuery() {
  return std::string(kKittyQuery) + std::string(kDeviceAttributesQuery);
}

std::string PicturesSettingWarning(std::string_view value, bool behind_multiplexer) {
  if (value.empty()) return {};
  if (behind_multiplexer &&
      (EqualsIgnoringCase(value, "kitty") || EqualsIgnoringCase(value, "sixel"))) {
    return "LXPICTURES=" + std::string(value) +
           " cannot pass through tmux or screen; pictures are shown in symbols.";
  }
  for (std::string_view valid : {"kitty", "sixel", "symbols"}) {
    if (EqualsIgnoringCase(value, valid)) return {};
  }
  return "LXPICTURES=" + std::string(value) +
         " is not one of kitty, sixel or symbols; the terminal is asked instead.";
}

std::string WithoutTerminalAnswers(std::string_view bytes) {
  std::string typed;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\033' && i + 1 < bytes.size() &&
        (bytes[i + 1] == '_' || bytes[i + 1] == 'P')) {
      // An application program command (the kitty answer) or a device control string (the
      // version report) runs to ESC \ or to the end.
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

namespace {

// Sends the queries and reads the answers up to the primary device attributes.
std::string Ask(std::string_view queries) {
  WriteToTerminal(STDOUT_FILENO, queries);
  return ReadTerminalAnswers(STDIN_FILENO, kQueryTimeoutMs);
}

}  // namespace

PictureSupport QueryPictureSupport(std::string& typed_ahead) {
  const char* forced_env = std::getenv("LXPICTURES");
  const std::string_view forced = forced_env ? forced_env : "";
  if (EqualsIgnoringCase(forced, "symbols")) return ChooseProtocol({}, forced);
  // Consoles without graphics would print the kitty query as text.
  const char* term_env = std::getenv("TERM");
  const std::string_view term = term_env ? term_env : "";
  if (term.empty() || term == "dumb" || term.starts_with("linux") || term.starts_with("vt")) {
    if (const std::string warning = PicturesSettingWarning(forced); !warning.empty())
      std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, warning.c_str());
    return ChooseProtocol({}, forced);
  }

  termios saved{};
  if (::tcgetattr(STDIN_FILENO, &saved) != 0) return ChooseProtocol({}, forced);
  termios raw = saved;
  ::cfmakeraw(&raw);
  raw.c_cc[VMIN] = 0;
  raw.c_cc[VTIME] = 0;
  ::tcsetattr(STDIN_FILENO, TCSANOW, &raw);
  WriteToTerminal(STDOUT_FILENO, kEnterOwnScreen);
  std::string answers = Ask(IdentityQueries());
  bool answered = HasDeviceAttributes(answers);
  const bool multiplexer = BehindMultiplexer(std::getenv("TMUX"), std::getenv("STY"), term) ||
                           MultiplexerAnswered(answers);
  // A terminal that did not answer is not known well enough to be sent a graphics query.
  if (answered && !multiplexer) {
    const std::string graphics = Ask(GraphicsQuery());
    answered = HasDeviceAttributes(graphics);
    answers += graphics;
  }
  WriteToTerminal(STDOUT_FILENO, kLeaveOwnScreen);
  typed_ahead = WithoutTerminalAnswers(answers);
  // A late answer would otherwise arrive as typed keys.
  if (!answered) ::tcflush(STDIN_FILENO, TCIFLUSH);
  ::tcsetattr(STDIN_FILENO, TCSANOW, &saved);
  if (const std::string warning = PicturesSettingWarning(forced, multiplexer); !warning.empty())
    std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, warning.c_str());

  winsize size{};
  const bool have_size =
      ::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 && size.ws_row > 0;
  PictureSupport support = have_size ? ParseTerminalAnswers(answers, size.ws_col, size.ws_row)
                                     : ParseTerminalAnswers(answers);
  if (support.cell_width == 0 && have_size)
    TakeCell(support, size.ws_xpixel / size.ws_col, size.ws_ypixel / size.ws_row);
  return ChooseProtocol(support, forced, multiplexer);
}

PictureArea FitPicture(int term_cols, int term_rows, int cell_width, int cell_height,
                       int aspect_width, int aspect_height) {
  if (cell_width <= 0 || cell_height <= 0) {
    cell_width = kUsualCellWidth;
    cell_height = kUsualCellHeight;
  }
  if (aspect_width <= 0 || aspect_height <= 0) {
    aspect_width = 4;
    aspect_height = 3;
  }
  using Long = long long;
  // No more cells than the largest picture fills.
  term_cols = std::clamp(term_cols, 1, std::max(1, kLargestPictureSide / cell_width));
  term_rows = std::clamp(term_rows, 1, std::max(1, kLargestPictureSide / cell_height));
  // Width limited when the whole width in pixels, in the picture's shape, needs no more than the
  // height.
  const Long width_px = Long{term_cols} * cell_width;
  const Long height_px = Long{term_rows} * cell_height;
  if (width_px * aspect_height <= height_px * aspect_width) {
    const Long rows = (width_px * aspect_height + Long{aspect_width} * cell_height / 2) /
                      (Long{aspect_width} * cell_height);
    return PictureArea{term_cols, static_cast<int>(std::clamp(rows, 1LL, Long{term_rows}))};
  }
  const Long cols = (height_px * aspect_width + Long{aspect_height} * cell_width / 2) /
                    (Long{aspect_height} * cell_width);
  return PictureArea{static_cast<int>(std::clamp(cols, 1LL, Long{term_cols})), term_rows};
}

PictureArea FitPicture(int term_cols, int term_rows, int cell_width, int cell_height,
                       const RgbImage& image) {
  if (image.fills_monitor) return FitPicture(term_cols, term_rows, cell_width, cell_height);
  return FitPicture(term_cols, term_rows, cell_width, cell_height, image.width, image.height);
}

std::string RenderPicture(const RgbImage& image, const PictureSupport& support, PictureArea area,
                          int colors) {
  if (image.width <= 0 || image.height <= 0 ||
      image.pixels.size() < static_cast<std::size_t>(image.width) * image.height * 3)
    return {};
  if (support.protocol == PictureProtocol::kKitty) return "\033[1;1H" + KittyPicture(image, area);
  ChafaTermDb* db = chafa_term_db_get_default();
  gchar** envp = g_get_environ();
  ChafaTermInfo* info = chafa_term_db_detect(db, envp);
  g_strfreev(envp);
  const ChafaCanvasMode canvas_mode = SymbolColors(info, colors);
  // A forced protocol needs sequences the detected terminal may not list.
  ChafaTermInfo* fallback = chafa_term_db_get_fallback_info(db);
  chafa_term_info_supplement(info, fallback);
  chafa_term_info_unref(fallback);

  ChafaCanvasConfig* config = chafa_canvas_config_new();
  chafa_canvas_config_set_pixel_mode(config, PixelMode(support.protocol));
  chafa_canvas_config_set_canvas_mode(config, support.protocol == PictureProtocol::kSymbols
                                                  ? canvas_mode
                                                  : CHAFA_CANVAS_MODE_TRUECOLOR);
  chafa_canvas_config_set_geometry(config, area.cols, area.rows);
  ChafaSymbolMap* ascii = nullptr;
  if (!support.unicode_symbols) {
    ascii = chafa_symbol_map_new();
    chafa_symbol_map_add_by_tags(ascii, CHAFA_SYMBOL_TAG_ASCII);
    chafa_canvas_config_set_symbol_map(config, ascii);
  }
  // Without the terminal's word the usual cell keeps a sixel picture in its shape.
  const bool cell_known = support.cell_width > 0 && support.cell_height > 0;
  chafa_canvas_config_set_cell_geometry(config, cell_known ? support.cell_width : kUsualCellWidth,
                                        cell_known ? support.cell_height : kUsualCellHeight);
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
      break;
  }
  out += "\033[0m";

  g_string_free(printed, TRUE);
  chafa_canvas_unref(canvas);
  chafa_canvas_config_unref(config);
  if (ascii != nullptr) chafa_symbol_map_unref(ascii);
  chafa_term_info_unref(info);
  return out;
}

std::string KittyPicture(const RgbImage& image, PictureArea area) {
  const std::string payload = Base64(Compressed(image.pixels));
  std::string out;
  out.reserve(payload.size() + payload.size() / kKittyChunk * 16 + 96);
  for (std::size_t at = 0; at < payload.size() || at == 0; at += kKittyChunk) {
    const bool last = at + kKittyChunk >= payload.size();
    out += "\033_G";
    if (at == 0) {
      out += "a=T,f=24,o=z,s=" + std::to_string(image.width) +
             ",v=" + std::to_string(image.height) + ",c=" + std::to_string(area.cols) +
             ",r=" + std::to_string(area.rows) + ",C=1,q=2,";
    }
    out += last ? "m=0;" : "m=1;";
    out.append(payload, at, kKittyChunk);
    out += "\033\\";
  }
  return out;
}

std::string PictureRemoval(const PictureSupport& support) {
  return support.protocol == PictureProtocol::kKitty ? "\033_Ga=d\033\\" : "";
}

}  // namespace lexi
