/*
 * Tests how VgaDisplay models the adapter. A mode switch loads the palette and colour registers
 * and resets the rest. Planar writes combine the written byte with the graphics registers and the
 * latches. VisibleImage turns video memory into 8-bit RGB by passing each pixel value through the
 * palette and colour registers. Each test builds its own display, so no register state carries
 * over between tests.
 */
#include "pictures/vga_display.hpp"

#include <gtest/gtest.h>

namespace lexi::pictures {
namespace {

TEST(VgaDisplay, SixteenColourModesSetTheEgaPalette) {
  // Both 16-colour modes must load the same palette. A fresh display for each mode keeps the first
  // mode's registers from hiding a missing reset in the second.
  for (int mode : {video_mode::kEga640x350, video_mode::kVga640x480}) {
    VgaDisplay d;
    d.SetGraphicsMode(mode);
    const int expected[16] = {0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};
    for (int i = 0; i < 16; ++i) EXPECT_EQ(d.PaletteRegister(i), expected[i]) << i;
    EXPECT_EQ(d.ColourRegister(20), (Rgb6{42, 21, 0}));  // brown
    EXPECT_EQ(d.ColourRegister(7), (Rgb6{42, 42, 42}));
    EXPECT_EQ(d.ColourRegister(56), (Rgb6{21, 21, 21}));  // dark grey
    EXPECT_EQ(d.ColourRegister(57), (Rgb6{21, 21, 63}));
    EXPECT_EQ(d.ColourRegister(63), (Rgb6{63, 63, 63}));
  }
}

TEST(VgaDisplay, Mode13hSetsTheDefault256ColourPalette) {
  VgaDisplay d;
  d.SetGraphicsMode(video_mode::kVga320x200);
  struct Case {
    int index;
    Rgb6 colour;
  };
  for (const Case& c :
       {Case{1, {0, 0, 42}}, Case{6, {42, 21, 0}}, Case{15, {63, 63, 63}}, Case{16, {0, 0, 0}},
        Case{23, {24, 24, 24}}, Case{31, {63, 63, 63}}, Case{32, {0, 0, 63}}, Case{36, {63, 0, 63}},
        Case{40, {63, 0, 0}}, Case{43, {63, 47, 0}}, Case{48, {0, 63, 0}}, Case{55, {0, 16, 63}},
        Case{56, {31, 31, 63}}, Case{81, {49, 45, 63}}, Case{104, {0, 0, 28}},
        Case{136, {28, 14, 14}}, Case{176, {0, 0, 16}}, Case{247, {11, 12, 16}},
        Case{248, {0, 0, 0}}}) {
    EXPECT_EQ(d.ColourRegister(c.index), c.colour) << c.index;
  }
}

// Write mode 0: the map mask picks the planes, the bit mask the bits; the other bits come from the
// latches, which the last read loaded.
TEST(VgaDisplay, PlanarWritesGoThroughMapMaskBitMaskAndLatches) {
  // Each case sets the registers, optionally reads to load the latches, writes 0xA5 at offset 100,
  // and checks two planes.
  struct Case {
    std::uint8_t map_mask, bit_mask, enable_set_reset, set_reset, function;
    bool read_first;
    std::uint8_t plane0, plane1;  // expected, starting from 0x0F in every plane
  };
  // Traced cases: with bit mask 0xF0 after a read, the latches hold 0x0F, so 0xA5 keeps its high
  // nibble and takes the latch nibble, giving 0xAF. With no read the latches are 0, giving 0xA0.
  // With map mask 0x01, plane 1 keeps 0x0F. With set/reset enabled for plane 1, that plane takes
  // 0xFF in place of the data. With XOR, the result is 0xA5 ^ 0x0F = 0xAA.
  for (const Case& c :
       {Case{0x0F, 0xFF, 0, 0, 0, false, 0xA5, 0xA5}, Case{0x01, 0xFF, 0, 0, 0, false, 0xA5, 0x0F},
        Case{0x0F, 0xF0, 0, 0, 0, true, 0xAF, 0xAF},
        Case{0x0F, 0xF0, 0, 0, 0, false, 0xA0, 0xA0},  // latches still 0
        Case{0x0F, 0xFF, 0x02, 0x02, 0, false, 0xA5, 0xFF},
        Case{0x0F, 0xFF, 0, 0, 3, true, 0xAA, 0xAA}}) {  // XOR
    VgaDisplay d;
    d.SetGraphicsMode(video_mode::kVga640x480);
    // Written with the registers as the mode switch left them, this puts 0x0F into every plane.
    d.WritePlanar(100, 0x0F);
    GraphicsRegisters& r = d.Registers();
    r.map_mask = c.map_mask;
    r.bit_mask = c.bit_mask;
    r.enable_set_reset = c.enable_set_reset;
    r.set_reset = c.set_reset;
    // The logical function sits above the rotate count, so it is shifted left by 3.
    r.data_rotate = static_cast<std::uint8_t>(c.function << 3);
    if (c.read_first) d.ReadPlanar(100);
    d.WritePlanar(100, 0xA5);
    EXPECT_EQ(d.PlaneByte(0, 100), c.plane0);
    EXPECT_EQ(d.PlaneByte(1, 100), c.plane1);
  }
}

TEST(VgaDisplay, VisibleImageShowsPixelsThroughPaletteAndColourRegisters) {
  VgaDisplay d;
  d.SetGraphicsMode(video_mode::kEga640x350);
  // Planes 0 and 2 are enabled, so a set bit gives the pixel value 1 + 4 = 5. Offset 80 * 349 + 79
  // is the last byte of the last row, and bit 0x01 is its rightmost pixel.
  d.Registers().map_mask = 0x05;  // value 5
  d.WritePlanar(80 * 349 + 79, 0x01);
  d.SetPaletteRegister(5, 9);
  // The 6-bit components scale to 8 bits: 63 becomes 255 and 32 becomes 130.
  d.SetColourRegister(9, 63, 0, 32);
  const RgbImage image = d.VisibleImage();
  ASSERT_EQ(image.width, 640);
  ASSERT_EQ(image.height, 350);
  const std::size_t last = (640 * 350 - 1) * 3;
  EXPECT_EQ(image.pixels[last], 255);
  EXPECT_EQ(image.pixels[last + 1], 0);
  EXPECT_EQ(image.pixels[last + 2], 130);
  EXPECT_EQ(image.pixels[last - 3], 0);  // its left neighbour: value 0, black

  d.SetGraphicsMode(video_mode::kVga320x200);
  // In the linear mode there is one byte per pixel, so this is row 199, column 1.
  d.WriteLinear(320 * 199 + 1, 40);
  const RgbImage small = d.VisibleImage();
  ASSERT_EQ(small.width, 320);
  ASSERT_EQ(small.height, 200);
  EXPECT_EQ(small.pixels[(320 * 199 + 1) * 3], 255);  // colour 40: red
  EXPECT_EQ(small.pixels[(320 * 199 + 1) * 3 + 1], 0);

  // Text mode has no graphics image, so the width is 0.
  d.RestoreTextMode();
  EXPECT_EQ(d.VisibleImage().width, 0);
}

TEST(VgaDisplay, ModeSwitchClearsMemoryAndResetsRegisters) {
  VgaDisplay d;
  d.SetGraphicsMode(video_mode::kVga640x480);
  d.WritePlanar(5, 0xFF);
  d.WriteLinear(5, 0xFF);
  d.Registers().bit_mask = 0x01;
  d.SetPaletteRegister(3, 40);
  // Switching to the same mode again must still clear memory and reset every register.
  d.SetGraphicsMode(video_mode::kVga640x480);
  EXPECT_EQ(d.PlaneByte(2, 5), 0);
  EXPECT_EQ(d.LinearByte(5), 0);
  EXPECT_EQ(d.Registers(), GraphicsRegisters{});
  EXPECT_EQ(d.PaletteRegister(3), 3);
}

}  // namespace
}  // namespace lexi::pictures
