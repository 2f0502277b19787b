// The end of either program from its page.
#pragma once

#include "common/console.hpp"

namespace lexi {

// The end of the program from its page: the mouse reset when there is one, the screen cleared in
// 7 on 0, a thin visible cursor. Returns the end for the dispatcher to return.
ProgramEnd EndProgram(Console& console, bool mouse_present);

}  // namespace lexi
