/*
 * Renders a picture link's PCX picture through the same open, classify and decode path the reader
 * uses, then writes the RGB image as a PNG with libpng. libpng's writes go to a files::OutputFile
 * through PngSink. A failed write is stored there and raised as a libpng error that jumps back
 * into WritePng, which abandons the file and rethrows the stored FileError.
 */
#include "pictures/png_export.hpp"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <optional>

#include "pictures/pcx_header.hpp"
#include "pictures/pcx_library.hpp"
#include "pictures/vga_display.hpp"
#include "platform/files.hpp"

namespace lexi::pictures {

namespace {

// Where libpng's writes go, and the failure of one, kept to be reported with its reason.
struct PngSink {
  files::OutputFile* out;
  // Set by PngWrite before it raises the libpng error, so WritePng can rethrow the real cause
  // rather than a generic failure.
  std::optional<files::FileError> error;
};

// libpng reports through these; a failure jumps back to WritePng.
void PngWrite(png_structp png, png_bytep data, png_size_t size) {
  auto* sink = static_cast<PngSink*>(png_get_io_ptr(png));
  // The exception is caught here rather than let through libpng; png_error does not return but
  // jumps to the setjmp in WritePng.
  try {
    sink->out->Write(std::string_view(reinterpret_cast<const char*>(data), size));
  } catch (const files::FileError& error) {
    sink->error = error;
    png_error(png, "write failed");
  }
}

void PngFlush(png_structp) {}

}  // namespace

RgbImage RenderPicture(const std::string& pcx_name, const std::string& directory) {
  std::string buffer(kPcxHeaderBufferSize, ' ');
  VgaDisplay display;
  PcxLibrary library(display);
  // A picture that cannot be opened, for whatever reason, gives the default RgbImage.
  if (library.PcxOpen(pcx_name, buffer, directory) != kPcxTrue) return {};
  return DecodeOpenPicture(library, buffer, PaletteVersionTest::kNone);
}

void WritePng(const RgbImage& image, const std::string& png_name, const std::string& private_as) {
  files::OutputFile out;
  out.CreateReplacingLink(png_name);
  if (!private_as.empty()) out.LimitModeTo(private_as);
  PngSink sink{&out, std::nullopt};
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  if (png == nullptr || info == nullptr) {
    png_destroy_write_struct(&png, nullptr);
    throw files::FileError(files::error::kDeviceIo, png_name, "cannot write",
                           "no PNG writer could be made");
  }
  // No C++ object with a destructor is made between setjmp and the calls that may jump.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    out.Abandon();
    if (sink.error) throw *sink.error;
    throw files::FileError(files::error::kDeviceIo, png_name, "cannot write",
                           "the PNG writer failed");
  }
  png_set_write_fn(png, &sink, PngWrite, PngFlush);
  png_set_IHDR(png, info, static_cast<png_uint_32>(image.width),
               static_cast<png_uint_32>(image.height), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  // Rows are packed RGB triples, three bytes a pixel, matching the 8-bit RGB header; a 320-wide
  // image gives 960-byte rows.
  const auto row_bytes = static_cast<std::size_t>(image.width) * 3;
  for (int y = 0; y < image.height; ++y) {
    png_write_row(png, image.pixels.data() + static_cast<std::size_t>(y) * row_bytes);
  }
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  // Committed only after png_write_end succeeded; every failure path above abandons the file
  // instead.
  out.Commit();
}

}  // namespace lexi::pictures
