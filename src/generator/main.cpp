#include <cstdio>

#include "common/command_line.hpp"
#include "generator/generator.hpp"
#include "platform/terminal.hpp"

namespace {
constexpr const char* kUsage =
    "Usage: lxgen [DOCUMENT[.LXF]]\n"
    "Make a Lexitrail hypertext document from a text file: check and reformat\n"
    "the text, mark link words and their destinations, save the control file\n"
    "and the encoded text file, convert an edited encoded text file back.\n"
    "\n"
    "DOCUMENT names an existing control file; without it, lxgen asks which kind\n"
    "of file to load.\n"
    "\n"
    "  --help     show this help and exit\n"
    "  --version  show the version and exit\n"
    "\n"
    "Environment: COMSPEC (command processor), LXPICTURES (kitty, sixel or\n"
    "symbols). See lxgen(1).\n";
}  // namespace

int main(int argc, char** argv) {
  const lexi::CommandLine command_line = lexi::ParseCommandLine(argc, argv, "lxgen", kUsage);
  if (command_line.early_output) {
    std::fputs(command_line.early_output->c_str(), stdout);
    return 0;
  }
  return lexi::RunInTerminal(
      [&](lexi::Platform& platform) { lexi::RunGenerator(platform, command_line.document); });
}
