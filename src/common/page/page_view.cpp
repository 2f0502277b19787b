/*
 * Maps keys to page movements and carries each movement out on a PageView, answering with the
 * PageEntry the page session goes on at. PageMoveForKey looks a key up in a table of extended scan
 * codes, and MovePage hands each movement to a helper that moves the cursor, scrolls a few lines
 * or jumps by pages. Scrolling moves the screen rows at once and records the freed rows in
 * FirstRow and LastRow as pending. Every movement asks PageText where the document ends and where
 * end-of-text marker lines cut it into sections, and does not scroll past them. StartRedraw and
 * FitPageToScreen set the view up for a full redraw, DrawPendingRows draws the pending range and
 * then sets it back to the whole page, and LinkAtCursor maps the cursor cell to a link.
 */
#include "common/page/page_view.hpp"

#include <algorithm>

#include "common/link_words.hpp"
#include "common/page/key_table.hpp"

namespace lexi {

namespace {

// Wraps a scan code as an extended key, the form every key in the table below takes.
constexpr Key Ext(std::uint8_t s) {
  return Key::Extended(s);
}

// Each row lists the keys for one movement: End and Ctrl+End both go to the last page, Home and
// Ctrl+Home both go to the first. PageMoveForKey searches it with FindKey.
const KeyRow<PageMove> kPageKeys[] = {
    {Keys(Ext(scan::kUp)), PageMove::kCursorUp},
    {Keys(Ext(scan::kDown)), PageMove::kCursorDown},
    {Keys(Ext(scan::kLeft)), PageMove::kCursorLeft},
    {Keys(Ext(scan::kRight)), PageMove::kCursorRight},
    {Keys(Ext(scan::kCtrlPgUp)), PageMove::kLineUp},
    {Keys(Ext(scan::kCtrlPgDn)), PageMove::kLineDown},
    {Keys(Ext(scan::kPgUp)), PageMove::kPageUp},
    {Keys(Ext(scan::kPgDn)), PageMove::kPageDown},
    {Keys(Ext(scan::kEnd), Ext(scan::kCtrlEnd)), PageMove::kLastPage},
    {Keys(Ext(scan::kHome), Ext(scan::kCtrlHome)), PageMove::kFirstPage},
    {Keys(Ext(scan::kWheelUp)), PageMove::kWheelUp},
    {Keys(Ext(scan::kWheelDown)), PageMove::kWheelDown},
};

// Line TopOffset is the one that scrolling up would bring onto row 1. When it is a marker, the
// current section starts just below it, so the scroll stops there.
bool CanScrollUp(const PageView& view, const PageText& text) {
  return view.TopOffset > 0 && !text.IsMarker(view.TopOffset);  // a section starts there
}

// Scrolls up to `wanted` lines, as far as the text goes, moving the rows on screen at once and
// leaving the freed rows pending.
PageEntry ScrollLines(Console& console, PageView& view, const PageText& text, bool up, int wanted) {
  int lines = 0;
  // The loop counts the lines that can really move, one at a time, so a wheel step of 3 near a
  // section's top may move only 1 or 2.
  while (lines < wanted && (up ? CanScrollUp(view, text) : !text.AtEndOfSection(view))) {
    view.TopOffset += up ? -1 : 1;
    ++lines;
  }
  // Nothing could move, so the screen is left untouched and no rows become pending.
  if (lines == 0) return PageEntry::kWaitForCommand;
  // Moving the text up moves the screen rows down, and the reverse, hence the swapped direction.
  ScrollTextRows(console, up ? ScrollDirection::kDown : ScrollDirection::kUp, view.Rows, lines);
  // Example: with Rows 24, scrolling down 3 lines leaves rows 22 to 24 pending, and scrolling up 3
  // lines leaves rows 1 to 3 pending.
  view.FirstRow = up ? 1 : view.Rows - lines + 1;
  view.LastRow = up ? lines : view.Rows;
  return PageEntry::kDrawRows;
}

// Goes back PageStep lines so that one line overlaps. A marker within that span stops the page
// there, so the page never reaches back into an earlier section.
PageEntry PageUp(PageView& view, const PageText& text) {
  if (view.TopOffset == 0) return PageEntry::kWaitForCommand;
  std::int64_t top = std::int64_t{view.TopOffset} - view.PageStep();
  for (std::int32_t line = view.TopOffset; line >= view.TopOffset - view.PageStep(); --line) {
    if (text.IsMarker(line)) {
      top = line;  // the page starts with the first line of the section
      break;
    }
  }
  view.TopOffset = static_cast<std::int32_t>(std::max<std::int64_t>(top, 0));
  return PageEntry::kShowPage;
}

// Does nothing when the last line of the document or of the section is already on screen.
// Otherwise it advances PageStep lines and pulls back so that the document's last line sits on the
// last text row.
PageEntry PageDown(PageView& view, const PageText& text) {
  if (text.AtEndOfSection(view)) return PageEntry::kWaitForCommand;
  view.TopOffset += view.PageStep();
  // Example: 100 lines, Rows 24 and TopOffset 70 step to 93. Since 93 + 24 passes 100, TopOffset
  // is pulled back to 76. Only the document's end is checked here; DrawPendingRows stops drawing
  // at a marker.
  if (std::int64_t{view.TopOffset} + view.Rows > text.line_count) {
    view.TopOffset = text.line_count - view.Rows;
  }
  return PageEntry::kShowPage;
}

// Without markers this goes to the document's last page. With markers it moves only while the view
// is still in the main text; in a later section TopOffset stays, but the page is still redrawn.
PageEntry LastPage(PageView& view, const PageText& text) {
  if (text.end_text_line == 0) {
    view.TopOffset = std::max(text.line_count - view.Rows, 0);
  } else if (view.TopOffset < text.end_text_line) {
    // The main text ends on the row above the last; the marker, not drawn, falls on the last.
    view.TopOffset = std::max(text.end_text_line - view.Rows, 0);
  }
  return PageEntry::kShowPage;
}

// In the main text, or without markers, the first page is TopOffset 0. Past the first marker, it
// searches back from TopOffset for the marker that opens the current section and sets TopOffset to
// it. If no marker is found, TopOffset stays.
PageEntry FirstPage(PageView& view, const PageText& text) {
  if (text.end_text_line == 0 || view.TopOffset < text.end_text_line) {
    view.TopOffset = 0;
    return PageEntry::kShowPage;
  }
  // In a later section: back to the marker that opens it, as far as the window holds lines.
  const std::int32_t held = text.sections != nullptr ? text.sections->FirstLine() : 1;
  const std::int32_t lowest = std::max(text.end_text_line, held);
  for (std::int32_t line = view.TopOffset; line >= lowest; --line) {
    if (text.IsMarker(line)) {
      view.TopOffset = line;
      break;
    }
  }
  return PageEntry::kShowPage;
}

// The cursor row shows line TopOffset + CursorRow, and the cursor cannot go below the document's
// last line. On the last text row the text scrolls up one line instead and the cursor keeps its
// row; ScrollLines refuses this at a section's end.
PageEntry CursorDown(Console& console, PageView& view, const PageText& text) {
  if (std::int64_t{view.TopOffset} + view.CursorRow >= text.line_count)
    return PageEntry::kWaitForCommand;
  if (view.CursorRow >= view.Rows) return ScrollLines(console, view, text, false, 1);
  ++view.CursorRow;
  return PageEntry::kPlaceCursor;
}

}  // namespace

// A line counts as a marker only when there are sections, the window holds the line and its text
// is an end-of-text marker. A line outside the window is treated as an ordinary line.
bool PageText::IsMarker(std::int32_t line) const {
  return sections != nullptr && sections->Holds(line) &&
         IsEndTextMarker(sections->Line(line), true);
}

bool PageText::AtEndOfSection(const PageView& view) const {
  // Taken as 64 bits so that top + Rows cannot overflow.
  const std::int64_t top = view.TopOffset;
  if (top + view.Rows >= line_count) return true;
  if (sections == nullptr) return false;
  for (std::int64_t line = top + 1; line <= top + view.Rows; ++line) {
    if (IsMarker(static_cast<std::int32_t>(line))) return true;
  }
  return false;
}

std::optional<PageMove> PageMoveForKey(Key key) {
  const KeyRow<PageMove>* row = FindKey<PageMove>(kPageKeys, key);
  // Keys that are not in the table give no movement.
  if (row == nullptr) return std::nullopt;
  return row->command;
}

PageEntry MovePage(Console& console, PageView& view, const PageText& text, PageMove move) {
  switch (move) {
    case PageMove::kCursorUp:
      // On row 1 the cursor stays where it is and the text scrolls down a line instead.
      if (view.CursorRow < 2) return ScrollLines(console, view, text, true, 1);
      --view.CursorRow;
      return PageEntry::kPlaceCursor;
    case PageMove::kCursorDown:
      return CursorDown(console, view, text);
    case PageMove::kCursorLeft:
      // Column moves wrap round: left from column 1 goes to kScreenCols, and right from
      // kScreenCols goes to column 1.
      view.CursorCol = view.CursorCol > 1 ? view.CursorCol - 1 : kScreenCols;
      return PageEntry::kPlaceCursor;
    case PageMove::kCursorRight:
      view.CursorCol = view.CursorCol < kScreenCols ? view.CursorCol + 1 : 1;
      return PageEntry::kPlaceCursor;
    case PageMove::kLineUp:
      return ScrollLines(console, view, text, true, 1);
    case PageMove::kLineDown:
      return ScrollLines(console, view, text, false, 1);
    case PageMove::kWheelUp:
      return ScrollLines(console, view, text, true, kWheelLines);
    case PageMove::kWheelDown:
      return ScrollLines(console, view, text, false, kWheelLines);
    case PageMove::kPageUp:
      return PageUp(view, text);
    case PageMove::kPageDown:
      return PageDown(view, text);
    case PageMove::kLastPage:
      return LastPage(view, text);
    case PageMove::kFirstPage:
      return FirstPage(view, text);
  }
  // Reached only for a value that is none of the enumerators; nothing changes.
  return PageEntry::kWaitForCommand;
}

// Rows is derived from the console's bottom row, so a taller screen gives a taller page; for
// example, bottom row 25 gives 24 text rows. The pending range is set to the whole page.
void StartRedraw(Console& console, PageView& view) {
  console.Machine().MouseHide();
  console.SelectNormal();
  console.ClearScreen();
  view.Rows = console.BottomRow() - 1;
  view.CursorRow = 1;
  view.FirstRow = 1;
  view.LastRow = view.Rows;
}

void FitPageToScreen(Console& console, PageView& view, const PageText& text) {
  // The cursor is saved before StartRedraw resets it to row 1, and restored afterwards.
  const std::int32_t row = view.CursorRow;
  const std::int32_t col = view.CursorCol;
  StartRedraw(console, view);
  view.CursorCol = col;
  // Example: the cursor is on row 40 of a 49-row page and the screen shrinks to 24 text rows.
  // CursorRow becomes 24 and TopOffset grows by 16, so the same line stays under the cursor.
  view.CursorRow = std::min(row, view.Rows);
  // A cursor on a line of the text keeps that line; one below the text has no line to keep.
  if (row > view.Rows && std::int64_t{view.TopOffset} + row <= text.line_count)
    view.TopOffset += row - view.Rows;
}

// A document that fits the window never leaves it. Otherwise the answer is true when row 1's line,
// TopOffset + 1, lies above the window's first line. It is also true when the pending rows reach
// past the window's last line, unless that last line is the document's last.
bool RowsLeaveWindow(const PageView& view, const LineWindow& window, std::int32_t line_count) {
  if (line_count <= window.Capacity()) return false;
  const std::int64_t top = view.TopOffset;
  if (window.FirstLine() - 1 > top) return true;
  return top + view.LastRow > window.LastLine() && window.LastLine() != line_count;
}

void DrawPendingRows(Console& console, PageView& view, const PageText& text,
                     std::string_view command_line,
                     const std::function<void(int row, std::int32_t line)>& draw_line) {
  // Row r draws line TopOffset + r. The loop stops at the first row past the document's end or at
  // a marker, leaving the rows below it undrawn.
  for (std::int32_t row = view.FirstRow; row <= view.LastRow; ++row) {
    const std::int64_t line = std::int64_t{view.TopOffset} + row;
    if (line > text.line_count) break;
    const auto n = static_cast<std::int32_t>(line);
    if (text.IsMarker(n)) break;
    draw_line(row, n);
  }
  // Only a full-page draw shows the command line. A partial draw after a scroll sets the range
  // back to the whole page for the next draw.
  if (view.FirstRow == 1 && view.LastRow == view.Rows) {
    console.ShowBottomLine(command_line);
  } else {
    view.FirstRow = 1;
    view.LastRow = view.Rows;
  }
}

void PlaceBlockCursor(Console& console, const PageView& view) {
  console.Locate(view.CursorRow, view.CursorCol);
  console.SetCursorShape(0, 13);
  console.ShowCursor(true);
}

std::optional<std::size_t> LinkAtCursor(const PageView& view, std::span<const Link> links) {
  // The cursor's line is TopOffset + CursorRow; its column is CursorCol.
  const std::int64_t line = std::int64_t{view.TopOffset} + view.CursorRow;
  return LinkIndexAt(links, static_cast<std::int32_t>(line), view.CursorCol);
}

}  // namespace lexi
