// The virtual backend: the machine as a test sees it. The screen is a cell grid the test reads;
// input is a script of keys and mouse events; the bell is counted; the printer's bytes, the
// commands run and the pictures shown are kept. When the script runs out while the program waits
// for input, ScriptExhausted is thrown, which no program code catches, so the test gets control
// back with the screen as the program left it.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/platform.hpp"

namespace lexi {

struct ScriptExhausted {};

class VirtualPlatform : public Platform {
 public:
  // Lets the next `polls` non-waiting key polls find nothing (to place a key in the middle of a
  // long operation that polls the keyboard, such as printing).
  struct PollDelay {
    int polls = 0;
  };
  // The window changes its height to this many rows while the program waits.
  struct Resize {
    int rows = kScreenRows;
  };
  using ScriptItem = std::variant<Key, MouseEvent, PollDelay, Resize>;

  VirtualPlatform();

  // --- Script.
  VirtualPlatform& Type(std::string_view text);  // each byte a key (Enter is "\r")
  VirtualPlatform& Press(Key key);
  VirtualPlatform& PressExtended(std::uint8_t scan_code) { return Press(Key::Extended(scan_code)); }
  VirtualPlatform& Mouse(MouseEvent event);
  // A press at the text cell (row, col), then the release of all buttons there.
  VirtualPlatform& Click(int row, int col, int buttons = button::kLeft);
  VirtualPlatform& Delay(int polls);
  // Notches of the mouse wheel: positive towards the user (the text moves up), negative away.
  VirtualPlatform& Wheel(int notches);
  VirtualPlatform& ResizeTo(int rows);
  bool ScriptDone() const { return next_ == script_.size(); }
  std::size_t ScriptLeft() const { return script_.size() - next_; }

  // --- Machine settings.
  void SetMouseAvailable(bool available) { Platform::SetMouseAvailable(available); }
  void SetColors(const ColorSettings& colors) { Platform::SetColors(colors); }
  void SetAdapterClass(int adapter_class) { adapter_class_ = adapter_class; }
  // OpenPrinter() throws with the error (a message alone: a PlatformError of it).
  void SetPrinterError(const std::string& message) { printer_error_ = PlatformError(message); }
  void SetPrinterError(const PlatformError& error) { printer_error_ = error; }
  // Called when a command runs (after it is recorded), e.g. to let it change files.
  void OnCommand(std::function<void(const std::string&)> hook) { on_command_ = std::move(hook); }

  // --- What happened.
  int BellCount() const { return bells_; }
  // The bottom rows the program made visible, in turn (a row shown again and again, as during a
  // printout that polls the keyboard, is kept once): what a user sees during a long operation.
  const std::vector<std::string>& PresentedBottomRows() const { return presented_; }
  const std::string& PrinterBytes() const { return printer_bytes_; }
  int PrinterCloses() const { return printer_closes_; }
  const std::vector<std::string>& Commands() const { return commands_; }
  // The directory each command ran in, "" for the current one.
  const std::vector<std::string>& CommandDirectories() const { return command_directories_; }
  const std::vector<RgbImage>& Pictures() const { return pictures_; }
  bool PictureShowing() const { return picture_showing_; }
  // The screen as it was when a picture came up, to compare with the screen after it ended.
  const TextScreen& ScreenBeforePicture() const { return before_picture_; }

  // --- Platform.
  void Bell() override { ++bells_; }
  void Present() override;
  int DisplayAdapterClass() override { return adapter_class_; }
  void ShowPicture(const RgbImage& image) override;
  void EndPicture() override;
  std::unique_ptr<PrinterSink> OpenPrinter() override;
  void RunCommand(const std::string& command_line, const std::string& directory) override;

 protected:
  void FetchInput(bool block) override;

 private:
  std::vector<ScriptItem> script_;
  std::size_t next_ = 0;
  int delay_left_ = 0;
  int bells_ = 0;
  std::vector<std::string> presented_;
  int adapter_class_ = 7;
  std::optional<PlatformError> printer_error_;
  std::string printer_bytes_;
  int printer_closes_ = 0;
  std::vector<std::string> commands_;
  std::vector<std::string> command_directories_;
  std::function<void(const std::string&)> on_command_;
  std::vector<RgbImage> pictures_;
  bool picture_showing_ = false;
  TextScreen before_picture_;
};

}  // namespace lexi
