// Running a command line through the command processor: COMSPEC when it is set, else /bin/sh,
// given "-c" and the whole line, the way DOS programs hand a line to COMMAND.COM with "/C".
#pragma once

#include <string>

namespace lexi {

// Runs the command and waits for it, with the terminal as the program left it (the caller hands
// the terminal over first). It runs in `directory` when that is not "" (the program itself stays
// where it is). Returns the exit status, or -1 when it could not be started.
int RunThroughShell(const std::string& command_line, const std::string& directory = "");

// The line shown on the normal screen under a command's output, with its exit status when that
// is not 0 (-1: it could not be started).
std::string AfterCommandMessage(int status);
// Shows that line and waits for one key (whatever else the key sent is taken with it), so that
// what the command wrote stays readable until the user goes back. Keys typed while the command ran
// do not count. Nothing is waited for where standard input is not a terminal.
void PauseAfterCommand(int status);

}  // namespace lexi
