// The editor's screen states: the page, the drawing of text rows with their link words, one-line
// scrolling, and the end of the program.
#include <string_view>

#include "generator/editor_text.hpp"
#include "generator/steps.hpp"

namespace lexi::gen {

namespace {

void DrawRow(GeneratorState& g, int row, std::int32_t line) {
  const std::string_view text = LineText(g, line);
  DrawTextRow(g.console, row, line, text, g.links);
  // The word marked for a link waiting for its destination is shown as a link word too.
  if (g.PendingLink && g.PendingLink->line == line)
    DrawLinkWord(g.console, row, text, *g.PendingLink);
}

bool RowsLeaveWindow(const GeneratorState& g) {
  if (g.LineCount <= kWindowLines) return false;
  return g.window.FirstLine() - 1 > g.TopOffset ||
         (g.TopOffset + g.last_row > g.window.LastLine() && g.window.LastLine() != g.LineCount);
}

}  // namespace

Entry ShowFirstPage(GeneratorState& g) {
  g.TopOffset = 0;
  return Entry::kShowPage;
}

Entry ShowPage(GeneratorState& g) {
  g.CursorCol = 1;
  return Entry::kRedrawScreen;
}

Entry RedrawScreen(GeneratorState& g) {
  g.platform.MouseHide();
  g.console.SelectNormal();
  g.console.ClearScreen();
  g.CursorRow = 1;
  g.first_row = 1;
  g.last_row = kTextRows;
  return Entry::kDrawRows;
}

Entry DrawRows(GeneratorState& g) {
  if (RowsLeaveWindow(g)) ReloadLineWindow(g);
  for (int row = g.first_row; row <= g.last_row; ++row) {
    const std::int32_t line = g.TopOffset + row;
    if (line > g.LineCount) break;
    DrawRow(g, row, line);
  }
  if (g.first_row == 1 && g.last_row == kTextRows) {
    g.console.ShowBottomLine(g.bottom_note.empty() ? g.CommandLineText : g.bottom_note);
    g.bottom_note.clear();
  } else {
    g.first_row = 1;
    g.last_row = kTextRows;
  }
  return Entry::kEditorLoop;
}

Entry EditorLoop(GeneratorState& g) {
  g.console.Locate(g.CursorRow, g.CursorCol);
  g.console.SetCursorShape(0, 13);
  g.console.ShowCursor(true);
  return Entry::kWaitForCommand;
}

Entry ScrollUpOneLine(GeneratorState& g) {
  if (g.TopOffset == 0) return Entry::kWaitForCommand;
  ScrollTextRows(g.console, ScrollDirection::kDown);
  --g.TopOffset;
  g.first_row = g.last_row = 1;
  return Entry::kDrawRows;
}

Entry ScrollDownOneLine(GeneratorState& g) {
  if (g.TopOffset + kTextRows >= g.LineCount) return Entry::kWaitForCommand;
  ++g.TopOffset;
  ScrollTextRows(g.console, ScrollDirection::kUp);
  g.first_row = g.last_row = kTextRows;
  return Entry::kDrawRows;
}

Entry EndProgram(GeneratorState& g) {
  lexi::EndProgram(g.console, g.MousePresent);
}

}  // namespace lexi::gen
