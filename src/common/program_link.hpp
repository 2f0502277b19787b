// Program links: the command line a link word runs, and the question asked before it runs.
#pragma once

#include <string>
#include <string_view>

#include "common/console.hpp"
#include "common/document.hpp"

namespace lexi {

// What a program link runs: the command line, and the directory it runs in ("" for the current
// one).
struct ProgramCommand {
  std::string line;
  std::string directory;
};

// The link word as a command line. Its first word names the program; when that names a file the
// document can reach (LocateDocumentFile: the document's folder, or the current directory), found
// case-blind as DOS found programs, the file's real name is put in its place, with "./" in front of
// a bare name so that the command processor runs that file. A program found beside the document
// runs in the document's folder. A shell script found so that is not executable is handed to
// "sh". The rest of the word is left as it stands.
ProgramCommand ProgramLinkCommand(std::string_view link_word, std::string_view document_folder);

// True when the program the link word's first word names is found, as ProgramLinkCommand finds it.
bool ProgramFound(std::string_view link_word, std::string_view document_folder = {});

// The link's word as the text has it, in its own case, without the blanks around it: what a
// program link runs, so that its arguments arrive as the author wrote them.
std::string LinkWordAsWritten(std::string_view line_text, const Link& link);

// Follows a program link: the bottom line asks "Run <command line> (Y/N)?" (unless the
// environment says not to, platform::ProgramLinksRunUnasked), and Y clears the screen and runs it;
// true then, and the caller shows its page again. A question wider than the bottom line takes the
// rows above it too, so that the whole command is read before it runs. Any other key puts those
// rows back, `page_bottom_line` on the bottom line and the text cursor where it was, and returns
// false. The command of a UTF-8 document is shown with its characters as the PC has them.
bool RunProgramLink(Console& console, std::string_view line_text, const Link& link,
                    std::string_view page_bottom_line, std::string_view document_folder,
                    TextEncoding encoding = TextEncoding::kCp437);

}  // namespace lexi
