// The end of either program from its page.
#pragma once

#include "common/console.hpp"

namespace lexi {

// Ends the program: the mouse reset when there is one, the screen cleared in 7 on 0, a thin
// visible cursor.
[[noreturn]] void EndProgram(Console& console, bool mouse_present);

}  // namespace lexi
