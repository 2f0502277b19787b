// The generator program.
#pragma once

#include <string>

#include "platform/platform.hpp"

namespace lexi {

// Runs the generator on the platform with the command line text after the program name. Returns
// only by throwing ProgramEnd.
void RunGenerator(Platform& platform, const std::string& command_line);

}  // namespace lexi
