// The editor's command loop: the key table, cursor and page movement, and the mouse areas.
#include <algorithm>
#include <vector>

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
Entry Jump(GeneratorState& g) {
  return JumpToLink(g, true);
}
Entry QuitCommand(GeneratorState&) {
  return Entry::kQuit;
}

Entry CursorUp(GeneratorState& g) {
  if (g.CursorRow < 2) return ScrollUpOneLine(g);
  --g.CursorRow;
  return Entry::kEditorLoop;
}

Entry CursorDown(GeneratorState& g) {
  if (g.TopOffset + g.CursorRow >= g.LineCount) return Entry::kWaitForCommand;
  if (g.CursorRow == kTextRows) return ScrollDownOneLine(g);
  ++g.CursorRow;
  return Entry::kEditorLoop;
}

Entry CursorLeft(GeneratorState& g) {
  g.CursorCol = g.CursorCol > 1 ? g.CursorCol - 1 : kScreenCols;
  return Entry::kEditorLoop;
}

Entry CursorRight(GeneratorState& g) {
  g.CursorCol = g.CursorCol < kScreenCols ? g.CursorCol + 1 : 1;
  return Entry::kEditorLoop;
}

Entry PageUp(GeneratorState& g) {
  if (g.TopOffset == 0) return Entry::kWaitForCommand;
  g.TopOffset = std::max(0, g.TopOffset - (kTextRows - 1));
  return Entry::kShowPage;
}

Entry PageDown(GeneratorState& g) {
  if (g.TopOffset + kTextRows >= g.LineCount) return Entry::kWaitForCommand;
  g.TopOffset += kTextRows - 1;
  if (g.TopOffset + kTextRows > g.LineCount) g.TopOffset = g.LineCount - kTextRows;
  return Entry::kShowPage;
}

Entry LastPage(GeneratorState& g) {
  g.TopOffset = std::max(0, g.LineCount - kTextRows);
  return Entry::kShowPage;
}

Entry FirstPage(GeneratorState& g) {
  g.TopOffset = 0;
  return Entry::kShowPage;
}

Entry Escape(GeneratorState& g) {
  return g.PendingLink ? CancelPendingLink(g) : Entry::kWaitForCommand;
}

struct KeyBinding {
  Key key;
  Command command;
};

// A letter command answers to its upper and lower case, Alt+letter and, where it has one,
// Ctrl+letter.
void AddLetter(std::vector<KeyBinding>& table, char upper, bool with_ctrl, Command command) {
  table.push_back({Key::Char(static_cast<std::uint8_t>(upper)), command});
  table.push_back({Key::Char(static_cast<std::uint8_t>(upper - 'A' + 'a')), command});
  table.push_back({Key::Extended(scan::AltLetter(upper)), command});
  if (with_ctrl) table.push_back({Key::Char(static_cast<std::uint8_t>(upper - 'A' + 1)), command});
}

std::vector<KeyBinding> MakeKeyTable() {
  std::vector<KeyBinding> table;
  AddLetter(table, 'L', true, Load);
  AddLetter(table, 'D', true, Disk);
  AddLetter(table, 'M', false, Mark);  // Ctrl+M is Enter, which does nothing
  AddLetter(table, 'J', true, Jump);
  AddLetter(table, 'B', true, GoBack);
  AddLetter(table, 'U', true, UnmarkLink);
  AddLetter(table, 'Q', true, QuitCommand);
  AddLetter(table, 'S', true, FindText);
  const std::pair<std::uint8_t, Command> extended[] = {
      {scan::kUp, CursorUp},
      {scan::kDown, CursorDown},
      {scan::kLeft, CursorLeft},
      {scan::kRight, CursorRight},
      {scan::kCtrlPgUp, ScrollUpOneLine},
      {scan::kCtrlPgDn, ScrollDownOneLine},
      {scan::kPgUp, PageUp},
      {scan::kPgDn, PageDown},
      {scan::kEnd, LastPage},
      {scan::kCtrlEnd, LastPage},
      {scan::kHome, FirstPage},
      {scan::kCtrlHome, FirstPage},
  };
  for (const auto& [code, command] : extended) table.push_back({Key::Extended(code), command});
  table.push_back({Key::Char(keycode::kEsc), Escape});
  return table;
}

Command CommandFor(Key key) {
  static const std::vector<KeyBinding> table = MakeKeyTable();
  for (const KeyBinding& binding : table) {
    if (binding.key == key) return binding.command;
  }
  return nullptr;
}

// What a click does, by the button state held before the release and the cell of the release.
Entry Click(GeneratorState& g, int buttons, int row, int col) {
  const bool left = buttons == 1;
  if (row == kScreenRows) {
    if (col <= 4) return left ? PageUp(g) : ScrollUpOneLine(g);
    if (col >= 75) return left ? PageDown(g) : ScrollDownOneLine(g);
    if (col >= 6 && col <= 9) return FirstPage(g);
    if (col >= 71 && col <= 73) return LastPage(g);
    return Entry::kWaitForCommand;
  }
  if (left) {
    g.CursorRow = row;
    g.CursorCol = col;
    g.console.Locate(row, col);
    return JumpToLink(g, false);
  }
  if (buttons == 2) return GoBack(g);
  return Entry::kWaitForCommand;
}

}  // namespace

Entry WaitForCommand(GeneratorState& g) {
  Platform& machine = g.platform;
  for (;;) {
    if (g.MousePresent) machine.MouseShow();
    const std::optional<Key> key = g.HeldKeys.Next(machine);
    if (key) {
      if (Command command = CommandFor(*key)) return command(g);
    }
    const int buttons = g.MousePresent ? machine.MouseState().buttons : 0;
    if (buttons == 0 || buttons == 3) {
      if (!key) machine.WaitForInput();
      continue;
    }
    // Act on the release, where the button came up; keys typed meanwhile are acted on afterwards.
    const MouseStatus at = g.HeldKeys.WaitForRelease(machine);
    machine.MouseHide();
    return Click(g, buttons, at.y / 8 + 1, at.x / 8 + 1);
  }
}

}  // namespace lexi::gen
