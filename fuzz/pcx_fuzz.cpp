// PCX files from anywhere: opening and decoding them into the emulated display must neither crash
// nor touch memory outside its buffers, whatever the header says, and must always end with the
// file closed.
//
// Nothing is shown, so the whole screen is turned into RGB pixels only for one input in 32: the
// conversion reads fixed buffers whatever the picture, and done every time it would cost ten
// times the decoding. Every input has a few pixels looked up across the screen instead. True-colour
// pictures are decoded at most 512 pixels a side: the rows and planes wrap the same way.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "input_file.hpp"
#include "pictures/pcx_header.hpp"
#include "pictures/pcx_library.hpp"
#include "pictures/vga_display.hpp"

namespace {

using namespace lexi::pictures;

void Check(bool condition, const char* what) {
  if (!condition) {
    std::fprintf(stderr, "pcx: %s\n", what);
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const lexi::fuzzing::InputFile file("lexi-pcx-fuzz",
                                      std::string_view(reinterpret_cast<const char*>(data), size));
  static VgaDisplay display;
  PcxLibrary library(display);
  library.SetTrueColourMaxSide(512);
  std::string buffer(kPcxHeaderBufferSize, ' ');
  if (library.PcxOpen(file.Path(), buffer) != kPcxTrue) {
    Check(!library.IsOpen(), "a refused picture stays open");
    Check(buffer == std::string(kPcxHeaderBufferSize, ' '), "a refused picture changed the buffer");
    return 0;
  }
  Check(buffer.size() == kPcxHeaderBufferSize, "the buffer changed its size");
  lexi::RgbImage true_colour;
  const int kind = DrawOpenPicture(
      library, buffer, size % 2 ? PaletteVersionTest::kNone : PaletteVersionTest::kVersion2Or5,
      &true_colour);
  if (kind == picture_kind::kTrueColour) {
    Check(true_colour.width <= 512 && true_colour.height <= 512 &&
              true_colour.pixels.size() ==
                  static_cast<std::size_t>(true_colour.width) * true_colour.height * 3,
          "the true-colour image has the wrong size");
  }
  Check(!library.IsOpen(), "the decoder left the file open");
  const int width = display.Width();
  const int height = display.Height();
  for (int i = 0; i < 64 && width > 0; ++i) {
    const int value = display.PixelValue(i * (width - 1) / 63, i * (height - 1) / 63);
    Check(value >= 0 && value < (display.IsPlanar() ? 16 : 256), "a pixel value out of range");
  }
  if (size % 32 == 0) {
    const lexi::RgbImage image = display.VisibleImage();
    Check(image.width == width && image.height == height &&
              image.pixels.size() == static_cast<std::size_t>(width) * height * 3,
          "the screen image has the wrong size");
  }
  return 0;
}
