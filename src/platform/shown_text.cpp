/*
 * Turns text from outside the program into forms the terminal shows without acting on it: one
 * character for a screen cell, an escaped line for a message from UTF-8 or code page 437 bytes,
 * and paths or messages cut to a width. SafeText takes sequence lengths and decoding from the
 * shared UTF-8 helpers.
 */
#include "platform/shown_text.hpp"

#include <cstdint>
#include <cstdio>

#include "platform/cp437.hpp"
#include "platform/unicode_text.hpp"

namespace lexi {

namespace {

void AppendEscape(std::string& out, const char* format, unsigned value) {
  char escape[8];
  std::snprintf(escape, sizeof escape, format, value);
  out += escape;
}

}  // namespace

bool IsBidiControl(char32_t ch) {
  return (ch >= U'\u202A' && ch <= U'\u202E') || (ch >= U'\u2066' && ch <= U'\u2069');
}

bool IsControlCharacter(char32_t ch) {
  return ch < 0x20 || (ch >= 0x7F && ch < 0xA0);
}

char32_t SafeCellCharacter(char32_t ch) {
  if (ch == '\f') return U' ';
  if (ch < 0x20) return U'\u2400' + ch;  // the control pictures: NUL is U+2400, ESC U+241B
  if (ch == 0x7F) return U'\u2421';
  if (ch >= 0x80 && ch < 0xA0) return kReplacementChar;
  if (IsBidiControl(ch)) return 0;
  return ch;
}

std::string SafeText(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (std::size_t pos = 0; pos < bytes.size();) {
    const auto byte = static_cast<unsigned char>(bytes[pos]);
    const std::size_t length = Utf8SequenceLength(bytes, pos);
    if (length == 0 || byte < 0x20 || byte == 0x7F) {
      AppendEscape(out, "\\x%02X", byte);
      ++pos;
      continue;
    }
    const char32_t ch = DecodeUtf8(bytes, pos).ch;
    if (IsControlCharacter(ch) || IsBidiControl(ch)) {
      AppendEscape(out, "\\u%04X", static_cast<unsigned>(ch));
    } else {
      out.append(bytes.substr(pos, length));
    }
    pos += length;
  }
  return out;
}

std::string SafeTextCp437(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) {
      AppendEscape(out, "\\x%02X", byte);
    } else {
      AppendUtf8(out, Cp437ToUnicode(byte));
    }
  }
  return out;
}

std::string ShortenPath(std::string_view path, std::size_t width) {
  if (path.size() <= width) return std::string(path);
  constexpr std::string_view kGap = "...";
  // Width 3 or less keeps just the end: "/a/bcdef" at width 3 gives "def".
  if (width <= kGap.size()) return std::string(path.substr(path.size() - width));
  // The file's own name is never cut: where not even ".../NAME" fits, that is the shortest form.
  const std::size_t last_slash = path.rfind('/');
  if (last_slash == std::string_view::npos) return std::string(path);
  // "/home/u/notes.txt" (17) at width 12: 17 - 7 + 3 = 13 > 12, so ".../notes.txt" is returned,
  // one wider than asked.
  if (path.size() - last_slash + kGap.size() > width)
    return std::string(kGap) + std::string(path.substr(last_slash));
  std::string_view tail = path.substr(path.size() - (width - kGap.size()));
  // The slash before the name lies inside this tail, since the check above passed.
  tail.remove_prefix(tail.find('/'));
  return std::string(kGap) + std::string(tail);
}

std::string CutAfterWord(std::string_view text, std::size_t width) {
  if (text.size() <= width) return std::string(text);
  constexpr std::string_view kGap = "...";
  if (width <= kGap.size()) return std::string(text.substr(0, width));
  // "open the file now" at width 12: the blank at 8 gives "open the...".
  const std::size_t blank = text.rfind(' ', width - kGap.size());
  const std::size_t end =
      blank == std::string_view::npos || blank == 0 ? width - kGap.size() : blank;
  return std::string(text.substr(0, end)) + std::string(kGap);
}

}  // namespace lexi
