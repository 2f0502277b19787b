// The web edition of a document: one static page, index.html, with the main text and, after it,
// each further section as its own anchored part. Every line has the id "L" + its number; link
// words are anchors to their destination lines, picture links lead to PNG files made from the
// pictures, program links are shown as code. Written in one pass over the text.
#pragma once

#include <string>
#include <vector>

namespace lexi::gen {

// The default directory: the document's stem followed by "-html".
std::string WebEditionDirectory(const std::string& document);

// Writes the web edition of the document into `directory` (made when missing). Returns the
// problems met (a damaged control file ends the work; a picture that cannot be converted or a
// text shorter than the control file says are reported and the rest is written). Throws
// files::FileError when a file cannot be read or written.
std::vector<std::string> WriteWebEdition(const std::string& document, const std::string& directory);

}  // namespace lexi::gen
