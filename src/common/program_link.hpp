// The command line a program link runs.
#pragma once

#include <string>
#include <string_view>

namespace lexi {

// What a program link runs: the command line, and the directory it runs in ("" for the current
// one).
struct ProgramCommand {
  std::string line;
  std::string directory;
};

// The link word as a command line. Its first word names the program; when that names a file the
// document can reach (LocateDocumentFile: the current directory, or the document's folder), found
// case-blind as DOS found programs, the file's real name is put in its place, with "./" in front of
// a bare name so that the command processor runs that file. A program found beside the document
// runs in the document's folder. The rest of the word is left as it stands.
ProgramCommand ProgramLinkCommand(std::string_view link_word, std::string_view document_folder);

// True when the program the link word's first word names is found, as ProgramLinkCommand finds it.
bool ProgramFound(std::string_view link_word, std::string_view document_folder = {});

}  // namespace lexi
