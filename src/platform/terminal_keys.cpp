#include "platform/terminal_keys.hpp"

#include <algorithm>
#include <array>
#include <utility>

#include "platform/cp437.hpp"

namespace lexi {

namespace {

struct NamedKey {
  std::string_view name;
  Key key;
};

constexpr Key Ext(std::uint8_t scan_code) {
  return Key::Extended(scan_code);
}

// Both the cursor keys and their keypad twins (KEY_A1 and so on) give the PC's scan codes.
constexpr std::array kFunctionKeys = {
    NamedKey{"KEY_UP", Ext(scan::kUp)},
    NamedKey{"KEY_DOWN", Ext(scan::kDown)},
    NamedKey{"KEY_LEFT", Ext(scan::kLeft)},
    NamedKey{"KEY_RIGHT", Ext(scan::kRight)},
    NamedKey{"KEY_PPAGE", Ext(scan::kPgUp)},
    NamedKey{"KEY_NPAGE", Ext(scan::kPgDn)},
    NamedKey{"KEY_HOME", Ext(scan::kHome)},
    NamedKey{"KEY_END", Ext(scan::kEnd)},
    NamedKey{"KEY_A1", Ext(scan::kHome)},
    NamedKey{"KEY_A3", Ext(scan::kPgUp)},
    NamedKey{"KEY_C1", Ext(scan::kEnd)},
    NamedKey{"KEY_C3", Ext(scan::kPgDn)},
    NamedKey{"KEY_FIND", Ext(scan::kHome)},
    NamedKey{"KEY_SELECT", Ext(scan::kEnd)},
    NamedKey{"kPRV5", Ext(scan::kCtrlPgUp)},
    NamedKey{"kNXT5", Ext(scan::kCtrlPgDn)},
    NamedKey{"kHOM5", Ext(scan::kCtrlHome)},
    NamedKey{"kEND5", Ext(scan::kCtrlEnd)},
    NamedKey{"kLFT5", Ext(115)},
    NamedKey{"kRIT5", Ext(116)},
    NamedKey{"KEY_IC", Ext(82)},
    NamedKey{"KEY_DC", Ext(scan::kDelete)},
    NamedKey{"KEY_BTAB", Ext(15)},
    NamedKey{"KEY_F(1)", Ext(scan::kF1)},
    NamedKey{"KEY_F(2)", Ext(60)},
    NamedKey{"KEY_F(3)", Ext(61)},
    NamedKey{"KEY_F(4)", Ext(62)},
    NamedKey{"KEY_F(5)", Ext(63)},
    NamedKey{"KEY_F(6)", Ext(64)},
    NamedKey{"KEY_F(7)", Ext(65)},
    NamedKey{"KEY_F(8)", Ext(66)},
    NamedKey{"KEY_F(9)", Ext(67)},
    NamedKey{"KEY_F(10)", Ext(68)},
    NamedKey{"KEY_BACKSPACE", Key::Char(keycode::kBackspace)},
    NamedKey{"KEY_ENTER", Key::Char(keycode::kEnter)},
};

bool IsLetter(char32_t ch) {
  return (ch >= U'a' && ch <= U'z') || (ch >= U'A' && ch <= U'Z');
}

bool IsPlainChar(const std::vector<TerminalInput>& burst, std::size_t i, char32_t ch) {
  return i < burst.size() && !burst[i].is_function_key && burst[i].ch == ch;
}

std::optional<Key> Ext(std::uint8_t scan_code, bool allowed) {
  return allowed ? std::optional(Key::Extended(scan_code)) : std::nullopt;
}

// A key in xterm's own form, for sequences the terminal description does not list: CSI (or SS3)
// with a number, a modifier (5 is Ctrl) and a final character.
std::optional<Key> KeyFromSequence(int number, int modifier, char32_t final_char) {
  const bool ctrl = modifier == 5;
  if (modifier > 1 && !ctrl) return std::nullopt;
  switch (final_char) {
    case U'A':
      return Ext(scan::kUp, !ctrl);
    case U'B':
      return Ext(scan::kDown, !ctrl);
    case U'C':
      return Ext(ctrl ? 116 : scan::kRight, true);
    case U'D':
      return Ext(ctrl ? 115 : scan::kLeft, true);
    case U'H':
      return Ext(ctrl ? scan::kCtrlHome : scan::kHome, true);
    case U'F':
      return Ext(ctrl ? scan::kCtrlEnd : scan::kEnd, true);
    case U'P':
      return Ext(scan::kF1, !ctrl);
    case U'~':
      break;
    default:
      return std::nullopt;
  }
  switch (number) {
    case 1:
    case 7:
      return Ext(ctrl ? scan::kCtrlHome : scan::kHome, true);
    case 4:
    case 8:
      return Ext(ctrl ? scan::kCtrlEnd : scan::kEnd, true);
    case 5:
      return Ext(ctrl ? scan::kCtrlPgUp : scan::kPgUp, true);
    case 6:
      return Ext(ctrl ? scan::kCtrlPgDn : scan::kPgDn, true);
    case 11:
      return Ext(scan::kF1, !ctrl);
    case 200:
      return Ext(scan::kPasteStart, !ctrl);
    case 201:
      return Ext(scan::kPasteEnd, !ctrl);
    default:
      return std::nullopt;
  }
}

// Reads an escape sequence that curses passed on as characters, from the ESC at burst[i], and
// moves i to its last character. A sequence that is cut off or unknown is swallowed whole, so its
// ESC never acts as the Esc key (which ends the program at a space-bar wait).
bool TakeSequence(const std::vector<TerminalInput>& burst, std::size_t& i,
                  std::optional<Key>& key) {
  if (!IsPlainChar(burst, i + 1, U'[') && !IsPlainChar(burst, i + 1, U'O')) return false;
  if (i + 2 >= burst.size() || burst[i + 2].is_function_key) return false;  // Alt+[ or Alt+O
  // Each number saturates: no key has a number this large, and a flood of digits must not
  // overflow.
  constexpr int kLargest = 100000;
  int params[2] = {0, 0};
  int which = 0;
  bool foreign = false;
  std::size_t j = i + 2;
  for (; j < burst.size() && !burst[j].is_function_key; ++j) {
    const char32_t ch = burst[j].ch;
    if (ch >= U'0' && ch <= U'9') {
      params[which] = std::min(params[which] * 10 + static_cast<int>(ch - U'0'), kLargest);
    } else if (ch == U';') {
      which = 1;
    } else if (ch >= 0x20 && ch <= 0x3F) {
      foreign = true;  // a private marker or an intermediate: no key of ours
    } else if (ch >= 0x40 && ch <= 0x7E) {
      if (!foreign) key = KeyFromSequence(params[0], params[1] == 0 ? 1 : params[1], ch);
      i = j;
      return true;
    } else {
      break;
    }
  }
  key.reset();
  i = j - 1;
  return true;
}

// The letter an 8-bit terminal's Alt+letter stands for, or 0.
char MetaLetter(char32_t ch) {
  if (ch < 0x80 || ch > 0xFF) return 0;
  const char32_t plain = ch & 0x7F;
  return IsLetter(plain) ? static_cast<char>(plain) : 0;
}

// The length of the UTF-8 sequence that starts with this byte (0 when it cannot start one) and the
// bits it contributes.
int Utf8Length(unsigned char lead, char32_t& bits) {
  if (lead < 0x80) return bits = lead, 1;
  if (lead >= 0xC2 && lead <= 0xDF) return bits = lead & 0x1F, 2;
  if (lead >= 0xE0 && lead <= 0xEF) return bits = lead & 0x0F, 3;
  if (lead >= 0xF0 && lead <= 0xF4) return bits = lead & 0x07, 4;
  return 0;
}

}  // namespace

std::optional<Key> KeyFromFunctionName(std::string_view name) {
  for (const NamedKey& entry : kFunctionKeys)
    if (entry.name == name) return entry.key;
  return std::nullopt;
}

std::optional<Key> KeyFromChar(char32_t ch) {
  if (ch == 127) return Key::Char(keycode::kBackspace);
  if (ch == 0) return std::nullopt;  // Ctrl+Space: no DOS character
  if (auto byte = UnicodeToCp437(ch)) return Key::Char(*byte);
  return std::nullopt;
}

std::vector<Key> DecodeKeys(const std::vector<TerminalInput>& burst, bool eight_bit_meta) {
  std::vector<Key> keys;
  for (std::size_t i = 0; i < burst.size(); ++i) {
    const TerminalInput& input = burst[i];
    if (input.is_function_key) {
      if (auto key = KeyFromFunctionName(input.name)) keys.push_back(*key);
      continue;
    }
    if (input.ch == keycode::kEsc) {
      std::optional<Key> key;
      if (TakeSequence(burst, i, key)) {
        if (key) keys.push_back(*key);
        continue;
      }
    }
    if (input.ch == keycode::kEsc && i + 1 < burst.size() && !burst[i + 1].is_function_key &&
        IsLetter(burst[i + 1].ch)) {
      keys.push_back(Key::Extended(scan::AltLetter(static_cast<char>(burst[i + 1].ch))));
      ++i;
      continue;
    }
    if (const char letter = eight_bit_meta ? MetaLetter(input.ch) : 0) {
      keys.push_back(Key::Extended(scan::AltLetter(letter)));
      continue;
    }
    if (auto key = KeyFromChar(input.ch)) {
      keys.push_back(*key);
    } else if (input.ch >= 0xA0 && input.ch <= 0x10FFFF) {
      keys.push_back(Key::Typed(input.ch));  // for a UTF-8 document's search
    }
  }
  return keys;
}

std::vector<TerminalInput> CharsOfBytes(std::string_view bytes, bool utf8) {
  std::vector<TerminalInput> chars;
  for (std::size_t i = 0; i < bytes.size();) {
    const auto lead = static_cast<unsigned char>(bytes[i]);
    char32_t ch = 0;
    const int length = utf8 ? Utf8Length(lead, ch) : 1;
    bool whole = length > 0 && i + static_cast<std::size_t>(length) <= bytes.size();
    for (int k = 1; whole && k < length; ++k) {
      const auto next = static_cast<unsigned char>(bytes[i + static_cast<std::size_t>(k)]);
      whole = (next & 0xC0) == 0x80;
      ch = (ch << 6) | (next & 0x3F);
    }
    // Overlong forms and surrogates are no characters.
    if (whole && length == 3 && (ch < 0x800 || (ch >= 0xD800 && ch <= 0xDFFF))) whole = false;
    if (whole && length == 4 && (ch < 0x10000 || ch > 0x10FFFF)) whole = false;
    if (!utf8 || !whole) {
      chars.push_back(TerminalInput::Char(lead));
      ++i;
      continue;
    }
    chars.push_back(TerminalInput::Char(ch));
    i += static_cast<std::size_t>(length);
  }
  return chars;
}

}  // namespace lexi
