#include "platform/terminal_signals.hpp"

#include <fcntl.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include "platform/files.hpp"

namespace lexi::terminal_signals {

namespace {

// Signal handlers can reach nothing but static storage, so this one place holds what they need.
// Every signal whose default action ends the process is in one of the first two lists: those that
// ask the program to end are noted, so that it ends by its own path; those of a fault (and SIGXCPU,
// a CPU limit reached) end it at once. SIGXFSZ is ignored, so that a write past a file size limit
// fails with EFBIG and is reported like a full disk.
constexpr std::array kTerminationSignals = {SIGTERM, SIGHUP,  SIGINT,  SIGQUIT,
                                            SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM,
                                            SIGPROF, SIGIO,   SIGPWR,  SIGSTKFLT};
constexpr std::array kFatalSignals = {SIGSEGV, SIGBUS,  SIGFPE, SIGILL,
                                      SIGABRT, SIGTRAP, SIGSYS, SIGXCPU};
constexpr int kRealTimeSignals = 33;  // SIGRTMIN..SIGRTMAX is at most this many

volatile std::sig_atomic_t g_pending = 0;
volatile std::sig_atomic_t g_stop_requested = 0;
int g_wake[2] = {-1, -1};
char g_reset[512];
std::size_t g_reset_length = 0;
struct termios g_shell_modes;
bool g_installed = false;
struct sigaction g_previous[kTerminationSignals.size() + kFatalSignals.size() + kRealTimeSignals];
struct sigaction g_previous_stop;
struct sigaction g_previous_file_size;
// The crash handlers run here: a stack that overflowed has no room left for them.
alignas(16) char g_alternate_stack[64 * 1024];

void WriteAll(int fd, const char* data, std::size_t length) {
  while (length > 0) {
    const ssize_t n = ::write(fd, data, length);
    if (n <= 0) return;
    data += n;
    length -= static_cast<std::size_t>(n);
  }
}

// Async-signal-safe: unlink(), write() and tcsetattr() only. Files being saved are left as they
// were; their unfinished temporary copies go.
void EmergencyRestore() {
  files::RemoveUnfinishedFiles();
  WriteAll(STDOUT_FILENO, g_reset, g_reset_length);
  ::tcsetattr(STDIN_FILENO, TCSADRAIN, &g_shell_modes);
}

extern "C" void OnTermination(int signal) {
  if (g_pending != 0) {
    // The program did not come round to ending by itself: restore and go now.
    EmergencyRestore();
    ::signal(signal, SIG_DFL);
    ::raise(signal);
    return;
  }
  g_pending = signal;
  const int saved_errno = errno;
  const char byte = 1;
  [[maybe_unused]] const ssize_t n = ::write(g_wake[1], &byte, 1);
  errno = saved_errno;
}

extern "C" void OnStop(int) {
  g_stop_requested = 1;
  const int saved_errno = errno;
  const char byte = 1;
  [[maybe_unused]] const ssize_t n = ::write(g_wake[1], &byte, 1);
  errno = saved_errno;
}

void InstallStopHandler(struct sigaction* previous) {
  struct sigaction action {};
  sigemptyset(&action.sa_mask);
  action.sa_handler = OnStop;
  action.sa_flags = 0;
  ::sigaction(SIGTSTP, &action, previous);
}

extern "C" void OnFatal(int signal) {
  EmergencyRestore();
  // SA_RESETHAND put the default action back and SA_NODEFER leaves the signal unblocked, so this
  // ends the process here, also when the signal was sent rather than caused.
  ::raise(signal);
}

// For the commands without a terminal: their only state outside is the temporary files of saves.
extern "C" void OnCommandSignal(int signal) {
  files::RemoveUnfinishedFiles();
  ::raise(signal);  // the default action is back (SA_RESETHAND)
}

void MakeWakePipe() {
  if (g_wake[0] >= 0) return;
  if (::pipe(g_wake) != 0) return;
  for (int fd : g_wake) {
    ::fcntl(fd, F_SETFD, FD_CLOEXEC);
    ::fcntl(fd, F_SETFL, O_NONBLOCK);
  }
}

void UseAlternateStack() {
  stack_t stack{};
  stack.ss_sp = g_alternate_stack;
  stack.ss_size = sizeof g_alternate_stack;
  stack.ss_flags = 0;
  ::sigaltstack(&stack, nullptr);
}

// Calls `each` for the real-time signals, which end the process too, in a fixed order.
template <typename Each>
void ForEachRealTimeSignal(Each each) {
  for (int signal = SIGRTMIN; signal <= SIGRTMAX && signal < SIGRTMIN + kRealTimeSignals; ++signal)
    each(signal);
}

// Installs the handlers for every signal that ends the process, saving the previous actions when
// `previous` is given: `termination` for the termination signals (and the real-time ones) with
// `termination_flags`, `fault` for the faults on the alternate stack, once, unblocked.
void InstallEverywhere(void (*termination)(int), int termination_flags, void (*fault)(int),
                       struct sigaction* previous) {
  UseAlternateStack();
  std::size_t slot = 0;
  auto install = [&](int signal, void (*handler)(int), int flags) {
    struct sigaction action {};
    sigemptyset(&action.sa_mask);
    action.sa_handler = handler;
    action.sa_flags = flags;
    ::sigaction(signal, &action, previous != nullptr ? &previous[slot++] : nullptr);
  };
  for (int signal : kTerminationSignals) install(signal, termination, termination_flags);
  ForEachRealTimeSignal([&](int signal) { install(signal, termination, termination_flags); });
  for (int signal : kFatalSignals) install(signal, fault, SA_RESETHAND | SA_NODEFER | SA_ONSTACK);
}

}  // namespace

void InstallForCommands() {
  InstallEverywhere(OnCommandSignal, SA_RESETHAND | SA_NODEFER, OnCommandSignal, nullptr);
  struct sigaction command_pipe {};
  sigemptyset(&command_pipe.sa_mask);
  command_pipe.sa_handler = OnCommandSignal;
  command_pipe.sa_flags = SA_RESETHAND | SA_NODEFER;
  ::sigaction(SIGPIPE, &command_pipe, nullptr);
  ::signal(SIGXFSZ, SIG_IGN);
}

void Install(const std::string& emergency_reset, const termios& shell_modes) {
  MakeWakePipe();
  g_reset_length = std::min(emergency_reset.size(), sizeof g_reset);
  std::memcpy(g_reset, emergency_reset.data(), g_reset_length);
  g_shell_modes = shell_modes;
  g_pending = 0;
  // No SA_RESTART: the input wait must notice.
  InstallEverywhere(OnTermination, 0, OnFatal, g_previous);
  struct sigaction ignore {};
  sigemptyset(&ignore.sa_mask);
  ignore.sa_handler = SIG_IGN;
  ::sigaction(SIGXFSZ, &ignore, &g_previous_file_size);
  InstallStopHandler(&g_previous_stop);
  g_stop_requested = 0;
  g_installed = true;
}

void Uninstall() {
  if (!g_installed) return;
  std::size_t slot = 0;
  for (int signal : kTerminationSignals) ::sigaction(signal, &g_previous[slot++], nullptr);
  ForEachRealTimeSignal([&](int signal) { ::sigaction(signal, &g_previous[slot++], nullptr); });
  for (int signal : kFatalSignals) ::sigaction(signal, &g_previous[slot++], nullptr);
  ::sigaction(SIGXFSZ, &g_previous_file_size, nullptr);
  ::sigaction(SIGTSTP, &g_previous_stop, nullptr);
  g_installed = false;
}

int WakeDescriptor() {
  MakeWakePipe();
  return g_wake[0];
}

int Pending() {
  return g_pending;
}

void ThrowIfPending() {
  if (g_pending != 0) throw TerminalSignal{g_pending};
}

bool TakeStopRequest() {
  const bool requested = g_stop_requested != 0;
  g_stop_requested = 0;
  return requested;
}

void StopForShell() {
  // The default action stops the whole group, as a shell's job control expects; the kernel drops
  // it for an orphaned group, and the program simply goes on.
  ::signal(SIGTSTP, SIG_DFL);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGTSTP);
  ::sigprocmask(SIG_UNBLOCK, &set, nullptr);
  ::kill(0, SIGTSTP);
  if (g_installed) InstallStopHandler(nullptr);
  g_stop_requested = 0;
}

void DieOf(int signal) {
  ::signal(signal, SIG_DFL);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, signal);
  ::sigprocmask(SIG_UNBLOCK, &set, nullptr);
  ::raise(signal);
  std::_Exit(128 + signal);
}

}  // namespace lexi::terminal_signals
