// Running a command line through the command processor: COMSPEC when it is set, else /bin/sh,
// given "-c" and the whole line, the way DOS programs hand a line to COMMAND.COM with "/C".
#pragma once

#include <string>

namespace lexi {

// Runs the command and waits for it, with the terminal as the program left it (the caller hands
// the terminal over first). It runs in `directory` when that is not "" (the program itself stays
// where it is). Returns the exit status, or -1 when it could not be started.
int RunThroughShell(const std::string& command_line, const std::string& directory = "");

}  // namespace lexi
