/*
 * Stores keys polled while a mouse button is down, and Next hands them out oldest first before it
 * polls the machine again.
 */
#include "common/page/held_keys.hpp"

namespace lexi {

std::optional<Key> HeldKeys::Next(Platform& machine) {
  if (keys_.empty()) return machine.PollKey();
  const Key key = keys_.front();
  keys_.pop_front();
  return key;
}

MouseStatus HeldKeys::WaitForRelease(Platform& machine) {
  while (machine.MouseState().buttons != 0) {
    if (const auto key = machine.PollKey()) {
      keys_.push_back(*key);
      continue;
    }
    machine.WaitForInput();
  }
  return machine.MouseState();
}

}  // namespace lexi
