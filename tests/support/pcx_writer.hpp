// A small PCX writer for tests and benchmarks: headers with any field values, the run-length
// encoding, and whole pictures in the planar 16-colour and the 256-colour layouts.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace lexi::testing {

using RgbTriple = std::array<std::uint8_t, 3>;

struct PcxFields {
  std::uint8_t manufacturer = 10;
  std::uint8_t version = 5;
  std::uint8_t encoding = 1;
  std::uint8_t bits_per_pixel = 1;
  std::uint16_t xmin = 0, ymin = 0, xmax = 0, ymax = 0;
  std::uint8_t nplanes = 4;
  std::uint16_t bytes_per_line = 80;
  std::array<RgbTriple, 16> colormap{};
};

// The 128-byte header.
std::string PcxHeaderBytes(const PcxFields& fields);
// The marker byte 0Ch and the 256 palette entries (missing entries are black).
std::string PcxPaletteBytes(const std::vector<RgbTriple>& palette);
// Run-length codes for the bytes, taken as one stream: runs of 2 to 63 equal bytes, and every byte
// of C0h or above as a run of one; other single bytes as they are.
std::string EncodeRuns(std::string_view raw);

// A picture as pixel values, row after row.
struct PixelImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;
  std::uint8_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
};

// The unencoded image data of a planar picture: each row's plane lines, plane 0 first, with
// bytes_per_line bytes each (padding bits 0).
std::string PlanarRaw(const PixelImage& image, int nplanes, int bytes_per_line);
// The unencoded image data of a 256-colour picture, rows padded with pad bytes.
std::string LinearRaw(const PixelImage& image, int bytes_per_line, std::uint8_t pad = 0);

// Whole files. bytes_per_line 0 takes the least even count that holds a row. Rows are encoded one
// at a time (runs never cross a row) unless runs_across_rows is set.
struct PcxLayout {
  int nplanes = 4;
  int bytes_per_line = 0;
  std::uint16_t xmin = 0, ymin = 0;
  std::uint8_t version = 5;
  bool runs_across_rows = false;
};
std::string PlanarPcx(const PixelImage& image, const std::array<RgbTriple, 16>& colormap,
                      const PcxLayout& layout = {});
std::string Pcx256(const PixelImage& image, const std::vector<RgbTriple>& palette,
                   const PcxLayout& layout = {});

// Test pictures: pixel values from a simple pattern of the coordinates.
PixelImage PatternImage(int width, int height, int colours);

// A 3 x 2 true-colour picture (8 bits in three planes, red, green, blue), each plane line padded
// to 4 bytes, the data coded in one stream so that runs cross plane lines and rows.
std::string TrueColourPcx();

}  // namespace lexi::testing
