// The web edition of a document: one static page, index.html, with the main text and, after it,
// each further section as its own anchored part. Every line has the id "L" + its number; link
// words are anchors to their destination lines, picture links lead to PNG files made from the
// pictures, program links are shown as code. Written in one pass over the text.
#pragma once

#include <string>

#include "common/problem.hpp"

namespace lexi::gen {

// The default directory: the document's stem followed by "-html".
std::string WebEditionDirectory(const std::string& document);

// Writes the web edition of the document into `directory` (made when missing). Returns the
// problems met: every link that --check finds at fault (outside the text, past its line's end,
// overlapping another, a picture or program not found) is reported and shown as plain text, a
// picture that cannot be converted and a text shorter than the control file says are reported,
// and the rest is written. A control file without a text file or with damaged counts, or a
// missing text file, leaves nothing to write. Throws files::FileError when a file cannot be read
// or written.
//
// A document is outside input: the edition's files are new files under their names (a link
// planted in the directory is replaced, never written through), no more readable than the text,
// and a text or a picture found outside the document's folder is published only when `outside`
// says so.
Problems WriteWebEdition(const std::string& document, const std::string& directory,
                         bool outside = false);

}  // namespace lexi::gen
