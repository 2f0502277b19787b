// The page both programs show: text lines on rows 1 to R - 1 with their link words in colour and
// the command line on the bottom row R (row 25 of the classic screen, the last row in use of a
// taller one). Here are the view on the document, the movement of the cursor and the page, and the
// drawing of the pending rows; the page session (page_session.hpp) runs them for both programs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string_view>

#include "common/console.hpp"
#include "common/document.hpp"
#include "common/line_source.hpp"
#include "common/text_rows.hpp"
#include "platform/platform.hpp"

namespace lexi {

// The view: which line is at the top, where the text cursor is, the rows to draw next, and the
// height of the page.
struct PageView {
  std::int32_t TopOffset = 0;  // lines above screen row 1; row r shows line TopOffset + r
  std::int32_t CursorRow = 1;
  std::int32_t CursorCol = 1;
  std::int32_t FirstRow = 1;  // the row range DrawRows draws next
  std::int32_t LastRow = kTextRows;
  std::int32_t Rows = kTextRows;  // text rows; the bottom line is the row below them

  std::int32_t BottomRow() const { return Rows + 1; }
  std::int32_t PageStep() const { return Rows - 1; }  // a page step keeps one line of overlap
};

// What the movement needs to know of the document: its length and, in the reader, the end-of-text
// markers that cut it into sections. Movement never crosses a marker; a line the window does not
// hold counts as an ordinary line.
struct PageText {
  std::int32_t line_count = 0;
  std::int32_t end_text_line = 0;        // the first marker line; 0 when there is none
  const LineWindow* sections = nullptr;  // the lines tested for markers; none: no sections

  bool IsMarker(std::int32_t line) const;
  // True when the page shows the last line of the document or of its section.
  bool AtEndOfSection(const PageView& view) const;
};

// The page's entry points, each falling through to the next one down the list unless a step
// returns another; every step of the page ends in one of them.
enum class PageEntry {
  kShowFirstPage,   // TopOffset 0, then kShowPage
  kShowPage,        // cursor to column 1, then kRedrawScreen
  kRedrawScreen,    // clear, cursor to row 1, draw the whole page
  kDrawRows,        // draw the pending row range
  kPlaceCursor,     // place the block cursor, then wait (the reader's and the editor's loop)
  kWaitForCommand,  // nothing changed: wait for the next command
  kShowPicture,     // the picture a followed link names, then kShowPage
};
inline constexpr std::size_t kPageEntryCount = 7;

enum class PageMove {
  kCursorUp,
  kCursorDown,
  kCursorLeft,
  kCursorRight,
  kLineUp,    // the text moves down one line (Ctrl+PgUp)
  kLineDown,  // the text moves up one line (Ctrl+PgDn)
  kPageUp,
  kPageDown,
  kLastPage,
  kFirstPage,
  kWheelUp,  // kWheelLines lines up, as far as the text goes
  kWheelDown,
};
inline constexpr int kWheelLines = 3;

// The movement a key stands for in both programs; nothing for other keys.
std::optional<PageMove> PageMoveForKey(Key key);
// Moves the cursor or the page. Scrolling moves the rows on screen at once and leaves the freed
// rows pending; a move that cannot act changes nothing.
PageEntry MovePage(Console& console, PageView& view, const PageText& text, PageMove move);

// Starts drawing the whole page anew: the pointer hidden, the screen cleared in the normal colours,
// the cursor on row 1, the page as high as the screen now is.
void StartRedraw(Console& console, PageView& view);
// Starts drawing the whole page anew for a screen that changed its height: as StartRedraw, but the
// cursor keeps its text cell (line and column). Where its line no longer fits on the page, the
// page moves down just enough to keep it on the last text row.
void FitPageToScreen(Console& console, PageView& view, const PageText& text);
// True when a document longer than the window needs lines for the pending rows that the window
// does not hold.
bool RowsLeaveWindow(const PageView& view, const LineWindow& window, std::int32_t line_count);
// Draws the pending rows, each through `draw_line`, stopping below the last line and at a marker.
// After the whole page the command line goes on the bottom row; after part of it the bottom line
// stays and the range is set back to the whole page.
void DrawPendingRows(Console& console, PageView& view, const PageText& text,
                     std::string_view command_line,
                     const std::function<void(int row, std::int32_t line)>& draw_line);
// Places the visible block cursor at the view's cursor.
void PlaceBlockCursor(Console& console, const PageView& view);

// The link whose word covers the text cursor, first in table order; nothing when none does.
std::optional<std::size_t> LinkAtCursor(const PageView& view, std::span<const Link> links);

}  // namespace lexi
