// The editor's screen states: the page, the drawing of text rows with their link words, one-line
// scrolling, and the end of the program.
#include <string>

#include "generator/editor_text.hpp"
#include "generator/steps.hpp"

namespace lexi::gen {

namespace {

void ColourLinkWord(GeneratorState& g, const Link& link, int row, const std::string& shown) {
  const std::uint8_t attr = AttributeOf(g.console.LinkColors());
  for (int col = link.first_col; col <= link.last_col; ++col) {
    if (col < 1 || col > static_cast<int>(shown.size())) continue;
    g.platform.Screen().Put(row, col, static_cast<std::uint8_t>(shown[col - 1]), attr);
  }
}

void DrawRow(GeneratorState& g, int row, std::int32_t line) {
  const std::string shown = ShownText(LineText(g, line));
  g.platform.Screen().Write(row, 1, shown, AttributeOf(g.console.NormalColors()));
  for (const Link& link : g.links) {
    if (link.line == line) ColourLinkWord(g, link, row, shown);
  }
  if (g.PendingLink && g.PendingLink->line == line) ColourLinkWord(g, *g.PendingLink, row, shown);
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
    g.console.ShowBottomLine(g.CommandLineText);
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
  g.platform.MouseHide();
  g.platform.Screen().Scroll(1, false, 1, 1, kTextRows, kScreenCols,
                             AttributeOf(g.console.NormalColors()));
  --g.TopOffset;
  g.first_row = g.last_row = 1;
  return Entry::kDrawRows;
}

Entry ScrollDownOneLine(GeneratorState& g) {
  if (g.TopOffset + kTextRows >= g.LineCount) return Entry::kWaitForCommand;
  g.platform.MouseHide();
  ++g.TopOffset;
  g.console.SelectNormal();
  g.platform.Screen().Scroll(1, true, 1, 1, kTextRows, kScreenCols,
                             AttributeOf(g.console.NormalColors()));
  g.first_row = g.last_row = kTextRows;
  return Entry::kDrawRows;
}

Entry EndProgram(GeneratorState& g) {
  if (g.MousePresent) {
    g.platform.MouseReset();
    g.platform.MouseHide();
  }
  g.console.Select(ColorPair{7, 0});
  g.console.SetCursorShape(7, 7);
  g.console.ShowCursor(true);
  g.console.ClearScreen();
  throw ProgramEnd{0, false};
}

}  // namespace lexi::gen
