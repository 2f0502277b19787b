// Signals while the terminal is in program mode. A termination signal (SIGTERM, SIGHUP, SIGINT, and
// every other signal sent to end a process: SIGQUIT, SIGUSR1, SIGALRM, the real-time ones...) is
// noted and wakes the input wait; the backend then ends the program through the normal path,
// which restores the terminal and lets files being written clean up, and the program dies of the
// signal. A second termination signal and the fatal signals (a crash, on a stack of their own)
// cannot wait for that: they remove the temporary files of saves under way, write the prepared
// reset sequence and the saved tty modes straight to the terminal and die of the signal. A stop
// from outside (SIGTSTP) is noted the same way, so that the backend gives the terminal back before
// stopping. SIGXFSZ is ignored: a write past the file size limit fails and is reported.
#pragma once

#include <string>

struct termios;

namespace lexi {

// Thrown out of the input wait when a termination signal arrived.
struct TerminalSignal {
  int signal = 0;
};

namespace terminal_signals {

// For the commands that run without a terminal: every signal that ends the process first removes
// the temporary files of saves under way; SIGXFSZ is ignored.
void InstallForCommands();
// Installs the handlers. `emergency_reset` is written to the terminal on a crash before the tty
// modes `shell_modes` are put back.
void Install(const std::string& emergency_reset, const termios& shell_modes);
// Puts the previous handlers back.
void Uninstall();
// A descriptor that becomes readable when a termination signal arrived (for poll()).
int WakeDescriptor();
// The termination signal that arrived, 0 when none.
int Pending();
// Throws TerminalSignal when one arrived.
void ThrowIfPending();
// Whether a stop was asked for from outside (SIGTSTP) since the last call.
bool TakeStopRequest();
// Stops the program's process group as the shell's job control expects (the caller has given
// the terminal back first) and returns once it is continued. Where no shell can continue it (an
// orphaned process group) the stop is not made and this returns at once.
void StopForShell();
// Ends the process by the signal with its default action (after the terminal was restored).
[[noreturn]] void DieOf(int signal);

}  // namespace terminal_signals
}  // namespace lexi
