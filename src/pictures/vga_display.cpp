/*
 * Emulates the display memory the PCX decoders draw into: four bit planes for the 640 x 350 and
 * 640 x 480 16-colour modes, and a linear byte array for the 320 x 200 256-colour mode, with
 * palette and colour registers. SetGraphicsMode clears memory and loads the mode's default
 * colours. WritePlanar applies rotate, set/reset, a logical function and the bit mask against
 * latches that only ReadPlanar loads. VisibleImage turns the visible screen into 8-bit RGB through
 * the registers.
 */
#include "pictures/vga_display.hpp"

#include <algorithm>

namespace lexi::pictures {

namespace {

// The EGA's 64 colours as the colour registers hold them in the 16-colour modes: the value's bits
// are secondary red, green, blue, then red, green, blue, from bit 5 down; a primary bit gives 42,
// a secondary bit 21.
Rgb6 EgaColour(int value) {
  // Each component is 42 for its primary bit plus 21 for its secondary bit, so 0, 21, 42 or 63;
  // value 20 (bits 4 and 2) gives red 42, green 21, blue 0.
  auto level = [value](int primary_bit, int secondary_bit) {
    return static_cast<std::uint8_t>(((value >> primary_bit) & 1) * 42 +
                                     ((value >> secondary_bit) & 1) * 21);
  };
  return Rgb6{level(2, 5), level(1, 4), level(0, 3)};
}

// The 16-colour modes map pixel values 0 to 15 onto these EGA colours.
constexpr std::array<std::uint8_t, 16> kEgaPalette = {0,  1,  2,  3,  4,  5,  20, 7,
                                                      56, 57, 58, 59, 60, 61, 62, 63};

// One of the nine 24-colour rings of the 256-colour mode's default palette: the hues from blue over
// magenta, red, yellow, green and cyan back towards blue, with each component moving through the
// five steps from low to high.
void FillHueRing(std::array<Rgb6, 256>& colours, int first, const std::array<std::uint8_t, 5>& s) {
  const std::uint8_t lo = s[0], hi = s[4];
  for (int k = 0; k < 24; ++k) {
    // In each four-step segment one component moves while the other two sit at the ring's low and
    // high: up climbs s[0] to s[3], down falls s[4] to s[1]. For s = {0,16,31,47,63}, k = 0 to 4
    // keeps blue at 63 while red goes 0, 16, 31, 47, then 63 as segment 1 begins.
    const std::uint8_t up = s[static_cast<std::size_t>(k % 4)];
    const std::uint8_t down = s[static_cast<std::size_t>(4 - k % 4)];
    static constexpr int kSegments = 6;
    Rgb6 c;
    switch (k / 4 % kSegments) {
      case 0:
        c = {up, lo, hi};
        break;
      case 1:
        c = {hi, lo, down};
        break;
      case 2:
        c = {hi, up, lo};
        break;
      case 3:
        c = {down, hi, lo};
        break;
      case 4:
        c = {lo, hi, up};
        break;
      default:
        c = {lo, down, hi};
        break;
    }
    colours[static_cast<std::size_t>(first + k)] = c;
  }
}

// The colour registers as the 256-colour mode sets them: the 16 text colours, 16 greys, nine hue
// rings (three saturations at three intensities) and eight blacks.
std::array<Rgb6, 256> Vga256Palette() {
  std::array<Rgb6, 256> colours{};
  for (int i = 0; i < 16; ++i) colours[static_cast<std::size_t>(i)] = EgaColour(kEgaPalette[i]);
  static constexpr std::array<std::uint8_t, 16> kGreys = {0,  5,  8,  11, 14, 17, 20, 24,
                                                          28, 32, 36, 40, 45, 50, 56, 63};
  for (int i = 0; i < 16; ++i) {
    const std::uint8_t g = kGreys[static_cast<std::size_t>(i)];
    colours[static_cast<std::size_t>(16 + i)] = Rgb6{g, g, g};
  }
  static constexpr std::array<std::array<std::uint8_t, 5>, 9> kRings = {{{0, 16, 31, 47, 63},
                                                                         {31, 39, 47, 55, 63},
                                                                         {45, 49, 54, 58, 63},
                                                                         {0, 7, 14, 21, 28},
                                                                         {14, 17, 21, 24, 28},
                                                                         {20, 22, 24, 26, 28},
                                                                         {0, 4, 8, 12, 16},
                                                                         {8, 10, 12, 14, 16},
                                                                         {11, 12, 13, 15, 16}}};
  for (std::size_t r = 0; r < kRings.size(); ++r) {
    // Rings start at 32 and take 24 entries each: 32 + 9 * 24 = 248, so 248 to 255 keep their zero
    // value.
    FillHueRing(colours, 32 + static_cast<int>(r) * 24, kRings[r]);
  }
  return colours;  // 248 to 255 stay black
}

std::uint8_t RotateRight(std::uint8_t value, int count) {
  // Only the low three bits of the count matter; 0x81 rotated by 1 gives 0xC0.
  count &= 7;
  if (count == 0) return value;
  return static_cast<std::uint8_t>((value >> count) | (value << (8 - count)));
}

std::uint8_t ApplyFunction(std::uint8_t data, std::uint8_t latch, int function) {
  // Function 1 ANDs, 2 ORs, 3 XORs the data with the latch; 0 replaces.
  switch (function) {
    case 1:
      return static_cast<std::uint8_t>(data & latch);
    case 2:
      return static_cast<std::uint8_t>(data | latch);
    case 3:
      return static_cast<std::uint8_t>(data ^ latch);
    default:
      return data;
  }
}

}  // namespace

VgaDisplay::VgaDisplay() : planes_(4 * kMemorySize), linear_(kMemorySize) {}

void VgaDisplay::SetGraphicsMode(int mode) {
  if (mode != video_mode::kEga640x350 && mode != video_mode::kVga640x480 &&
      mode != video_mode::kVga320x200) {
    // Any other mode number falls back to text mode, leaving memory as it was.
    RestoreTextMode();
    return;
  }
  // mode_ is set before LoadDefaultPalette, which picks the colours by it; memory, registers and
  // latches start cleared for each picture.
  mode_ = mode;
  std::fill(planes_.begin(), planes_.end(), std::uint8_t{0});
  std::fill(linear_.begin(), linear_.end(), std::uint8_t{0});
  registers_ = GraphicsRegisters{};
  latches_ = {};
  LoadDefaultPalette();
}

void VgaDisplay::RestoreTextMode() {
  // Memory and colours are kept; Width and Height become 0, so VisibleImage then gives a 0 x 0
  // image.
  mode_ = video_mode::kText;
  registers_ = GraphicsRegisters{};
}

int VgaDisplay::Width() const {
  if (IsPlanar()) return 640;
  return mode_ == video_mode::kVga320x200 ? 320 : 0;
}

int VgaDisplay::Height() const {
  switch (mode_) {
    case video_mode::kEga640x350:
      return 350;
    case video_mode::kVga640x480:
      return 480;
    case video_mode::kVga320x200:
      return 200;
    default:
      return 0;
  }
}

void VgaDisplay::LoadDefaultPalette() {
  if (mode_ == video_mode::kVga320x200) {
    colours_ = Vga256Palette();
    // The palette registers are set to identity, though ColourOfValue does not read them in this
    // mode.
    for (int i = 0; i < 16; ++i)
      palette_[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i);
    return;
  }
  palette_ = kEgaPalette;
  // Colour registers 64 to 255 are zeroed. With kEgaPalette, pixel value 6 picks palette value 20:
  // red 42, green 21, blue 0.
  colours_ = {};
  for (int i = 0; i < 64; ++i) colours_[static_cast<std::size_t>(i)] = EgaColour(i);
}

std::uint8_t VgaDisplay::ReadPlanar(std::uint32_t offset) {
  // Out-of-range reads give 0xFF and leave the latches unchanged.
  if (offset >= kMemorySize) return 0xFF;
  // Every read loads all four latches, which the next WritePlanar combines with its data and uses
  // for the bits the bit mask keeps.
  for (std::size_t p = 0; p < 4; ++p) latches_[p] = planes_[p * kMemorySize + offset];
  return latches_[registers_.read_map & 3u];
}

void VgaDisplay::WritePlanar(std::uint32_t offset, std::uint8_t value) {
  if (offset >= kMemorySize) return;
  // Bits 0 to 2 of data_rotate are the rotate count and bits 3 and 4 the function, so 0x10 ORs the
  // data with the latch.
  const std::uint8_t data = RotateRight(value, registers_.data_rotate & 7);
  const int function = (registers_.data_rotate >> 3) & 3;
  const std::uint8_t mask = registers_.bit_mask;
  for (std::size_t p = 0; p < 4; ++p) {
    if (((registers_.map_mask >> p) & 1u) == 0) continue;
    std::uint8_t source = data;
    if ((registers_.enable_set_reset >> p) & 1u) {
      // A plane with set/reset enabled takes all ones or all zeros from its set_reset bit in place
      // of the data.
      source = ((registers_.set_reset >> p) & 1u) ? 0xFF : 0x00;
    }
    const std::uint8_t latch = latches_[p];
    const std::uint8_t result = ApplyFunction(source, latch, function);
    // Bits set in the bit mask take the function's result, the others the latch; the latch is zero
    // after a mode set or whatever the last ReadPlanar loaded.
    planes_[p * kMemorySize + offset] =
        static_cast<std::uint8_t>((result & mask) | (latch & static_cast<std::uint8_t>(~mask)));
  }
}

std::uint8_t VgaDisplay::PlaneByte(int plane, std::uint32_t offset) const {
  if (plane < 0 || plane > 3 || offset >= kMemorySize) return 0;
  return planes_[static_cast<std::size_t>(plane) * kMemorySize + offset];
}

void VgaDisplay::SetPaletteRegister(int index, int value) {
  if (index < 0 || index > 15) return;
  // Masked to 6 bits, so a palette register always picks one of the first 64 colour registers.
  palette_[static_cast<std::size_t>(index)] = static_cast<std::uint8_t>(value & 63);
}

void VgaDisplay::SetColourRegister(int index, int red, int green, int blue) {
  if (index < 0 || index > 255) return;
  // Components are kept to 6 bits; indices outside 0 to 255 are ignored.
  colours_[static_cast<std::size_t>(index)] =
      Rgb6{static_cast<std::uint8_t>(red & 63), static_cast<std::uint8_t>(green & 63),
           static_cast<std::uint8_t>(blue & 63)};
}

int VgaDisplay::PixelValue(int x, int y) const {
  // Pixels outside the visible screen, and every pixel in text mode, read as 0.
  if (x < 0 || y < 0 || x >= Width() || y >= Height()) return 0;
  if (!IsPlanar()) return LinearByte(static_cast<std::uint32_t>(y * kLinearRowBytes + x));
  const auto offset = static_cast<std::uint32_t>(y * kPlanarRowBytes + x / 8);
  // The leftmost of each eight pixels is the top bit: x = 10 reads the row's second byte at bit 5;
  // plane p supplies bit p of the value.
  const int bit = 7 - x % 8;
  int value = 0;
  for (int p = 0; p < 4; ++p) value |= ((PlaneByte(p, offset) >> bit) & 1) << p;
  return value;
}

// In the 16-colour modes a pixel value picks a palette register, whose value picks the colour
// register; in the 256-colour mode the pixel value is the colour register.
Rgb6 VgaDisplay::ColourOfValue(int value) const {
  if (IsPlanar()) return colours_[palette_[static_cast<std::size_t>(value & 15)]];
  return colours_[static_cast<std::size_t>(value & 255)];
}

Rgb6 VgaDisplay::PixelColour(int x, int y) const {
  return ColourOfValue(PixelValue(x, y));
}

RgbImage VgaDisplay::VisibleImage() const {
  RgbImage image;
  image.width = Width();
  image.height = Height();
  image.pixels.resize(static_cast<std::size_t>(image.width) * image.height * 3);
  if (image.width == 0) return image;
  // One RGB entry per possible pixel value, built once per image with each 6-bit component scaled
  // by Scale6To8.
  const int values = IsPlanar() ? 16 : 256;
  std::array<std::array<std::uint8_t, 3>, 256> rgb{};
  for (int v = 0; v < values; ++v) {
    const Rgb6 c = ColourOfValue(v);
    rgb[static_cast<std::size_t>(v)] = {Scale6To8(c.red), Scale6To8(c.green), Scale6To8(c.blue)};
  }
  std::uint8_t* out = image.pixels.data();
  auto put = [&out, &rgb](unsigned value) {
    const auto& c = rgb[value];
    *out++ = c[0];
    *out++ = c[1];
    *out++ = c[2];
  };
  if (!IsPlanar()) {
    // The 256-colour screen is read from the start of linear_ in order, width times height bytes.
    for (int i = 0; i < image.width * image.height; ++i) put(linear_[static_cast<std::size_t>(i)]);
    return image;
  }
  // Eight pixels at a time: the four plane bytes of one address give one bit of each pixel.
  const int bytes = image.height * kPlanarRowBytes;
  // Each offset yields eight pixels from left to right, top bit first.
  for (int offset = 0; offset < bytes; ++offset) {
    const auto o = static_cast<std::size_t>(offset);
    const unsigned p0 = planes_[o], p1 = planes_[kMemorySize + o];
    const unsigned p2 = planes_[2 * kMemorySize + o], p3 = planes_[3 * kMemorySize + o];
    for (int bit = 7; bit >= 0; --bit) {
      put(((p0 >> bit) & 1u) | (((p1 >> bit) & 1u) << 1) | (((p2 >> bit) & 1u) << 2) |
          (((p3 >> bit) & 1u) << 3));
    }
  }
  return image;
}

}  // namespace lexi::pictures
