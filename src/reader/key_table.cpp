#include "reader/key_table.hpp"

#include <array>

#include "reader/help_screen.hpp"
#include "reader/link_following.hpp"
#include "reader/page_display.hpp"
#include "reader/page_movement.hpp"
#include "reader/printing.hpp"
#include "reader/search.hpp"

namespace lexi::reader {

namespace {

Entry LoadAnother(ReaderState&) {
  return Entry::kSelectDocument;
}

constexpr Key kNoKey{0, 0};
constexpr Key Ch(std::uint8_t c) {
  return Key::Char(c);
}
constexpr Key Ext(std::uint8_t s) {
  return Key::Extended(s);
}

struct KeyRow {
  std::array<Key, 5> keys;
  Command command;
};

// Letter commands answer to upper and lower case, Ctrl+letter and Alt+letter.
const KeyRow kKeyTable[] = {
    {{Ch('L'), Ch('l'), Ch(12), Ext(scan::kAltL), kNoKey}, LoadAnother},
    {{Ch('P'), Ch('p'), Ch(16), Ext(scan::kAltP), kNoKey}, PrintDocument},
    {{Ch('H'), Ch('h'), Ch(8), Ext(scan::kAltH), Ext(scan::kF1)}, ShowHelp},
    {{Ch('J'), Ch('j'), Ch(10), Ext(scan::kAltJ), kNoKey}, JumpFromKeyboard},
    {{Ch('B'), Ch('b'), Ch(2), Ext(scan::kAltB), kNoKey}, Backtrack},
    {{Ch('Q'), Ch('q'), Ch(17), Ext(scan::kAltQ), kNoKey}, Quit},
    {{Ch('S'), Ch('s'), Ch(19), Ext(scan::kAltS), kNoKey}, Search},
    {{Ext(scan::kUp), kNoKey, kNoKey, kNoKey, kNoKey}, CursorUp},
    {{Ext(scan::kDown), kNoKey, kNoKey, kNoKey, kNoKey}, CursorDown},
    {{Ext(scan::kLeft), kNoKey, kNoKey, kNoKey, kNoKey}, CursorLeft},
    {{Ext(scan::kRight), kNoKey, kNoKey, kNoKey, kNoKey}, CursorRight},
    {{Ext(scan::kCtrlPgUp), kNoKey, kNoKey, kNoKey, kNoKey}, ScrollUpOneLine},
    {{Ext(scan::kCtrlPgDn), kNoKey, kNoKey, kNoKey, kNoKey}, ScrollDownOneLine},
    {{Ext(scan::kPgUp), kNoKey, kNoKey, kNoKey, kNoKey}, PageUp},
    {{Ext(scan::kPgDn), kNoKey, kNoKey, kNoKey, kNoKey}, PageDown},
    {{Ext(scan::kEnd), Ext(scan::kCtrlEnd), kNoKey, kNoKey, kNoKey}, LastPage},
    {{Ext(scan::kHome), Ext(scan::kCtrlHome), kNoKey, kNoKey, kNoKey}, FirstPage},
};

}  // namespace

Command CommandForKey(Key key) {
  if (key == kNoKey) return nullptr;
  for (const KeyRow& row : kKeyTable) {
    for (const Key& bound : row.keys) {
      if (bound == key) return row.command;
    }
  }
  return nullptr;
}

}  // namespace lexi::reader
