// The terminal backend: the PC screen, keyboard and mouse on a terminal through ncursesw, pictures
// through libchafa, the printer through LXPRINTER or the print spooler, programs through COMSPEC or
// /bin/sh.
#pragma once

#include <functional>

#include "platform/platform.hpp"

namespace lexi {

// Sets up the terminal, runs the program on it and restores the terminal however the program ends:
// by returning its end, through a thrown ProgramEnd (the backend's own end at the too-small
// message), another exception, or a signal. When the program ends with a message on screen, the
// screen's text is left in the shell. Returns the exit status.
int RunInTerminal(const std::function<ProgramEnd(Platform&)>& program);

// For the commands that run without a terminal, before any of them runs: a signal that ends the
// program first removes the temporary files of saves under way, and a write past the file size
// limit fails (EFBIG) instead of ending the program.
void HandleSignalsForCommands();

}  // namespace lexi
