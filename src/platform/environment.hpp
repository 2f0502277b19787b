// What the user set in the environment for the programs themselves. (The terminal backend reads
// its own variables: TERM, LXCOLORS, LXPICTURES, LXPRINTER, COMSPEC and the like; LXROWS is in
// screen_rows.hpp.)
#pragma once

namespace lexi::platform {

// LXRUN=yes (any case): program links run without the question, for authors trying their own
// documents.
bool ProgramLinksRunUnasked();

}  // namespace lexi::platform
