// The editor's letter commands and the keys that start them. The page keys, Jump and Back, the
// bottom line's page areas and the wait itself are the page session's (common/page).
#include "common/page/key_table.hpp"
#include "generator/steps.hpp"

namespace lexi::gen {

namespace {

using Command = Entry (*)(GeneratorState&);

Entry Load(GeneratorState&) {
  return Entry::kSelectInput;
}

Entry Disk(GeneratorState& g) {
  g.after_save = Entry::kSaveCommandDone;
  return Entry::kSave;
}

Entry Mark(GeneratorState& g) {
  return g.PendingLink ? SetLinkDestination(g) : MarkLink(g);
}

Entry QuitCommand(GeneratorState&) {
  return Entry::kQuit;
}

Entry Escape(GeneratorState& g) {
  return g.PendingLink ? CancelPendingLink(g) : Entry::kWaitForCommand;
}

// Letter commands answer to upper and lower case, Alt+letter and, where it has one, Ctrl+letter.
// J (Jump) and B (Back) are the page session's.
const KeyRow<Command> kKeyTable[] = {
    {LetterKeys('L'), Load},
    {LetterKeys('D'), Disk},
    {LetterKeys('M', false), Mark},  // Ctrl+M is Enter, which does nothing
    {LetterKeys('U'), UnmarkLink},
    {LetterKeys('Q'), QuitCommand},
    {LetterKeys('S'), FindText},
    {LetterKeys('H', true, Key::Extended(scan::kF1)), ShowHelp},
    {Keys(Key::Char(keycode::kEsc)), Escape},
};

Command CommandFor(Key key) {
  const KeyRow<Command>* row = FindKey<Command>(kKeyTable, key);
  return row == nullptr ? nullptr : row->command;
}

}  // namespace

bool HasEditorCommand(Key key) {
  return CommandFor(key) != nullptr;
}

Entry RunEditorCommand(GeneratorState& g, Key key) {
  return CommandFor(key)(g);
}

}  // namespace lexi::gen
