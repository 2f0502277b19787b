// Start-up: the title screen, the colour dialogue, the mouse, and the document to open first.
#pragma once

#include <string>

#include "reader/reader_state.hpp"

namespace lexi::reader {

// Runs the start-up dialogue; returns LoadDocument with the command line's name, or
// SelectDocument when it names none.
Entry StartUp(ReaderState& state, const std::string& command_line);

}  // namespace lexi::reader
