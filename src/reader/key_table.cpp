#include "reader/key_table.hpp"

#include "common/key_table.hpp"
#include "reader/help_screen.hpp"
#include "reader/link_following.hpp"
#include "reader/page_display.hpp"
#include "reader/printing.hpp"
#include "reader/search.hpp"

namespace lexi::reader {

namespace {

Entry LoadAnother(ReaderState&) {
  return Entry::kSelectDocument;
}

// Letter commands answer to upper and lower case, Ctrl+letter and Alt+letter.
const KeyRow<Command> kKeyTable[] = {
    {LetterKeys('L'), LoadAnother},
    {LetterKeys('P'), PrintDocument},
    {LetterKeys('H', true, Key::Extended(scan::kF1)), ShowHelp},
    {LetterKeys('J'), JumpFromKeyboard},
    {LetterKeys('B'), Backtrack},
    {LetterKeys('Q'), Quit},
    {LetterKeys('S'), Search},
};

}  // namespace

Command CommandForKey(Key key) {
  const KeyRow<Command>* row = FindKey<Command>(kKeyTable, key);
  return row == nullptr ? nullptr : row->command;
}

bool HasCommand(Key key) {
  return CommandForKey(key) != nullptr || PageMoveForKey(key).has_value();
}

}  // namespace lexi::reader
