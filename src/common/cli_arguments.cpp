/*
 * Reads GNU-style command lines and writes the commands' messages and exit statuses. Parse walks
 * argv once and sorts each argument into options, operands or the first usage error; Has and
 * JoinedOperands then read that result. Complain, Report and ReportProblems pass text through
 * SafeText before printing it. FinishOutput is meant to come last, because a failed flush there
 * turns the status into kProblems.
 */
#include "common/cli_arguments.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "common/version.hpp"
#include "platform/shown_text.hpp"

namespace lexi::cli {

bool Arguments::Has(std::string_view option) const {
  return std::find(options.begin(), options.end(), option) != options.end();
}

std::string Arguments::JoinedOperands() const {
  std::string joined;
  for (const std::string& operand : operands) {
    if (!joined.empty()) joined += ' ';
    joined += operand;
  }
  return joined;
}

// Only the first usage error is kept, and later arguments are still sorted. A lone "-" is an
// operand, and every argument after "--" is one too, including a second "--".
Arguments Parse(int argc, const char* const* argv, std::initializer_list<std::string_view> known) {
  Arguments result;
  for (int i = 1; i < argc; ++i) {
    std::string_view argument = argv[i];
    if (result.options_ended || argument == "-" || !argument.starts_with('-')) {
      result.operands.emplace_back(argument);
      continue;
    }
    if (argument == "--") {
      result.options_ended = true;
      continue;
    }
    // Because "-h" is mapped before the known-option check, it is accepted only when "--help" is
    // among `known`.
    if (argument == "-h") argument = "--help";
    if (!argument.starts_with("--")) {
      if (result.error.empty())
        result.error = "invalid option -- '" + std::string(argument.substr(1, 1)) + "'";
      continue;
    }
    if (std::find(known.begin(), known.end(), argument) == known.end()) {
      if (result.error.empty())
        result.error = "unrecognized option '" + std::string(argument) + "'";
      continue;
    }
    result.options.emplace_back(argument);
  }
  return result;
}

void Complain(std::string_view program, std::string_view message) {
  const std::string shown = SafeText(message);
  std::fprintf(stderr, "%.*s: %s\n", static_cast<int>(program.size()), program.data(),
               shown.c_str());
}

void Report(std::string_view line) {
  std::printf("%s\n", SafeText(line).c_str());
}

int ReportProblems(const Problems& problems, std::FILE* out) {
  for (const Problem& problem : problems)
    std::fprintf(out, "%s\n", SafeText(FormatProblem(problem)).c_str());
  return problems.empty() ? kSuccess : kProblems;
}

int FinishOutput(std::string_view program, int status) {
  if (std::fflush(stdout) == 0 && std::ferror(stdout) == 0) return status;
  // errno is saved at once, before Complain's own calls can change it.
  const int error = errno;
  Complain(program, std::string("standard output: cannot write: ") + std::strerror(error));
  return kProblems;
}

int PrintVersion(std::string_view program) {
  std::printf("%.*s (Lexitrail) %s\n", static_cast<int>(program.size()), program.data(), kVersion);
  return kSuccess;
}

int UsageError(std::string_view program, std::string_view message, std::string_view usage) {
  Complain(program, message);
  std::fwrite(usage.data(), 1, usage.size(), stderr);
  return kUsage;
}

}  // namespace lexi::cli
