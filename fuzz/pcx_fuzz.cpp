// PCX files from anywhere: opening and decoding them into the emulated display must neither crash
// nor touch memory outside its buffers, whatever the header says, and must always end with the
// file closed.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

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

// The input as a file, removed again when the fuzzer ends.
struct PictureFile {
  PictureFile() {
    std::random_device random;
    path =
        (std::filesystem::temp_directory_path() / ("pcxfuzz" + std::to_string(random()) + ".pcx"))
            .string();
  }
  ~PictureFile() {
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
  }
  std::string path;
};

const std::string& PicturePath() {
  static const PictureFile file;
  return file.path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  {
    std::ofstream out(PicturePath(), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  static VgaDisplay display;
  PcxLibrary library(display);
  std::string buffer(kPcxHeaderBufferSize, ' ');
  if (library.PcxOpen(PicturePath(), buffer) != kPcxTrue) {
    Check(!library.IsOpen(), "a refused picture stays open");
    Check(buffer == std::string(kPcxHeaderBufferSize, ' '), "a refused picture changed the buffer");
    return 0;
  }
  Check(buffer.size() == kPcxHeaderBufferSize, "the buffer changed its size");
  DrawOpenPicture(library, buffer,
                  size % 2 ? PaletteVersionTest::kNone : PaletteVersionTest::kVersion2Or5);
  Check(!library.IsOpen(), "the decoder left the file open");
  const lexi::RgbImage image = display.VisibleImage();
  Check(image.pixels.size() == static_cast<std::size_t>(image.width) * image.height * 3,
        "the screen image has the wrong size");
  return 0;
}
