/*
 * Builds PCX files in memory for tests. PcxHeaderBytes packs the fields into the 128-byte header.
 * PlanarRaw lays out pixels as one bit per plane, LinearRaw as one byte each, and EncodeRuns
 * run-length codes the bytes. PlanarPcx and Pcx256 join the header, the coded data and, for 256
 * colours, the trailing palette. PcxLayout lets a test set the origin, the bytes per line and
 * whether runs may cross rows, to make unusual files.
 */
#include "pcx_writer.hpp"

namespace lexi::testing {

namespace {
// Writes value as two bytes, low byte first: 300 gives 0x2C then 0x01.
void PutWord(std::string& out, std::size_t at, int value) {
  out[at] = static_cast<char>(value & 0xFF);
  out[at + 1] = static_cast<char>((value >> 8) & 0xFF);
}

// Rounds bits up to whole 16-bit words, counted in bytes: 10 bits give 2 and 17 give 4.
int EvenBytesFor(int bits) {
  return ((bits + 15) / 16) * 2;
}

// Encodes row by row, or the whole data at once.
std::string EncodeRows(const std::string& raw, std::size_t row_bytes, bool across_rows) {
  // Coding the whole data at once lets a run cross from one row into the next; otherwise each
  // row_bytes slice is coded on its own.
  if (across_rows || row_bytes == 0) return EncodeRuns(raw);
  std::string out;
  for (std::size_t at = 0; at < raw.size(); at += row_bytes) {
    out += EncodeRuns(std::string_view(raw).substr(at, row_bytes));
  }
  return out;
}
}  // namespace

std::string PcxHeaderBytes(const PcxFields& f) {
  std::string h(128, '\0');
  h[0] = static_cast<char>(f.manufacturer);
  h[1] = static_cast<char>(f.version);
  h[2] = static_cast<char>(f.encoding);
  h[3] = static_cast<char>(f.bits_per_pixel);
  PutWord(h, 4, f.xmin);
  PutWord(h, 6, f.ymin);
  PutWord(h, 8, f.xmax);
  PutWord(h, 10, f.ymax);
  PutWord(h, 12, 72);
  PutWord(h, 14, 72);
  // The 16-entry colour map fills the 48 bytes from offset 16; byte 64 and the bytes from 70 on
  // stay zero.
  for (std::size_t i = 0; i < 16; ++i) {
    for (std::size_t c = 0; c < 3; ++c) h[16 + i * 3 + c] = static_cast<char>(f.colormap[i][c]);
  }
  h[65] = static_cast<char>(f.nplanes);
  PutWord(h, 66, f.bytes_per_line);
  PutWord(h, 68, 1);
  return h;
}

std::string PcxPaletteBytes(const std::vector<RgbTriple>& palette) {
  std::string out(769, '\0');
  // A 0x0C byte is followed by 256 triples; entries past palette.size() stay zero and any past 256
  // are dropped.
  out[0] = 0x0C;
  for (std::size_t i = 0; i < palette.size() && i < 256; ++i) {
    for (std::size_t c = 0; c < 3; ++c) out[1 + i * 3 + c] = static_cast<char>(palette[i][c]);
  }
  return out;
}

std::string EncodeRuns(std::string_view raw) {
  std::string out;
  std::size_t i = 0;
  while (i < raw.size()) {
    std::size_t run = 1;
    while (i + run < raw.size() && run < 63 && raw[i + run] == raw[i]) ++run;
    const auto byte = static_cast<std::uint8_t>(raw[i]);
    // A single byte below 0xC0 is written bare, but one of 0xC0 or more would read as a count, so
    // it gets count 1: "AAAB" gives C3 41 42, and a lone C5 gives C1 C5.
    if (run > 1 || byte >= 0xC0) out += static_cast<char>(0xC0 + run);
    out += raw[i];
    i += run;
  }
  return out;
}

std::string PlanarRaw(const PixelImage& image, int nplanes, int bytes_per_line) {
  std::string raw;
  for (int y = 0; y < image.height; ++y) {
    for (int p = 0; p < nplanes; ++p) {
      std::string line(static_cast<std::size_t>(bytes_per_line), '\0');
      // Bits are packed high bit first in each byte, so x = 9 sets 0x40 of byte 1. Pixels past
      // bytes_per_line * 8 are dropped and the rest of the line stays zero.
      for (int x = 0; x < image.width && x / 8 < bytes_per_line; ++x) {
        if ((image.At(x, y) >> p) & 1) {
          line[static_cast<std::size_t>(x / 8)] |= static_cast<char>(0x80 >> (x % 8));
        }
      }
      raw += line;
    }
  }
  return raw;
}

std::string LinearRaw(const PixelImage& image, int bytes_per_line, std::uint8_t pad) {
  std::string raw;
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < bytes_per_line; ++x) {
      // Columns past the width are filled with the pad byte up to bytes_per_line.
      raw += static_cast<char>(x < image.width ? image.At(x, y) : pad);
    }
  }
  return raw;
}

std::string PlanarPcx(const PixelImage& image, const std::array<RgbTriple, 16>& colormap,
                      const PcxLayout& layout) {
  PcxFields f;
  f.version = layout.version;
  f.bits_per_pixel = 1;
  f.xmin = layout.xmin;
  f.ymin = layout.ymin;
  // The maximum coordinates are inclusive: a 10-pixel-wide image at xmin 0 has xmax 9.
  f.xmax = static_cast<std::uint16_t>(layout.xmin + image.width - 1);
  f.ymax = static_cast<std::uint16_t>(layout.ymin + image.height - 1);
  f.nplanes = static_cast<std::uint8_t>(layout.nplanes);
  const int bpl = layout.bytes_per_line ? layout.bytes_per_line : EvenBytesFor(image.width);
  f.bytes_per_line = static_cast<std::uint16_t>(bpl);
  f.colormap = colormap;
  const std::string raw = PlanarRaw(image, layout.nplanes, bpl);
  // The coder's row is one scanline of every plane, bpl * nplanes bytes, so a run may join the
  // planes of one row.
  return PcxHeaderBytes(f) +
         EncodeRows(raw, static_cast<std::size_t>(bpl * layout.nplanes), layout.runs_across_rows);
}

std::string Pcx256(const PixelImage& image, const std::vector<RgbTriple>& palette,
                   const PcxLayout& layout) {
  PcxFields f;
  f.version = layout.version;
  f.bits_per_pixel = 8;
  f.xmin = layout.xmin;
  f.ymin = layout.ymin;
  f.xmax = static_cast<std::uint16_t>(layout.xmin + image.width - 1);
  f.ymax = static_cast<std::uint16_t>(layout.ymin + image.height - 1);
  f.nplanes = 1;
  // By default a line is the width rounded up to an even byte count: 5 pixels give 40 bits and 6
  // bytes.
  const int bpl = layout.bytes_per_line ? layout.bytes_per_line : EvenBytesFor(image.width * 8);
  f.bytes_per_line = static_cast<std::uint16_t>(bpl);
  const std::string raw = LinearRaw(image, bpl);
  return PcxHeaderBytes(f) +
         EncodeRows(raw, static_cast<std::size_t>(bpl), layout.runs_across_rows) +
         PcxPaletteBytes(palette);
}

PixelImage PatternImage(int width, int height, int colours) {
  PixelImage image{width, height, {}};
  image.pixels.resize(static_cast<std::size_t>(width * height));
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // Stretches of equal pixels (runs) mixed with changes every few pixels.
      const int value = ((x / 5) + (y / 3) * 7 + (x * y) % 3) % colours;
      image.pixels[static_cast<std::size_t>(y * width + x)] = static_cast<std::uint8_t>(value);
    }
  }
  return image;
}

std::string TrueColourPcx() {
  PcxFields f;
  f.bits_per_pixel = 8;
  // A 3-by-2 image, the maxima being inclusive, of three 8-bit planes with 4 bytes a line, one
  // past the width. That makes 2 rows × 3 planes × 4 bytes = 24 raw bytes, coded as one stream
  // across rows.
  f.nplanes = 3;
  f.xmax = 2;
  f.ymax = 1;
  f.bytes_per_line = 4;
  const std::string raw = std::string("\xFF\x00\x10\x00", 4) + std::string("\x00\x00\x20\x00", 4) +
                          std::string("\x00\xFF\x30\x00", 4) + std::string("\xC8\xC8\xC8\x00", 4) +
                          std::string(8, '\x07');
  return PcxHeaderBytes(f) + EncodeRuns(raw);
}

}  // namespace lexi::testing
