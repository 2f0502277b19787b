#include "reader/page_display.hpp"

#include "common/program_end.hpp"
#include "reader/document_text.hpp"
#include "reader/key_table.hpp"
#include "reader/mouse_table.hpp"

namespace lexi::reader {

Entry EntryAfter(PageNext next) {
  switch (next) {
    case PageNext::kShowPage:
      return Entry::kShowPage;
    case PageNext::kDrawRows:
      return Entry::kDrawRows;
    case PageNext::kPlaceCursor:
      return Entry::kReaderLoop;
    case PageNext::kWait:
      break;
  }
  return Entry::kWaitForCommand;
}

Entry MovePageBy(ReaderState& state, PageMove move) {
  return EntryAfter(MovePage(state.console, state.view, PageTextOf(state), move));
}

Entry ShowFirstPage(ReaderState& state) {
  state.view.TopOffset = 0;
  return Entry::kShowPage;
}

Entry ShowPage(ReaderState& state) {
  state.view.CursorCol = 1;
  return Entry::kRedrawScreen;
}

Entry RedrawScreen(ReaderState& state) {
  StartRedraw(state.console, state.view);
  return Entry::kDrawRows;
}

Entry DrawRows(ReaderState& state) {
  if (RowsLeaveWindow(state.view, state.doc.Window, state.doc.LineCount) &&
      !RefillWindow(state.doc, state.view.TopOffset)) {
    // The page shows blank lines rather than text from somewhere else.
    ReportTextChanged(state);
    StartRedraw(state.console, state.view);
  }
  DrawPendingRows(state.console, state.view, PageTextOf(state), kReaderCommandLine,
                  [&state](int row, std::int32_t line) {
                    DrawTextRow(state.console, row, line, LineText(state, line), state.doc.Links,
                                state.doc.Encoding);
                  });
  return Entry::kReaderLoop;
}

Entry ReaderLoop(ReaderState& state) {
  PlaceBlockCursor(state.console, state.view);
  return Entry::kWaitForCommand;
}

Entry WaitForCommand(ReaderState& state) {
  const PageInput input =
      WaitForPageInput(state.platform, state.HeldKeys, state.view, state.MousePresent,
                       ClickCell::kWherePressed, [](Key key) { return HasCommand(key); });
  switch (input.kind) {
    case PageInput::Kind::kResized:
      return Entry::kRedrawScreen;
    case PageInput::Kind::kClick:
      return ActOnClick(state, input.click);
    case PageInput::Kind::kKey:
      break;
  }
  if (const auto move = PageMoveForKey(input.key)) return MovePageBy(state, *move);
  return CommandForKey(input.key)(state);
}

Entry Quit(ReaderState& state) {
  EndProgram(state.console, state.MousePresent);
}

}  // namespace lexi::reader
