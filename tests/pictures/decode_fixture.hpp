// Decoding test pictures from files in a fresh directory into an emulated display.
#pragma once

#include <string>

#include "pictures/pcx_header.hpp"
#include "pictures/pcx_library.hpp"
#include "pictures/vga_display.hpp"
#include "support/pcx_writer.hpp"
#include "support/temp_dir.hpp"

namespace lexi::pictures {

struct DecodeFixture {
  DecodeFixture() : library(display) {}

  // Writes the bytes as the file and opens it; the result of PcxOpen.
  int Open(const std::string& bytes, const std::string& name = "PIC.PCX") {
    dir.Write(name, bytes);
    buffer.assign(kPcxHeaderBufferSize, ' ');
    return library.PcxOpen(name, buffer);
  }
  // Opens the bytes and decodes them in the mode (the display is cleared by the mode switch unless
  // keep_screen is set).
  int Decode(const std::string& bytes, int mode, bool keep_screen = false) {
    const int opened = Open(bytes);
    if (opened != kPcxTrue) return opened;
    if (!keep_screen) display.SetGraphicsMode(mode);
    if (mode == video_mode::kVga320x200) {
      library.PcxDraw256(0);
    } else {
      library.PcxDrawPlanar(0);
    }
    return opened;
  }
  // Every pixel of every plane set: colour 15 in the 16-colour modes.
  void FillPlanes(int mode) {
    display.SetGraphicsMode(mode);
    for (std::uint32_t offset = 0; offset < VgaDisplay::kMemorySize; ++offset) {
      display.WritePlanar(offset, 0xFF);
    }
  }
  // The linear memory from the offset on, as bytes.
  std::string Linear(std::uint32_t offset, std::size_t size) const {
    std::string out;
    for (std::size_t i = 0; i < size; ++i) {
      out += static_cast<char>(display.LinearByte(offset + static_cast<std::uint32_t>(i)));
    }
    return out;
  }

  lexi::testing::TempDir dir;
  VgaDisplay display;
  PcxLibrary library;
  std::string buffer;
};

}  // namespace lexi::pictures
