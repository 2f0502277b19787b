#include "platform/unicode_text.hpp"

#include <cstdint>
#include <cstring>

#include <utf8proc.h>

#include "platform/cp437.hpp"

namespace lexi {

std::size_t Utf8SequenceLength(std::string_view text, std::size_t pos) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[pos + i]); };
  const unsigned char lead = byte(0);
  if (lead < 0x80) return 1;
  std::size_t length = 0;
  unsigned char low = 0x80;  // the range of the second byte, narrower after some leads
  unsigned char high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;   // no overlong forms
    if (lead == 0xED) high = 0x9F;  // no surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;  // nothing past U+10FFFF
  } else {
    return 0;
  }
  if (pos + length > text.size()) return 0;
  if (byte(1) < low || byte(1) > high) return 0;
  for (std::size_t i = 2; i < length; ++i)
    if ((byte(i) & 0xC0) != 0x80) return 0;
  return length;
}

DecodedChar DecodeUtf8(std::string_view text, std::size_t pos) {
  const std::size_t length = Utf8SequenceLength(text, pos);
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[pos + i]); };
  switch (length) {
    case 1:
      return {byte(0), 1};
    case 2:
      return {static_cast<char32_t>(((byte(0) & 0x1F) << 6) | (byte(1) & 0x3F)), 2};
    case 3:
      return {static_cast<char32_t>(((byte(0) & 0x0F) << 12) | ((byte(1) & 0x3F) << 6) |
                                    (byte(2) & 0x3F)),
              3};
    case 4:
      return {static_cast<char32_t>(((byte(0) & 0x07) << 18) | ((byte(1) & 0x3F) << 12) |
                                    ((byte(2) & 0x3F) << 6) | (byte(3) & 0x3F)),
              4};
    default:
      return {kReplacementChar, 1};
  }
}

int CellWidth(char32_t ch) {
  if (ch < 0x7F) return 1;  // ASCII, control characters shown as blanks included
  if (ch < 0xA0) return 1;  // the C1 controls likewise
  const int width = utf8proc_charwidth(static_cast<utf8proc_int32_t>(ch));
  if (width >= 2) return 2;
  if (width == 1) return 1;
  // Width 0: combining marks, joiners and other format characters join the character before.
  const utf8proc_category_t category = utf8proc_category(static_cast<utf8proc_int32_t>(ch));
  switch (category) {
    case UTF8PROC_CATEGORY_MN:
    case UTF8PROC_CATEGORY_ME:
    case UTF8PROC_CATEGORY_MC:
    case UTF8PROC_CATEGORY_CF:
      return 0;
    default:
      // Unassigned and private-use characters: one cell, as terminals show them.
      return 1;
  }
}

// The cells of the groups add up to the widths of their characters, the zero-width ones adding
// nothing. An ASCII byte is a character of one cell, so runs of them are counted eight bytes at a
// time: a line of megabytes is measured at the speed of reading it.
int Utf8Columns(std::string_view text) {
  constexpr std::uint64_t kHighBits = 0x8080808080808080;
  int cols = 0;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::uint64_t word;
    if (pos + sizeof word <= text.size()) {
      std::memcpy(&word, text.data() + pos, sizeof word);
      if ((word & kHighBits) == 0) {
        cols += static_cast<int>(sizeof word);
        pos += sizeof word;
        continue;
      }
    }
    if (static_cast<unsigned char>(text[pos]) < 0x80) {
      ++cols;
      ++pos;
      continue;
    }
    const DecodedChar c = DecodeUtf8(text, pos);
    cols += CellWidth(c.ch);
    pos += c.length;
  }
  return cols;
}

std::size_t Utf8ByteOfColumn(std::string_view text, int col) {
  std::size_t found = text.size();
  ForEachTextCell(text, [&](const TextCell& cell) {
    if (cell.col + cell.width - 1 < col) return true;
    found = cell.begin;
    return false;
  });
  return found;
}

int Utf8ColumnOfByte(std::string_view text, std::size_t pos) {
  int col = 1;
  ForEachTextCell(text, [&](const TextCell& cell) {
    if (pos < cell.end) {
      col = cell.col;
      return false;
    }
    col = cell.col + cell.width;
    return true;
  });
  return col;
}

std::string_view Utf8FirstColumns(std::string_view text, int cols) {
  std::size_t end = 0;
  ForEachTextCell(text, [&](const TextCell& cell) {
    if (cell.col + cell.width - 1 > cols) return false;
    end = cell.end;
    return true;
  });
  // Leading zero-width characters before a text that fits nothing stay with it.
  if (end == 0 && cols > 0) {
    bool any = false;
    ForEachTextCell(text, [&](const TextCell&) { return !(any = true); });
    if (!any) end = text.size();
  }
  return text.substr(0, end);
}

char32_t Composed(char32_t base, char32_t mark) {
  if (base > 0x10FFFF || mark > 0x10FFFF) return 0;
  utf8proc_int32_t pair[2] = {static_cast<utf8proc_int32_t>(base),
                              static_cast<utf8proc_int32_t>(mark)};
  const utf8proc_ssize_t length =
      utf8proc_normalize_utf32(pair, 2, static_cast<utf8proc_option_t>(UTF8PROC_COMPOSE));
  return length == 1 ? static_cast<char32_t>(pair[0]) : 0;
}

std::string Utf8Upper(std::string_view text) {
  std::string upper;
  upper.reserve(text.size());
  for (std::size_t pos = 0; pos < text.size();) {
    const DecodedChar c = DecodeUtf8(text, pos);
    if (c.ch < 0x80) {
      const char ascii = static_cast<char>(c.ch);
      upper.push_back(ascii >= 'a' && ascii <= 'z' ? static_cast<char>(ascii - 'a' + 'A') : ascii);
    } else if (Utf8SequenceLength(text, pos) == 0) {
      upper.append(text.substr(pos, c.length));
    } else {
      AppendUtf8(upper,
                 static_cast<char32_t>(utf8proc_toupper(static_cast<utf8proc_int32_t>(c.ch))));
    }
    pos += c.length;
  }
  return upper;
}

std::string Utf8CaseFold(std::string_view text, std::vector<std::size_t>* origins) {
  std::string folded;
  folded.reserve(text.size());
  if (origins != nullptr) {
    origins->clear();
    origins->reserve(text.size());
  }
  for (std::size_t pos = 0; pos < text.size();) {
    const DecodedChar c = DecodeUtf8(text, pos);
    const std::size_t before = folded.size();
    if (c.ch < 0x80) {
      const char ascii = static_cast<char>(c.ch);
      folded.push_back(ascii >= 'A' && ascii <= 'Z' ? static_cast<char>(ascii - 'A' + 'a') : ascii);
    } else {
      // Decomposed as well, so that a letter written with a combining mark and the same letter
      // written as one character compare equal.
      // The dotless ı upper-cases to I, as i does: the search takes it for i, as comparing the
      // upper-cased texts would.
      const char32_t ch = c.ch == U'\u0131' ? U'i' : c.ch;
      utf8proc_int32_t mapped[8];
      int last_boundclass = 0;
      const utf8proc_ssize_t count = utf8proc_decompose_char(
          static_cast<utf8proc_int32_t>(ch), mapped, 8,
          static_cast<utf8proc_option_t>(UTF8PROC_CASEFOLD | UTF8PROC_DECOMPOSE), &last_boundclass);
      if (count > 0 && count <= 8) {
        for (utf8proc_ssize_t i = 0; i < count; ++i)
          AppendUtf8(folded, static_cast<char32_t>(mapped[i]));
      } else {
        folded.append(text.substr(pos, c.length));
      }
    }
    if (origins != nullptr) origins->insert(origins->end(), folded.size() - before, pos);
    pos += c.length;
  }
  return folded;
}

}  // namespace lexi
