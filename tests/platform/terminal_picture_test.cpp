#include "platform/terminal_picture.hpp"

#include <gtest/gtest.h>

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>

#include "support/temp_dir.hpp"

namespace lexi {
namespace {

TEST(PictureSupport, TheTerminalAnswersDecideTheProtocol) {
  struct Case {
    const char* what;
    std::string answers;
    PictureProtocol protocol;
    int cell_width;
    int cell_height;
  };
  const Case cases[] = {
      {"kitty", "\033_Gi=31;OK\033\\\033[6;20;10t\033[?62;22c", PictureProtocol::kKitty, 10, 20},
      {"kitty refusing", "\033_Gi=31;ENOTSUPPORTED\033\\\033[?62;22c", PictureProtocol::kSymbols, 0,
       0},
      {"sixel", "\033[6;16;8t\033[?63;1;2;4;6;9;15;22c", PictureProtocol::kSixel, 8, 16},
      {"class 4 is no sixel", "\033[?4;6c", PictureProtocol::kSymbols, 0, 0},
      {"vt100", "\033[?1;2c", PictureProtocol::kSymbols, 0, 0},
      {"silence", "", PictureProtocol::kSymbols, 0, 0},
      {"44 is not 4", "\033[?62;44c", PictureProtocol::kSymbols, 0, 0},
  };
  for (const Case& c : cases) {
    const PictureSupport support = ParseTerminalAnswers(c.answers);
    EXPECT_EQ(support.protocol, c.protocol) << c.what;
    EXPECT_EQ(support.cell_width, c.cell_width) << c.what;
    EXPECT_EQ(support.cell_height, c.cell_height) << c.what;
  }
}

// Without a cell size the window's size in pixels gives it, divided by the window's cells.
TEST(PictureSupport, TheWindowSizeInPixelsGivesTheCellWhenTheCellSizeDoesNot) {
  struct Case {
    const char* what;
    std::string answers;
    int cols, rows, cell_width, cell_height;
  };
  const Case cases[] = {
      {"window only", "\033[4;500;800t\033[?62c", 80, 25, 10, 20},
      {"cell size wins", "\033[6;16;8t\033[4;500;800t\033[?62c", 80, 25, 8, 16},
      {"window before the cell", "\033[4;500;800t\033[6;16;8t\033[?62c", 80, 25, 8, 16},
      {"no window cells known", "\033[4;500;800t\033[?62c", 0, 0, 0, 0},
      {"a window smaller than its cells", "\033[4;10;10t\033[?62c", 80, 25, 0, 0},
  };
  for (const Case& c : cases) {
    const PictureSupport support = ParseTerminalAnswers(c.answers, c.cols, c.rows);
    EXPECT_EQ(support.cell_width, c.cell_width) << c.what;
    EXPECT_EQ(support.cell_height, c.cell_height) << c.what;
  }
}

// tmux and screen would keep a graphics query for themselves (tmux makes it the pane's title).
TEST(PictureSupport, NoGraphicsQueryBehindAMultiplexer) {
  struct Case {
    const char* tmux;
    const char* sty;
    const char* term;
    bool behind;
  };
  for (const Case& c :
       {Case{nullptr, nullptr, "xterm-256color", false}, Case{"", "", "xterm-kitty", false},
        Case{"/tmp/tmux-0/default,1,0", nullptr, "xterm-256color", true},
        Case{nullptr, "1234.pts-0.host", "xterm", true},
        Case{nullptr, nullptr, "tmux-256color", true},
        Case{nullptr, nullptr, "screen.xterm-256color", true}}) {
    EXPECT_EQ(BehindMultiplexer(c.tmux, c.sty, c.term), c.behind) << c.term;
  }
}

// Asked, a multiplexer gives itself away also where the environment does not tell of it.
TEST(PictureSupport, AMultiplexerIsKnownByItsAnswers) {
  struct Case {
    const char* what;
    std::string answers;
    bool multiplexer;
  };
  const Case cases[] = {
      {"tmux's version", "\033P>|tmux 3.3a\033\\\033[>84;0;0c\033[?1;2c", true},
      {"tmux's type alone", "\033[>84;0;0c\033[?1;2;4c", true},
      {"screen's type", "\033[>83;40900;0c\033[?1;2c", true},
      {"xterm", "\033P>|XTerm(379)\033\\\033[>41;379;0c\033[?64;1;2;6;9;15;22c", false},
      {"kitty", "\033P>|kitty(0.26.5)\033\\\033[>1;4000;26c\033[?62;c", false},
      {"VTE", "\033[>65;6800;1c\033[?65;1;9c", false},
      {"84 not as the type", "\033[>1;84;0c\033[?62c", false},
      {"silence", "", false},
  };
  for (const Case& c : cases) EXPECT_EQ(MultiplexerAnswered(c.answers), c.multiplexer) << c.what;
}

// The first questions are safe to ask anyone; the graphics query comes apart, after them.
TEST(PictureSupport, TheGraphicsQueryIsAskedApart) {
  const std::string identity = IdentityQueries();
  EXPECT_EQ(identity.find("\033_"), std::string::npos);
  EXPECT_EQ(identity.find("\033P"), std::string::npos);
  for (const char* query : {"\033[>0q", "\033[>c", "\033[16t", "\033[14t"})
    EXPECT_NE(identity.find(query), std::string::npos) << query + 1;
  EXPECT_TRUE(identity.ends_with("\033[c"));  // its answer ends the wait
  EXPECT_TRUE(GraphicsQuery().starts_with("\033_G"));
  EXPECT_TRUE(GraphicsQuery().ends_with("\033[c"));
}

TEST(PictureSupport, BehindAMultiplexerPicturesAreSymbolsWhateverWasAskedFor) {
  const PictureSupport kitty{PictureProtocol::kKitty, 8, 16};
  for (const char* forced : {"", "kitty", "sixel"})
    EXPECT_EQ(ChooseProtocol(kitty, forced, true).protocol, PictureProtocol::kSymbols) << forced;
  EXPECT_EQ(PicturesSettingWarning("kitty", true),
            "LXPICTURES=kitty cannot pass through tmux or screen; pictures are shown in symbols.");
  EXPECT_EQ(PicturesSettingWarning("symbols", true), "");
  EXPECT_EQ(PicturesSettingWarning("kitty", false), "");
}

TEST(PictureSupport, AnUnknownSettingIsNamedWithTheValidOnes) {
  for (const char* valid : {"", "kitty", "Sixel", "SYMBOLS"}) {
    EXPECT_EQ(PicturesSettingWarning(valid), "") << valid;
  }
  EXPECT_EQ(PicturesSettingWarning("sixels"),
            "LXPICTURES=sixels is not one of kitty, sixel or symbols; the terminal is asked "
            "instead.");
}

// A terminal (or whatever answers in its place) that claims a cell of thousands of pixels would
// have a sixel picture made of billions of them: such a cell is no cell size.
TEST(PictureSupport, HugeNumbersInAnswersAreNoCellSize) {
  for (std::string_view cell : {"\033[6;99999999999;4294967306t", "\033[6;2000;1000t",
                                "\033[4;50000;80000t", "\033[6;600;20t"}) {
    const PictureSupport support =
        ParseTerminalAnswers(std::string(cell) + "\033[?62;99999999999;4c", 80, 25);
    EXPECT_EQ(support.cell_height, 0) << cell.substr(1);
    EXPECT_EQ(support.cell_width, 0) << cell.substr(1);
    EXPECT_EQ(support.protocol, PictureProtocol::kSixel);
  }
  EXPECT_EQ(ParseTerminalAnswers("\033[6;512;256t").cell_width, 256);
}

TEST(PictureSupport, KeysTypedAmongTheAnswersAreKept) {
  struct Case {
    const char* what;
    std::string bytes;
    std::string typed;
  };
  const Case cases[] = {
      {"answers only", "\033_Gi=31;OK\033\\\033[6;20;10t\033[?62;22c", ""},
      {"keys around them", "y\033_Gi=31;OK\033\\n\033[6;20;10t\033[B\033[?62;22cq", "yn\033[Bq"},
      {"cursor and page keys", "\033[6~\033OA\033[?1;2c", "\033[6~\033OA"},
      {"kitty answer cut off", "a\033_Gi=31;O", "a"},
      {"alt+letter", "\033x\033[?1;2c", "\033x"},
      {"version and type", "\033P>|tmux 3.3a\033\\j\033[>84;0;0c\033[?1;2c", "j"},
  };
  for (const Case& c : cases) EXPECT_EQ(WithoutTerminalAnswers(c.bytes), c.typed) << c.what;
}

TEST(PictureSupport, AForcedChoiceWins) {
  const PictureSupport sixel{PictureProtocol::kSixel, 8, 16};
  EXPECT_EQ(ChooseProtocol(sixel, "kitty").protocol, PictureProtocol::kKitty);
  EXPECT_EQ(ChooseProtocol(sixel, "SYMBOLS").protocol, PictureProtocol::kSymbols);
  EXPECT_EQ(ChooseProtocol(sixel, "").protocol, PictureProtocol::kSixel);
  EXPECT_EQ(ChooseProtocol(sixel, "nonsense").protocol, PictureProtocol::kSixel);
  EXPECT_EQ(ChooseProtocol(sixel, "kitty").cell_width, 8);
}

TEST(PictureFit, TheLargest43AreaOfTheTerminal) {
  struct Case {
    int cols, rows, cell_w, cell_h;
    PictureArea area;
  };
  const Case cases[] = {
      {80, 25, 10, 20, {67, 25}},   // 800 x 500 pixels: height limits, 667 x 500
      {80, 60, 10, 20, {80, 30}},   // 800 x 1200: width limits, 800 x 600
      {200, 50, 8, 16, {133, 50}},  // 1600 x 800: 1067 x 800
      {80, 25, 0, 0, {67, 25}},     // unknown cells count as the usual 10 x 20
      {1, 1, 10, 20, {1, 1}},
      // A huge window of the largest cells: at most 4096 pixels a side, 4096 x 3072 here.
      {1000, 300, 256, 512, {16, 6}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FitPicture(c.cols, c.rows, c.cell_w, c.cell_h), c.area) << c.cols << "x" << c.rows;
}

// A picture at its own size keeps its own shape; a display mode's screen is 4:3 whatever its
// pixel count.
TEST(PictureFit, APictureAtItsOwnSizeKeepsItsShape) {
  struct Case {
    int width, height;
    bool fills_monitor;
    PictureArea area;
  };
  const Case cases[] = {
      {70, 46, false, {76, 25}},   // 800 x 500 cells: height limits, 760 x 500
      {300, 50, false, {80, 7}},   // a panorama: width limits, 800 x 133
      {640, 350, true, {67, 25}},  // 640 x 350 fills a 4:3 monitor
      {4096, 1, false, {80, 1}},   // never less than a row
  };
  for (const Case& c : cases) {
    RgbImage image{c.width, c.height, {}};
    image.fills_monitor = c.fills_monitor;
    EXPECT_EQ(FitPicture(80, 25, 10, 20, image), c.area) << c.width << "x" << c.height;
  }
}

TEST(PictureRender, SymbolsArePlacedRowByRowFromTheTopLeft) {
  RgbImage image{8, 6, std::vector<std::uint8_t>(8 * 6 * 3, 0)};
  for (std::size_t i = 0; i < image.pixels.size(); i += 3) image.pixels[i] = 255;  // red
  const std::string out = RenderPicture(image, PictureSupport{}, PictureArea{8, 3}, 256);
  ASSERT_FALSE(out.empty());
  EXPECT_EQ(out.rfind("\033[1;1H", 0), 0u);
  EXPECT_NE(out.find("\033[2;1H"), std::string::npos);
  EXPECT_NE(out.find("\033[3;1H"), std::string::npos);
  EXPECT_EQ(out.find("\033[4;1H"), std::string::npos);
  // No bare line feeds: in raw mode they would not return to column 1.
  EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 0);
  EXPECT_EQ(out.substr(out.size() - 4), "\033[0m");
}

// A locale whose character set is not UTF-8 gets ASCII symbols: a byte of a UTF-8 block would
// show as some other character there.
TEST(PictureRender, SymbolsFollowTheCharacterSet) {
  // Stripes a cell's half high: the block symbols draw them with half blocks.
  RgbImage image{16, 12, std::vector<std::uint8_t>(16 * 12 * 3, 0)};
  for (int y = 0; y < 12; ++y)
    for (int x = 0; x < 16; ++x)
      if ((y / 2) % 2 == 0) image.pixels[static_cast<std::size_t>((y * 16 + x) * 3)] = 255;
  auto high_bytes = [](const std::string& out) {
    return std::count_if(out.begin(), out.end(), [](char c) { return (c & 0x80) != 0; });
  };
  PictureSupport support;
  EXPECT_GT(high_bytes(RenderPicture(image, support, PictureArea{8, 3}, 256)), 0);
  support.unicode_symbols = false;
  const std::string ascii = RenderPicture(image, support, PictureArea{8, 3}, 256);
  EXPECT_EQ(high_bytes(ascii), 0);
  EXPECT_NE(ascii.find("\033[3;1H"), std::string::npos);  // still the whole picture
}

TEST(PictureRender, AnEmptyOrShortImageDrawsNothing) {
  EXPECT_EQ(RenderPicture(RgbImage{}, PictureSupport{}, PictureArea{8, 3}, 256), "");
  RgbImage shortImage{4, 4, std::vector<std::uint8_t>(10, 0)};
  EXPECT_EQ(RenderPicture(shortImage, PictureSupport{}, PictureArea{8, 3}, 256), "");
}

std::string Unbase64(std::string_view text) {
  static const std::string kDigits =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  std::uint32_t bits = 0;
  int count = 0;
  for (char c : text) {
    if (c == '=') break;
    const std::size_t v = kDigits.find(c);
    if (v == std::string::npos) return "<bad digit>";
    bits = bits << 6 | static_cast<std::uint32_t>(v);
    if ((count += 6) >= 8) {
      count -= 8;
      out += static_cast<char>((bits >> count) & 0xFF);
    }
  }
  return out;
}

// The picture as a kitty terminal reads it back: the keys of the first chunk, every chunk's
// payload joined, decoded once and inflated.
struct KittyRead {
  std::map<std::string, std::string> keys;
  std::vector<std::size_t> chunk_sizes;
  std::vector<std::string> more;  // each chunk's m= value
  std::string payload;
  std::vector<std::uint8_t> pixels;
};

KittyRead ReadKitty(const std::string& out) {
  KittyRead read;
  std::size_t at = 0;
  while ((at = out.find("\033_G", at)) != std::string::npos) {
    const std::size_t semicolon = out.find(';', at);
    const std::size_t end = out.find("\033\\", semicolon);
    const std::string control = out.substr(at + 3, semicolon - at - 3);
    std::size_t from = 0;
    while (from < control.size()) {
      const std::size_t comma = std::min(control.find(',', from), control.size());
      const std::string pair = control.substr(from, comma - from);
      const std::string key = pair.substr(0, pair.find('='));
      const std::string value = pair.substr(pair.find('=') + 1);
      if (key == "m") {
        read.more.push_back(value);
      } else if (read.chunk_sizes.empty()) {
        read.keys[key] = value;
      } else {
        read.keys["later " + key] = value;  // only m= may follow the first chunk
      }
      from = comma + 1;
    }
    read.chunk_sizes.push_back(end - semicolon - 1);
    read.payload += out.substr(semicolon + 1, end - semicolon - 1);
    at = end;
  }
  const std::string compressed = Unbase64(read.payload);
  uLongf size = 64 << 20;
  read.pixels.resize(size);
  if (uncompress(read.pixels.data(), &size, reinterpret_cast<const Bytef*>(compressed.data()),
                 static_cast<uLong>(compressed.size())) != Z_OK)
    size = 0;
  read.pixels.resize(size);
  return read;
}

// A picture whose bytes do not compress away, so that its payload takes many chunks.
RgbImage NoisyImage(int width, int height) {
  RgbImage image{width, height,
                 std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height * 3)};
  std::uint32_t state = 12345;
  for (auto& byte : image.pixels) {
    state = state * 1103515245 + 12345;
    byte = static_cast<std::uint8_t>(state >> 16);
  }
  return image;
}

TEST(PictureRender, KittyPayloadIsCompressedOnceAndCutIn4096Characters) {
  struct Case {
    int width, height;
    PictureArea area;
  };
  for (const Case& c : {Case{300, 200, {67, 25}}, Case{1, 1, {1, 1}}, Case{640, 350, {80, 30}}}) {
    SCOPED_TRACE(::testing::Message() << c.width << " x " << c.height);
    const RgbImage image = NoisyImage(c.width, c.height);
    const std::string out =
        RenderPicture(image, PictureSupport{PictureProtocol::kKitty, 10, 20}, c.area, 256);
    EXPECT_EQ(out.rfind("\033[1;1H", 0), 0u);
    const KittyRead read = ReadKitty(out);
    ASSERT_FALSE(read.chunk_sizes.empty());
    for (std::size_t i = 0; i + 1 < read.chunk_sizes.size(); ++i) {
      EXPECT_EQ(read.chunk_sizes[i], 4096u) << i;
      EXPECT_EQ(read.more[i], "1") << i;
    }
    EXPECT_EQ(read.more.back(), "0");
    EXPECT_LE(read.chunk_sizes.back(), 4096u);
    // Padding only at the very end of the whole payload.
    const std::size_t padding = read.payload.find('=');
    if (padding != std::string::npos) {
      EXPECT_GE(padding + 2, read.payload.size());
    }
    EXPECT_EQ(read.payload.size() % 4, 0u);
    EXPECT_EQ(read.keys, (std::map<std::string, std::string>{{"a", "T"},
                                                             {"f", "24"},
                                                             {"o", "z"},
                                                             {"s", std::to_string(c.width)},
                                                             {"v", std::to_string(c.height)},
                                                             {"c", std::to_string(c.area.cols)},
                                                             {"r", std::to_string(c.area.rows)},
                                                             {"C", "1"},
                                                             {"q", "2"}}));
    EXPECT_EQ(read.pixels, image.pixels);
  }
}

// A sixel image as a terminal paints it: colour registers "#n;2;r;g;b" in percent, "#n" selects,
// "!n" repeats, "$" returns to the band's start, "-" goes to the next band. Unpainted pixels stay
// black.
RgbImage PaintSixel(std::string_view data, int width, int height) {
  RgbImage image{width, height,
                 std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height * 3)};
  std::map<int, std::array<std::uint8_t, 3>> registers;
  int colour = 0, x = 0, band = 0;
  std::size_t i = data.find('q') + 1;
  auto number = [&] {
    int value = 0;
    while (i < data.size() && data[i] >= '0' && data[i] <= '9')
      value = value * 10 + (data[i++] - '0');
    return value;
  };
  while (i < data.size()) {
    const char c = data[i];
    if (c == '"') {  // raster attributes
      ++i;
      for (int k = 0; k < 4 && i < data.size(); ++k) {
        number();
        if (i < data.size() && data[i] == ';') ++i;
      }
    } else if (c == '#') {
      ++i;
      colour = number();
      if (i < data.size() && data[i] == ';') {
        ++i;
        number();  // colour space 2: RGB in percent
        std::array<std::uint8_t, 3> rgb{};
        for (auto& component : rgb) {
          ++i;
          component = static_cast<std::uint8_t>((number() * 255 + 50) / 100);
        }
        registers[colour] = rgb;
      }
    } else if (c == '$') {
      x = 0;
      ++i;
    } else if (c == '-') {
      x = 0;
      ++band;
      ++i;
    } else if (c == '!' || (c >= '?' && c <= '~')) {
      int repeat = 1;
      if (c == '!') {
        ++i;
        repeat = number();
      }
      const int bits = data[i++] - '?';
      for (int r = 0; r < repeat; ++r, ++x) {
        for (int b = 0; b < 6; ++b) {
          const int y = band * 6 + b;
          if (!(bits >> b & 1) || x >= width || y >= height) continue;
          for (int k = 0; k < 3; ++k)
            image.pixels[static_cast<std::size_t>((y * width + x) * 3 + k)] = registers[colour][k];
        }
      }
    } else {
      ++i;
    }
  }
  return image;
}

// Without a cell size from the terminal a sixel picture still keeps its 4:3 shape: ImageMagick
// reads it as wide and high as usual cells make the area, and painted it shows the picture's
// colours where they were.
TEST(PictureRender, SixelKeepsItsShapeAndColoursWithoutACellSize) {
  const int width = 640, height = 480;
  RgbImage image{width, height,
                 std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height * 3)};
  const std::uint8_t quarters[4][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 0}};
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      for (int k = 0; k < 3; ++k)
        image.pixels[static_cast<std::size_t>((y * width + x) * 3 + k)] =
            quarters[(y >= height / 2) * 2 + (x >= width / 2)][k];
  const PictureSupport sixel{PictureProtocol::kSixel, 0, 0};
  const PictureArea area = FitPicture(80, 25, sixel.cell_width, sixel.cell_height, image);
  const std::string out = RenderPicture(image, sixel, area, 256);
  const std::size_t begin = out.find("\033P");
  const std::size_t end = out.find("\033\\", begin);
  ASSERT_NE(end, std::string::npos);
  const std::string data = out.substr(begin, end + 2 - begin);

  // 67 x 25 usual cells: 670 x 500 pixels, the height cut to whole sixel bands (498).
  const int w = 670, h = 498;
  if (std::system("command -v identify >/dev/null 2>&1") == 0) {
    lexi::testing::TempDir dir;
    std::ofstream(dir.Path() / "out.six", std::ios::binary) << data;
    ASSERT_EQ(std::system("identify -format '%w %h' sixel:out.six > size.txt 2>/dev/null"), 0);
    std::ifstream size(dir.Path() / "size.txt");
    int read_w = 0, read_h = 0;
    size >> read_w >> read_h;
    EXPECT_EQ(read_w, w);
    EXPECT_EQ(read_h, h);
    EXPECT_NEAR(static_cast<double>(read_w) / read_h, 4.0 / 3.0, 0.015);
  }
  const RgbImage painted = PaintSixel(data, w, h);
  for (int q = 0; q < 4; ++q) {
    const int x = (q % 2) * w / 2 + w / 4, y = (q / 2) * h / 2 + h / 4;
    for (int k = 0; k < 3; ++k) {
      EXPECT_NEAR(painted.pixels[static_cast<std::size_t>((y * w + x) * 3 + k)], quarters[q][k], 8)
          << "quarter " << q << " component " << k;
    }
  }
  // The whole area is painted: its last row and column are not left black.
  const std::size_t corner = static_cast<std::size_t>(((h - 1) * w + (w - 1)) * 3);
  EXPECT_EQ(painted.pixels[corner], 255);
}

TEST(PictureRender, KittyKeepsTheCursorAndIsRemovedAfterwards) {
  RgbImage image{4, 3, std::vector<std::uint8_t>(4 * 3 * 3, 128)};
  const PictureSupport kitty{PictureProtocol::kKitty, 10, 20};
  const std::string out = RenderPicture(image, kitty, PictureArea{4, 2}, 256);
  EXPECT_NE(out.find("\033_G"), std::string::npos);
  EXPECT_NE(out.find("C=1"), std::string::npos);
  EXPECT_EQ(PictureRemoval(kitty), "\033_Ga=d\033\\");
  EXPECT_EQ(PictureRemoval(PictureSupport{}), "");
}

TEST(PictureRender, SixelTurnsScrollingOffAroundThePicture) {
  RgbImage image{4, 3, std::vector<std::uint8_t>(4 * 3 * 3, 200)};
  const std::string out =
      RenderPicture(image, PictureSupport{PictureProtocol::kSixel, 10, 20}, PictureArea{4, 2}, 256);
  EXPECT_EQ(out.rfind("\033[?80h", 0), 0u);
  EXPECT_NE(out.find("\033P"), std::string::npos);  // the sixel data itself
  EXPECT_NE(out.find("\033[?80l"), std::string::npos);
}

}  // namespace
}  // namespace lexi
