// The document's text in memory: reading the text file once when a document is loaded (counting
// every line, finding the end-of-text marker, indexing where the lines start and keeping the first
// lines), and refilling the window of lines around the page later.
#pragma once

#include <cstdint>

#include "reader/reader_state.hpp"

namespace lexi::reader {

// Reads doc.TextFilePath: the window gets lines 1..min(LineCount, 800), the index every line up to
// LineCount, EndTextLine the first exact marker line. Throws files::FileError when the file cannot
// be opened or read.
void ReadTextFile(Document& doc);

// Fills the window with the lines around a page whose top is top_offset, reading only those lines.
// Read failures leave the slots as they were.
void RefillWindow(Document& doc, std::int32_t top_offset);

// The window around the current page.
inline void ReloadLineWindow(ReaderState& state) {
  RefillWindow(state.doc, state.view.TopOffset);
}

}  // namespace lexi::reader
