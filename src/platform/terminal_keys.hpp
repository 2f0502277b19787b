// Keys from the terminal to DOS key codes. curses hands over characters and function keys; the
// function keys are identified by their terminfo names (keyname()), because the numbers of the
// modified keys (Ctrl+PgUp and the like) differ between terminal descriptions.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.hpp"

namespace lexi {

// One thing curses delivered: a character, or a function key by name.
struct TerminalInput {
  bool is_function_key = false;
  char32_t ch = 0;   // the character, when no function key
  std::string name;  // keyname() of the function key, e.g. "KEY_UP" or "kPRV5"

  static TerminalInput Char(char32_t c) { return TerminalInput{false, c, {}}; }
  static TerminalInput Function(std::string n) { return TerminalInput{true, 0, std::move(n)}; }
};

// The DOS key of a function key; nothing for keys the programs cannot tell apart.
std::optional<Key> KeyFromFunctionName(std::string_view name);
// The DOS key of a typed character: code page 437, DEL as Backspace.
std::optional<Key> KeyFromChar(char32_t ch);
// The keys of everything that arrived together. A terminal sends Alt+letter as Esc followed by
// the letter in one write, so an Esc directly followed by a letter in the same burst is joined.
// Escape sequences the terminal description lacks arrive as characters: xterm's forms of the
// cursor keys (Ctrl+PgDn as ESC [ 6 ; 5 ~ and so on) and the marks around pasted text (ESC [ 200 ~
// and ESC [ 201 ~) are read here, and unknown ones dropped.
// With eight_bit_meta, a letter with the high bit set (what an 8-bit terminal sends for Alt+letter
// when Alt does not send Esc) is Alt+letter too.
std::vector<Key> DecodeKeys(const std::vector<TerminalInput>& burst, bool eight_bit_meta = false);
// Raw bytes typed before curses took the terminal over, as the characters curses would have
// delivered: UTF-8 decoded when utf8 is set (an invalid byte stands for itself), else byte by byte.
std::vector<TerminalInput> CharsOfBytes(std::string_view bytes, bool utf8);

}  // namespace lexi
