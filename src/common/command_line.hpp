// The programs' command line: one optional document name, and the two arguments that can name no
// document, --help and --version.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace lexi {

struct CommandLine {
  std::string document;                     // the text after the program name, as typed
  std::optional<std::string> early_output;  // --help or --version: print this and exit 0
};

// Joins argv[1..] with blanks, as the program's command-line text.
CommandLine ParseCommandLine(int argc, const char* const* argv, std::string_view program,
                             std::string_view usage);

}  // namespace lexi
