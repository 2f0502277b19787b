// The terminal's share of showing a picture: the emulated screen's RGB pixels turned into the bytes
// sent to the terminal (Unicode block symbols filling 80 x 25 cells, sixels, the kitty graphics
// protocol), and the whole way from the reader's picture link to those bytes in symbol mode. Only
// the write to the terminal itself is left out.
#include <benchmark/benchmark.h>

#include "pictures/picture_viewing.hpp"
#include "platform/terminal_picture.hpp"
#include "platform/virtual_platform.hpp"
#include "support/pcx_writer.hpp"
#include "support/temp_dir.hpp"

namespace {

using lexi::PictureArea;
using lexi::PictureProtocol;
using lexi::PictureSupport;

// Diagonal colour bands with a fine check across them: runs for the encoder and detail for the
// symbol matcher.
lexi::testing::PixelImage BandedImage(int width, int height, int colours) {
  lexi::testing::PixelImage image{width, height, {}};
  image.pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const int band = (x + y) / 24;
      const int check = ((x / 4) + (y / 4)) % 2;
      image.pixels[static_cast<std::size_t>(y * width + x)] =
          static_cast<std::uint8_t>((band + check * 3) % colours);
    }
  }
  return image;
}

struct Pictures {
  Pictures() {
    std::array<lexi::testing::RgbTriple, 16> map{};
    for (int i = 0; i < 16; ++i) {
      map[static_cast<std::size_t>(i)] = {static_cast<std::uint8_t>((i & 1) * 170 + (i & 8) * 10),
                                          static_cast<std::uint8_t>((i & 2) * 85 + (i & 8) * 10),
                                          static_cast<std::uint8_t>((i & 4) * 42 + (i & 8) * 10)};
    }
    std::vector<lexi::testing::RgbTriple> palette;
    for (int i = 0; i < 256; ++i) {
      palette.push_back({static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(255 - i),
                         static_cast<std::uint8_t>((i * 3) & 255)});
    }
    dir.Write("VGA16.PCX", lexi::testing::PlanarPcx(BandedImage(640, 480, 16), map));
    dir.Write("VGA256.PCX", lexi::testing::Pcx256(BandedImage(320, 200, 256), palette));
  }
  lexi::testing::TempDir dir;
};

Pictures& Files() {
  static Pictures files;
  return files;
}

// What the display receives when the reader follows a link to the picture.
lexi::RgbImage ShownImage(const char* name) {
  lexi::VirtualPlatform platform;
  lexi::Console console(platform, lexi::kReaderStyle);
  platform.Type(" ");
  lexi::pictures::ShowLinkedPicture(console, name);
  return platform.Pictures().empty() ? lexi::RgbImage{} : platform.Pictures().back();
}

// An 80 x 25 terminal with 10 x 20 pixel cells, the size the terminal query usually reports.
constexpr int kCols = 80;
constexpr int kRows = 25;
constexpr int kCellWidth = 10;
constexpr int kCellHeight = 20;

void Render(benchmark::State& state, const char* name, PictureProtocol protocol) {
  Files();
  const lexi::RgbImage image = ShownImage(name);
  if (image.width == 0) {
    state.SkipWithError("the picture was not shown");
    return;
  }
  const PictureSupport support{protocol, kCellWidth, kCellHeight};
  const PictureArea area = lexi::FitPicture(kCols, kRows, kCellWidth, kCellHeight);
  std::size_t bytes = 0;
  for (auto _ : state) {
    const std::string out = lexi::RenderPicture(image, support, area, 256);
    bytes = out.size();
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["terminal_bytes"] = static_cast<double>(bytes);
}

void BM_RenderSymbols640x480(benchmark::State& state) {
  Render(state, "VGA16.PCX", PictureProtocol::kSymbols);
}
void BM_RenderSixel640x480(benchmark::State& state) {
  Render(state, "VGA16.PCX", PictureProtocol::kSixel);
}
void BM_RenderKitty640x480(benchmark::State& state) {
  Render(state, "VGA16.PCX", PictureProtocol::kKitty);
}

// From the picture link to the bytes for the terminal: open, decode, screen to RGB, symbols.
void LinkToSymbols(benchmark::State& state, const char* name) {
  Files();
  const PictureSupport support{PictureProtocol::kSymbols, kCellWidth, kCellHeight};
  const PictureArea area = lexi::FitPicture(kCols, kRows, kCellWidth, kCellHeight);
  for (auto _ : state) {
    const lexi::RgbImage image = ShownImage(name);
    if (image.width == 0) {
      state.SkipWithError("the picture was not shown");
      return;
    }
    const std::string out = lexi::RenderPicture(image, support, area, 256);
    benchmark::DoNotOptimize(out.data());
  }
}

void BM_LinkToSymbols640x480x16(benchmark::State& state) {
  LinkToSymbols(state, "VGA16.PCX");
}
void BM_LinkToSymbols320x200x256(benchmark::State& state) {
  LinkToSymbols(state, "VGA256.PCX");
}

BENCHMARK(BM_RenderSymbols640x480)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RenderSixel640x480)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RenderKitty640x480)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LinkToSymbols640x480x16)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LinkToSymbols320x200x256)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
