// Following the link under the text cursor (a page of the document, a picture, or a program run
// through the command processor) and going back along the followed links.
#pragma once

#include "reader/reader_state.hpp"

namespace lexi::reader {

enum class JumpSource { kKeyboard, kMouse };

// Follows the first link whose word covers the cursor. From the keyboard, a cursor on no link word
// is told so; after a click nothing is shown.
Entry Jump(ReaderState& state, JumpSource source);
inline Entry JumpFromKeyboard(ReaderState& state) {
  return Jump(state, JumpSource::kKeyboard);
}

// Back to the page shown before the most recent followed link.
Entry Backtrack(ReaderState& state);

}  // namespace lexi::reader
