// The Print command: the whole text file to the printer, cut into numbered pages of 54 lines
// unless the document carries its own form feeds; Esc stops it before or during the printout.
#pragma once

#include "reader/reader_state.hpp"

namespace lexi::reader {

Entry PrintDocument(ReaderState& state);

}  // namespace lexi::reader
