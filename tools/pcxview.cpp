// pcxview --dump OUT.ppm FILE: decodes a PCX picture through the picture library into the emulated
// display, in the mode and with the palette the programs would use, and writes the visible screen
// as a binary PPM; a true-colour picture is written at its own size, as the programs show it. Exit
// status 1 when the picture cannot be opened, 2 on a usage or write error.
#include <cstdio>
#include <fstream>
#include <string>

#include "pictures/pcx_header.hpp"
#include "pictures/pcx_library.hpp"
#include "pictures/vga_display.hpp"

namespace {

using namespace lexi::pictures;

bool WritePpm(const std::string& path, const lexi::RgbImage& image) {
  std::ofstream out(path, std::ios::binary);
  out << "P6\n" << image.width << ' ' << image.height << "\n255\n";
  out.write(reinterpret_cast<const char*>(image.pixels.data()),
            static_cast<std::streamsize>(image.pixels.size()));
  return static_cast<bool>(out);
}

int Usage() {
  std::fprintf(stderr, "usage: pcxview --dump OUT.ppm FILE\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4 || std::string(argv[1]) != "--dump") return Usage();
  const std::string out_path = argv[2];
  const std::string picture = argv[3];

  VgaDisplay display;
  PcxLibrary library(display);
  std::string buffer(kPcxHeaderBufferSize, ' ');
  if (library.PcxOpen(picture, buffer) != kPcxTrue) {
    if (library.Unshowable()) {
      std::fprintf(stderr, "pcxview: Cannot show this kind of picture: %s\n", picture.c_str());
    } else {
      std::fprintf(stderr, "pcxview: %s: cannot open as a PCX picture\n", picture.c_str());
    }
    return 1;
  }
  if (!WritePpm(out_path, DecodeOpenPicture(library, buffer))) {
    std::fprintf(stderr, "pcxview: %s: cannot write\n", out_path.c_str());
    return 2;
  }
  return 0;
}
