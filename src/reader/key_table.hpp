// The reader's letter commands and the keys that start them; the page keys, Jump and Backtrack are
// the page session's.
#pragma once

#include "platform/platform.hpp"
#include "reader/reader_state.hpp"

namespace lexi::reader {

// A command of the page display; it returns the entry the reader goes on at.
using Command = Entry (*)(ReaderState&);

// The letter command for a key, or nullptr when the key has none.
Command CommandForKey(Key key);
// Whether the key ends the program (Q).
bool IsQuitKey(Key key);

}  // namespace lexi::reader
