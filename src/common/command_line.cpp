#include "common/command_line.hpp"

namespace lexi {

// Turns argv into either early output or the document text.
CommandLine ParseCommandLine(int argc, const char* const* argv, std::string_view program,
                             std::string_view usage) {
  CommandLine result;
  // --help and --version act only when they are the sole argument. For example, "a --help" becomes
  // the document "a --help", and "my doc" typed as two words becomes "my doc".
  if (argc == 2) {
    const std::string_view only = argv[1];
    if (only == "--help") {
      result.early_output = std::string(usage);
      return result;
    }
    if (only == "--version") {
      result.early_output = std::string(program) + " (Lexitrail) 5.6\n";
      return result;
    }
  }
  for (int i = 1; i < argc; ++i) {
    if (i > 1) result.document += ' ';
    result.document += argv[i];
  }
  return result;
}

}  // namespace lexi
