#include "platform/terminal_platform.hpp"

#include <curses.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/cp437.hpp"
#include "platform/file_calls.hpp"
#include "platform/screen_rows.hpp"
#include "platform/shown_text.hpp"
#include "platform/terminal_command.hpp"
#include "platform/terminal_keys.hpp"
#include "platform/terminal_printer.hpp"
#include "platform/terminal_signals.hpp"
#include "platform/terminal_write.hpp"
#include "platform/too_small.hpp"

namespace lexi {

namespace {

#ifdef BUTTON5_PRESSED
constexpr mmask_t kWheelDownEvent = BUTTON5_PRESSED;
#else
constexpr mmask_t kWheelDownEvent = 0;
#endif
constexpr mmask_t kWheelEvents = BUTTON4_PRESSED | kWheelDownEvent;
constexpr mmask_t kMouseEvents = BUTTON1_PRESSED | BUTTON1_RELEASED | BUTTON2_PRESSED |
                                 BUTTON2_RELEASED | BUTTON3_PRESSED | BUTTON3_RELEASED |
                                 kWheelEvents;

// The terminfo string capability, or nothing when the terminal has none.
const char* Capability(const char* name) {
  char* value = tigetstr(const_cast<char*>(name));
  return value == nullptr || value == reinterpret_cast<char*>(-1) ? nullptr : value;
}

// Where the locale cannot show Unicode: line drawing as ASCII, the rest as "?".
wchar_t AsciiFallback(std::uint8_t ch) {
  if (ch >= 32 && ch < 127) return ch;
  if (ch == 0xAE) return L'<';  // the signs of a line scrolled sideways
  if (ch == 0xAF) return L'>';
  if (ch == 0xB3 || ch == 0xBA) return L'|';
  if (ch == 0xC4 || ch == 0xCD) return L'-';
  if ((ch >= 0xB4 && ch <= 0xDA)) return L'+';
  if ((ch >= 0xB0 && ch <= 0xB2) || (ch >= 0xDB && ch <= 0xDF)) return L'#';
  if (ch < 32 || ch == 255) return L' ';
  return L'?';
}

void WriteToTerminal(std::string_view bytes) {
  lexi::WriteToTerminal(STDOUT_FILENO, bytes);
}

// Applies one curses mouse event to the PC button bits (bit 0 left, bit 1 right, bit 2 middle;
// curses counts left, middle, right).
int ApplyButtons(int held, mmask_t state) {
  struct Mapping {
    mmask_t pressed;
    mmask_t released;
    int bit;
  };
  static constexpr Mapping kButtons[] = {{BUTTON1_PRESSED, BUTTON1_RELEASED, button::kLeft},
                                         {BUTTON3_PRESSED, BUTTON3_RELEASED, button::kRight},
                                         {BUTTON2_PRESSED, BUTTON2_RELEASED, button::kMiddle}};
  for (const Mapping& button : kButtons) {
    if (state & button.pressed) held |= button.bit;
    if (state & button.released) held &= ~button.bit;
  }
  return held;
}

constexpr std::uint8_t kCtrlZ = 26;

// Q, Esc, Ctrl+C and the program's other quit keys (Ctrl+Q, Alt+Q).
bool EndsAtTooSmall(const Key& key) {
  return key.IsChar('q') || key.IsChar('Q') || key.IsChar(keycode::kEsc) || key.IsChar(3) ||
         key.IsChar(17) || key == Key::Extended(scan::kAltQ);
}

}  // namespace

std::string CursorStyleReset() {
  // Style 0 is the one the user set up; the description's own reset string (Se) names a fixed
  // style (xterm's: a steady block) instead.
  const char* set_style = Capability("Ss");
  return set_style != nullptr ? tiparm(set_style, 0) : "";
}

std::string PasteModeOn() {
  if (const char* on = Capability("BE")) return on;
  // Descriptions older than the capability: an emulator with a screen of its own knows the mode;
  // a hardware terminal is not sent it.
  return Capability("smcup") != nullptr ? "\033[?2004h" : "";
}

std::string PasteModeOff() {
  if (const char* off = Capability("BD")) return off;
  return Capability("smcup") != nullptr ? "\033[?2004l" : "";
}

TerminalPlatform::TerminalPlatform(PictureSupport pictures, ColorSettings colors)
    : pictures_(pictures) {
  utf8_ = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
  pictures_.unicode_symbols = utf8_;
  input_pad_ = newpad(1, 1);
  // NO_COLOR asks for no colour at all; colours the user gave by name still count.
  if (!colors.no_color || colors.given) SetUpColors();
  colors.terminal_has_colors = depth_ != ColorDepth::kNone;
  if (colors.given) link_apart_ = LinkAttrToSetApart(*colors.given, depth_);
  SetColors(colors);
  SetUpKeys();
  SetUpMouse();
  if (!TooSmall()) Screen().SetRows(RowsInUse(LINES, row_limit_.rows));
  WriteToTerminal(PasteModeOn());
}

TerminalPlatform::~TerminalPlatform() {
  if (picture_) WriteToTerminal(PictureRemoval(pictures_));
  WriteToTerminal(PasteModeOff());
  if (input_pad_ != nullptr) delwin(input_pad_);
}

void TerminalPlatform::SetUpColors() {
  if (!has_colors() || start_color() != OK) return;
  if (COLORS > 256 && COLOR_PAIRS > 128) {
    // A direct-colour terminal takes colour numbers as RGB values: give it the PC's.
    depth_ = ColorDepth::kSixteen;
    for (int bg = 0; bg < 8; ++bg)
      for (int fg = 0; fg < 16; ++fg)
        init_extended_pair(ColorPairOf(fg, bg, depth_), DirectColor(fg), DirectColor(bg));
  } else if (COLORS >= 16 && COLOR_PAIRS > 128) {
    depth_ = ColorDepth::kSixteen;
    for (int bg = 0; bg < 8; ++bg)
      for (int fg = 0; fg < 16; ++fg)
        init_pair(static_cast<short>(ColorPairOf(fg, bg, depth_)), static_cast<short>(fg),
                  static_cast<short>(bg));
  } else if (COLORS >= 8 && COLOR_PAIRS >= 64) {
    depth_ = ColorDepth::kEight;
    assume_default_colors(COLOR_WHITE, COLOR_BLACK);
    for (int bg = 0; bg < 8; ++bg)
      for (int fg = 0; fg < 8; ++fg)
        if (const int pair = ColorPairOf(fg, bg, depth_); pair != 0)
          init_pair(static_cast<short>(pair), static_cast<short>(fg), static_cast<short>(bg));
  }
}

void TerminalPlatform::SetUpKeys() {
  raw();  // Ctrl+S, Ctrl+Q, Ctrl+C arrive as keys
  noecho();
  nonl();  // Enter (13) stays apart from Ctrl+J (10)
  intrflush(stdscr, FALSE);
  keypad(input_pad_, TRUE);
  set_escdelay(25);
  // Home and End in the forms other terminal settings send them.
  define_key("\033[1~", KEY_HOME);
  define_key("\033[4~", KEY_END);
  define_key("\033[H", KEY_HOME);
  define_key("\033[F", KEY_END);
  define_key("\033OH", KEY_HOME);
  define_key("\033OF", KEY_END);
  define_key("\033[7~", KEY_HOME);
  define_key("\033[8~", KEY_END);
  // The cursor keys as a terminal sends them outside keypad mode (tmux, some emulators).
  define_key("\033[A", KEY_UP);
  define_key("\033[B", KEY_DOWN);
  define_key("\033[C", KEY_RIGHT);
  define_key("\033[D", KEY_LEFT);
  define_key("\033OA", KEY_UP);
  define_key("\033OB", KEY_DOWN);
  define_key("\033OC", KEY_RIGHT);
  define_key("\033OD", KEY_LEFT);
}

void TerminalPlatform::SetUpMouse() {
  const mmask_t got = mousemask(kMouseEvents, nullptr);
  mouseinterval(0);  // presses and releases as they come, never merged into clicks
  SetMouseAvailable(got != 0 && has_mouse());
}

bool TerminalPlatform::UseRows() {
  if (TooSmall()) return false;
  const int before = Screen().Rows();
  ResizeScreen(RowsInUse(LINES, row_limit_.rows));
  return Screen().Rows() != before;
}

bool TerminalPlatform::TooSmall() const {
  return LINES < kScreenRows || COLS < kScreenCols;
}

void TerminalPlatform::ShowTooSmall() {
  erase();
  attrset(A_NORMAL);
  int row = 0;
  for (const std::string& line : TooSmallMessage(COLS, LINES, HasUnsavedChanges()))
    mvaddstr(row++, 0, line.c_str());
  curs_set(0);
  shown_cursor_mode_ = 0;
  refresh();
  shown_.reset();
  too_small_shown_ = true;
}

void TerminalPlatform::PaintCell(int row, int col, const Cell& cell) {
  const CellLook look = LookOf(cell.attr, depth_);
  attr_t attributes = A_NORMAL;
  if (look.bold) attributes |= A_BOLD;
  if (look.blink) attributes |= A_BLINK;
  if (look.reverse != (link_apart_ && cell.attr == *link_apart_)) attributes |= A_REVERSE;
  const short pair = static_cast<short>(ColorPairOf(look.fg, look.bg, depth_));
  wchar_t text[4] = {utf8_ ? static_cast<wchar_t>(Cp437ToUnicode(cell.ch)) : AsciiFallback(cell.ch),
                     0, 0, 0};
  if (utf8_ && cell.uni != 0) {
    // A character of a UTF-8 text, with the combining marks joined to it.
    // The screen keeps controls out of its cells; this is the last gate before the terminal.
    std::size_t n = 0;
    const char32_t shown = cell.IsRightHalf() ? U' ' : SafeCellCharacter(cell.uni);
    text[n++] = static_cast<wchar_t>(shown == 0 ? U' ' : shown);
    for (char32_t mark : cell.marks)
      if (mark != 0 && SafeCellCharacter(mark) == mark) text[n++] = static_cast<wchar_t>(mark);
  }
  cchar_t shown;
  setcchar(&shown, text, attributes, pair, nullptr);
  // The bottom-right cell reports an error (the cursor cannot move on) but is written.
  mvadd_wch(row - 1, col - 1, &shown);
}

void TerminalPlatform::PlaceCursor() {
  const CursorState& cursor = Screen().Cursor();
  const bool visible = cursor.visible && cursor.row >= 1 && cursor.row <= Screen().Rows() &&
                       cursor.col >= 1 && cursor.col <= kScreenCols;
  // A PC cursor over most of the cell's scan lines is a block; the default is an underline.
  const bool block = cursor.shape_end - cursor.shape_start >= 4;
  if (visible) move(cursor.row - 1, cursor.col - 1);
  // Where the terminal can set the cursor's style, the shape comes from that and the cursor is
  // only shown: the "very visible" cursor (xterm's cvvis) would make it blink. Elsewhere the very
  // visible cursor is the block, where the terminal has one (the Linux console).
  const int mode = !visible ? 0 : (block && Capability("Ss") == nullptr ? 2 : 1);
  if (mode != shown_cursor_mode_) {
    // tmux's and screen's descriptions have a "very visible" string that does not show a hidden
    // cursor; the normal one does, so a hidden cursor comes back through it.
    if (mode == 2 && shown_cursor_mode_ != 1) curs_set(1);
    curs_set(mode);
    shown_cursor_mode_ = mode;
    shown_cursor_style_ = -1;  // showing the cursor may have reset its style
  }
}

void TerminalPlatform::ShapeCursor() {
  const CursorState& cursor = Screen().Cursor();
  const int style = cursor.shape_end - cursor.shape_start >= 4 ? 2 : 4;  // steady block, underline
  if (!cursor.visible || style == shown_cursor_style_) return;
  // Written after curses has sent its own output, so the shape changes with the cursor.
  if (const char* set_style = Capability("Ss")) WriteToTerminal(tiparm(set_style, style));
  shown_cursor_style_ = style;
}

void TerminalPlatform::Present() {
  if (picture_) return;
  if (TooSmall()) {
    if (!too_small_shown_) ShowTooSmall();
    return;
  }
  if (too_small_shown_) {
    too_small_shown_ = false;
    ForgetScreen();
  }
  const TextScreen& screen = Screen();
  // Programs poll the keyboard in their long loops; most polls find nothing new to show.
  if (shown_ && screen.Generation() == shown_generation_ && screen.Cursor() == shown_cursor_)
    return;
  const bool full = !shown_;
  if (full) shown_.emplace(static_cast<std::size_t>(screen.Rows()));
  shown_generation_ = screen.Generation();
  shown_cursor_ = screen.Cursor();
  for (int row = 1; row <= screen.Rows(); ++row) {
    for (int col = 1; col <= kScreenCols; ++col) {
      const Cell& cell = screen.At(row, col);
      Cell& shown = (*shown_)[row - 1][col - 1];
      if (!full && shown == cell) continue;
      // The wide character to the left covers this cell already.
      if (utf8_ && cell.IsRightHalf() && col > 1 && screen.At(row, col - 1).wide) {
        shown = cell;
        continue;
      }
      PaintCell(row, col, cell);
      shown = cell;
    }
  }
  PlaceCursor();
  refresh();
  ShapeCursor();
}

void TerminalPlatform::ForgetScreen() {
  shown_.reset();
  erase();
  clearok(curscr, TRUE);
}

void TerminalPlatform::Bell() {
  beep();
}

int TerminalPlatform::DisplayAdapterClass() {
  // NO_COLOR keeps the text plain; a picture is content and still shows where it can.
  // (COLORS counts only once colours are started.)
  return has_colors() && tigetnum(const_cast<char*>("colors")) >= 8 ? 7 : 1;
}

void TerminalPlatform::FetchInput(bool block) {
  for (;;) {
    terminal_signals::ThrowIfPending();
    if (terminal_signals::TakeStopRequest()) Suspend();
    // A change of height (also one found on coming back from Ctrl+Z) is laid out at once.
    if (Drain() || !block || RelayoutPending()) return;
    Present();  // after a resize
    WaitForTerminal();
  }
}

void TerminalPlatform::WaitForTerminal() {
  pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {terminal_signals::WakeDescriptor(), POLLIN, 0}};
  if (files::Calls().poll(fds, 2, -1) < 0) {
    // A signal (a resize, a continue): the caller looks at what came and waits again. A wait
    // that cannot be made at all would only go round: the terminal is as good as gone.
    if (errno == EINTR || errno == EAGAIN) return;
    throw TerminalSignal{SIGHUP};
  }
  if (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) throw TerminalSignal{SIGHUP};
  if (fds[0].revents & POLLIN) {
    // curses read everything there was before this wait. Input said to be waiting that is not
    // there is the end of the input (a read would give 0 or an error): a hang-up that was not
    // reported as one.
    int waiting = 0;
    if (files::Calls().ioctl(STDIN_FILENO, FIONREAD, &waiting) != 0) {
      if (errno == EINTR) return;
      throw TerminalSignal{SIGHUP};
    }
    if (waiting == 0) throw TerminalSignal{SIGHUP};
  }
}

bool TerminalPlatform::Drain() {
  std::vector<TerminalInput> burst;
  bool mouse_queued = false;
  bool resized = false;
  wtimeout(input_pad_, 0);
  std::wint_t ch = 0;
  for (int rc; (rc = ReadInput(ch)) != ERR;) {
    if (rc != KEY_CODE_YES) {
      burst.push_back(TerminalInput::Char(static_cast<char32_t>(ch)));
    } else if (ch == KEY_RESIZE) {
      resized = OnResize() || resized;
    } else if (ch == KEY_MOUSE) {
      mouse_queued = TakeMouseEvents() || mouse_queued;
    } else {
      const char* name = keyname(static_cast<int>(ch));
      burst.push_back(TerminalInput::Function(name != nullptr ? name : ""));
    }
  }
  std::vector<Key> keys = DecodeKeys(burst, !utf8_);
  // Which keys were typed: a Ctrl+Z or a Q inside pasted text is text.
  std::vector<bool> typed(keys.size());
  for (std::size_t i = 0; i < keys.size(); ++i) {
    if (keys[i] == Key::Extended(scan::kPasteStart)) pasting_ = true;
    if (keys[i] == Key::Extended(scan::kPasteEnd)) pasting_ = false;
    typed[i] = !pasting_;
  }
  // Ctrl+Z, which the raw terminal delivers as a key, suspends as in any other program; the
  // keys after it are kept for when the program is continued.
  for (std::size_t i = 0; i < keys.size(); ++i) {
    if (typed[i] && keys[i] == Key::Char(kCtrlZ)) {
      keys.erase(keys.begin() + static_cast<std::ptrdiff_t>(i));
      Suspend();
      break;
    }
  }
  // Keys typed at the too-small message are dropped: the user cannot see what they would do.
  // Only the keys that end a program end it there, unless work would be lost.
  if (!picture_ && TooSmall()) {
    bool ends = false;
    for (std::size_t i = 0; i < keys.size(); ++i)
      ends = ends || (typed[i] && EndsAtTooSmall(keys[i]));
    if (ends && !HasUnsavedChanges()) throw ProgramEnd{0, false};
    return false;
  }
  for (const Key& key : keys) QueueKey(key);
  // A page taller or shorter than before is drawn anew: the wait returns so that it can be.
  return mouse_queued || !keys.empty() || resized;
}

int TerminalPlatform::ReadInput(std::wint_t& ch) {
  if (utf8_) return wget_wch(input_pad_, &ch);
  // An 8-bit terminal's bytes arrive as they are; the wide reading would wait on a byte the
  // locale cannot convert (an 8-bit Alt+letter in the C locale) for ever.
  const int got = wgetch(input_pad_);
  if (got == ERR) return ERR;
  ch = static_cast<std::wint_t>(got);
  return got >= KEY_MIN ? KEY_CODE_YES : OK;
}

void TerminalPlatform::QueueTypedAhead(std::string_view bytes) {
  for (const Key& key : DecodeKeys(CharsOfBytes(bytes, utf8_), !utf8_)) QueueKey(key);
}

bool TerminalPlatform::TakeMouseEvents() {
  // curses hands out the newest event first; the PC saw them in order.
  std::vector<MEVENT> events;
  MEVENT event{};
  while (getmouse(&event) == OK) events.push_back(event);
  std::reverse(events.begin(), events.end());
  bool queued = false;
  for (const MEVENT& e : events) {
    if (e.bstate & kWheelEvents) {
      // A notch of the wheel scrolls like a key; over a picture it has nothing to scroll.
      if (picture_ || TooSmall()) continue;
      QueueKey(Key::Extended((e.bstate & BUTTON4_PRESSED) ? scan::kWheelUp : scan::kWheelDown));
      queued = true;
      continue;
    }
    const int held = ApplyButtons(mouse_buttons_, e.bstate);
    if (held == mouse_buttons_) continue;
    mouse_buttons_ = held;
    if (!picture_ && TooSmall()) continue;
    // Cells right of the page or below the rows in use keep their place: a click there is no
    // click on the page's edge.
    QueueMouse(MouseEvent{std::max(e.x, 0) * 8, std::max(e.y, 0) * 8, held});
    queued = true;
  }
  return queued;
}

bool TerminalPlatform::OnResize() {
  ForgetScreen();
  too_small_shown_ = false;
  const bool rows_changed = UseRows();
  if (picture_) DrawPicture();
  return rows_changed;
}

void TerminalPlatform::DrawPicture() {
  erase();
  curs_set(0);
  shown_cursor_mode_ = 0;
  refresh();
  const PictureArea area =
      FitPicture(COLS, LINES, pictures_.cell_width, pictures_.cell_height, *picture_);
  WriteToTerminal(RenderPicture(*picture_, pictures_, area, COLORS));
}

void TerminalPlatform::ShowPicture(const RgbImage& image) {
  picture_ = image;
  DrawPicture();
}

void TerminalPlatform::EndPicture() {
  if (!picture_) return;
  WriteToTerminal(PictureRemoval(pictures_));
  picture_.reset();
  ForgetScreen();
  Present();
}

std::unique_ptr<PrinterSink> TerminalPlatform::OpenPrinter() {
  return OpenSystemPrinter();
}

void TerminalPlatform::GiveTerminalAway() {
  def_prog_mode();
  endwin();
  WriteToTerminal(CursorStyleReset() + PasteModeOff());
}

void TerminalPlatform::TakeTerminalBack() {
  reset_prog_mode();
  WriteToTerminal(PasteModeOn());
  shown_cursor_mode_ = -1;
  shown_cursor_style_ = -1;
  too_small_shown_ = false;
  // The window may have changed its size meanwhile, unseen: a stopped program is sent no signal
  // for it.
  winsize size{};
  if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0 &&
      (size.ws_row != LINES || size.ws_col != COLS)) {
    resizeterm(size.ws_row, size.ws_col);
    UseRows();
  }
  // The shell or the program used the screen meanwhile: everything is drawn again.
  ForgetScreen();
}

void TerminalPlatform::Suspend() {
  GiveTerminalAway();
  terminal_signals::StopForShell();
  TakeTerminalBack();
  if (picture_) {
    DrawPicture();
  } else {
    Present();
  }
}

void TerminalPlatform::RunCommand(const std::string& command_line, const std::string& directory) {
  GiveTerminalAway();
  // Without a screen of its own (vt100, vt220) the terminal still shows the page; the program's
  // output starts on a clean screen instead of over the bottom line.
  if (Capability("smcup") == nullptr && Capability("clear") != nullptr) {
    putp(Capability("clear"));
    std::fflush(stdout);
  }
  PauseAfterCommand(RunThroughShell(command_line, directory));
  TakeTerminalBack();
  LayOutAgain();
  Present();
}

}  // namespace lexi
