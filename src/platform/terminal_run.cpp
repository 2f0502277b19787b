#include "platform/terminal.hpp"

namespace lexi {
// Placeholder until the ncurses backend lands.
int RunInTerminal(const std::function<void(Platform&)>& program) {
  (void)program;
  return 1;
}
}  // namespace lexi
