// Checking a document without the editor: every problem the author would meet, each named by the
// file, line and column where it lies, in the form compilers use.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace lexi::gen {

struct Problem {
  std::string file;
  std::int64_t line = 1;
  std::int64_t column = 1;
  std::string message;
  bool operator==(const Problem&) const = default;
};

// "FILE:LINE:COLUMN: message"
std::string FormatProblem(const Problem& problem);

// The control file a document name on the command line means: the name itself when it ends in
// ".LXF" (any case), otherwise the name with ".LXF" appended; found case-blind.
std::string ControlFileFor(const std::string& document);

// Reads the control file, its text file, the encoded text file's date and the files link words
// name, and lists every problem in the order of file, line and column. One pass over the text.
std::vector<Problem> CheckDocument(const std::string& document);

}  // namespace lexi::gen
