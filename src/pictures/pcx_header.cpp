/*
 * Classifies a PCX picture from its raw header bytes, picks a video mode and loads the palette for
 * that kind, then hands decoding to the matching PcxLibrary decoder. PcxKind's result drives
 * ModeOfKind, PcxPalette and the choice of decoder. DrawOpenPicture sets the mode, then the
 * palette, then draws, except for true colour, which bypasses the display. DecodeOpenPicture
 * returns either that true-colour image or what the display shows afterwards.
 */
#include "pictures/pcx_header.hpp"

#include <utility>

namespace lexi::pictures {

namespace {
constexpr std::size_t kColormapOffset = 16;

// Offsets past the buffer's end read as 0, so a short header yields zeros instead of failing.
int Byte(const std::string& buffer, std::size_t offset) {
  return offset < buffer.size() ? static_cast<unsigned char>(buffer[offset]) : 0;
}

// Little-endian: bytes 0x20 then 0x01 give 0x0120, which is 288.
int Word(const std::string& buffer, std::size_t offset) {
  return Byte(buffer, offset) | (Byte(buffer, offset + 1) << 8);
}

// An EGA palette value for a 24-bit colour: each component's level (0 to 3) gives a primary bit
// (level 2 or 3) and a secondary bit (level 1 or 3), laid out as secondary red, green, blue, then
// red, green, blue from bit 5 down.
int EgaValueOf(int red, int green, int blue) {
  auto bits = [](int component, int primary, int secondary) {
    // Example: red 200 gives level 3, so both bits are set, 4 + 32 = 36; red 100 gives level 1,
    // secondary only, 32.
    const int level = component / 64;
    return ((level & 2) ? primary : 0) + ((level & 1) ? secondary : 0);
  };
  return bits(red, 4, 32) + bits(green, 2, 16) + bits(blue, 1, 8);
}
}  // namespace

int PcxKind(const std::string& buffer) {
  const int bits_per_pixel = Byte(buffer, 3);
  const int ymin = Word(buffer, 6);
  const int ymax = Word(buffer, 10);
  int kind = picture_kind::k16Colour350;
  // With ymin 0, ymax 479 gives 479 > 349, the 480-line kind; ymax 349 stays 350-line.
  if (ymax - ymin > 349) kind = picture_kind::k16Colour480;
  if (bits_per_pixel == 8) kind = picture_kind::k256Colour;
  const int nplanes = Byte(buffer, 65);
  // Later tests override earlier ones, so 8 bits with 3 or 4 planes ends as true colour.
  if (bits_per_pixel == 8 && (nplanes == 3 || nplanes == 4)) kind = picture_kind::kTrueColour;
  return kind;
}

int ModeOfKind(int kind) {
  switch (kind) {
    case picture_kind::k16Colour480:
      return video_mode::kVga640x480;
    case picture_kind::k256Colour:
      return video_mode::kVga320x200;
    default:
      return video_mode::kEga640x350;
  }
}

void PcxPalette(PcxLibrary& library, const std::string& buffer, int kind, PaletteVersionTest test) {
  if (test == PaletteVersionTest::kVersion2Or5) {
    const int version = Byte(buffer, 1);
    // With this test, other versions leave the palette as it was.
    if (version != 2 && version != 5) return;
  }
  const std::size_t first = kind == picture_kind::k256Colour ? kPcxPaletteOffset : kColormapOffset;
  const int entries = kind == picture_kind::k256Colour ? 256 : 16;
  for (int i = 0; i < entries; ++i) {
    const std::size_t at = first + static_cast<std::size_t>(i) * 3;
    const int red = Byte(buffer, at), green = Byte(buffer, at + 1), blue = Byte(buffer, at + 2);
    if (kind == picture_kind::k16Colour350) {
      library.SetPaletteRegister(i, EgaValueOf(red, green, blue));
    } else {
      // Each pixel value selects the colour register of the same number.
      if (kind == picture_kind::k16Colour480) library.SetPaletteRegister(i, i);
      // Dividing by 4 scales 0..255 down to 0..63, e.g. 255 becomes 63.
      library.SetColourRegister(i, red / 4, green / 4, blue / 4);
    }
  }
}

int DrawOpenPicture(PcxLibrary& library, const std::string& buffer, PaletteVersionTest test,
                    RgbImage* true_colour) {
  const int kind = PcxKind(buffer);
  if (kind == picture_kind::kTrueColour) {
    // The decoded image is dropped when true_colour is null.
    RgbImage image = library.PcxDrawTrueColour();
    if (true_colour) *true_colour = std::move(image);
    return kind;
  }
  library.Display().SetGraphicsMode(ModeOfKind(kind));
  PcxPalette(library, buffer, kind, test);
  if (kind == picture_kind::k256Colour) {
    library.PcxDraw256(0);
  } else {
    library.PcxDrawPlanar(0);
  }
  return kind;
}

RgbImage DecodeOpenPicture(PcxLibrary& library, const std::string& buffer,
                           PaletteVersionTest test) {
  RgbImage true_colour;
  if (DrawOpenPicture(library, buffer, test, &true_colour) == picture_kind::kTrueColour)
    return true_colour;
  // Non-true-colour pictures are read back from the display after drawing.
  return library.Display().VisibleImage();
}

}  // namespace lexi::pictures
