// Pictures written and read by ImageMagick, an independent PCX implementation: its 16- and
// 256-colour files decoded here, and this library's planar files decoded by it, must show the
// same pixels. Skipped where `convert` is not installed.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "decode_fixture.hpp"

namespace lexi::pictures {
namespace {

bool HaveConvert() {
  return std::system("command -v convert >/dev/null 2>&1") == 0;
}

void RunShell(const std::string& command) {
  ASSERT_EQ(std::system((command + " >/dev/null 2>&1").c_str()), 0) << command;
}

// A binary PPM with maxval 255.
RgbImage ReadPpm(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::string magic;
  RgbImage image;
  int maxval = 0;
  in >> magic >> image.width >> image.height >> maxval;
  in.get();
  image.pixels.resize(static_cast<std::size_t>(image.width * image.height * 3));
  in.read(reinterpret_cast<char*>(image.pixels.data()),
          static_cast<std::streamsize>(image.pixels.size()));
  if (magic != "P6" || maxval != 255 || !in) image = RgbImage{};
  return image;
}

// Compares the source's pixels with the top-left corner of the screen; components may differ by
// the tolerance (the colour registers keep six bits of each component).
void ExpectSamePixels(const RgbImage& source, const RgbImage& screen, int tolerance) {
  ASSERT_GT(source.width, 0);
  ASSERT_LE(source.width, screen.width);
  ASSERT_LE(source.height, screen.height);
  int wrong = 0;
  for (int y = 0; y < source.height; ++y) {
    for (int x = 0; x < source.width; ++x) {
      for (int c = 0; c < 3; ++c) {
        const int a = source.pixels[static_cast<std::size_t>((y * source.width + x) * 3 + c)];
        const int b = screen.pixels[static_cast<std::size_t>((y * screen.width + x) * 3 + c)];
        if (std::abs(a - b) > tolerance && ++wrong < 5) {
          ADD_FAILURE() << "pixel (" << x << ", " << y << ") component " << c << ": " << a
                        << " against " << b;
        }
      }
    }
  }
  EXPECT_EQ(wrong, 0);
}

RgbImage DecodeFile(const std::string& name, int* kind_out = nullptr) {
  VgaDisplay display;
  PcxLibrary library(display);
  std::string buffer(kPcxHeaderBufferSize, ' ');
  if (library.PcxOpen(name, buffer) != kPcxTrue) return RgbImage{};
  const int kind = DrawOpenPicture(library, buffer);
  if (kind_out) *kind_out = kind;
  return display.VisibleImage();
}

// ImageMagick's 16- and 256-colour files (it writes both with 8 bits a pixel) show the pixels it
// reads from them itself.
TEST(ImageMagickPictures, ItsPaletteFilesDecodeAsItDecodesThem) {
  if (!HaveConvert()) GTEST_SKIP() << "convert is not installed";
  lexi::testing::TempDir dir;
  for (int colours : {16, 256}) {
    SCOPED_TRACE(colours);
    const std::string stem = "rose" + std::to_string(colours);
    RunShell("convert rose: -colors " + std::to_string(colours) + " -type palette PCX:" + stem +
             ".pcx");
    RunShell("convert " + stem + ".pcx -depth 8 " + stem + ".ppm");
    int kind = 0;
    const RgbImage screen = DecodeFile(stem + ".pcx", &kind);
    EXPECT_EQ(kind, picture_kind::k256Colour);
    ExpectSamePixels(ReadPpm(stem + ".ppm"), screen, 3);
  }
}

TEST(ImageMagickPictures, OurPlanarFilesDecodeAsItDecodesThem) {
  if (!HaveConvert()) GTEST_SKIP() << "convert is not installed";
  lexi::testing::TempDir dir;
  struct Case {
    int width, height, nplanes;
    bool ega_exact;  // colours the 640 x 350 mode shows exactly
    bool runs_across_rows;
  };
  for (const Case& c : {Case{203, 77, 4, true, false}, Case{640, 350, 4, true, true},
                        Case{317, 400, 4, false, true}, Case{90, 30, 3, true, false}}) {
    SCOPED_TRACE(::testing::Message() << c.width << " x " << c.height << ", " << c.nplanes);
    std::array<lexi::testing::RgbTriple, 16> map{};
    for (int i = 0; i < 16; ++i) {
      const auto u = static_cast<std::uint8_t>(i);
      map[u] = c.ega_exact ? lexi::testing::RgbTriple{static_cast<std::uint8_t>((i & 3) * 0x55),
                                                      static_cast<std::uint8_t>((i >> 2) * 0x55),
                                                      static_cast<std::uint8_t>((i % 3) * 0x55)}
                           : lexi::testing::RgbTriple{static_cast<std::uint8_t>(u * 16 + 3),
                                                      static_cast<std::uint8_t>(250 - u * 13),
                                                      static_cast<std::uint8_t>(u * u)};
    }
    lexi::testing::PcxLayout layout;
    layout.nplanes = c.nplanes;
    layout.runs_across_rows = c.runs_across_rows;
    const auto image = lexi::testing::PatternImage(c.width, c.height, 1 << c.nplanes);
    dir.Write("ours.pcx", lexi::testing::PlanarPcx(image, map, layout));
    RunShell("convert ours.pcx -depth 8 ours.ppm");
    ExpectSamePixels(ReadPpm("ours.ppm"), DecodeFile("ours.pcx"), c.ega_exact ? 0 : 3);
  }
}

RgbImage DecodeShown(const std::string& name) {
  VgaDisplay display;
  PcxLibrary library(display);
  std::string buffer(kPcxHeaderBufferSize, ' ');
  if (library.PcxOpen(name, buffer) != kPcxTrue) return RgbImage{};
  return DecodeOpenPicture(library, buffer);
}

// ImageMagick's default PCX output for a photograph is 8 bits in three planes (four with alpha):
// shown at its own size with exactly the colours ImageMagick reads from it.
TEST(ImageMagickPictures, ItsTrueColourFilesShowTheirOwnPixels) {
  if (!HaveConvert()) GTEST_SKIP() << "convert is not installed";
  lexi::testing::TempDir dir;
  struct Case {
    const char* what;
    const char* options;
  };
  for (const Case& c : {Case{"photograph", ""}, Case{"with alpha", "-alpha set"},
                        Case{"odd width", "-resize 33x17!"}}) {
    SCOPED_TRACE(c.what);
    RunShell(std::string("convert rose: ") + c.options + " PCX:PHOTO.PCX");
    RunShell("convert PHOTO.PCX -alpha off -depth 8 photo.ppm");
    const RgbImage source = ReadPpm("photo.ppm");
    const RgbImage shown = DecodeShown("PHOTO.PCX");
    EXPECT_EQ(shown.width, source.width);
    EXPECT_EQ(shown.height, source.height);
    EXPECT_FALSE(shown.fills_monitor);
    ExpectSamePixels(source, shown, 0);
  }
}

// pcxview, built beside the test programs' folder, writes what the library decodes.
TEST(ImageMagickPictures, PcxviewDumpsTheDecodedScreen) {
  if (!HaveConvert()) GTEST_SKIP() << "convert is not installed";
  const auto pcxview =
      std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "pcxview";
  if (!std::filesystem::exists(pcxview)) GTEST_SKIP() << "pcxview is not built";
  lexi::testing::TempDir dir;
  RunShell("convert rose: -colors 100 -type palette PCX:ROSE.PCX");
  RunShell("convert ROSE.PCX -depth 8 src.ppm");
  RunShell(pcxview.string() + " --dump out.ppm rose.pcx");
  const RgbImage dumped = ReadPpm("out.ppm");
  EXPECT_EQ(dumped.width, 320);
  EXPECT_EQ(dumped.height, 200);
  ExpectSamePixels(ReadPpm("src.ppm"), dumped, 3);
  EXPECT_EQ(std::system((pcxview.string() + " --dump x.ppm MISSING.PCX 2>/dev/null").c_str()),
            1 << 8);

  // A true-colour picture at its own size; a header no decoder shows is named, nothing written.
  RunShell("convert rose: PCX:PHOTO.PCX");
  RunShell(pcxview.string() + " --dump photo.ppm PHOTO.PCX");
  const RgbImage photo = ReadPpm("photo.ppm");
  EXPECT_EQ(photo.width, 70);
  EXPECT_EQ(photo.height, 46);
  RunShell("convert rose: -depth 8 rose.ppm");
  ExpectSamePixels(ReadPpm("rose.ppm"), photo, 0);
  // Two planes of 8 bits: ImageMagick's file with its plane count changed.
  RunShell("cp PHOTO.PCX ODD.PCX && printf '\\002' | dd of=ODD.PCX bs=1 seek=65 conv=notrunc");
  EXPECT_EQ(std::system((pcxview.string() + " --dump odd.ppm ODD.PCX 2>err.txt").c_str()), 1 << 8);
  std::ifstream err("err.txt");
  std::string message;
  std::getline(err, message);
  EXPECT_EQ(message, "pcxview: Cannot show this kind of picture: ODD.PCX");
  EXPECT_FALSE(std::filesystem::exists("odd.ppm"));
}

}  // namespace
}  // namespace lexi::pictures
