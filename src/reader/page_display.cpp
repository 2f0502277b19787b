#include "reader/page_display.hpp"

#include <algorithm>
#include <optional>
#include <string>

#include "reader/document_text.hpp"
#include "reader/key_table.hpp"
#include "reader/mouse_table.hpp"

namespace lexi::reader {

namespace {

// True when the rows about to be drawn need lines the window does not hold.
bool WindowMissesRows(const ReaderState& state) {
  const Document& doc = state.doc;
  const std::int64_t top = state.view.TopOffset;
  if (doc.Window.FirstLine() - 1 > top) return true;
  return top + state.view.LastRow > doc.Window.LastLine() && doc.Window.LastLine() != doc.LineCount;
}

// Draws one text row: the line with form feeds shown as blanks, then its link words.
void DrawRow(ReaderState& state, std::int32_t row, std::int32_t line, std::string_view text) {
  Console& console = state.console;
  std::string shown(text);
  std::replace(shown.begin(), shown.end(), '\f', ' ');
  console.Locate(row, 1);
  console.ShowCursor(false);
  console.SelectNormal();
  console.Print(shown);
  for (const Link& link : state.doc.Links) {
    if (link.line != line) continue;
    console.SelectLink();
    const int last = std::min<int>(link.last_col, static_cast<int>(shown.size()));
    for (int col = std::max<int>(link.first_col, 1); col <= last; ++col) {
      console.Locate(row, col);
      console.Print(std::string_view(&shown[static_cast<std::size_t>(col - 1)], 1));
    }
    console.SelectNormal();
  }
}

std::optional<Key> NextKey(ReaderState& state) {
  if (!state.HeldKeys.empty()) {
    const Key key = state.HeldKeys.front();
    state.HeldKeys.pop_front();
    return key;
  }
  return state.platform.PollKey();
}

// Waits until every button is up; keys typed meanwhile are kept for afterwards.
void WaitForRelease(ReaderState& state) {
  while (state.platform.MouseState().buttons != 0) {
    if (auto key = state.platform.PollKey()) {
      state.HeldKeys.push_back(*key);
      continue;
    }
    state.platform.WaitForInput();
  }
}

}  // namespace

Entry ShowFirstPage(ReaderState& state) {
  state.view.TopOffset = 0;
  return Entry::kShowPage;
}

Entry ShowPage(ReaderState& state) {
  state.view.CursorCol = 1;
  return Entry::kRedrawScreen;
}

Entry RedrawScreen(ReaderState& state) {
  if (state.MousePresent) state.platform.MouseHide();
  state.console.SelectNormal();
  state.console.ClearScreen();
  state.view.CursorRow = 1;
  state.view.FirstRow = 1;
  state.view.LastRow = kPageRows;
  return Entry::kDrawRows;
}

Entry DrawRows(ReaderState& state) {
  View& view = state.view;
  if (state.doc.LineCount > kWindowLines && WindowMissesRows(state)) ReloadLineWindow(state);
  for (std::int32_t row = view.FirstRow; row <= view.LastRow; ++row) {
    const std::int64_t line = std::int64_t{view.TopOffset} + row;
    if (line > state.doc.LineCount) break;
    const auto n = static_cast<std::int32_t>(line);
    if (IsMarkerLine(state, n)) break;
    DrawRow(state, row, n, LineText(state, n));
  }
  if (view.FirstRow == 1 && view.LastRow == kPageRows) {
    state.console.ShowBottomLine(kReaderCommandLine);
  } else {
    view.FirstRow = 1;
    view.LastRow = kPageRows;
  }
  return Entry::kReaderLoop;
}

Entry ReaderLoop(ReaderState& state) {
  state.console.Locate(state.view.CursorRow, state.view.CursorCol);
  state.console.SetCursorShape(0, 13);
  state.console.ShowCursor(true);
  return Entry::kWaitForCommand;
}

Entry WaitForCommand(ReaderState& state) {
  Platform& platform = state.platform;
  for (;;) {
    if (state.MousePresent) platform.MouseShow();
    if (const auto key = NextKey(state)) {
      if (const Command command = CommandForKey(*key)) return command(state);
      continue;  // no command of its own: the mouse check finds no button down
    }
    if (state.MousePresent) {
      const MouseStatus pressed = platform.MouseState();
      if (pressed.buttons != 0 && pressed.buttons != 3) {
        WaitForRelease(state);
        platform.MouseHide();
        return ActOnClick(state, pressed);
      }
    }
    platform.WaitForInput();
  }
}

Entry Quit(ReaderState& state) {
  if (state.MousePresent) state.platform.MouseReset();
  state.console.Select(ColorPair{7, 0});
  state.console.SetCursorShape(7, 7);
  state.console.ShowCursor(true);
  state.console.ClearScreen();
  throw ProgramEnd{0, false};
}

}  // namespace lexi::reader
