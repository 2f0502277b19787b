// Writing straight to the terminal, around curses: pictures, the cursor's shape, the start-up
// queries. A terminal that hung up fails every write; that must end the writing, never loop.
#pragma once

#include <string_view>

namespace lexi {

// Writes all the bytes, going on after a signal interrupted the write. False when the terminal
// took no more (an error or nothing written): the rest is dropped.
bool WriteToTerminal(int fd, std::string_view bytes);

}  // namespace lexi
