#include "platform/terminal_command.hpp"

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

extern char** environ;

namespace lexi {

int RunThroughShell(const std::string& command_line, const std::string& directory) {
  const char* comspec = std::getenv("COMSPEC");
  std::string shell = comspec != nullptr && *comspec != '\0' ? comspec : "/bin/sh";
  std::string dash_c = "-c";
  std::string line = command_line;
  char* argv[] = {shell.data(), dash_c.data(), line.data(), nullptr};

  // Like system(): while the command runs, Ctrl+C and Ctrl+\ in the terminal are for it alone.
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  struct sigaction old_int {};
  struct sigaction old_quit {};
  ::sigaction(SIGINT, &ignore, &old_int);
  ::sigaction(SIGQUIT, &ignore, &old_quit);

  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGINT);
  sigaddset(&defaults, SIGQUIT);
  sigaddset(&defaults, SIGPIPE);
  sigaddset(&defaults, SIGXFSZ);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);

  // The directory is changed in the child alone; a directory that is gone fails the start.
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (!directory.empty()) posix_spawn_file_actions_addchdir_np(&actions, directory.c_str());

  pid_t pid = -1;
  int status = -1;
  if (::posix_spawnp(&pid, shell.c_str(), &actions, &attributes, argv, environ) == 0) {
    int wait_status = 0;
    while (::waitpid(pid, &wait_status, 0) < 0 && errno == EINTR) {
    }
    status = WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : 128 + WTERMSIG(wait_status);
  }
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  ::sigaction(SIGINT, &old_int, nullptr);
  ::sigaction(SIGQUIT, &old_quit, nullptr);
  return status;
}

std::string AfterCommandMessage(int status) {
  constexpr const char* kReturn = "Press any key to return to the document.";
  if (status == 0) return kReturn;
  if (status < 0) return std::string("The command could not be started. ") + kReturn;
  return "Exit status " + std::to_string(status) + ". " + kReturn;
}

void PauseAfterCommand(int status) {
  std::fflush(stdout);
  termios saved{};
  if (!::isatty(STDIN_FILENO) || ::tcgetattr(STDIN_FILENO, &saved) != 0) return;
  // Output that did not end its line still leaves the message a line of its own.
  const std::string line = "\r\n" + AfterCommandMessage(status);
  if (::write(STDOUT_FILENO, line.data(), line.size()) < 0) return;

  termios raw = saved;
  raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ISIG);
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &raw);  // drops what was typed for the command
  char byte = 0;
  while (::read(STDIN_FILENO, &byte, 1) < 0 && errno == EINTR) {
  }
  // The rest of a key's escape sequence comes at once; it is no command of the page.
  pollfd pfd{STDIN_FILENO, POLLIN, 0};
  while (::poll(&pfd, 1, 30) > 0) {
    char rest[64];
    if (::read(STDIN_FILENO, rest, sizeof rest) <= 0) break;
  }
  ::tcsetattr(STDIN_FILENO, TCSANOW, &saved);
  if (::write(STDOUT_FILENO, "\r\n", 2) < 0) return;
}

}  // namespace lexi
