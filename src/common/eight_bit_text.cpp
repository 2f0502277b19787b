#include "common/eight_bit_text.hpp"

#include "platform/cp437.hpp"

namespace lexi {

namespace {

constexpr char32_t kUndefined = 0xFFFD;

// 0x80..0x9F of Windows-1252; above that it is Latin-1, the byte's own code point.
constexpr char32_t kWindows1252High[32] = {
    0x20AC,     kUndefined, 0x201A, 0x0192, 0x201E, 0x2026,     0x2020, 0x2021,
    0x02C6,     0x2030,     0x0160, 0x2039, 0x0152, kUndefined, 0x017D, kUndefined,
    kUndefined, 0x2018,     0x2019, 0x201C, 0x201D, 0x2022,     0x2013, 0x2014,
    0x02DC,     0x2122,     0x0161, 0x203A, 0x0153, kUndefined, 0x017E, 0x0178,
};

bool IsAsciiLetter(unsigned char byte) {
  return (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z');
}

// A letter of Latin-1 or Windows-1252 (Š, Œ, Ž, ƒ among the additions).
bool IsLatin1Letter(unsigned char byte) {
  switch (byte) {
    case 0x83:
    case 0x8A:
    case 0x8C:
    case 0x8E:
    case 0x9A:
    case 0x9C:
    case 0x9E:
    case 0x9F:
    case 0xAA:
    case 0xB5:
    case 0xBA:
      return true;
    default:
      return byte >= 0xC0 && byte != 0xD7 && byte != 0xF7;
  }
}

// A letter of code page 437: the accented letters, and ß.
bool IsCp437Letter(unsigned char byte) {
  return (byte >= 0x80 && byte <= 0x9A) || (byte >= 0xA0 && byte <= 0xA5) || byte == 0xE1;
}

// Code page 437's lines and blocks for drawing boxes.
bool IsCp437Drawing(unsigned char byte) {
  return byte >= 0xB0 && byte <= 0xDF;
}

}  // namespace

void EightBitVote::Line(std::string_view line, std::int64_t number) {
  const auto at = [&](std::size_t i) { return static_cast<unsigned char>(line[i]); };
  for (std::size_t i = 0; i < line.size() && !Enough(); ++i) {
    if (at(i) < 0x80) continue;
    // A run of bytes beyond ASCII, seen with what stands on either side.
    std::size_t end = i;
    bool drawing = true;
    for (; end < line.size() && at(end) >= 0x80; ++end) {
      if (!IsCp437Drawing(at(end))) drawing = false;
    }
    const unsigned char before = i > 0 ? at(i - 1) : ' ';
    const unsigned char after = end < line.size() ? at(end) : ' ';
    // A letter after a digit is a unit (20°C), not a word.
    const bool in_word =
        IsAsciiLetter(before) || (IsAsciiLetter(after) && !(before >= '0' && before <= '9'));
    const bool alone = end == i + 1;
    for (std::size_t j = i; j < end && !Enough(); ++j) {
      const unsigned char byte = at(j);
      ++weighed_;
      bool latin1 = false;
      if (in_word) {
        // Windows-1252's quotation marks around a word; a closing one may be ö of code page 437.
        const bool opening = alone && (byte == 0x91 || byte == 0x93) && !IsAsciiLetter(before);
        const bool closing = alone && (byte == 0x92 || byte == 0x94) && !IsAsciiLetter(after);
        latin1 = IsLatin1Letter(byte) || opening || closing;
        if (IsCp437Letter(byte) && !opening) ++cp437_;
      } else if (drawing && !alone) {
        ++cp437_;
      } else if ((byte == 0x96 || byte == 0x97) && before == ' ' && after == ' ') {
        latin1 = true;  // a dash between words
      }
      if (!latin1) continue;
      ++latin1_;
      if (evidence_line_ == 0) {
        evidence_line_ = number;
        evidence_column_ = static_cast<int>(j) + 1;
        evidence_byte_ = byte;
        std::size_t first = j;
        std::size_t last = j + 1;
        while (first > 0 && j - first < 20 && at(first - 1) > ' ') --first;
        while (last < line.size() && last - j < 20 && at(last) > ' ') ++last;
        evidence_word_ = line.substr(first, last - first);
      }
    }
    i = end;
  }
}

char32_t Windows1252ToUnicode(std::uint8_t byte) {
  if (byte >= 0x80 && byte < 0xA0) return kWindows1252High[byte - 0x80];
  return byte;
}

std::string Windows1252ToUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 8);
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x80) {
      out += c;
    } else {
      AppendUtf8(out, Windows1252ToUnicode(byte));
    }
  }
  return out;
}

}  // namespace lexi
