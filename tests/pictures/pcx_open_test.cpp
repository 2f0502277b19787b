/*
 * Checks PcxOpen, which reads a named picture file into a caller's header buffer and leaves the
 * library open at the image data. For a planar picture only the header's first 68 bytes are
 * copied. For a 256-colour picture the palette at the end of the file is copied too. On any
 * refusal the buffer is left untouched, IsOpen is false, and a decoder called afterwards draws
 * nothing.
 */
#include <filesystem>

#include <gtest/gtest.h>

#include "decode_fixture.hpp"

namespace lexi::pictures {
namespace {

using lexi::testing::PcxFields;
using lexi::testing::PcxHeaderBytes;
using lexi::testing::PcxPaletteBytes;
using lexi::testing::RgbTriple;

// A 16 by 4 picture with 2 bytes per plane row, that is 16 one-bit pixels. Colormap entry i is
// (16i, 255 - 16i, 7).
PcxFields Planar16() {
  PcxFields f;
  f.xmax = 15;
  f.ymax = 3;
  f.bytes_per_line = 2;
  for (int i = 0; i < 16; ++i) {
    const auto v = static_cast<std::uint8_t>(i * 16);
    f.colormap[static_cast<std::size_t>(i)] = {v, static_cast<std::uint8_t>(255 - v), 7};
  }
  return f;
}

// The same size and colormap as one plane of 8-bit pixels, so one byte per pixel and 16 bytes per
// row.
PcxFields Colour256() {
  PcxFields f = Planar16();
  f.bits_per_pixel = 8;
  f.nplanes = 1;
  f.bytes_per_line = 16;
  return f;
}

std::vector<RgbTriple> RampPalette() {
  std::vector<RgbTriple> palette;
  for (int i = 0; i < 256; ++i) {
    const auto v = static_cast<std::uint8_t>(i);
    palette.push_back({v, static_cast<std::uint8_t>(255 - v), static_cast<std::uint8_t>(v / 2)});
  }
  return palette;
}

// Each 01h byte is below C0h, so it is read as a literal pixel byte, not as a run.
const std::string kSomeData(64, '\x01');

TEST(PcxOpen, CopiesTheHeaderAndLeavesTheRestOfAPlanarPicturesBuffer) {
  DecodeFixture f;
  const std::string header = PcxHeaderBytes(Planar16());
  ASSERT_EQ(f.Open(header + kSomeData), kPcxTrue);
  EXPECT_TRUE(f.library.IsOpen());
  EXPECT_EQ(f.buffer.substr(0, 68), header.substr(0, 68));
  EXPECT_EQ(f.buffer.substr(68), std::string(768, ' '));
}

TEST(PcxOpen, Copies256ColourPaletteFromTheEndOfTheFile) {
  DecodeFixture f;
  const std::string palette = PcxPaletteBytes(RampPalette());
  ASSERT_EQ(f.Open(PcxHeaderBytes(Colour256()) + kSomeData + palette), kPcxTrue);
  EXPECT_EQ(f.buffer.size(), kPcxHeaderBufferSize);
  // The first byte that PcxPaletteBytes writes is not copied into the buffer.
  EXPECT_EQ(f.buffer.substr(68), palette.substr(1));
  // The file is left at the image data.
  f.display.SetGraphicsMode(video_mode::kVga320x200);
  // PcxOpen went to the end of the file for the palette, so pixels of 01h here show that it
  // returned to the data after the header.
  f.library.PcxDraw256(0);
  EXPECT_EQ(f.display.LinearByte(0), 1);
  EXPECT_EQ(f.display.LinearByte(15), 1);
}

TEST(PcxOpen, RefusesWhatItCannotDraw) {
  struct Case {
    const char* what;
    std::string bytes;
    std::size_t buffer_size = kPcxHeaderBufferSize;
  };
  // Each planar case changes one field of an otherwise good header.
  auto planar = [](auto change) {
    PcxFields f = Planar16();
    change(f);
    return PcxHeaderBytes(f) + kSomeData;
  };
  const std::string good_planar = planar([](PcxFields&) {});
  const std::string good_256 = PcxHeaderBytes(Colour256()) + kSomeData + PcxPaletteBytes({});
  // 127 bytes is one short of the 128-byte header. 128 + 700 bytes keeps the header and data but
  // cuts the closing palette short. 835 bytes is one fewer than 68 header bytes plus 768 palette
  // bytes.
  const std::vector<Case> cases = {
      {"Encoding 0", planar([](PcxFields& f) { f.encoding = 0; })},
      {"header cut short", good_planar.substr(0, 127)},
      {"empty file", ""},
      {"Xmax < Xmin", planar([](PcxFields& f) { f.xmin = 16; })},
      {"Ymax < Ymin", planar([](PcxFields& f) { f.ymin = 4; })},
      {"BytesPerLine 0", planar([](PcxFields& f) { f.bytes_per_line = 0; })},
      {"NPlanes 0", planar([](PcxFields& f) { f.nplanes = 0; })},
      {"NPlanes 5", planar([](PcxFields& f) { f.nplanes = 5; })},
      {"256 colours without room for a palette", good_256.substr(0, 128 + 700)},
      {"buffer of 835 bytes", good_planar, 835},
      {"256 colours, buffer of 835 bytes", good_256, 835},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DecodeFixture f;
    f.dir.Write("PIC.PCX", c.bytes);
    std::string buffer(c.buffer_size, ' ');
    EXPECT_EQ(f.library.PcxOpen("PIC.PCX", buffer), kPcxFalse);
    EXPECT_FALSE(f.library.IsOpen());
    // Even a partly read header must leave the caller's buffer all spaces.
    EXPECT_EQ(buffer, std::string(c.buffer_size, ' '));
    // A decoder called anyway draws nothing.
    f.display.SetGraphicsMode(video_mode::kEga640x350);
    f.library.PcxDrawPlanar(0);
    EXPECT_EQ(f.display.PlaneByte(0, 0), 0);
  }
}

TEST(PcxOpen, NamesAndFiles) {
  DecodeFixture f;
  const std::string picture = PcxHeaderBytes(Planar16()) + kSomeData;
  // 61 + 4 gives a 65-character name, which is accepted; 62 + 4 gives 66 characters, which is
  // refused.
  const std::string name65 = std::string(61, 'A') + ".PCX";
  const std::string name66 = std::string(62, 'A') + ".PCX";
  f.dir.Write(name65, picture);
  f.dir.Write(name66, picture);
  std::filesystem::create_directory(f.dir.Path() / "pics");
  f.dir.Write("pics/pic1.pcx", picture);
  struct Case {
    std::string name;
    int result;
  };
  // A directory name is refused. The upper-case "PICS/PIC1.PCX" finds pics/pic1.pcx, so names
  // match regardless of case. Each call opens again: after name65 succeeds, the failing name66
  // leaves the library closed.
  for (const Case& c :
       {Case{"", kPcxFalse}, Case{"MISSING.PCX", kPcxFalse}, Case{"pics", kPcxFalse},
        Case{name65, kPcxTrue}, Case{name66, kPcxFalse}, Case{"PICS/PIC1.PCX", kPcxTrue}}) {
    SCOPED_TRACE(c.name);
    std::string buffer(kPcxHeaderBufferSize, ' ');
    EXPECT_EQ(f.library.PcxOpen(c.name, buffer), c.result);
    EXPECT_EQ(f.library.IsOpen(), c.result == kPcxTrue);
  }
}

}  // namespace
}  // namespace lexi::pictures
