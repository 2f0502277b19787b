#include <cstdio>

#include "common/command_line.hpp"
#include "platform/terminal.hpp"
#include "reader/reader.hpp"

namespace {
constexpr const char* kUsage =
    "Usage: lxread [DOCUMENT]\n"
    "Read a Lexitrail hypertext document in the terminal.\n"
    "\n"
    "DOCUMENT names the control file (DOCUMENT.LXF); without it, lxread lists the\n"
    "control files of the current directory. Press H in the reader for its keys.\n"
    "\n"
    "  --help     show this help and exit\n"
    "  --version  show the version and exit\n"
    "\n"
    "Environment: LXPRINTER (print to this file), COMSPEC (command processor),\n"
    "LXPICTURES (kitty, sixel or symbols). See lxread(1).\n";
}  // namespace

int main(int argc, char** argv) {
  const lexi::CommandLine command_line = lexi::ParseCommandLine(argc, argv, "lxread", kUsage);
  if (command_line.early_output) {
    std::fputs(command_line.early_output->c_str(), stdout);
    return 0;
  }
  return lexi::RunInTerminal(
      [&](lexi::Platform& platform) { lexi::RunReader(platform, command_line.document); });
}
