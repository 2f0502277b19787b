// Keys that arrive while a mouse button is held are kept and handed out before newer ones, so
// that typing during a click is acted on after it.
#pragma once

#include <deque>
#include <optional>

#include "platform/platform.hpp"

namespace lexi {

class HeldKeys {
 public:
  // The next key: a held one first, then one polled from the machine; nothing when none waits.
  std::optional<Key> Next(Platform& machine);
  // Waits until no button is down and returns the mouse state then (where the button came up).
  MouseStatus WaitForRelease(Platform& machine);

 private:
  std::deque<Key> keys_;
};

}  // namespace lexi
