// A picture link's picture as a PNG file, for the web edition: decoded exactly as the reader shows
// it (the mode of its kind, its palette, the same decoders), then written as the visible screen of
// that mode in RGB, or a true-colour picture at its own size.
#pragma once

#include <string>

#include "platform/platform.hpp"

namespace lexi::pictures {

// The picture as the reader's screen would show it; an empty image (0 x 0) when it cannot be
// opened.
RgbImage RenderPicture(const std::string& pcx_name, const std::string& directory = {});

// Writes the image as an 8-bit RGB PNG, a new file under the name whatever stood there (a link is
// replaced, never written through), with no permission for others that `private_as` (when given)
// does not give them. Throws files::FileError when the file cannot be written.
void WritePng(const RgbImage& image, const std::string& png_name,
              const std::string& private_as = {});

}  // namespace lexi::pictures
