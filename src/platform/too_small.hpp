// The message shown while the terminal is smaller than the PC screen: as much of it as the
// terminal has room for, wrapped at blanks and never cut inside a word.
#pragma once

#include <string>
#include <vector>

namespace lexi {

// The lines of the message for a terminal of cols x rows: the longest wording that fits, wrapped
// over the rows. With unsaved set it says that the window must be enlarged first; otherwise that
// Q ends the program.
std::vector<std::string> TooSmallMessage(int cols, int rows, bool unsaved);

}  // namespace lexi
