// Marking a link word and its destination, cancelling a pending link, removing a link.
#include <string>
#include <utility>

#include "platform/unicode_text.hpp"

#include "generator/editor_text.hpp"
#include "generator/steps.hpp"

namespace lexi::gen {

namespace {

// The line under the cursor as the marking sees it: its characters, each over the columns it
// takes (one byte a column in code page 437, its cells in UTF-8).
class MarkedLine {
 public:
  MarkedLine(std::string_view text, TextEncoding encoding)
      : text_(text), shown_(ShownText(text)), encoding_(encoding) {}

  int Columns() const { return TextColumns(text_, encoding_); }
  // The first and last column of the character over `col`.
  int FirstOf(int col) const { return Span(col).first; }
  int LastOf(int col) const { return Span(col).second; }
  // The first column of the character after (or before) the one over `col`; `col` when none.
  int Next(int col) const {
    const int after = LastOf(col) + 1;
    return after <= Columns() ? after : col;
  }
  int Previous(int col) const {
    const int first = FirstOf(col);
    return first > 1 ? FirstOf(first - 1) : col;
  }
  // Writes the character over `col` on the row again in the given colours.
  void Repaint(GeneratorState& g, int col, ColorPair colors) const {
    if (col < 1 || col > Columns()) return;
    const int row = g.page.view.CursorRow;
    if (encoding_ == TextEncoding::kCp437) {
      g.platform.Screen().Put(row, col, static_cast<std::uint8_t>(shown_[col - 1]),
                              AttributeOf(colors));
      return;
    }
    const int first = FirstOf(col);
    g.platform.Screen().WriteUtf8(row, first, ColumnRange(text_, first, first, encoding_),
                                  AttributeOf(colors), kMaxLineLength);
  }

 private:
  std::pair<int, int> Span(int col) const {
    if (encoding_ == TextEncoding::kCp437) return {col, col};
    std::pair<int, int> span{col, col};
    ForEachTextCell(text_, [&](const TextCell& cell) {
      if (cell.col + cell.width - 1 < col) return true;
      if (cell.col <= col) span = {cell.col, cell.col + cell.width - 1};
      return false;
    });
    return span;
  }

  std::string_view text_;
  std::string shown_;
  TextEncoding encoding_;
};

// The word now ends at the cursor: its last character in the link colours, the cursor on it.
void ExtendToCursor(GeneratorState& g, Link& link, const MarkedLine& line) {
  link.last_col = static_cast<std::int16_t>(line.LastOf(g.page.view.CursorCol));
  line.Repaint(g, g.page.view.CursorCol, g.console.LinkColors());
  g.console.Locate(g.page.view.CursorRow, g.page.view.CursorCol);
  g.console.ShowCursor(true);
}

// Esc while marking: the word goes back to the normal colours and the cursor to its start.
Entry DropMarkedWord(GeneratorState& g, const Link& link, const MarkedLine& line) {
  for (int col = link.first_col; col <= link.last_col; ++col) {
    line.Repaint(g, col, g.console.NormalColors());
  }
  g.page.view.CursorCol = link.first_col;
  g.CommandLineText = kStandardCommandLine;
  g.console.ShowBottomLine(g.CommandLineText);
  return Entry::kEditorLoop;
}

// The first link (1-based) whose word shares a column with `word`; 0 when none does.
std::size_t OverlappedLink(const LinkTable& links, const Link& word) {
  for (std::size_t i = 0; i < links.size(); ++i) {
    const Link& other = links[i];
    if (other.line == word.line && other.first_col <= word.last_col &&
        word.first_col <= other.last_col)
      return i + 1;
  }
  return 0;
}

// Y marks the word all the same; N or Esc gives it up.
bool MarkOverlapAnyway(GeneratorState& g, std::size_t other) {
  g.console.ShowBottomLine("Overlaps link " + std::to_string(other) + ". Mark it anyway (Y/N)?");
  for (;;) {
    const Key key = g.platform.ReadKey();
    if (key.IsChar('Y') || key.IsChar('y')) return true;
    if (key.IsChar('N') || key.IsChar('n') || key.IsChar(keycode::kEsc)) return false;
  }
}

}  // namespace

Entry MarkLink(GeneratorState& g) {
  Console& console = g.console;
  // A copy: a change of the window's height while the word is marked may read other lines into
  // the window.
  const std::string text(CursorLineText(g));
  const MarkedLine line(text, g.encoding);
  if (line.Columns() < g.page.view.CursorCol) return Entry::kWaitForCommand;
  if (g.LinkCount() >= kMaxLinks) {
    g.platform.Bell();
    return Entry::kWaitForCommand;
  }
  g.SavedTopOffset = g.page.view.TopOffset;
  // On the right half of a wide character the word starts with the character.
  g.page.view.CursorCol = line.FirstOf(g.page.view.CursorCol);
  // The word being marked is drawn with the page, should the page be drawn anew meanwhile.
  Link& link = g.MarkedWord.emplace();
  struct Done {
    GeneratorState& g;
    ~Done() { g.MarkedWord.reset(); }
  } done{g};
  link.line = g.page.view.TopOffset + g.page.view.CursorRow;
  link.first_col = static_cast<std::int16_t>(g.page.view.CursorCol);
  console.ShowBottomLine("Use cursor key to mark, then press ENTER.");
  ExtendToCursor(g, link, line);
  for (;;) {
    const Key key = g.platform.ReadKey();
    if (key == Key::Extended(scan::kRight) &&
        line.Next(g.page.view.CursorCol) != g.page.view.CursorCol) {
      g.page.view.CursorCol = line.Next(g.page.view.CursorCol);
      ExtendToCursor(g, link, line);
    } else if (key == Key::Extended(scan::kLeft) && link.first_col < g.page.view.CursorCol) {
      line.Repaint(g, g.page.view.CursorCol, console.NormalColors());
      g.page.view.CursorCol = line.Previous(g.page.view.CursorCol);
      ExtendToCursor(g, link, line);
    } else if (key.IsChar(keycode::kEsc)) {
      return DropMarkedWord(g, link, line);
    } else if (key.IsChar(keycode::kEnter)) {
      // A word over another link's would make one of them unreachable by the cursor.
      if (const std::size_t other = OverlappedLink(g.links, link);
          other != 0 && !MarkOverlapAnyway(g, other))
        return DropMarkedWord(g, link, line);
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
  if (g.page.view.TopOffset + g.page.view.CursorRow > g.LineCount) return Entry::kWaitForCommand;
  Link link = *g.PendingLink;
  link.target = g.page.view.TopOffset + g.page.view.CursorRow - 1;
  g.links.push_back(link);
  g.PendingLink.reset();
  g.CommandLineText = kStandardCommandLine;
  NoteLinksChanged(g);
  g.page.view.TopOffset = g.SavedTopOffset;
  return Entry::kShowPage;
}

Entry CancelPendingLink(GeneratorState& g) {
  g.PendingLink.reset();
  g.CommandLineText = kStandardCommandLine;
  g.page.view.TopOffset = g.SavedTopOffset;
  return Entry::kShowPage;
}

Entry UnmarkLink(GeneratorState& g) {
  const auto k = LinkAtCursor(g.page.view, g.links);
  if (!k) return Entry::kWaitForCommand;
  g.links[*k] = g.links.back();
  g.links.pop_back();
  NoteLinksChanged(g);
  return Entry::kShowPage;
}

}  // namespace lexi::gen
