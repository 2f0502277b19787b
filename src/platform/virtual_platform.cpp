/*
 * Plays a test's script of input into the Platform and records what the program does. The builder
 * methods only append items to `script_`. FetchInput later hands them out as the program asks for
 * input: at most one key, mouse event or resize per call, with delays used up along the way. The
 * other overrides keep the bells, the changing bottom rows, pictures, printer output and commands
 * so a test can check them afterwards.
 */
#include "platform/virtual_platform.hpp"

namespace lexi {

namespace {
// Holds references to the platform's `printer_bytes_` and `printer_closes_`, so the
// VirtualPlatform must outlive every sink it opens; each Close adds one to the count.
class CapturingPrinter : public PrinterSink {
 public:
  CapturingPrinter(std::string& bytes, int& closes) : bytes_(bytes), closes_(closes) {}
  void Write(std::string_view bytes) override { bytes_.append(bytes); }
  PathMessage Close() override {
    ++closes_;
    return PathMessage{"Printed to ", "the test printer", ""};
  }

 private:
  std::string& bytes_;
  int& closes_;
};
}  // namespace

VirtualPlatform::VirtualPlatform() {
  Platform::SetMouseAvailable(true);
}

VirtualPlatform& VirtualPlatform::Type(std::string_view text) {
  for (char c : text) script_.emplace_back(Key::Char(static_cast<std::uint8_t>(c)));
  return *this;
}

VirtualPlatform& VirtualPlatform::Press(Key key) {
  script_.emplace_back(key);
  return *this;
}

VirtualPlatform& VirtualPlatform::Mouse(MouseEvent event) {
  script_.emplace_back(event);
  return *this;
}

// Text cells are 8 by 8 pixels and counted from 1, so row 3, col 5 gives x = 32, y = 16; the
// second event (buttons 0) is the release at the same spot.
VirtualPlatform& VirtualPlatform::Click(int row, int col, int buttons) {
  const int x = (col - 1) * 8;
  const int y = (row - 1) * 8;
  Mouse(MouseEvent{x, y, buttons});
  return Mouse(MouseEvent{x, y, 0});
}

VirtualPlatform& VirtualPlatform::Delay(int polls) {
  script_.emplace_back(PollDelay{polls});
  return *this;
}

// Only one loop runs: Wheel(-2) adds two kWheelUp keys, Wheel(0) adds nothing.
VirtualPlatform& VirtualPlatform::Wheel(int notches) {
  for (int i = 0; i < notches; ++i) PressExtended(scan::kWheelDown);
  for (int i = 0; i > notches; --i) PressExtended(scan::kWheelUp);
  return *this;
}

VirtualPlatform& VirtualPlatform::ResizeTo(int rows) {
  script_.emplace_back(Resize{rows});
  return *this;
}

void VirtualPlatform::Present() {
  std::string bottom = Screen().RowTrimmed(Screen().Rows());
  if (presented_.empty() || presented_.back() != bottom) presented_.push_back(std::move(bottom));
}

// Delay(2) traced for non-blocking polls: the first sets delay_left_ to 3 and drops it to 2, the
// second to 1, both returning empty; the third reaches 0, passes the delay and queues the next
// key. A blocking call skips any delay at once.
void VirtualPlatform::FetchInput(bool block) {
  while (next_ < script_.size()) {
    const ScriptItem& item = script_[next_];
    if (const auto* delay = std::get_if<PollDelay>(&item)) {
      if (!block && delay_left_ == 0) delay_left_ = delay->polls + 1;
      if (!block && --delay_left_ > 0) return;
      delay_left_ = 0;
      ++next_;
      continue;
    }
    if (const auto* key = std::get_if<Key>(&item)) {
      QueueKey(*key);
      ++next_;
      return;
    }
    // A mouse event or a resize is only taken when the program waits: a poll for keys leaves it
    // in the script.
    if (!block) return;
    if (const auto* resize = std::get_if<Resize>(&item)) {
      ResizeScreen(resize->rows);
      ++next_;
      return;
    }
    QueueMouse(std::get<MouseEvent>(item));
    ++next_;
    return;
  }
  // A non-blocking poll at the end of the script just returns with nothing queued.
  if (block) throw ScriptExhausted{};
}

void VirtualPlatform::ShowPicture(const RgbImage& image) {
  // Only the first picture of a run saves the screen, so a series of pictures keeps the screen
  // from before all of them.
  if (!picture_showing_) before_picture_ = Screen();
  pictures_.push_back(image);
  picture_showing_ = true;
}

void VirtualPlatform::EndPicture() {
  picture_showing_ = false;
}

std::unique_ptr<PrinterSink> VirtualPlatform::OpenPrinter() {
  // The stored error stays set, so every later OpenPrinter throws it again.
  if (printer_error_) throw *printer_error_;
  return std::make_unique<CapturingPrinter>(printer_bytes_, printer_closes_);
}

void VirtualPlatform::RunCommand(const std::string& command_line, const std::string& directory) {
  commands_.push_back(command_line);
  command_directories_.push_back(directory);
  if (on_command_) on_command_(command_line);
}

}  // namespace lexi
