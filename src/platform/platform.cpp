/*
 * Turns the backend's queued input into keys and mouse state, and fits bottom-line messages to a
 * width. PollKey() and WaitForInput() present the screen, let FetchInput() fill the queues, then
 * run LayOutAgain(), so a height change found in that step is laid out before a key is handed on.
 */
#include "platform/platform.hpp"

#include <algorithm>

#include "platform/shown_text.hpp"

namespace lexi {

std::string PathMessage::Fitted(std::size_t width) const {
  const std::string whole = Whole();
  if (whole.size() <= width || path.empty()) return CutAfterWord(whole, width);
  // The path keeps its end, the file's own name above all.
  constexpr std::size_t kShortestPath = 8;  // ".../" and a few letters of the name
  const std::size_t around = before.size() + after.size();
  // With width 40, before 20 and after 10 the path gets 10 characters; where before and after
  // already fill the width it still gets 8, and CutAfterWord() trims the rest.
  const std::size_t room = width > around ? std::max(width - around, kShortestPath) : kShortestPath;
  return CutAfterWord(before + ShortenPath(path, room) + after, width);
}

std::optional<Key> Platform::TakeKey() {
  while (!keys_.empty()) {
    const Key key = keys_.front();
    keys_.pop_front();
    const bool start = key == Key::Extended(scan::kPasteStart);
    const bool end = key == Key::Extended(scan::kPasteEnd);
    if (!accept_paste_) {
      // Without an accepted paste, both marks and everything between them are dropped.
      if (start || end) in_dropped_paste_ = start;
      if (start || end || in_dropped_paste_) continue;
    }
    if (start || end) in_paste_ = start;
    // Ctrl+C typed, not pasted: the user wants out, whatever the screen waits for.
    if (key.IsChar(keycode::kCtrlC) && !in_paste_) throw LeaveRequested{true};
    return key;
  }
  return std::nullopt;
}

std::optional<Key> Platform::PollKey() {
  std::optional<Key> key = TakeKey();
  if (!key) {
    Present();
    FetchInput(false);
    LayOutAgain();
    key = TakeKey();
  }
  return key;
}

void Platform::WaitForInput() {
  if (!keys_.empty()) return;
  if (mouse_events_.empty()) {
    Present();
    FetchInput(true);
    LayOutAgain();
  }
  if (!keys_.empty()) return;
  // Only one event is taken per wait, and none when keys arrived, so a press and a release queued
  // together reach MouseState() one after the other.
  if (!mouse_events_.empty()) {
    const MouseEvent event = mouse_events_.front();
    mouse_events_.pop_front();
    mouse_ = MouseStatus{event.x, event.y,
                         event.buttons & (button::kLeft | button::kRight | button::kMiddle)};
  }
}

void Platform::ResizeScreen(int rows) {
  if (rows == screen_.Rows()) return;
  // Only the first of several resizes keeps its screen, so the handler compares against what the
  // program drew.
  if (!before_resize_) before_resize_ = screen_;
  screen_.SetRows(rows);
  resized_generation_ = screen_.Generation();
}

void Platform::LayOutAgain() {
  if (!before_resize_) return;
  const TextScreen before = std::move(*before_resize_);
  before_resize_.reset();
  // Going from 25 to 30 rows and back to 25 within one step gives no call, since the rows match
  // again; a changed generation means something was drawn after the resize.
  if (relayout_ && screen_.Generation() == resized_generation_ && before.Rows() != screen_.Rows())
    relayout_(before);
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
