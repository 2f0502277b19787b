// The two decoders. Both take the image data one code at a time (a data byte or a run) and lay the
// bytes out row after row from the top-left corner of the page; a run may go on across the end of
// a plane line or a row, and the end of the picture is only noticed after a run's last byte.
//
// Bytes that fall outside the screen's row (a picture wider than the mode) or outside display
// memory are dropped, so an oversized picture is clipped. Image data that ends early leaves the
// missing rows as the mode switch cleared them.
#include <algorithm>
#include <cstdint>

#include "pictures/pcx_library.hpp"

namespace lexi::pictures {

namespace {
// Bit masks of the leftmost 1 to 7 pixels of a byte.
std::uint8_t LeftPixelsMask(int pixels) {
  return static_cast<std::uint8_t>(0xFF00 >> pixels);
}
}  // namespace

void PcxLibrary::PcxDrawPlanar(int page) {
  if (!file_.IsOpen()) return;
  // A 256-colour header may carry any plane count; planar decoding knows one to four planes.
  if (header_.nplanes < 1 || header_.nplanes > 4) {
    file_.Close();
    return;
  }
  GraphicsRegisters& regs = display_.Registers();
  regs.map_mask = 0x0F;
  regs.enable_set_reset = 0;
  regs.colour_compare = 0;
  regs.data_rotate = 0;  // replace
  regs.graphics_mode = 0;
  regs.bit_mask = 0xFF;
  regs.colour_dont_care = 0x0F;
  FirstRead();

  const int width = header_.xmax - header_.xmin + 1;
  const int bytes_per_line = header_.bytes_per_line;
  const int last_plane = 1 << header_.nplanes;
  int PixelsLeft = width;
  std::uint32_t row_start = static_cast<std::uint32_t>(page) * VgaDisplay::kPageSize;
  int byte_count = 0;
  int plane_bit = 1;
  int RowCounter = header_.ymin;
  regs.map_mask = 1;

  int count = 0;
  std::uint8_t value = 0;
  while (NextCode(count, value)) {
    for (; count > 0; --count) {
      if (PixelsLeft > 0 && byte_count < VgaDisplay::kPlanarRowBytes) {
        WritePlanarByte(row_start + static_cast<std::uint32_t>(byte_count), value, PixelsLeft);
      }
      PixelsLeft -= 8;
      if (++byte_count < bytes_per_line) continue;
      // A plane line is complete.
      PixelsLeft = width;
      byte_count = 0;
      plane_bit <<= 1;
      regs.map_mask = static_cast<std::uint8_t>(plane_bit);
      if (plane_bit != last_plane) continue;
      // All planes of the row are done.
      plane_bit = 1;
      regs.map_mask = 1;
      row_start += VgaDisplay::kPlanarRowBytes;
      ++RowCounter;
    }
    if (RowCounter > header_.ymax || row_start >= VgaDisplay::kMemorySize) break;
  }
  FinishPlanar();
}

// A byte of a plane line with PixelsLeft pixels of the picture still to go: fewer than 8 are
// written through the bit mask, the other bits keeping what the latches read from the screen.
void PcxLibrary::WritePlanarByte(std::uint32_t position, std::uint8_t value, int PixelsLeft) {
  if (PixelsLeft >= 8) {
    display_.WritePlanar(position, value);
    return;
  }
  GraphicsRegisters& regs = display_.Registers();
  regs.bit_mask = LeftPixelsMask(PixelsLeft);
  display_.ReadPlanar(position);
  display_.WritePlanar(position, value);
  regs.bit_mask = 0xFF;
}

void PcxLibrary::FinishPlanar() {
  file_.Close();
  GraphicsRegisters& regs = display_.Registers();
  regs.map_mask = 0x0F;
  regs.enable_set_reset = 0;
  regs.data_rotate = 0;
  regs.bit_mask = 0xFF;
}

void PcxLibrary::PcxDraw256(int page) {
  if (!file_.IsOpen()) return;
  FirstRead();
  const int bytes_per_line = header_.bytes_per_line;
  std::uint32_t row_start = static_cast<std::uint32_t>(page) * VgaDisplay::kPageSize;
  int byte_count = 0;
  int RowCounter = header_.ymin;

  int count = 0;
  std::uint8_t value = 0;
  while (NextCode(count, value)) {
    for (; count > 0; --count) {
      // The padding at the end of a row is drawn too, as far as the screen row reaches.
      if (byte_count < VgaDisplay::kLinearRowBytes) {
        display_.WriteLinear(row_start + static_cast<std::uint32_t>(byte_count), value);
      }
      if (++byte_count < bytes_per_line) continue;
      row_start += VgaDisplay::kLinearRowBytes;
      ++RowCounter;
      byte_count = 0;
    }
    if (RowCounter > header_.ymax || row_start >= VgaDisplay::kMemorySize) break;
  }
  file_.Close();
}

// Each row holds a plane line of red, one of green and one of blue (and one of alpha, skipped),
// each BytesPerLine long.
RgbImage PcxLibrary::PcxDrawTrueColour() {
  RgbImage image;
  if (!file_.IsOpen()) return image;
  if (!IsTrueColour()) {
    file_.Close();
    return image;
  }
  FirstRead();
  const int width = std::min(header_.xmax - header_.xmin + 1, true_colour_max_side_);
  const int height = std::min(header_.ymax - header_.ymin + 1, true_colour_max_side_);
  image.width = width;
  image.height = height;
  image.fills_monitor = false;
  const auto row_size = static_cast<std::size_t>(width) * 3;
  image.pixels.assign(static_cast<std::size_t>(height) * row_size, 0);
  const int bytes_per_line = header_.bytes_per_line;
  int row = 0;
  int plane = 0;
  int byte_count = 0;

  int count = 0;
  std::uint8_t value = 0;
  while (row < height && NextCode(count, value)) {
    for (; count > 0 && row < height; --count) {
      if (plane < 3 && byte_count < width) {
        image.pixels[static_cast<std::size_t>(row) * row_size +
                     static_cast<std::size_t>(byte_count) * 3 + static_cast<std::size_t>(plane)] =
            value;
      }
      if (++byte_count < bytes_per_line) continue;
      byte_count = 0;
      if (++plane < header_.nplanes) continue;
      plane = 0;
      ++row;
    }
  }
  file_.Close();
  return image;
}

}  // namespace lexi::pictures
