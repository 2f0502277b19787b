// lxgen's commands for scripts: --check, --encode, --decode and --html run without a terminal and
// ask nothing; their exit status is 0 when all went well, 1 when problems were found or a step
// failed, 2 for a usage error.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace lexi::gen {

// Runs the command the arguments give and returns its exit status; nothing when the arguments
// name no command, and the full-screen program is to start with `document`.
std::optional<int> RunCommandLine(int argc, const char* const* argv, std::string_view usage,
                                  std::string& document);

// The commands, for the tests and the benchmarks. Problems go to the error output (--check's
// to the standard output).
int CheckCommand(const std::string& document);
int EncodeCommand(const std::string& document);
// `outside`: the text file may be written where the control file names it, also outside the
// document's folder.
int DecodeCommand(const std::string& encoded, bool force, bool outside = false);
// `outside`: a text or pictures found outside the document's folder are published too.
int HtmlCommand(const std::string& document, const std::string& directory, bool outside = false);

}  // namespace lexi::gen
