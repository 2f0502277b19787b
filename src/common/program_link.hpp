// The command line a program link runs.
#pragma once

#include <string>
#include <string_view>

namespace lexi {

// The link word as a command line. Its first word names the program; when that names a file of
// the current directory (or of the directory it gives), found case-blind as DOS found programs,
// the file's real name is put in its place, with "./" in front of a bare name so that the command
// processor runs it from the current directory. The rest of the word is left as it stands.
std::string ProgramCommandLine(std::string_view link_word);

// True when the program the link word's first word names is found, as ProgramCommandLine finds it.
bool ProgramFound(std::string_view link_word);

}  // namespace lexi
