// Checking a document without the editor: every problem the author would meet, each named by the
// file, line and column where it lies, in the form compilers use.
#pragma once

#include <string>

#include "common/problem.hpp"

namespace lexi::gen {

// What a check looks at besides the control file, the text and the files link words name.
struct CheckScope {
  bool encoded_file = true;  // whether the encoded text file decodes to the document
};

// Reads the control file (ControlFileOf the name), its text file, the encoded text file and the
// files link words name, and lists every problem in the order of file, line and column. One pass
// over the text.
Problems CheckDocument(const std::string& document, CheckScope scope = {});

}  // namespace lexi::gen
