// The editor's command loop: the letter commands and their keys, and the clicks. The page keys,
// the bottom line's page areas and the wait itself are the common page core's.
#include "common/key_table.hpp"
#include "generator/steps.hpp"

namespace lexi::gen {

namespace {

using Command = Entry (*)(GeneratorState&);

constexpr int kLeftButton = 1;
constexpr int kRightButton = 2;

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
Entry Jump(GeneratorState& g) {
  return JumpToLink(g, true);
}
Entry QuitCommand(GeneratorState&) {
  return Entry::kQuit;
}

Entry Escape(GeneratorState& g) {
  return g.PendingLink ? CancelPendingLink(g) : Entry::kWaitForCommand;
}

// Letter commands answer to upper and lower case, Alt+letter and, where it has one, Ctrl+letter.
const KeyRow<Command> kKeyTable[] = {
    {LetterKeys('L'), Load},
    {LetterKeys('D'), Disk},
    {LetterKeys('M', false), Mark},  // Ctrl+M is Enter, which does nothing
    {LetterKeys('J'), Jump},
    {LetterKeys('B'), GoBack},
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

bool HasCommand(Key key) {
  return CommandFor(key) != nullptr || PageMoveForKey(key).has_value();
}

Entry Click(GeneratorState& g, const PageClick& click) {
  switch (click.kind) {
    case PageClick::Kind::kNothing:
      return Entry::kWaitForCommand;
    case PageClick::Kind::kMove:
      return MovePageBy(g, click.move);
    case PageClick::Kind::kText:
      break;
  }
  if (click.buttons == kLeftButton) {
    PlaceCursorAt(g.console, g.view, click.row, click.col);
    return JumpToLink(g, false);
  }
  if (click.buttons == kRightButton) return GoBack(g);
  return Entry::kWaitForCommand;
}

}  // namespace

Entry WaitForCommand(GeneratorState& g) {
  // A click acts where the button came up; keys typed meanwhile are acted on afterwards.
  const PageInput input = WaitForPageInput(g.platform, g.HeldKeys, g.view, g.MousePresent,
                                           ClickCell::kWhereReleased, HasCommand);
  switch (input.kind) {
    case PageInput::Kind::kResized:
      return Entry::kRedrawScreen;
    case PageInput::Kind::kClick:
      return Click(g, input.click);
    case PageInput::Kind::kKey:
      break;
  }
  if (const auto move = PageMoveForKey(input.key)) return MovePageBy(g, *move);
  return CommandFor(input.key)(g);
}

}  // namespace lexi::gen
