// What a mouse click does: the page keys on the bottom line, jump and backtrack in the text.
#pragma once

#include "platform/platform.hpp"
#include "reader/reader_state.hpp"

namespace lexi::reader {

// Acts on a click whose button went down as `pressed` says (position and buttons).
Entry ActOnClick(ReaderState& state, const MouseStatus& pressed);

}  // namespace lexi::reader
