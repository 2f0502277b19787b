/*
 * Starts lxread. When RunCommandLine returns an exit status, the program ends with it; otherwise
 * the reader runs in the terminal on the document it named. An empty name leads to the listing of
 * the current directory's control files.
 */
#include <cstdio>

#include <string>

#include "platform/terminal.hpp"
#include "reader/print_command.hpp"
#include "reader/reader.hpp"

namespace {
constexpr const char* kUsage =
    "Usage: lxread [DOCUMENT]\n"
    "       lxread --print DOCUMENT\n"
    "Read a Lexitrail hypertext document in the terminal.\n"
    "\n"
    "DOCUMENT names the control file (DOCUMENT.LXF); without it, lxread lists the\n"
    "control files of the current directory. Press H in the reader for its keys.\n"
    "\n"
    "  --print     write the document's printout (as the P command prints it) to\n"
    "              the standard output; no terminal needed\n"
    "  -h, --help  show this help and exit\n"
    "  --version   show the version and exit\n"
    "  --          end of the options\n"
    "\n"
    "Exit status: 0 when all went well, 1 when a step failed, 2 for a usage error.\n"
    "\n"
    "Environment: LXPRINTER (print to this file), COMSPEC (command processor),\n"
    "LXPICTURES (kitty, sixel or symbols), LXRUN (yes: run program links without\n"
    "asking). See lxread(1).\n";
}  // namespace

int main(int argc, char** argv) {
  std::string document;
  lexi::HandleSignalsForCommands();
  if (const auto status = lexi::reader::RunCommandLine(argc, argv, kUsage, document))
    return *status;
  // The lambda captures document by reference, so the name RunCommandLine filled in reaches
  // RunReader.
  return lexi::RunInTerminal(
      [&](lexi::Platform& platform) { return lexi::RunReader(platform, document); });
}
