// The picture display as the picture library writes to it: an emulated VGA with four 64 KB bit
// planes behind the sequencer's map mask and the graphics controller's bit mask and read latches
// (the 16-colour modes), a linear 64 KB memory (the 320 x 200 mode), 16 palette registers and 256
// colour registers. The visible screen is turned into RGB pixels for the platform to show.
//
// Only write mode 0 is emulated (with enable set/reset, the logical function and the rotate
// count); it is the one mode the decoders program.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/platform.hpp"

namespace lexi::pictures {

// BIOS video mode numbers.
namespace video_mode {
inline constexpr int kText = 0x03;        // 80 x 25 colour text
inline constexpr int kEga640x350 = 0x10;  // 16 colours, planar
inline constexpr int kVga640x480 = 0x12;  // 16 colours, planar
inline constexpr int kVga320x200 = 0x13;  // 256 colours, one byte a pixel
}  // namespace video_mode

// A colour register: three components of 0 to 63.
struct Rgb6 {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
  bool operator==(const Rgb6&) const = default;
};

// The sequencer and graphics controller registers that planar writes go through.
struct GraphicsRegisters {
  std::uint8_t map_mask = 0x0F;          // sequencer 2: planes a write reaches
  std::uint8_t set_reset = 0x00;         // graphics 0
  std::uint8_t enable_set_reset = 0x00;  // graphics 1: planes that take set/reset instead of data
  std::uint8_t colour_compare = 0x00;    // graphics 2 (read mode 1 only; kept)
  std::uint8_t data_rotate = 0x00;       // graphics 3: bits 0-2 rotate count, 3-4 function
  std::uint8_t read_map = 0x00;          // graphics 4: plane a read returns
  std::uint8_t graphics_mode = 0x00;     // graphics 5: write mode in bits 0-1 (0 emulated)
  std::uint8_t colour_dont_care = 0x0F;  // graphics 7 (read mode 1 only; kept)
  std::uint8_t bit_mask = 0xFF;          // graphics 8: bits a write changes
  bool operator==(const GraphicsRegisters&) const = default;
};

class VgaDisplay {
 public:
  static constexpr std::uint32_t kMemorySize = 65536;  // per plane, and the linear memory
  static constexpr std::uint32_t kPageSize = 32768;
  static constexpr int kPlanarRowBytes = 80;
  static constexpr int kLinearRowBytes = 320;

  VgaDisplay();

  // Switches to a graphics mode (10h, 12h or 13h): display memory cleared to 0, the write
  // registers at their reset values and the mode's default palette loaded. Any other mode number
  // selects the text mode.
  void SetGraphicsMode(int mode);
  // Back to the 80 x 25 text mode; the graphics screen is no longer visible.
  void RestoreTextMode();
  int Mode() const { return mode_; }
  bool IsPlanar() const {
    return mode_ == video_mode::kEga640x350 || mode_ == video_mode::kVga640x480;
  }
  // The visible screen of the mode in pixels; 0 x 0 in text mode.
  int Width() const;
  int Height() const;

  GraphicsRegisters& Registers() { return registers_; }
  const GraphicsRegisters& Registers() const { return registers_; }

  // Planar memory as the CPU sees it. A read loads the four latches and returns the byte of the
  // read-map plane; a write goes through write mode 0. Offsets past the memory are ignored.
  std::uint8_t ReadPlanar(std::uint32_t offset);
  void WritePlanar(std::uint32_t offset, std::uint8_t value);
  std::uint8_t PlaneByte(int plane, std::uint32_t offset) const;

  // The 256-colour mode's memory, one byte a pixel.
  void WriteLinear(std::uint32_t offset, std::uint8_t value) {
    if (offset < kMemorySize) linear_[offset] = value;
  }
  std::uint8_t LinearByte(std::uint32_t offset) const {
    return offset < kMemorySize ? linear_[offset] : 0;
  }

  // Palette register index (0 to 15) takes the value (0 to 63); colour register index (0 to 255)
  // takes the three components (0 to 63 each). Indexes out of range are ignored, values are cut
  // to six bits as the hardware does.
  void SetPaletteRegister(int index, int value);
  void SetColourRegister(int index, int red, int green, int blue);
  int PaletteRegister(int index) const { return palette_.at(static_cast<std::size_t>(index)); }
  Rgb6 ColourRegister(int index) const { return colours_.at(static_cast<std::size_t>(index)); }

  // The pixel value at (x, y) of page 0 (the colour number before the palette), and its colour.
  int PixelValue(int x, int y) const;
  Rgb6 PixelColour(int x, int y) const;

  // The visible screen as 8-bit RGB pixels (each six-bit component scaled to 0..255).
  RgbImage VisibleImage() const;

 private:
  void LoadDefaultPalette();
  Rgb6 ColourOfValue(int value) const;

  int mode_ = video_mode::kText;
  GraphicsRegisters registers_;
  std::array<std::uint8_t, 4> latches_{};
  std::vector<std::uint8_t> planes_;  // four planes of kMemorySize bytes, one after the other
  std::vector<std::uint8_t> linear_;
  std::array<std::uint8_t, 16> palette_{};
  std::array<Rgb6, 256> colours_{};
};

// A six-bit colour component as an eight-bit one (0 -> 0, 63 -> 255).
constexpr std::uint8_t Scale6To8(std::uint8_t value) {
  return static_cast<std::uint8_t>((value << 2) | (value >> 4));
}

}  // namespace lexi::pictures
