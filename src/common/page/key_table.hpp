// The one form of key table both programs use: a row of keys and the command they start, so that
// a table reads like the list of keys in the manual.
#pragma once

#include <array>
#include <span>

#include "platform/platform.hpp"

namespace lexi {

inline constexpr Key kNoKey{0, 0};

template <typename Command>
struct KeyRow {
  std::array<Key, 5> keys;
  Command command;
};

// The keys of a letter command: upper and lower case, Alt+letter, and Ctrl+letter unless it is
// left out (Ctrl+M is Enter); `extra` is one more key, such as F1.
constexpr std::array<Key, 5> LetterKeys(char upper, bool with_ctrl = true, Key extra = kNoKey) {
  return {Key::Char(static_cast<std::uint8_t>(upper)),
          Key::Char(static_cast<std::uint8_t>(upper - 'A' + 'a')),
          with_ctrl ? Key::Char(static_cast<std::uint8_t>(upper - 'A' + 1)) : kNoKey,
          Key::Extended(scan::AltLetter(upper)), extra};
}
constexpr std::array<Key, 5> Keys(Key first, Key second = kNoKey) {
  return {first, second, kNoKey, kNoKey, kNoKey};
}

// The row whose keys hold `key`; nothing when none does.
template <typename Command>
const KeyRow<Command>* FindKey(std::span<const KeyRow<Command>> table, Key key) {
  if (key == kNoKey) return nullptr;
  for (const KeyRow<Command>& row : table) {
    for (const Key& bound : row.keys) {
      if (bound == key) return &row;
    }
  }
  return nullptr;
}

}  // namespace lexi
