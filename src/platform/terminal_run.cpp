#include <curses.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <string>

#include "platform/color_settings.hpp"
#include "platform/screen_rows.hpp"
#include "platform/terminal.hpp"
#include "platform/terminal_look.hpp"
#include "platform/terminal_picture.hpp"
#include "platform/terminal_platform.hpp"
#include "platform/terminal_signals.hpp"
#include "platform/terminal_type.hpp"

namespace lexi {

namespace {

const char* ProgramName() {
  return program_invocation_short_name;
}

constexpr const char* kTermHint = "try TERM=xterm-256color";

const char* TermName() {
  const char* term = std::getenv("TERM");
  return term != nullptr ? term : "";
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
  reset += CursorStyleReset();
  reset += PasteModeOff();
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

Outcome RunProgram(const std::function<ProgramEnd(Platform&)>& program, PictureSupport pictures,
                   const ColorSettings& colors, std::string_view typed_ahead) {
  Outcome outcome;
  std::unique_ptr<TerminalPlatform> platform;
  try {
    platform = std::make_unique<TerminalPlatform>(pictures, colors);
    platform->QueueTypedAhead(typed_ahead);
    outcome.end = program(*platform);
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

// What the environment says about colours. False (after a message) when LXCOLORS is not usable.
bool ColorsFromEnvironment(ColorSettings& colors) {
  const char* no_color = std::getenv("NO_COLOR");
  colors.no_color = no_color != nullptr && *no_color != '\0';
  const char* given = std::getenv("LXCOLORS");
  if (given == nullptr || *given == '\0') return true;
  colors.given = ParseColorList(given);
  if (colors.given) return true;
  std::fprintf(stderr,
               "%s: LXCOLORS=\"%s\" is not four colour numbers F,B,F,B (text, then link words; "
               "foregrounds 0 to 15, backgrounds 0 to 7, no colour on itself)\n",
               ProgramName(), given);
  return false;
}

}  // namespace

void HandleSignalsForCommands() {
  terminal_signals::InstallForCommands();
}

int RunInTerminal(const std::function<ProgramEnd(Platform&)>& program) {
  std::setlocale(LC_ALL, "");
  ColorSettings colors;
  if (!ColorsFromEnvironment(colors)) return 2;
  if (const RowLimit rows = RowLimitFromEnvironment(); !rows.error.empty()) {
    std::fprintf(stderr, "%s: %s\n", ProgramName(), rows.error.c_str());
    return 2;
  }
  if (!::isatty(STDIN_FILENO) || !::isatty(STDOUT_FILENO)) {
    std::fprintf(stderr, "%s: standard input and output must be a terminal\n", ProgramName());
    return 1;
  }
  std::string unusable;
  if (!UsableTerminal(unusable)) {
    // A type this system does not describe (xterm-kitty, say, over ssh) is most likely a modern
    // terminal that also understands the common description.
    if (unusable.empty()) unusable = ": this system does not know it; " + std::string(kTermHint);
    std::fprintf(stderr, "%s: cannot use the terminal type \"%s\"%s\n", ProgramName(), TermName(),
                 unusable.c_str());
    return 1;
  }
  termios shell_modes{};
  ::tcgetattr(STDIN_FILENO, &shell_modes);
  std::string typed_ahead;
  const PictureSupport pictures = QueryPictureSupport(typed_ahead);
  std::signal(SIGPIPE, SIG_IGN);  // a printer that goes away is a write error, not an ending

  SCREEN* screen = newterm(nullptr, stdout, stdin);
  if (screen == nullptr) {
    std::fprintf(stderr, "%s: cannot use the terminal type \"%s\"; %s\n", ProgramName(), TermName(),
                 kTermHint);
    return 1;
  }
  // Without an alternate screen the program's last screen would stay in the shell's.
  const char* own_screen = tigetstr(const_cast<char*>("smcup"));
  const bool has_own_screen = own_screen != nullptr && own_screen != reinterpret_cast<char*>(-1);
  terminal_signals::Install(EmergencyReset(), shell_modes);

  const Outcome outcome = RunProgram(program, pictures, colors, typed_ahead);

  const std::string cursor_style = CursorStyleReset();
  const char* clear = tigetstr(const_cast<char*>("clear"));
  endwin();
  std::fputs(cursor_style.c_str(), stdout);
  // The screen is cleared as on leaving a program screen; a last message is printed afresh below.
  if (!has_own_screen && outcome.signal == 0 && clear != nullptr &&
      clear != reinterpret_cast<char*>(-1))
    putp(clear);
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
