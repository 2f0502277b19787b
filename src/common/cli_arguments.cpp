#include "common/cli_arguments.hpp"

#include <algorithm>
#include <cstdio>

#include "common/version.hpp"
#include "platform/cp437.hpp"
#include "platform/shown_text.hpp"
#include "platform/text_screen.hpp"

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

std::string ScreenMessage(const TextScreen& screen) {
  std::string message;
  for (int row = 1; row <= kScreenRows; ++row) {
    std::string text = screen.Row(row);
    for (std::string_view note : {"Press space bar to continue.", "Loading data. Please wait.",
                                  "Examining file. Please wait."}) {
      if (const auto at = text.find(note); at != std::string::npos) text.erase(at, note.size());
    }
    const auto first = text.find_first_not_of(' ');
    if (first == std::string::npos) continue;
    text = text.substr(first, text.find_last_not_of(' ') - first + 1);
    if (!message.empty()) message += ' ';
    message += Cp437ToUtf8(text);
  }
  return message.empty() ? "the step failed" : message;
}

void Complain(std::string_view program, std::string_view message) {
  const std::string shown = SafeText(message);
  std::fprintf(stderr, "%.*s: %s\n", static_cast<int>(program.size()), program.data(),
               shown.c_str());
}

void Report(std::string_view line) {
  std::printf("%s\n", SafeText(line).c_str());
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
