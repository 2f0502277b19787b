// The help page: the keyboard commands and the mouse actions on one screen.
#pragma once

#include "reader/reader_state.hpp"

namespace lexi::reader {

Entry ShowHelp(ReaderState& state);

}  // namespace lexi::reader
