/*
 * Starts lxgen: handlers for the script commands' signals are set up first, then the command line
 * goes to RunCommandLine with the usage text. When RunCommandLine returns a status, the program
 * ends with it and no terminal is opened. Otherwise the document name it left behind is handed to
 * the interactive generator, which runs inside the terminal.
 */
#include <cstdio>

#include <string>

#include "generator/cli.hpp"
#include "generator/generator.hpp"
#include "platform/terminal.hpp"

namespace {
// The options and exit statuses listed here describe what RunCommandLine and the script commands
// do, so a change to either must be made in this text too.
constexpr const char* kUsage =
    "Usage: lxgen [DOCUMENT[.LXF] | TEXTFILE | FILE.ETF]\n"
    "       lxgen --check DOCUMENT...\n"
    "       lxgen --encode DOCUMENT\n"
    "       lxgen --decode [--force] [--outside] FILE.ETF\n"
    "       lxgen --html [--outside] DOCUMENT [DIRECTORY]\n"
    "       lxgen --relink DOCUMENT [OLD-TEXT]\n"
    "Make a Lexitrail hypertext document from a text file: check and reformat\n"
    "the text, mark link words and their destinations, save the control file\n"
    "and the encoded text file, convert an edited encoded text file back.\n"
    "\n"
    "DOCUMENT names an existing control file; a TEXTFILE (any other extension) is\n"
    "examined and opened as a new text file; FILE.ETF is converted back into its\n"
    "document. Without a name, lxgen asks which kind of file to load.\n"
    "\n"
    "Commands for scripts (no terminal needed, no questions asked):\n"
    "  --check     print every problem of each document as FILE:LINE:COLUMN: message\n"
    "  --encode    write the document's encoded text file (DOCUMENT.ETF)\n"
    "  --decode    rebuild the text file and the control file from FILE.ETF;\n"
    "              refused when the text file is newer, unless --force is given\n"
    "  --outside   with --decode, write the text file where the control file names\n"
    "              it even outside the document's folder; with --html, publish\n"
    "              files from outside that folder too\n"
    "  --html      write a web edition into DIRECTORY (default: the stem + -html)\n"
    "  --relink    move the links to the text file as an editor left it, from the\n"
    "              text they were made on (DOCUMENT.LXS, kept at every save, or\n"
    "              OLD-TEXT); exit 1 when a link was dropped or is in doubt\n"
    "  -h, --help  show this help and exit\n"
    "  --version   show the version and exit\n"
    "  --          end of the options\n"
    "\n"
    "Exit status: 0 when all went well, 1 when problems were found or a step\n"
    "failed, 2 for a usage error.\n"
    "\n"
    "Environment: COMSPEC (command processor), LXPICTURES (kitty, sixel or\n"
    "symbols), LXRUN (yes: run program links without asking). See lxgen(1).\n";
}  // namespace

int main(int argc, char** argv) {
  // RunCommandLine fills this in through its reference. The lambda below then captures it by
  // reference, which works because it lives in main for the whole terminal run.
  std::string document;
  lexi::HandleSignalsForCommands();
  // A returned status means the command line has been dealt with in full; an empty optional leads
  // on to the interactive run.
  if (const auto status = lexi::gen::RunCommandLine(argc, argv, kUsage, document)) return *status;
  // Whatever RunInTerminal returns becomes the exit status, the generator's result included.
  return lexi::RunInTerminal(
      [&](lexi::Platform& platform) { return lexi::RunGenerator(platform, document); });
}
