// lxread's commands for scripts: --print writes the printout of the P command to the standard
// output, byte for byte, without a terminal.
#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

namespace lexi::reader {

// Runs the command the arguments give and returns its exit status (0 done, 1 failed, 2 usage
// error); nothing when the full-screen reader is to start with `document`.
std::optional<int> RunCommandLine(int argc, const char* const* argv, std::string_view usage,
                                  std::string& document);

// Loads the document as the reader does and prints it to `out` (called `out_name` in messages) as
// the P command prints it. Returns the exit status; failures are told on the error output.
int PrintCommand(const std::string& document, std::FILE* out, const std::string& out_name);

}  // namespace lexi::reader
