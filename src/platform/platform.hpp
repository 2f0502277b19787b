// The machine as the two programs see it: a text screen of PC cells 80 columns wide and 25 rows
// high (or as high as the terminal), a keyboard that delivers DOS key codes, a mouse polled in the
// text-mode pixel grid of 8 pixels a cell, a picture display, a printer and a command processor.
//
// Two backends implement this interface: the terminal backend (ncursesw and libchafa) used by the
// programs, and the virtual backend used by the tests. Everything above src/platform/ talks to the
// machine only through this header, files.hpp and the few helpers beside them.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/color_settings.hpp"
#include "platform/text_screen.hpp"

namespace lexi {

// A key as DOS delivers it: one character, or the character 0 followed by a scan code. A typed
// character that code page 437 does not have comes as the terminal backend's own scan code
// kTypedScan with the character beside it, for the text of a UTF-8 document.
struct Key {
  std::uint8_t code = 0;
  std::uint8_t scan = 0;
  char32_t text = 0;  // the character of a kTypedScan key

  static constexpr std::uint8_t kTypedScan = 0xFA;
  static constexpr Key Char(std::uint8_t c) { return Key{c, 0}; }
  static constexpr Key Extended(std::uint8_t s) { return Key{0, s}; }
  static constexpr Key Typed(char32_t ch) { return Key{0, kTypedScan, ch}; }
  constexpr bool IsTyped() const { return code == 0 && scan == kTypedScan; }
  constexpr bool IsExtended() const { return code == 0; }
  constexpr bool IsChar(std::uint8_t c) const { return code == c && c != 0; }
  bool operator==(const Key&) const = default;
};

// Scan codes of the extended keys the programs use.
namespace scan {
inline constexpr std::uint8_t kUp = 72, kDown = 80, kLeft = 75, kRight = 77;
inline constexpr std::uint8_t kPgUp = 73, kPgDn = 81, kHome = 71, kEnd = 79, kDelete = 83;
inline constexpr std::uint8_t kCtrlPgUp = 132, kCtrlPgDn = 118, kCtrlHome = 119, kCtrlEnd = 117;
inline constexpr std::uint8_t kF1 = 59;
inline constexpr std::uint8_t kAltQ = 16, kAltU = 22, kAltP = 25, kAltS = 31, kAltD = 32;
inline constexpr std::uint8_t kAltH = 35, kAltJ = 36, kAltL = 38, kAltB = 48, kAltM = 50;
// Alt+letter scan code for any letter a..z (0 when c is no letter).
constexpr std::uint8_t AltLetter(char c) {
  // Scan codes of the letter keys on the PC keyboard, a to z.
  constexpr std::uint8_t kLetters[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                         49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};
  if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  if (c < 'a' || c > 'z') return 0;
  return kLetters[c - 'a'];
}
// The mouse wheel, one notch up or down. The PC keyboard has no such keys: the codes are the
// terminal backend's own, so that a notch reaches the programs in order with the keys.
inline constexpr std::uint8_t kWheelUp = 0xF8, kWheelDown = 0xF9;
// The start and end of pasted text, where the terminal marks them (bracketed paste). Like the wheel
// they are the terminal backend's own codes.
inline constexpr std::uint8_t kPasteStart = 0xFB, kPasteEnd = 0xFC;
}  // namespace scan

namespace keycode {
inline constexpr std::uint8_t kCtrlC = 3, kBackspace = 8, kCtrlJ = 10, kEnter = 13, kEsc = 27;
inline constexpr std::uint8_t kSpace = 32;
}  // namespace keycode

// The user asks to leave the program: Esc at a "Press space bar to continue." wait (thrown by the
// console), or Ctrl+C, the terminal's interrupt key, on any screen (thrown by PollKey() and
// ReadKey() when the key comes, outside pasted text). Each program's dispatcher turns it into its
// own way out: the reader ends; the generator first asks about unsaved links.
struct LeaveRequested {
  bool interrupted = false;  // Ctrl+C: the program ends as its quit command ends it
};

// Mouse buttons, the bits of MouseStatus::buttons.
namespace button {
inline constexpr int kLeft = 1, kRight = 2, kMiddle = 4;
}

struct MouseStatus {
  int x = 0;  // 8 pixels a text column: 0..639 over the 80 columns, more to the right of them
  int y = 0;  // 8 pixels a text row: 0..199 over 25 rows, more below them
  int buttons = 0;
  bool operator==(const MouseStatus&) const = default;
};

// A mouse event as the backend receives it: the pointer position and the buttons held afterwards.
struct MouseEvent {
  int x = 0;
  int y = 0;
  int buttons = 0;
};

// An RGB picture handed to the display: the visible screen of a graphics mode.
struct RgbImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;  // width * height * 3 bytes, rows top to bottom
  // A display mode's screen fills a 4:3 monitor whatever its pixel count; a picture shown at its
  // own size keeps its pixels square.
  bool fills_monitor = true;
};

// A message for the bottom line that may name a file: before + path + after.
struct PathMessage {
  std::string before;
  std::string path;
  std::string after;
  std::string Whole() const { return before + path + after; }
  // The message in at most `width` characters: the path gives way first, from its start
  // (".../dir/out"), then the message is cut after a whole word, never in the middle of one.
  std::string Fitted(std::size_t width) const;
};

// A failure of a machine facility (printer, command processor, display), with a message that can
// be shown to the user on the bottom line.
class PlatformError : public std::runtime_error {
 public:
  explicit PlatformError(const std::string& message)
      : PlatformError(PathMessage{message, {}, {}}) {}
  explicit PlatformError(PathMessage message)
      : std::runtime_error(message.Whole()), message_(std::move(message)) {}
  std::string Fitted(std::size_t width) const { return message_.Fitted(width); }

 private:
  PathMessage message_;
};

// Where the printout goes. Close() reports whether everything arrived.
class PrinterSink {
 public:
  virtual ~PrinterSink() = default;
  virtual void Write(std::string_view bytes) = 0;
  // Says where the printout went, for the bottom line: "Printed to out.prn", "Sent to printer
  // PDF (request PDF-7)". Throws PlatformError when the printer could not take the printout.
  virtual PathMessage Close() = 0;
};

class Platform {
 public:
  virtual ~Platform() = default;

  // --- Text screen. Drawing goes into Screen(); the backend shows it whenever it waits.
  TextScreen& Screen() { return screen_; }
  const TextScreen& Screen() const { return screen_; }
  virtual void Bell() = 0;
  // Makes what was drawn visible now (the backends also do it before every wait).
  virtual void Present() {}

  // --- Keyboard and mouse. Keys and mouse events are queued apart; a mouse event changes the
  // state MouseState() reports only when WaitForInput() takes it, one event at a time, so that a
  // press and a release that arrive together are still seen as a click.

  // The next key, without waiting; nothing when none is waiting.
  std::optional<Key> PollKey();
  // Waits until a key is waiting or one mouse event has been taken into the mouse state.
  void WaitForInput();
  // Waits for the next key (mouse events are taken into the mouse state meanwhile).
  Key ReadKey();

  // Reports whether a mouse is present (true only when the terminal reports mouse events).
  virtual bool MouseReset();
  void MouseShow() { mouse_shown_ = mouse_present_; }
  void MouseHide() { mouse_shown_ = false; }
  bool MousePointerShown() const { return mouse_shown_; }
  MouseStatus MouseState() const { return mouse_present_ ? mouse_ : MouseStatus{}; }

  // --- A change of the window's height. The backend changes the screen's rows at once; once the
  // input step that found the change is over, the handler (the console) gets a copy of the screen
  // as the program had laid it out, to lay out again what the new height moves: the page, the
  // bottom line and whatever waits on it. Where something was drawn in the meantime, the handler
  // is not called: the program drew for the new height already.
  using RelayoutHandler = std::function<void(const TextScreen& before)>;
  void SetRelayoutHandler(RelayoutHandler handler) { relayout_ = std::move(handler); }

  // --- Pasted text. Where the terminal marks a paste, it comes between the keys kPasteStart and
  // kPasteEnd. Only a program that takes a paste (a prompt) gets it; everywhere else the whole
  // paste is dropped, so that text pasted by mistake never runs as commands.
  void AcceptPaste(bool accept) {
    accept_paste_ = accept;
    in_paste_ = false;
  }

  // --- Unsaved work. A program that holds work not yet saved says how to tell, so that the
  // backend never ends it from outside the program's own dialogue (the too-small message).
  void SetUnsavedChangesCheck(std::function<bool()> check) { unsaved_ = std::move(check); }
  bool HasUnsavedChanges() const { return unsaved_ && unsaved_(); }

  // --- Colours the terminal or the user settled before the start-up dialogue.
  const ColorSettings& Colors() const { return colors_; }

  // --- Display adapter and pictures.
  // 7 (VGA, colour) where pictures can be shown, 1 (monochrome adapter) where they cannot.
  virtual int DisplayAdapterClass() = 0;
  // Shows the picture over the whole display, in the 4:3 shape of the PC graphics modes, until
  // EndPicture().
  virtual void ShowPicture(const RgbImage& image) = 0;
  // Brings the text screen back exactly as it was before ShowPicture().
  virtual void EndPicture() = 0;

  // --- Printer and command processor.
  // Throws PlatformError when no printer can be reached.
  virtual std::unique_ptr<PrinterSink> OpenPrinter() = 0;
  // Runs the command line through the command processor and waits for it; the screen is handed to
  // the program meanwhile. It runs in `directory`, or in the current directory when that is "".
  // Failures are not reported (the caller redraws the page either way).
  virtual void RunCommand(const std::string& command_line, const std::string& directory) = 0;

 protected:
  // Moves input into the queues. With block set, waits until at least one key or mouse event has
  // been queued (or the backend's input has ended, which it signals by throwing).
  virtual void FetchInput(bool block) = 0;
  void QueueKey(Key key) { keys_.push_back(key); }
  void QueueMouse(MouseEvent event) { mouse_events_.push_back(event); }
  bool HasQueuedKey() const { return !keys_.empty(); }
  void SetMouseAvailable(bool available) { mouse_available_ = available; }
  void SetColors(const ColorSettings& colors) { colors_ = colors; }
  // Changes the screen's height (for a resize of the window), keeping what LayOutAgain() needs.
  void ResizeScreen(int rows);
  // Hands a change of height to the handler, when there was one and nothing was drawn since.
  void LayOutAgain();
  // Whether a change of height waits for LayOutAgain(): a wait for input returns for it.
  bool RelayoutPending() const { return before_resize_.has_value(); }

 private:
  // The next queued key, without the pastes the program does not take.
  std::optional<Key> TakeKey();

  RelayoutHandler relayout_;
  std::optional<TextScreen> before_resize_;  // the screen before the first resize not laid out
  std::uint64_t resized_generation_ = 0;     // the screen's generation after the last resize
  bool accept_paste_ = false;
  bool in_dropped_paste_ = false;
  bool in_paste_ = false;  // between the marks of a paste the program takes
  TextScreen screen_;
  ColorSettings colors_;
  std::function<bool()> unsaved_;
  std::deque<Key> keys_;
  std::deque<MouseEvent> mouse_events_;
  MouseStatus mouse_;
  bool mouse_available_ = false;  // the backend can report mouse events at all
  bool mouse_present_ = false;    // MouseReset() found it
  bool mouse_shown_ = false;
};

// How a program ends: returned by the program (quit, a fatal message, Esc at a wait); thrown only
// by the terminal backend, which ends a program from the too-small message. The backend restores
// the terminal either way and leaves the last screen readable in the shell when show_last_screen
// is set.
struct ProgramEnd {
  int status = 0;
  bool show_last_screen = true;
};

}  // namespace lexi
