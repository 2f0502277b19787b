// The terminal type (TERM) looked up in the terminal database before curses starts, so that a
// terminal the programs cannot draw on is refused before anything is written to it.
#pragma once

#include <string>

namespace lexi {

// Whether TERM names a terminal the programs can draw on: one the terminal database knows, that
// can place the cursor. `why` says what is missing, when the database knows the type.
bool UsableTerminal(std::string& why);

}  // namespace lexi
