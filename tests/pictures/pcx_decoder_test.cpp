#include <gtest/gtest.h>

#include "decode_fixture.hpp"

namespace lexi::pictures {
namespace {

using lexi::testing::EncodeRuns;
using lexi::testing::PatternImage;
using lexi::testing::PcxFields;
using lexi::testing::PcxHeaderBytes;
using lexi::testing::PcxLayout;
using lexi::testing::PixelImage;

std::array<lexi::testing::RgbTriple, 16> NoColormap() {
  return {};
}

// Planar pictures decoded over a screen of colour 15: the picture's pixels in its planes, the
// other planes and everything outside the picture as they were.
TEST(PcxDrawPlanar, DrawsPicturesOfOneToFourPlanesOverWhatWasThere) {
  struct Case {
    int nplanes, width, height, ymin;
    bool runs_across_rows;
    int mode;
  };
  for (const Case& c : {Case{4, 640, 30, 0, false, video_mode::kEga640x350},
                        Case{4, 637, 20, 0, false, video_mode::kEga640x350},
                        Case{1, 637, 10, 0, true, video_mode::kEga640x350},
                        Case{2, 13, 9, 0, true, video_mode::kEga640x350},
                        Case{3, 100, 12, 10, true, video_mode::kEga640x350},
                        Case{4, 8, 5, 10, false, video_mode::kEga640x350},
                        Case{4, 640, 480, 0, true, video_mode::kVga640x480}}) {
    SCOPED_TRACE(::testing::Message() << c.nplanes << " planes, " << c.width << " x " << c.height
                                      << ", Ymin " << c.ymin);
    DecodeFixture f;
    f.FillPlanes(c.mode);
    const PixelImage image = PatternImage(c.width, c.height, 1 << c.nplanes);
    PcxLayout layout;
    layout.nplanes = c.nplanes;
    layout.ymin = static_cast<std::uint16_t>(c.ymin);
    layout.runs_across_rows = c.runs_across_rows;
    if (c.width > 630) layout.bytes_per_line = 80;
    ASSERT_EQ(f.Decode(PlanarPcx(image, NoColormap(), layout), c.mode, true), kPcxTrue);

    const int untouched_planes = 15 & ~((1 << c.nplanes) - 1);
    int wrong = 0;
    for (int y = 0; y < f.display.Height(); ++y) {
      for (int x = 0; x < 640; ++x) {
        const bool inside = x < c.width && y < c.height;
        const int expected = inside ? (image.At(x, y) | untouched_planes) : 15;
        if (f.display.PixelValue(x, y) != expected && ++wrong < 5) {
          ADD_FAILURE() << "pixel (" << x << ", " << y << ") is " << f.display.PixelValue(x, y)
                        << ", expected " << expected;
        }
      }
    }
    EXPECT_EQ(wrong, 0);
    EXPECT_FALSE(f.library.IsOpen());
  }
}

TEST(PcxDrawPlanar, ProgramsTheWriteRegistersAndRestoresThem) {
  DecodeFixture f;
  f.display.SetGraphicsMode(video_mode::kEga640x350);
  GraphicsRegisters& regs = f.display.Registers();
  regs.data_rotate = 0x1B;  // XOR, rotated by 3
  regs.enable_set_reset = 0x0F;
  regs.bit_mask = 0x0F;
  regs.map_mask = 0x02;
  const PixelImage image = PatternImage(21, 3, 16);
  ASSERT_EQ(f.Decode(PlanarPcx(image, NoColormap()), video_mode::kEga640x350, true), kPcxTrue);

  for (int x = 0; x < 21; ++x) EXPECT_EQ(f.display.PixelValue(x, 2), image.At(x, 2)) << x;
  EXPECT_EQ(regs.map_mask, 0x0F);
  EXPECT_EQ(regs.bit_mask, 0xFF);
  EXPECT_EQ(regs.enable_set_reset, 0);
  EXPECT_EQ(regs.data_rotate, 0);
}

TEST(PcxDrawPlanar, RunContinuesOnTheNextPlaneLine) {
  // Two planes; a run of 63 starts 10 bytes before the end of plane 0's line.
  PcxFields fields;
  fields.xmax = 639;
  fields.ymax = 0;
  fields.nplanes = 2;
  fields.bytes_per_line = 80;
  const std::string data = std::string(70, '\x11') + "\xFF\x55" + std::string(27, '\x22');
  DecodeFixture f;
  ASSERT_EQ(f.Decode(PcxHeaderBytes(fields) + data, video_mode::kEga640x350), kPcxTrue);

  for (std::uint32_t i = 0; i < 80; ++i) {
    EXPECT_EQ(f.display.PlaneByte(0, i), i < 70 ? 0x11 : 0x55) << "plane 0, byte " << i;
    EXPECT_EQ(f.display.PlaneByte(1, i), i < 53 ? 0x55 : 0x22) << "plane 1, byte " << i;
  }
}

TEST(PcxDrawPlanar, OversizedPicturesAreClipped) {
  // 800 pixels wide: the bytes past the screen row are dropped, not wrapped into the next row.
  // 600 rows in the 480-row mode: the visible rows are right.
  struct Case {
    int width, height;
  };
  for (const Case& c : {Case{800, 20}, Case{640, 600}}) {
    SCOPED_TRACE(::testing::Message() << c.width << " x " << c.height);
    DecodeFixture f;
    const PixelImage image = PatternImage(c.width, c.height, 16);
    ASSERT_EQ(f.Decode(PlanarPcx(image, NoColormap()), video_mode::kVga640x480), kPcxTrue);
    int wrong = 0;
    for (int y = 0; y < std::min(c.height, 480); ++y) {
      for (int x = 0; x < 640; ++x) wrong += f.display.PixelValue(x, y) != image.At(x, y);
    }
    EXPECT_EQ(wrong, 0);
    for (int x = 0; x < 160; ++x) ASSERT_EQ(f.display.PixelValue(x, c.height), 0) << x;
  }
}

TEST(PcxDrawPlanar, ImageDataEndingEarlyLeavesTheRestCleared) {
  const PixelImage image = PatternImage(640, 40, 16);
  const std::string whole = PlanarPcx(image, NoColormap());
  const std::size_t data = whole.size() - 128;
  // Cut in the middle, just after a run's count byte (its value byte missing), and after the
  // first byte.
  std::size_t after_count = 128;
  while (after_count < whole.size() / 2 || static_cast<std::uint8_t>(whole[after_count]) <= 0xC0) {
    after_count += static_cast<std::uint8_t>(whole[after_count]) > 0xC0 ? 2 : 1;
  }
  ++after_count;
  for (std::size_t size : {128 + data / 2, after_count, std::size_t{129}, whole.size() - 1}) {
    SCOPED_TRACE(size);
    DecodeFixture f;
    ASSERT_EQ(f.Decode(whole.substr(0, size), video_mode::kEga640x350), kPcxTrue);
    EXPECT_FALSE(f.library.IsOpen());
    // The first row is whole unless the data stops within it; the last rows are never reached.
    if (size > 128 + data / 2) {
      for (int x = 0; x < 640; ++x) ASSERT_EQ(f.display.PixelValue(x, 0), image.At(x, 0)) << x;
    }
    if (size < whole.size() - 1) {
      for (int x = 0; x < 640; ++x) ASSERT_EQ(f.display.PixelValue(x, 39), 0) << x;
    }
  }
}

TEST(PcxDrawPlanar, HugeRowCountEndsWithTheData) {
  PcxFields fields;
  fields.xmax = 639;
  fields.ymax = 65535;
  fields.bytes_per_line = 80;
  DecodeFixture f;
  ASSERT_EQ(f.Decode(PcxHeaderBytes(fields) + EncodeRuns(std::string(320 * 3, '\x0F')),
                     video_mode::kEga640x350),
            kPcxTrue);
  EXPECT_EQ(f.display.PixelValue(7, 2), 15);
  EXPECT_EQ(f.display.PixelValue(7, 3), 0);
}

// --- 256-colour decoder.

std::string Header256(int width, int height, int bytes_per_line) {
  PcxFields fields;
  fields.bits_per_pixel = 8;
  fields.nplanes = 1;
  fields.xmax = static_cast<std::uint16_t>(width - 1);
  fields.ymax = static_cast<std::uint16_t>(height - 1);
  fields.bytes_per_line = static_cast<std::uint16_t>(bytes_per_line);
  return PcxHeaderBytes(fields);
}

std::string File256(int width, int height, int bytes_per_line, const std::string& data) {
  return Header256(width, height, bytes_per_line) + data + lexi::testing::PcxPaletteBytes({});
}

// Codes placed so that a run's count byte or value byte falls on each side of the 512-byte reads
// and the lookahead byte: the decoded bytes are the same wherever the codes fall.
TEST(PcxReading, RunsAroundTheReadBoundariesDecodeAlike) {
  for (int at : {510, 511, 512, 513, 1023, 1024, 1025, 1026, 1537}) {
    SCOPED_TRACE(at);
    std::string data, expected;
    for (int i = 0; i < at; ++i) {
      const char literal = static_cast<char>(1 + i % 90);
      data += literal;
      expected += literal;
    }
    data += "\xC5\x77";  // a run of five
    expected += std::string(5, '\x77');
    for (int i = 0; i < 700; ++i) {
      data += (i % 7 == 0) ? std::string("\xC3\xC9") : std::string(1, static_cast<char>(i % 100));
      expected +=
          (i % 7 == 0) ? std::string(3, '\xC9') : std::string(1, static_cast<char>(i % 100));
    }
    const int rows = static_cast<int>(expected.size() / 320);
    expected.resize(static_cast<std::size_t>(rows) * 320);
    DecodeFixture f;
    ASSERT_EQ(f.Decode(File256(320, rows, 320, data), video_mode::kVga320x200), kPcxTrue);
    EXPECT_EQ(f.Linear(0, expected.size()), expected);
  }
}

TEST(PcxReading, DataByteC0IsALiteral) {
  DecodeFixture f;
  const std::string data = std::string("\xC0\xC1\xC0\x05\xC2\xC1", 6);
  ASSERT_EQ(f.Decode(File256(5, 1, 5, data), video_mode::kVga320x200), kPcxTrue);
  EXPECT_EQ(f.Linear(0, 6), std::string("\xC0\xC0\x05\xC1\xC1\x00", 6));
}

TEST(PcxDraw256, DrawsRowsWithTheirPaddingFromTheTop) {
  // 319 pixels with 320 bytes a row, Ymin 10: the padding byte lands in screen column 320, and
  // the picture starts on the top row.
  const PixelImage image = PatternImage(319, 200, 256);
  PcxFields fields;
  fields.bits_per_pixel = 8;
  fields.nplanes = 1;
  fields.ymin = 10;
  fields.xmax = 318;
  fields.ymax = 209;
  fields.bytes_per_line = 320;
  DecodeFixture f;
  const std::string raw = lexi::testing::LinearRaw(image, 320, 0x99);
  ASSERT_EQ(f.Decode(PcxHeaderBytes(fields) + EncodeRuns(raw) + lexi::testing::PcxPaletteBytes({}),
                     video_mode::kVga320x200),
            kPcxTrue);
  EXPECT_EQ(f.Linear(0, 64000), raw);
}

TEST(PcxDraw256, RunPastTheLastRowGoesOnIntoTheNextRow) {
  // Four pixels, one row: a run of six draws two bytes of row 2; the code after it is not read.
  DecodeFixture f;
  ASSERT_EQ(f.Decode(File256(4, 1, 4, "\xC6\x33\x44"), video_mode::kVga320x200), kPcxTrue);
  EXPECT_EQ(f.Linear(0, 4), "\x33\x33\x33\x33");
  EXPECT_EQ(f.Linear(320, 3), std::string("\x33\x33\x00", 3));
}

TEST(PcxDraw256, WidePicturesAreClippedAtTheScreenRow) {
  const PixelImage image = PatternImage(400, 3, 256);
  DecodeFixture f;
  ASSERT_EQ(f.Decode(lexi::testing::Pcx256(image, {}), video_mode::kVga320x200), kPcxTrue);
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 320; ++x) ASSERT_EQ(f.display.PixelValue(x, y), image.At(x, y));
  }
  EXPECT_EQ(f.display.PixelValue(0, 3), 0);
}

}  // namespace
}  // namespace lexi::pictures
