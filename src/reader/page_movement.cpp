#include "reader/page_movement.hpp"

#include <algorithm>

namespace lexi::reader {

namespace {

constexpr std::int32_t kPageStep = kPageRows - 1;  // one line of overlap

// True when a marker stands on one of the lines shown on the page.
bool MarkerOnPage(const ReaderState& state) {
  const std::int64_t top = state.view.TopOffset;
  for (std::int64_t line = top + 1; line <= top + kPageRows; ++line) {
    if (IsMarkerLine(state, static_cast<std::int32_t>(line))) return true;
  }
  return false;
}

// True when the page shows the last line of the document or of its section.
bool AtEndOfSection(const ReaderState& state) {
  return std::int64_t{state.view.TopOffset} + kPageRows >= state.doc.LineCount ||
         MarkerOnPage(state);
}

}  // namespace

Entry CursorUp(ReaderState& state) {
  if (state.view.CursorRow < 2) return ScrollUpOneLine(state);
  --state.view.CursorRow;
  return Entry::kReaderLoop;
}

Entry CursorDown(ReaderState& state) {
  View& view = state.view;
  if (std::int64_t{view.TopOffset} + view.CursorRow >= state.doc.LineCount) {
    return Entry::kWaitForCommand;
  }
  if (view.CursorRow >= kPageRows) return ScrollDownOneLine(state);
  ++view.CursorRow;
  return Entry::kReaderLoop;
}

Entry CursorLeft(ReaderState& state) {
  View& view = state.view;
  view.CursorCol = view.CursorCol > 1 ? view.CursorCol - 1 : kScreenCols;
  return Entry::kReaderLoop;
}

Entry CursorRight(ReaderState& state) {
  View& view = state.view;
  view.CursorCol = view.CursorCol < kScreenCols ? view.CursorCol + 1 : 1;
  return Entry::kReaderLoop;
}

Entry ScrollUpOneLine(ReaderState& state) {
  View& view = state.view;
  if (view.TopOffset == 0) return Entry::kWaitForCommand;
  if (IsMarkerLine(state, view.TopOffset)) return Entry::kWaitForCommand;  // a section starts
  ScrollTextRows(state.console, ScrollDirection::kDown);
  --view.TopOffset;
  view.FirstRow = 1;
  view.LastRow = 1;
  return Entry::kDrawRows;
}

Entry ScrollDownOneLine(ReaderState& state) {
  View& view = state.view;
  if (AtEndOfSection(state)) return Entry::kWaitForCommand;
  ++view.TopOffset;
  ScrollTextRows(state.console, ScrollDirection::kUp);
  view.FirstRow = kPageRows;
  view.LastRow = kPageRows;
  return Entry::kDrawRows;
}

Entry PageUp(ReaderState& state) {
  View& view = state.view;
  if (view.TopOffset == 0) return Entry::kWaitForCommand;
  std::int64_t top = std::int64_t{view.TopOffset} - kPageStep;
  for (std::int32_t line = view.TopOffset; line >= view.TopOffset - kPageStep; --line) {
    if (IsMarkerLine(state, line)) {
      top = line;  // the page starts with the first line of the section
      break;
    }
  }
  view.TopOffset = static_cast<std::int32_t>(std::max<std::int64_t>(top, 0));
  return Entry::kShowPage;
}

Entry PageDown(ReaderState& state) {
  View& view = state.view;
  if (AtEndOfSection(state)) return Entry::kWaitForCommand;
  view.TopOffset += kPageStep;
  if (std::int64_t{view.TopOffset} + kPageRows > state.doc.LineCount) {
    view.TopOffset = state.doc.LineCount - kPageRows;
  }
  return Entry::kShowPage;
}

Entry LastPage(ReaderState& state) {
  View& view = state.view;
  const Document& doc = state.doc;
  if (doc.EndTextLine == 0) {
    view.TopOffset = std::max(doc.LineCount - kPageRows, 0);
  } else if (view.TopOffset < doc.EndTextLine) {
    // The main text ends on row 23; the marker, not drawn, falls on row 24.
    view.TopOffset = std::max(doc.EndTextLine - kPageRows, 0);
  }
  return Entry::kShowPage;
}

Entry FirstPage(ReaderState& state) {
  View& view = state.view;
  const Document& doc = state.doc;
  if (doc.EndTextLine == 0 || view.TopOffset < doc.EndTextLine) {
    view.TopOffset = 0;
    return Entry::kShowPage;
  }
  // In a later section: back to the marker that opens it, as far as the window holds lines.
  const std::int32_t lowest = std::max(doc.EndTextLine, doc.Window.FirstLine());
  for (std::int32_t line = view.TopOffset; line >= lowest; --line) {
    if (IsMarkerLine(state, line)) {
      view.TopOffset = line;
      break;
    }
  }
  return Entry::kShowPage;
}

}  // namespace lexi::reader
