// Moving the text cursor and the page: one line, one page, the first and the last page of a
// section. Movement never crosses an end-of-text marker; a move that cannot act does nothing.
#pragma once

#include "reader/reader_state.hpp"

namespace lexi::reader {

Entry CursorUp(ReaderState& state);
Entry CursorDown(ReaderState& state);
Entry CursorLeft(ReaderState& state);
Entry CursorRight(ReaderState& state);
Entry ScrollUpOneLine(ReaderState& state);    // the text moves down one line
Entry ScrollDownOneLine(ReaderState& state);  // the text moves up one line
Entry PageUp(ReaderState& state);
Entry PageDown(ReaderState& state);
Entry LastPage(ReaderState& state);
Entry FirstPage(ReaderState& state);

}  // namespace lexi::reader
