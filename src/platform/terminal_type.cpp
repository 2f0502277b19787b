#include "platform/terminal_type.hpp"

// term.h defines a macro for every capability name, so it stays in this file alone.
#include <curses.h>
#include <term.h>
#include <unistd.h>

namespace lexi {

bool UsableTerminal(std::string& why) {
  int error = 0;
  if (setupterm(nullptr, STDOUT_FILENO, &error) != OK) return false;
  const char* cup = tigetstr(const_cast<char*>("cup"));
  const bool addressable = cup != nullptr && cup != reinterpret_cast<char*>(-1);
  del_curterm(cur_term);
  if (!addressable) why = ": it cannot place the cursor";
  return addressable;
}

}  // namespace lexi
