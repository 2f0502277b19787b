// Marking a link word and its destination, cancelling a pending link, removing a link.
#include <string>

#include "generator/editor_text.hpp"
#include "generator/steps.hpp"

namespace lexi::gen {

namespace {

// Writes the character shown at the cursor's row and `col` again in the given colours.
void Repaint(GeneratorState& g, std::string_view shown, int col, ColorPair colors) {
  if (col < 1 || col > static_cast<int>(shown.size())) return;
  g.platform.Screen().Put(g.view.CursorRow, col, static_cast<std::uint8_t>(shown[col - 1]),
                          AttributeOf(colors));
}

// The word now ends at the cursor: its last character in the link colours, the cursor on it.
void ExtendToCursor(GeneratorState& g, Link& link, std::string_view shown) {
  link.last_col = static_cast<std::int16_t>(g.view.CursorCol);
  Repaint(g, shown, g.view.CursorCol, g.console.LinkColors());
  g.console.Locate(g.view.CursorRow, g.view.CursorCol);
  g.console.ShowCursor(true);
}

// Esc while marking: the word goes back to the normal colours and the cursor to its start.
Entry DropMarkedWord(GeneratorState& g, const Link& link, std::string_view shown) {
  for (int col = link.first_col; col <= link.last_col; ++col) {
    Repaint(g, shown, col, g.console.NormalColors());
  }
  g.view.CursorCol = link.first_col;
  g.CommandLineText = kStandardCommandLine;
  g.console.ShowBottomLine(g.CommandLineText);
  return Entry::kEditorLoop;
}

}  // namespace

Entry MarkLink(GeneratorState& g) {
  Console& console = g.console;
  const std::string shown = ShownText(CursorLineText(g));
  if (static_cast<int>(shown.size()) < g.view.CursorCol) return Entry::kWaitForCommand;
  if (g.LinkCount() >= kMaxLinks) {
    g.platform.Bell();
    return Entry::kWaitForCommand;
  }
  g.SavedTopOffset = g.view.TopOffset;
  Link link;
  link.line = g.view.TopOffset + g.view.CursorRow;
  link.first_col = static_cast<std::int16_t>(g.view.CursorCol);
  console.ShowBottomLine("Use cursor key to mark, then press ENTER.");
  ExtendToCursor(g, link, shown);
  for (;;) {
    const Key key = g.platform.ReadKey();
    if (key == Key::Extended(scan::kRight) && static_cast<int>(shown.size()) > g.view.CursorCol) {
      ++g.view.CursorCol;
      ExtendToCursor(g, link, shown);
    } else if (key == Key::Extended(scan::kLeft) && link.first_col < g.view.CursorCol) {
      Repaint(g, shown, g.view.CursorCol, console.NormalColors());
      --g.view.CursorCol;
      ExtendToCursor(g, link, shown);
    } else if (key.IsChar(keycode::kEsc)) {
      return DropMarkedWord(g, link, shown);
    } else if (key.IsChar(keycode::kEnter)) {
      g.PendingLink = link;
      g.CommandLineText = kDestinationCommandLine;
      console.ShowBottomLine(g.CommandLineText);
      return Entry::kEditorLoop;
    }
  }
}

Entry SetLinkDestination(GeneratorState& g) {
  // A row below the end of the text (reached with the mouse) holds no line to lead to; a link to
  // it could not be loaded again.
  if (g.view.TopOffset + g.view.CursorRow > g.LineCount) return Entry::kWaitForCommand;
  Link link = *g.PendingLink;
  link.target = g.view.TopOffset + g.view.CursorRow - 1;
  g.links.push_back(link);
  g.PendingLink.reset();
  g.CommandLineText = kStandardCommandLine;
  g.DocumentChanged = true;
  g.view.TopOffset = g.SavedTopOffset;
  return Entry::kShowPage;
}

Entry CancelPendingLink(GeneratorState& g) {
  g.PendingLink.reset();
  g.CommandLineText = kStandardCommandLine;
  g.view.TopOffset = g.SavedTopOffset;
  return Entry::kShowPage;
}

Entry UnmarkLink(GeneratorState& g) {
  const auto k = LinkAtCursor(g.view, g.links);
  if (!k) return Entry::kWaitForCommand;
  g.links[*k] = g.links.back();
  g.links.pop_back();
  g.DocumentChanged = true;
  return Entry::kShowPage;
}

}  // namespace lexi::gen
