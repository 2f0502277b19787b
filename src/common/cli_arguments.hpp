// The command line in GNU style for the commands that run without a terminal: long options
// (and -h for --help), operands in any order among them, "--" ending the options.
#pragma once

#include <cstdio>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "common/problem.hpp"

namespace lexi::cli {

// Exit statuses of the commands.
inline constexpr int kSuccess = 0;
inline constexpr int kProblems = 1;  // problems found, or a step failed
inline constexpr int kUsage = 2;

struct Arguments {
  std::vector<std::string> options;  // long forms, in the order given; "-h" reads as "--help"
  std::vector<std::string> operands;
  bool options_ended = false;  // "--" was given
  std::string error;           // a usage error, empty when there is none

  bool Has(std::string_view option) const;
  // The operands joined by blanks: the document name the full-screen program is given.
  std::string JoinedOperands() const;
};

// Splits argv[1..] into options and operands. An option that is not among `known` (each given as
// "--name") is a usage error.
Arguments Parse(int argc, const char* const* argv, std::initializer_list<std::string_view> known);

// Writes "PROGRAM: MESSAGE", then the usage, to the error output; returns kUsage.
int UsageError(std::string_view program, std::string_view message, std::string_view usage);

// Writes "PROGRAM (Lexitrail) VERSION" to the output; returns kSuccess.
int PrintVersion(std::string_view program);

// Writes "PROGRAM: MESSAGE" to the error output. Names and words from a document in the message
// arrive as SafeText shows them: no byte of theirs reaches the terminal as a control.
void Complain(std::string_view program, std::string_view message);
// Writes one line of a command's findings to the standard output, as SafeText shows it.
void Report(std::string_view line);

// Writes each problem as "FILE:LINE:COLUMN: message" (SafeText) to `out`; returns kProblems when
// there were any, else kSuccess.
int ReportProblems(const Problems& problems, std::FILE* out);

// Flushes the standard output: `status`, or kProblems with the reason on the error output when
// what the command wrote could not be written (a full disk, a closed pipe).
int FinishOutput(std::string_view program, int status);

}  // namespace lexi::cli
