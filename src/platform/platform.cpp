#include "platform/platform.hpp"

namespace lexi {

std::optional<Key> Platform::PollKey() {
  if (keys_.empty()) {
    Present();
    FetchInput(false);
  }
  if (keys_.empty()) return std::nullopt;
  Key key = keys_.front();
  keys_.pop_front();
  return key;
}

void Platform::WaitForInput() {
  if (!keys_.empty()) return;
  if (mouse_events_.empty()) {
    Present();
    FetchInput(true);
  }
  if (!keys_.empty()) return;
  if (!mouse_events_.empty()) {
    const MouseEvent event = mouse_events_.front();
    mouse_events_.pop_front();
    mouse_ = MouseStatus{event.x, event.y,
                         event.buttons & (button::kLeft | button::kRight | button::kMiddle)};
  }
}

Key Platform::ReadKey() {
  for (;;) {
    if (auto key = PollKey()) return *key;
    WaitForInput();
  }
}

bool Platform::MouseReset() {
  mouse_present_ = mouse_available_;
  mouse_shown_ = false;
  mouse_ = MouseStatus{};
  mouse_events_.clear();
  return mouse_present_;
}

}  // namespace lexi
