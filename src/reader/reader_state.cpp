/*
 * Reads lines through the window held in state.doc.
 */
#include "reader/reader_state.hpp"

#include "reader/page_display.hpp"

namespace lexi::reader {

// Needs console declared before page, since page takes the console while it is built.
ReaderState::ReaderState(Platform& machine)
    : platform(machine), console(machine, kReaderStyle), page(console, *this, kReaderPage) {}

std::string_view LineText(const ReaderState& state, std::int32_t n) {
  static const std::string kBlank(LineWindow::kLineWidth, ' ');
  if (!state.doc.Window.Holds(n)) return kBlank;
  return state.doc.Window.Line(n);
}

// A line the window does not hold never counts as a marker.
bool IsMarkerLine(const ReaderState& state, std::int32_t n) {
  return state.doc.Window.Holds(n) && IsEndTextMarker(state.doc.Window.Line(n), true);
}

PageText PageTextOf(const ReaderState& state) {
  return PageText{state.doc.LineCount, state.doc.EndTextLine, &state.doc.Window};
}

}  // namespace lexi::reader
