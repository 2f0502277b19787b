#include "platform/platform.hpp"

namespace lexi {

namespace scan {
std::uint8_t AltLetter(char c) {
  // Scan codes of the letter keys on the PC keyboard, a to z.
  static constexpr std::uint8_t kLetters[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                                49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};
  if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  if (c < 'a' || c > 'z') return 0;
  return kLetters[c - 'a'];
}
}  // namespace scan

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
    mouse_ = MouseStatus{event.x, event.y, event.buttons & 7};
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
