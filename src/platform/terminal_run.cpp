#include <curses.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <exception>
#include <memory>
#include <string>

#include "platform/screen_rows.hpp"
#include "platform/terminal.hpp"
#include "platform/terminal_look.hpp"
#include "platform/terminal_picture.hpp"
#include "platform/terminal_platform.hpp"
#include "platform/terminal_signals.hpp"

namespace lexi {

namespace {

const char* ProgramName() {
  return program_invocation_short_name;
}

void AppendCapability(std::string& out, const char* name) {
  char* value = tigetstr(const_cast<char*>(name));
  if (value != nullptr && value != reinterpret_cast<char*>(-1)) out += value;
}

// What a crash writes to put the terminal back in shell order: the normal screen, attributes,
// cursor, keypad and mouse reporting as they were before the program.
std::string EmergencyReset() {
  std::string reset;
  AppendCapability(reset, "sgr0");
  AppendCapability(reset, "rmkx");
  reset += "\033[?1000l\033[?1002l\033[?1003l\033[?1006l";
  AppendCapability(reset, "rmcup");
  AppendCapability(reset, "cnorm");
  AppendCapability(reset, "Se");
  reset += "\r\n";
  return reset;
}

// How the program ended.
struct Outcome {
  ProgramEnd end;
  int signal = 0;
  std::string error;
  std::string last_screen;
};

Outcome RunProgram(const std::function<void(Platform&)>& program, PictureSupport pictures) {
  Outcome outcome;
  std::unique_ptr<TerminalPlatform> platform;
  try {
    platform = std::make_unique<TerminalPlatform>(pictures);
    program(*platform);
  } catch (const ProgramEnd& end) {
    outcome.end = end;
  } catch (const TerminalSignal& signal) {
    outcome.signal = signal.signal;
  } catch (const std::exception& error) {
    outcome.error = error.what();
  } catch (...) {
    outcome.error = "unexpected failure";
  }
  if (platform && outcome.signal == 0 && outcome.error.empty() && outcome.end.show_last_screen)
    outcome.last_screen = ScreenTextForShell(platform->Screen());
  return outcome;
}

}  // namespace

int RunInTerminal(const std::function<void(Platform&)>& program) {
  std::setlocale(LC_ALL, "");
  if (!::isatty(STDIN_FILENO) || !::isatty(STDOUT_FILENO)) {
    std::fprintf(stderr, "%s: standard input and output must be a terminal\n", ProgramName());
    return 1;
  }
  if (const RowLimit rows = RowLimitFromEnvironment(); !rows.error.empty()) {
    std::fprintf(stderr, "%s: %s\n", ProgramName(), rows.error.c_str());
    return 2;
  }
  termios shell_modes{};
  ::tcgetattr(STDIN_FILENO, &shell_modes);
  const PictureSupport pictures = QueryPictureSupport();
  std::signal(SIGPIPE, SIG_IGN);  // a printer that goes away is a write error, not an ending

  SCREEN* screen = newterm(nullptr, stdout, stdin);
  if (screen == nullptr) {
    const char* term = std::getenv("TERM");
    std::fprintf(stderr, "%s: cannot use the terminal type \"%s\"\n", ProgramName(),
                 term ? term : "");
    return 1;
  }
  terminal_signals::Install(EmergencyReset(), shell_modes);

  const Outcome outcome = RunProgram(program, pictures);

  const char* cursor_style = tigetstr(const_cast<char*>("Se"));
  endwin();
  if (cursor_style != nullptr && cursor_style != reinterpret_cast<char*>(-1))
    std::fputs(cursor_style, stdout);
  std::fflush(stdout);
  delscreen(screen);
  ::tcsetattr(STDIN_FILENO, TCSADRAIN, &shell_modes);
  terminal_signals::Uninstall();

  if (outcome.signal != 0) terminal_signals::DieOf(outcome.signal);
  std::fputs(outcome.last_screen.c_str(), stdout);
  std::fflush(stdout);
  if (!outcome.error.empty()) {
    std::fprintf(stderr, "%s: %s\n", ProgramName(), outcome.error.c_str());
    return 1;
  }
  return outcome.end.status;
}

}  // namespace lexi
