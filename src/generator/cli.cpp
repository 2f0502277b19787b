// The commands reuse the editor's own steps (loading, saving the encoded text file, converting an
// encoded text file back) on a screen nobody sees: a step that would ask a question or wait for a
// key ends the command as a failure, with what the screen says as the message.
#include "generator/cli.hpp"

#include <cstdio>

#include "common/cli_arguments.hpp"
#include "common/file_age.hpp"
#include "generator/cli_check.hpp"
#include "generator/steps.hpp"
#include "generator/web_edition.hpp"
#include "platform/files.hpp"
#include "platform/virtual_platform.hpp"

namespace lexi::gen {

namespace {

constexpr std::string_view kProgram = "lxgen";

// The screen's text, row by row without the blank rows and the blanks around each row.
int Fail(const std::string& message) {
  cli::Complain(kProgram, message);
  return cli::kProblems;
}

// Runs `steps` on a generator state over a screen nobody sees, turning every way a step can end
// the program into a failure with a message.
template <typename Steps>
int RunHeadless(Steps steps) {
  VirtualPlatform machine;
  GeneratorState g(machine);
  try {
    return steps(g);
  } catch (const files::FileError& error) {
    return Fail(error.Name().empty() ? error.what() : error.Name() + ": " + error.what());
  } catch (const ProgramEnd&) {
    return Fail(cli::ScreenMessage(machine.Screen()));
  } catch (const ScriptExhausted&) {
    return Fail(cli::ScreenMessage(machine.Screen()));
  }
}

bool ExactlyOne(const cli::Arguments& arguments, std::string_view usage, int& status) {
  if (arguments.operands.size() == 1) return true;
  status = cli::UsageError(
      kProgram, arguments.operands.empty() ? "missing file name" : "too many file names", usage);
  return false;
}

}  // namespace

int CheckCommand(const std::string& document) {
  const std::vector<Problem> problems = CheckDocument(document);
  for (const Problem& problem : problems) cli::Report(FormatProblem(problem));
  return problems.empty() ? cli::kSuccess : cli::kProblems;
}

int EncodeCommand(const std::string& document) {
  return RunHeadless([&](GeneratorState& g) {
    g.DocumentName = document;
    if (LoadControlFile(g) != Entry::kLoadText)
      return Fail(cli::ScreenMessage(g.platform.Screen()));
    g.after_save = Entry::kEndProgram;
    SaveEncoded(g);
    return cli::kSuccess;
  });
}

int DecodeCommand(const std::string& encoded, bool force) {
  return RunHeadless([&](GeneratorState& g) {
    g.EncodedFileName = encoded;
    Entry entry = ConvertEncoded(g);
    // The conversion replaces the text file: work in it newer than the encoded file would be lost.
    if (!force && WrittenBefore(g.EncodedFileName, TextFilePath(g))) {
      return Fail("text file " + g.TextFileName + " is newer than " + g.EncodedFileName +
                  "; --force converts all the same");
    }
    g.convert_newer_text = [] { return true; };  // asked above
    for (;;) {
      switch (entry) {
        case Entry::kRunConversion:
          entry = RunConversion(g);
          break;
        case Entry::kSave:
          entry = Save(g);
          break;
        case Entry::kFinishConversion:
          entry = FinishConversion(g);
          break;
        case Entry::kLoadText:
          return cli::kSuccess;
        default:
          return Fail(cli::ScreenMessage(g.platform.Screen()));
      }
    }
  });
}

int HtmlCommand(const std::string& document, const std::string& directory) {
  try {
    const std::vector<std::string> problems = WriteWebEdition(document, directory);
    for (const std::string& problem : problems) cli::Complain(kProgram, problem);
    return problems.empty() ? cli::kSuccess : cli::kProblems;
  } catch (const files::FileError& error) {
    return Fail(error.Name().empty() ? error.what() : error.Name() + ": " + error.what());
  }
}

std::optional<int> RunCommandLine(int argc, const char* const* argv, std::string_view usage,
                                  std::string& document) {
  const cli::Arguments arguments = cli::Parse(
      argc, argv, {"--help", "--version", "--check", "--encode", "--decode", "--html", "--force"});
  if (!arguments.error.empty()) return cli::UsageError(kProgram, arguments.error, usage);
  if (arguments.Has("--help")) {
    std::fwrite(usage.data(), 1, usage.size(), stdout);
    return cli::kSuccess;
  }
  if (arguments.Has("--version")) return cli::PrintVersion(kProgram);
  int commands = 0;
  for (std::string_view command : {"--check", "--encode", "--decode", "--html"})
    commands += arguments.Has(command) ? 1 : 0;
  if (commands > 1) return cli::UsageError(kProgram, "give one command at a time", usage);
  if (commands == 0) {
    if (arguments.Has("--force")) return cli::UsageError(kProgram, "--force needs --decode", usage);
    document = arguments.JoinedOperands();
    return std::nullopt;
  }
  if (arguments.Has("--force") && !arguments.Has("--decode"))
    return cli::UsageError(kProgram, "--force needs --decode", usage);
  const std::vector<std::string>& names = arguments.operands;
  int status = cli::kSuccess;
  if (arguments.Has("--check")) {
    if (names.empty()) return cli::UsageError(kProgram, "missing document name", usage);
    for (const std::string& name : names) status = std::max(status, CheckCommand(name));
    return status;
  }
  if (arguments.Has("--html")) {
    if (names.empty() || names.size() > 2)
      return cli::UsageError(kProgram, names.empty() ? "missing document name" : "too many names",
                             usage);
    return HtmlCommand(names[0], names.size() == 2 ? names[1] : WebEditionDirectory(names[0]));
  }
  if (!ExactlyOne(arguments, usage, status)) return status;
  if (arguments.Has("--encode")) return EncodeCommand(names[0]);
  return DecodeCommand(names[0], arguments.Has("--force"));
}

}  // namespace lexi::gen
