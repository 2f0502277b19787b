#include "reader/page_display.hpp"

#include "common/page_view.hpp"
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
    DrawTextRow(state.console, row, n, LineText(state, n), state.doc.Links);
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
    if (const auto key = state.HeldKeys.Next(platform)) {
      if (const Command command = CommandForKey(*key)) return command(state);
      continue;  // no command of its own: the mouse check finds no button down
    }
    if (state.MousePresent) {
      const MouseStatus pressed = platform.MouseState();
      if (pressed.buttons != 0 && pressed.buttons != 3) {
        state.HeldKeys.WaitForRelease(platform);
        platform.MouseHide();
        return ActOnClick(state, pressed);
      }
    }
    platform.WaitForInput();
  }
}

Entry Quit(ReaderState& state) {
  EndProgram(state.console, state.MousePresent);
}

}  // namespace lexi::reader
