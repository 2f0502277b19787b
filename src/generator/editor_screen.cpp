// The editor's screen states: the page, the drawing of text rows with their link words, and the
// end of the program. The page itself is the common page core.
#include <string_view>

#include "common/program_end.hpp"
#include "generator/editor_text.hpp"
#include "generator/steps.hpp"

namespace lexi::gen {

namespace {

void DrawRow(GeneratorState& g, int row, std::int32_t line) {
  const std::string_view text = LineText(g, line);
  DrawTextRow(g.console, row, line, text, g.links, g.encoding);
  // The word marked for a link waiting for its destination is shown as a link word too.
  if (g.PendingLink && g.PendingLink->line == line)
    DrawLinkWord(g.console, row, text, *g.PendingLink, g.encoding);
}

}  // namespace

Entry EntryAfter(PageNext next) {
  switch (next) {
    case PageNext::kShowPage:
      return Entry::kShowPage;
    case PageNext::kDrawRows:
      return Entry::kDrawRows;
    case PageNext::kPlaceCursor:
      return Entry::kEditorLoop;
    case PageNext::kWait:
      break;
  }
  return Entry::kWaitForCommand;
}

Entry MovePageBy(GeneratorState& g, PageMove move) {
  return EntryAfter(MovePage(g.console, g.view, g.Text(), move));
}

Entry ShowFirstPage(GeneratorState& g) {
  g.view.TopOffset = 0;
  return Entry::kShowPage;
}

Entry ShowPage(GeneratorState& g) {
  g.view.CursorCol = 1;
  return Entry::kRedrawScreen;
}

Entry RedrawScreen(GeneratorState& g) {
  StartRedraw(g.console, g.view);
  return Entry::kDrawRows;
}

Entry DrawRows(GeneratorState& g) {
  if (RowsLeaveWindow(g.view, g.window, g.LineCount)) ReloadLineWindow(g);
  // A note (a save given up) takes the command line's place once, on the next whole page.
  const bool whole_page = g.view.FirstRow == 1 && g.view.LastRow == g.view.Rows;
  DrawPendingRows(g.console, g.view, g.Text(),
                  g.bottom_note.empty() ? g.CommandLineText : g.bottom_note,
                  [&g](int row, std::int32_t line) { DrawRow(g, row, line); });
  if (whole_page) g.bottom_note.clear();
  return Entry::kEditorLoop;
}

Entry EditorLoop(GeneratorState& g) {
  PlaceBlockCursor(g.console, g.view);
  return Entry::kWaitForCommand;
}

Entry EndProgram(GeneratorState& g) {
  lexi::EndProgram(g.console, g.MousePresent);
}

}  // namespace lexi::gen
