// The PCX picture library: opens a ZSoft PCX file, checks its header, hands the header and the
// 256-colour palette to the caller through the header buffer, and decodes the run-length encoded
// image straight into the display's memory from 512-byte reads. One picture at a time; the state
// of that picture lives in this object. Truth values are -1 and 0, as the callers test them.
//
// Calling order: PcxOpen; when it returns -1 the caller sets the display mode and the palette and
// then calls exactly one of the decoders, which closes the file.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "pictures/vga_display.hpp"
#include "platform/files.hpp"

namespace lexi::pictures {

inline constexpr int kPcxTrue = -1;
inline constexpr int kPcxFalse = 0;

// The caller's header buffer: header bytes 0 to 67, then the 768-byte 256-colour palette.
inline constexpr std::size_t kPcxHeaderBufferSize = 836;
inline constexpr std::size_t kPcxPaletteOffset = 68;
inline constexpr std::size_t kPcxPaletteSize = 768;
// Longest picture name the library takes; longer names are refused, never cut.
inline constexpr std::size_t kPcxMaxNameLength = 65;

// The header fields the decoders use (the 16-bit words are unsigned in the file).
struct PcxHeader {
  std::uint8_t version = 0;
  std::uint8_t bits_per_pixel = 0;
  std::uint16_t xmin = 0, ymin = 0, xmax = 0, ymax = 0;
  std::uint16_t hdpi = 0, vdpi = 0;
  std::uint8_t nplanes = 0;
  std::uint16_t bytes_per_line = 0;
};

class PcxLibrary {
 public:
  explicit PcxLibrary(VgaDisplay& display) : display_(display) {}

  // Opens the picture and fills the header buffer. -1 when the picture is open and positioned at
  // its image data, 0 when it is not (no name, a name longer than 65 characters, no such file, a
  // failed read or seek, Encoding other than 1, a header that describes no drawable picture, or a
  // buffer shorter than 836 bytes); after 0 the file is closed. The file opened is `directory`
  // followed by the name: a picture found in its document's folder rather than the current
  // directory. The length limit is the name's.
  //
  // Three layouts are drawn: 1 bit a pixel in 1 to 4 planes, 8 bits in 1 plane with a palette,
  // and 8 bits in 3 planes (red, green, blue) or 4 (with alpha, which is not shown).
  int PcxOpen(const std::string& name, std::string& buffer, const std::string& directory = {});
  // After PcxOpen returned 0: true when the file was read but its header is one that no decoder
  // shows, as opposed to a file that could not be found or read.
  bool Unshowable() const { return unshowable_; }
  // Decode the open picture into the given page of display memory, then close the file. A
  // picture that is not open draws nothing.
  void PcxDrawPlanar(int page);
  void PcxDraw256(int page);
  // Decodes an open picture of 8 bits in 3 or 4 planes straight into red, green and blue, at
  // its own size (clipped to the largest side, kTrueColourMaxSide unless set), then closes the
  // file. Rows the image data does not reach stay black.
  RgbImage PcxDrawTrueColour();
  static constexpr int kTrueColourMaxSide = 4096;
  // A smaller largest side: a fuzzer decoding thousands of pictures a second needs no 48 MB
  // image for a header that asks for one.
  void SetTrueColourMaxSide(int side) { true_colour_max_side_ = side; }

  void SetPaletteRegister(int index, int value) { display_.SetPaletteRegister(index, value); }
  void SetColourRegister(int index, int red, int green, int blue) {
    display_.SetColourRegister(index, red, green, blue);
  }

  bool IsOpen() const { return file_.IsOpen(); }
  const PcxHeader& Header() const { return header_; }
  VgaDisplay& Display() { return display_; }

 private:
  static constexpr int kReadSize = 512;
  static constexpr int kBufferSize = kReadSize + 1;  // one lookahead byte

  int Fail();
  int Refuse();
  void TakeHeaderFields();
  bool HeaderIsDrawable() const;
  bool IsTrueColour() const;
  bool ReadPalette(std::array<char, kPcxPaletteSize>& palette);
  // Image data, read ahead by 512 bytes plus the lookahead byte.
  void FirstRead();
  bool Refill();
  bool ReadInto(int at, int size);
  // The next code of the image data: a data byte (count 1) or a run. False when the data ended.
  bool NextCode(int& count, std::uint8_t& value);
  void WritePlanarByte(std::uint32_t position, std::uint8_t value, int pixels_left);
  void FinishPlanar();

  VgaDisplay& display_;
  int true_colour_max_side_ = kTrueColourMaxSide;
  files::InputFile file_;
  std::array<std::uint8_t, kBufferSize> read_buffer_{};
  std::int16_t BytesLeft = 0;
  int read_position_ = 0;  // next byte of read_buffer_ to consume
  int valid_bytes_ = 0;    // bytes of read_buffer_ filled by the last read
  PcxHeader header_;
  bool unshowable_ = false;
};

}  // namespace lexi::pictures
