// The reader program.
#pragma once

#include <string>

#include "platform/platform.hpp"

namespace lexi {

// Runs the reader on the platform with the command line text after the program name, until it
// quits, a fatal message ends it or the user leaves from a wait; returns how it ended.
ProgramEnd RunReader(Platform& platform, const std::string& command_line);

}  // namespace lexi
