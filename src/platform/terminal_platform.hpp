// The terminal backend. The PC screen is drawn from the TextScreen grid at the terminal's top-left
// corner; a shadow of what the terminal shows lets each wait send only the cells that changed.
// Input comes through a 1 x 1 pad, so that reading a key never repaints anything by itself (which
// matters while a picture covers the screen). Only one TerminalPlatform exists at a time: it owns
// curses between initscr() and endwin().
#pragma once

#include <array>
#include <cwchar>
#include <optional>
#include <string>
#include <vector>

#include "platform/platform.hpp"
#include "platform/screen_rows.hpp"
#include "platform/terminal_look.hpp"
#include "platform/terminal_picture.hpp"

struct _win_st;

namespace lexi {

// What puts the cursor back in the user's own style (empty where the terminal cannot set one).
// Needs the terminal's description loaded.
std::string CursorStyleReset();
// What turns the marking of pasted text (bracketed paste) on and off; empty where the terminal is
// not sent it.
std::string PasteModeOn();
std::string PasteModeOff();

class TerminalPlatform : public Platform {
 public:
  // Takes over the terminal (curses must be initialised already). `colors` holds what the
  // environment settled; whether the terminal has colours is added here.
  TerminalPlatform(PictureSupport pictures, ColorSettings colors);
  ~TerminalPlatform() override;
  TerminalPlatform(const TerminalPlatform&) = delete;
  TerminalPlatform& operator=(const TerminalPlatform&) = delete;

  void Bell() override;
  void Present() override;
  int DisplayAdapterClass() override;
  void ShowPicture(const RgbImage& image) override;
  void EndPicture() override;
  std::unique_ptr<PrinterSink> OpenPrinter() override;
  void RunCommand(const std::string& command_line, const std::string& directory) override;
  // Queues the keys in bytes typed before curses took the terminal over.
  void QueueTypedAhead(std::string_view bytes);

 protected:
  void FetchInput(bool block) override;

 private:
  void SetUpColors();
  void SetUpKeys();
  void SetUpMouse();
  // Sets the screen's rows to the terminal's height within LXROWS; true when they changed.
  bool UseRows();
  bool TooSmall() const;
  void ShowTooSmall();
  void PaintCell(int row, int col, const Cell& cell);
  void PlaceCursor();
  void ShapeCursor();
  void ForgetScreen();
  // One character or function key (KEY_CODE_YES), as wget_wch() reports it; ERR when none.
  int ReadInput(std::wint_t& ch);
  // Reads everything waiting; true when a key or a mouse event was queued.
  bool Drain();
  bool TakeMouseEvents();
  bool OnResize();  // true when the rows in use changed
  // Gives the terminal back and stops for the shell (Ctrl+Z); redraws when continued.
  void Suspend();
  // Hands the terminal to the shell or a program, and takes it back in the window's size then.
  void GiveTerminalAway();
  void TakeTerminalBack();
  void DrawPicture();
  void WaitForTerminal();

  PictureSupport pictures_;
  RowLimit row_limit_ = RowLimitFromEnvironment();
  ColorDepth depth_ = ColorDepth::kNone;
  std::optional<std::uint8_t> link_apart_;  // link words shown with reverse video turned round
  bool utf8_ = true;
  _win_st* input_pad_ = nullptr;
  // What the terminal shows; nothing when it must be painted in full.
  std::optional<std::vector<std::array<Cell, kScreenCols>>> shown_;
  std::uint64_t shown_generation_ = 0;
  CursorState shown_cursor_;
  int shown_cursor_mode_ = -1;   // curs_set() value last used
  int shown_cursor_style_ = -1;  // DECSCUSR style last used
  bool too_small_shown_ = false;
  bool pasting_ = false;   // between the marks of a paste
  int mouse_buttons_ = 0;  // PC button bits held, as the terminal reported them
  std::optional<RgbImage> picture_;
};

}  // namespace lexi
