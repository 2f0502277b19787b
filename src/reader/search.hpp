// The Search command: asks for a word or phrase (the last one offered as the default) and shows
// the next line of the main text below the cursor that holds it.
#pragma once

#include "reader/reader_state.hpp"

namespace lexi::reader {

Entry Search(ReaderState& state);

}  // namespace lexi::reader
