#include "reader/key_table.hpp"

#include "common/page/key_table.hpp"
#include "reader/help_screen.hpp"
#include "reader/printing.hpp"
#include "reader/search.hpp"

namespace lexi::reader {

namespace {

Entry LoadAnother(ReaderState&) {
  return Entry::kSelectDocument;
}

Entry Quit(ReaderState&) {
  return Entry::kQuit;
}

// Letter commands answer to upper and lower case, Ctrl+letter and Alt+letter. J (Jump) and B
// (Backtrack) are the page session's.
const KeyRow<Command> kKeyTable[] = {
    {LetterKeys('L'), LoadAnother},
    {LetterKeys('P'), PrintDocument},
    {LetterKeys('H', true, Key::Extended(scan::kF1)), ShowHelp},
    {LetterKeys('Q'), Quit},
    {LetterKeys('S'), Search},
};

}  // namespace

Command CommandForKey(Key key) {
  const KeyRow<Command>* row = FindKey<Command>(kKeyTable, key);
  return row == nullptr ? nullptr : row->command;
}

bool IsQuitKey(Key key) {
  return CommandForKey(key) == Quit;
}

}  // namespace lexi::reader
