#include "pictures/pcx_library.hpp"

#include <algorithm>

namespace lexi::pictures {

namespace {
constexpr int kHeaderSize = 128;

std::uint16_t Word(const std::uint8_t* bytes, int offset) {
  return static_cast<std::uint16_t>(bytes[offset] | (bytes[offset + 1] << 8));
}
}  // namespace

int PcxLibrary::PcxOpen(const std::string& name, std::string& buffer,
                        const std::string& directory) {
  file_.Close();
  unshowable_ = false;
  if (name.empty() || name.size() > kPcxMaxNameLength) return kPcxFalse;
  try {
    file_.Open(files::Resolve(directory + name));
    file_.Seek(0);
    const std::size_t got = file_.Read(read_buffer_.data(), kHeaderSize);
    BytesLeft = kBufferSize;
    if (got < static_cast<std::size_t>(kHeaderSize)) return Fail();
    if (read_buffer_[2] != 1) return Refuse();
    TakeHeaderFields();
    if (!HeaderIsDrawable()) return Refuse();
    if (buffer.size() < kPcxHeaderBufferSize) return Fail();
    // The buffer changes only when the picture opens.
    std::array<char, kPcxPaletteSize> palette{};
    if (header_.bits_per_pixel == 8 && !IsTrueColour()) {
      if (!ReadPalette(palette)) return Fail();
      file_.Seek(kHeaderSize);
      std::copy(palette.begin(), palette.end(),
                buffer.begin() + static_cast<std::ptrdiff_t>(kPcxPaletteOffset));
    }
    std::copy_n(read_buffer_.begin(), kPcxPaletteOffset, buffer.begin());
    return kPcxTrue;
  } catch (const files::FileError&) {
    return Fail();
  }
}

int PcxLibrary::Fail() {
  file_.Close();
  return kPcxFalse;
}

int PcxLibrary::Refuse() {
  unshowable_ = true;
  return Fail();
}

void PcxLibrary::TakeHeaderFields() {
  const std::uint8_t* h = read_buffer_.data();
  header_.version = h[1];
  header_.bits_per_pixel = h[3];
  header_.xmin = Word(h, 4);
  header_.ymin = Word(h, 6);
  header_.xmax = Word(h, 8);
  header_.ymax = Word(h, 10);
  header_.hdpi = Word(h, 12);
  header_.vdpi = Word(h, 14);
  header_.nplanes = h[65];
  header_.bytes_per_line = Word(h, 66);
}

// Headers that describe no picture are refused here rather than decoded: no rows or columns, no
// bytes per line (a plane line would never end), or no planes (a row would never end) or more
// planes than the display has. So are layouts no decoder knows (2 or 4 bits a pixel, 8 bits in
// 2 planes...): decoded as planes they would only draw garbage.
bool PcxLibrary::HeaderIsDrawable() const {
  if (header_.xmax < header_.xmin || header_.ymax < header_.ymin) return false;
  if (header_.bytes_per_line == 0) return false;
  if (header_.bits_per_pixel == 8) return header_.nplanes == 1 || IsTrueColour();
  if (header_.bits_per_pixel != 1) return false;
  return header_.nplanes >= 1 && header_.nplanes <= 4;
}

bool PcxLibrary::IsTrueColour() const {
  return header_.bits_per_pixel == 8 && (header_.nplanes == 3 || header_.nplanes == 4);
}

// The 256-colour palette fills the last 768 bytes of the file.
bool PcxLibrary::ReadPalette(std::array<char, kPcxPaletteSize>& palette) {
  const std::int64_t size = file_.Size();
  const auto palette_size = static_cast<std::int64_t>(kPcxPaletteSize);
  if (size < kHeaderSize + palette_size) return false;
  file_.Seek(size - palette_size);
  return file_.Read(palette.data(), palette.size()) == palette.size();
}

void PcxLibrary::FirstRead() {
  read_position_ = 0;
  valid_bytes_ = 0;
  ReadInto(0, BytesLeft);
}

// Called before a code byte when the buffer holds no more unread bytes before the lookahead byte.
// With BytesLeft 0 the lookahead byte is still to be read: it moves to the front and 512 bytes
// follow it; with -1 the last run took its value from it and 513 fresh bytes are read. So a run's
// two bytes are always in the buffer together.
bool PcxLibrary::Refill() {
  if (valid_bytes_ < kBufferSize) return false;  // the last read already reached the file's end
  const int size = kReadSize - BytesLeft;
  const int at = kBufferSize - size;
  if (at == 1) read_buffer_[0] = read_buffer_[kReadSize];
  return ReadInto(at, size);
}

bool PcxLibrary::ReadInto(int at, int size) {
  std::size_t got = 0;
  try {
    got = file_.Read(read_buffer_.data() + at, static_cast<std::size_t>(size));
  } catch (const files::FileError&) {
    valid_bytes_ = 0;
    return false;
  }
  read_position_ = 0;
  valid_bytes_ = at + static_cast<int>(got);
  BytesLeft = kReadSize;
  return true;
}

bool PcxLibrary::NextCode(int& count, std::uint8_t& value) {
  if (BytesLeft <= 0 && !Refill()) return false;
  if (read_position_ >= valid_bytes_) return false;
  const std::uint8_t code = read_buffer_[static_cast<std::size_t>(read_position_++)];
  --BytesLeft;
  if (code <= 0xC0) {
    count = 1;
    value = code;
    return true;
  }
  // A run whose value byte is missing at the end of the file is dropped.
  if (read_position_ >= valid_bytes_) return false;
  value = read_buffer_[static_cast<std::size_t>(read_position_++)];
  --BytesLeft;
  count = code - 0xC0;
  return true;
}

}  // namespace lexi::pictures
