// The reader program.
#pragma once

#include <string>

#include "platform/platform.hpp"

namespace lexi {

// Runs the reader on the platform with the command line text after the program name. Returns only
// by throwing ProgramEnd.
void RunReader(Platform& platform, const std::string& command_line);

}  // namespace lexi
