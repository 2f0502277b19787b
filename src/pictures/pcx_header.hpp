// Picture classification and palette loading from the header buffer that PcxOpen filled: which
// display mode a picture gets and which colours the display shows it in.
#pragma once

#include <string>

#include "pictures/pcx_library.hpp"

namespace lexi::pictures {

// Picture kinds and the display mode each is shown in.
namespace picture_kind {
inline constexpr int k16Colour350 = 5;  // 16 colours, at most 350 rows: 640 x 350
inline constexpr int k16Colour480 = 8;  // 16 colours, more than 350 rows: 640 x 480
inline constexpr int k256Colour = 9;    // 8 bits a pixel, any size: 320 x 200
// 8 bits in 3 planes (red, green, blue) or 4 (alpha too): no display mode, decoded straight to
// red, green and blue at the picture's own size.
inline constexpr int kTrueColour = 24;
}  // namespace picture_kind

// The kind of the picture whose header is in the buffer.
int PcxKind(const std::string& buffer);
// The BIOS video mode a kind is shown in (the 16-colour mode for the true-colour kind, which sets
// none).
int ModeOfKind(int kind);

// Whether the palette is loaded whatever the picture's Version (the reader) or only for Versions 2
// and 5, the ones that carry a palette, leaving the mode's colours otherwise (the generator).
enum class PaletteVersionTest { kNone, kVersion2Or5 };

// Loads the picture's palette into the display; called after the display mode is set.
void PcxPalette(PcxLibrary& library, const std::string& buffer, int kind,
                PaletteVersionTest test = PaletteVersionTest::kNone);

// Shows the open picture as the programs do: the mode of its kind, its palette, the decoder of its
// kind (which closes the file). Returns the kind. A true-colour picture leaves the display alone
// and is decoded into *true_colour when given.
int DrawOpenPicture(PcxLibrary& library, const std::string& buffer,
                    PaletteVersionTest test = PaletteVersionTest::kNone,
                    RgbImage* true_colour = nullptr);
// DrawOpenPicture, then the picture as it is to be shown: the display's visible screen, or the
// true-colour picture at its own size.
RgbImage DecodeOpenPicture(PcxLibrary& library, const std::string& buffer,
                           PaletteVersionTest test = PaletteVersionTest::kNone);

}  // namespace lexi::pictures
