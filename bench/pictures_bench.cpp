// Picture decoding and the screen-to-RGB conversion: a 640 x 480 16-colour picture and a 320 x 200
// 256-colour picture, each opened, decoded from its file into the emulated display, and the whole
// reader path from the picture link to the image handed to the display.
#include <benchmark/benchmark.h>

#include "pictures/pcx_header.hpp"
#include "pictures/pcx_library.hpp"
#include "pictures/picture_viewing.hpp"
#include "pictures/vga_display.hpp"
#include "platform/virtual_platform.hpp"
#include "support/pcx_writer.hpp"
#include "support/temp_dir.hpp"

namespace {

using namespace lexi::pictures;
using lexi::testing::PatternImage;

// A picture with both runs and busy stretches: bands of colour crossed by a fine pattern.
lexi::testing::PixelImage BusyImage(int width, int height, int colours) {
  // Each pixel on an even tile of a 40 x 30 checkerboard is overwritten with the colour of its
  // 30-row band, giving long runs there; odd tiles keep the pattern. For example, (10, 65) is on
  // tile 0 + 2, which is even, so it takes colour 2; (45, 10) is on tile 1, which is odd, so it is
  // left alone.
  lexi::testing::PixelImage image = PatternImage(width, height, colours);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      if ((x / 40 + y / 30) % 2 == 0) {
        image.pixels[static_cast<std::size_t>(y * width + x)] =
            static_cast<std::uint8_t>((y / 30) % colours);
      }
    }
  }
  return image;
}

// Writes both pictures into a temporary directory when it is constructed.
struct PictureFiles {
  PictureFiles() {
    std::array<lexi::testing::RgbTriple, 16> map{};
    for (int i = 0; i < 16; ++i) {
      // i * 17 spreads the 16 entries over 0..255 (i = 15 gives 255), and green runs opposite to
      // red and blue.
      const auto v = static_cast<std::uint8_t>(i * 17);
      map[static_cast<std::size_t>(i)] = {v, static_cast<std::uint8_t>(255 - v), v};
    }
    std::vector<lexi::testing::RgbTriple> palette;
    for (int i = 0; i < 256; ++i) {
      const auto v = static_cast<std::uint8_t>(i);
      palette.push_back({v, static_cast<std::uint8_t>(v / 2), static_cast<std::uint8_t>(255 - v)});
    }
    dir.Write("VGA16.PCX", lexi::testing::PlanarPcx(BusyImage(640, 480, 16), map));
    dir.Write("VGA256.PCX", lexi::testing::Pcx256(BusyImage(320, 200, 256), palette));
  }
  lexi::testing::TempDir dir;
};

// The static local means the files are written once, on the first call, and kept for the whole
// run; each benchmark that reads them calls this first.
PictureFiles& Files() {
  static PictureFiles files;
  return files;
}

// The display, the library and the buffer are made once, outside the loop, so each iteration times
// only the opening and the drawing.
void Decode(benchmark::State& state, const char* name) {
  Files();
  VgaDisplay display;
  PcxLibrary library(display);
  std::string buffer(kPcxHeaderBufferSize, ' ');
  for (auto _ : state) {
    // After SkipWithError the benchmark must leave the loop, hence the return.
    if (library.PcxOpen(name, buffer) != kPcxTrue) {
      state.SkipWithError("cannot open the picture");
      return;
    }
    DrawOpenPicture(library, buffer);
    // Reading a byte of the display keeps the drawing from being optimized away.
    benchmark::DoNotOptimize(display.PlaneByte(0, 0));
  }
}

void BM_Decode640x480x16(benchmark::State& state) {
  Decode(state, "VGA16.PCX");
}
void BM_Decode320x200x256(benchmark::State& state) {
  Decode(state, "VGA256.PCX");
}

// Both memories are filled before timing, so whichever the mode shows has varied bytes; the
// products wrap modulo 256, e.g. i = 40 gives 24 planar and 8 linear.
void ScreenToRgb(benchmark::State& state, int mode) {
  VgaDisplay display;
  display.SetGraphicsMode(mode);
  for (std::uint32_t i = 0; i < VgaDisplay::kMemorySize; ++i) {
    display.WritePlanar(i, static_cast<std::uint8_t>(i * 7));
    display.WriteLinear(i, static_cast<std::uint8_t>(i * 13));
  }
  for (auto _ : state) {
    lexi::RgbImage image = display.VisibleImage();
    benchmark::DoNotOptimize(image.pixels.data());
  }
}

void BM_ScreenToRgb640x480(benchmark::State& state) {
  ScreenToRgb(state, video_mode::kVga640x480);
}
void BM_ScreenToRgb320x200(benchmark::State& state) {
  ScreenToRgb(state, video_mode::kVga320x200);
}

// From the reader's picture link to the picture handed to the display and dismissed by a key.
void ShowLinked(benchmark::State& state, const char* name) {
  // Each iteration builds a fresh platform and console, so their setup is timed too; the typed
  // space is the key that dismisses the picture.
  Files();
  for (auto _ : state) {
    lexi::VirtualPlatform platform;
    lexi::Console console(platform, lexi::kReaderStyle);
    platform.Type(" ");
    ShowLinkedPicture(console, name);
    // Exactly one image must reach the display, or the timing measured nothing.
    if (platform.Pictures().size() != 1) {
      state.SkipWithError("the picture was not shown");
      return;
    }
  }
}

void BM_ShowLinkedPicture640x480x16(benchmark::State& state) {
  ShowLinked(state, "VGA16.PCX");
}
void BM_ShowLinkedPicture320x200x256(benchmark::State& state) {
  ShowLinked(state, "VGA256.PCX");
}

BENCHMARK(BM_Decode640x480x16)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Decode320x200x256)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ScreenToRgb640x480)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ScreenToRgb320x200)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ShowLinkedPicture640x480x16)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ShowLinkedPicture320x200x256)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
