/*
 * Checks the header helpers that read a PCX buffer. PcxKind classifies the buffer by bits per
 * pixel, plane count and number of rows, ModeOfKind maps a kind to a video mode, and PcxPalette
 * loads the display's palette and colour registers for a kind. Each palette test builds a buffer
 * with Buffer, sets the video mode on the VgaDisplay in PaletteFixture first, and then reads back
 * the registers that PcxPalette wrote.
 */
#include "pictures/pcx_header.hpp"

#include <gtest/gtest.h>

#include "support/pcx_writer.hpp"

namespace lexi::pictures {
namespace {

using lexi::testing::PcxFields;
using lexi::testing::PcxHeaderBytes;

// A header buffer as PcxOpen leaves it.
std::string Buffer(const PcxFields& fields, const std::string& palette256 = std::string(768, ' ')) {
  // The first 68 header bytes are kept, followed by a 768-byte area for the 256-colour palette. By
  // default that area is all spaces, which is how a planar picture's buffer looks.
  return PcxHeaderBytes(fields).substr(0, 68) + palette256;
}

TEST(PcxKind, FromBitsPerPixelPlanesAndRows) {
  struct Case {
    int bits_per_pixel, nplanes, ymin, ymax, kind;
  };
  // Rows are counted from Ymin to Ymax inclusive. Rows 0 to 349 are 350 rows and give kind 5, rows
  // 0 to 350 are 351 rows and give kind 8, and Ymin 10 with Ymax 359 is 350 rows again. Eight bits
  // in one plane gives kind 9 at any height.
  for (const Case& c : {Case{1, 4, 0, 349, 5}, Case{1, 4, 0, 350, 8}, Case{1, 4, 10, 359, 5},
                        Case{1, 4, 10, 360, 8}, Case{8, 1, 0, 199, 9}, Case{8, 1, 0, 479, 9},
                        Case{4, 1, 0, 479, 8}, Case{8, 3, 0, 45, 24}, Case{8, 4, 0, 479, 24}}) {
    PcxFields f;
    f.bits_per_pixel = static_cast<std::uint8_t>(c.bits_per_pixel);
    f.nplanes = static_cast<std::uint8_t>(c.nplanes);
    f.ymin = static_cast<std::uint16_t>(c.ymin);
    f.ymax = static_cast<std::uint16_t>(c.ymax);
    EXPECT_EQ(PcxKind(Buffer(f)), c.kind) << c.bits_per_pixel << " bits, " << c.nplanes
                                          << " planes, rows " << c.ymin << " to " << c.ymax;
  }
  EXPECT_EQ(ModeOfKind(5), video_mode::kEga640x350);
  EXPECT_EQ(ModeOfKind(8), video_mode::kVga640x480);
  EXPECT_EQ(ModeOfKind(9), video_mode::kVga320x200);
}

struct PaletteFixture {
  PaletteFixture() : library(display) {}
  VgaDisplay display;
  PcxLibrary library;
};

TEST(PcxPalette, Kind5BuildsEgaValuesFromComponentLevels) {
  PcxFields f;
  f.colormap[0] = {0xAA, 0x55, 0x00};
  f.colormap[1] = {0x55, 0x55, 0x55};
  f.colormap[2] = {0xFF, 0xFF, 0xFF};
  // Component levels step up at 40h, 80h and C0h. Level 1 sets a colour's secondary bit, level 2
  // its primary bit and level 3 both. Entry 0 (AAh, 55h, 00h) gives red primary 4 plus green
  // secondary 16, which makes 20.
  f.colormap[3] = {0x3F, 0x40, 0x80};  // levels 0, 1, 2
  f.colormap[15] = {0xC0, 0x00, 0xBF};
  PaletteFixture p;
  p.display.SetGraphicsMode(video_mode::kEga640x350);
  PcxPalette(p.library, Buffer(f), 5);
  EXPECT_EQ(p.display.PaletteRegister(0), 20);
  EXPECT_EQ(p.display.PaletteRegister(1), 56);
  EXPECT_EQ(p.display.PaletteRegister(2), 63);
  EXPECT_EQ(p.display.PaletteRegister(3), 16 + 1);
  EXPECT_EQ(p.display.PaletteRegister(4), 0);
  EXPECT_EQ(p.display.PaletteRegister(15), 32 + 4 + 1);
  EXPECT_EQ(p.display.ColourRegister(20), (Rgb6{42, 21, 0}));  // the mode's colours stay
}

TEST(PcxPalette, Kind8LoadsTheColourRegistersThroughAnIdentityPalette) {
  PcxFields f;
  for (int i = 0; i < 16; ++i) {
    const auto v = static_cast<std::uint8_t>(i * 17);
    f.colormap[static_cast<std::size_t>(i)] = {v, static_cast<std::uint8_t>(255 - v), 3};
  }
  PaletteFixture p;
  p.display.SetGraphicsMode(video_mode::kVga640x480);
  PcxPalette(p.library, Buffer(f), 8);
  for (int i = 0; i < 16; ++i) {
    EXPECT_EQ(p.display.PaletteRegister(i), i);
    // Each 8-bit component is divided by 4 to fit the 6-bit colour register, so blue 3 becomes 0.
    const auto v = static_cast<std::uint8_t>(i * 17 / 4);
    EXPECT_EQ(p.display.ColourRegister(i),
              (Rgb6{v, static_cast<std::uint8_t>((255 - i * 17) / 4), 0}));
  }
}

TEST(PcxPalette, Kind9LoadsAll256ColourRegisters) {
  std::string palette;
  for (int i = 0; i < 256; ++i) {
    palette += static_cast<char>(i);
    palette += static_cast<char>(255 - i);
    palette += static_cast<char>(7);
  }
  PcxFields f;
  f.bits_per_pixel = 8;
  PaletteFixture p;
  p.display.SetGraphicsMode(video_mode::kVga320x200);
  PcxPalette(p.library, Buffer(f, palette), 9);
  for (int i : {0, 1, 128, 255}) {
    EXPECT_EQ(p.display.ColourRegister(i),
              (Rgb6{static_cast<std::uint8_t>(i / 4), static_cast<std::uint8_t>((255 - i) / 4), 1}))
        << i;
  }
}

// The generator loads a palette only from Versions 2 and 5; the reader from any Version.
TEST(PcxPalette, VersionTest) {
  struct Case {
    int version;
    PaletteVersionTest test;
    bool loaded;
  };
  for (const Case& c : {Case{3, PaletteVersionTest::kVersion2Or5, false},
                        Case{0, PaletteVersionTest::kVersion2Or5, false},
                        Case{2, PaletteVersionTest::kVersion2Or5, true},
                        Case{5, PaletteVersionTest::kVersion2Or5, true},
                        Case{3, PaletteVersionTest::kNone, true}}) {
    PcxFields f;
    f.version = static_cast<std::uint8_t>(c.version);
    f.colormap[6] = {0xFF, 0xFF, 0x00};
    PaletteFixture p;
    p.display.SetGraphicsMode(video_mode::kEga640x350);
    PcxPalette(p.library, Buffer(f), 5, c.test);
    // Entry 6 (FFh, FFh, 00h) gives 4 + 32 + 2 + 16 = 54 when the palette is loaded; a skipped
    // palette leaves the mode's value of 20.
    EXPECT_EQ(p.display.PaletteRegister(6), c.loaded ? 54 : 20) << "Version " << c.version;
  }
}

}  // namespace
}  // namespace lexi::pictures
