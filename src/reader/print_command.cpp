// The printout goes through the reader's own loading and Print command, on a screen nobody sees
// and with the space bar already pressed, so that it holds exactly the bytes the printer gets.
#include "reader/print_command.hpp"

#include <cstdio>
#include <iostream>
#include <memory>

#include "common/cli_arguments.hpp"
#include "platform/virtual_platform.hpp"
#include "reader/document_loading.hpp"
#include "reader/printing.hpp"

namespace lexi::reader {

namespace {

constexpr std::string_view kProgram = "lxread";

class StreamPrinter : public PrinterSink {
 public:
  explicit StreamPrinter(std::ostream& out) : out_(out) {}
  void Write(std::string_view bytes) override {
    out_.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  void Close() override {
    out_.flush();
    if (!out_) throw PlatformError("The printout could not be written.");
  }

 private:
  std::ostream& out_;
};

// A machine whose printer is the stream; every wait for a key finds the keys given to it, then
// ends the command.
class PrintingMachine : public VirtualPlatform {
 public:
  explicit PrintingMachine(std::ostream& out) : out_(out) {}
  std::unique_ptr<PrinterSink> OpenPrinter() override {
    return std::make_unique<StreamPrinter>(out_);
  }

 private:
  std::ostream& out_;
};

int Fail(const std::string& message) {
  cli::Complain(kProgram, message);
  return cli::kProblems;
}

}  // namespace

int PrintCommand(const std::string& document, std::ostream& out) {
  PrintingMachine machine(out);
  auto state = std::make_unique<ReaderState>(machine);
  try {
    state->RequestedName = document;
    machine.Type(" ");  // the go-ahead of the Print command
    if (LoadDocument(*state) != Entry::kShowFirstPage) {
      return Fail("control file " + state->doc.DocumentName + " not found");
    }
    // A bottom-line message of the loading (such as links beyond the table) took the space bar.
    if (machine.ScriptDone()) {
      cli::Complain(kProgram, cli::ScreenMessage(machine.Screen()));
      machine.Type(" ");
    }
    // A failing printout ends in a wait on the bottom line, which ends the command.
    PrintDocument(*state);
    return cli::kSuccess;
  } catch (const ProgramEnd&) {
    return Fail(cli::ScreenMessage(machine.Screen()));
  } catch (const ScriptExhausted&) {
    return Fail(cli::ScreenMessage(machine.Screen()));
  }
}

std::optional<int> RunCommandLine(int argc, const char* const* argv, std::string_view usage,
                                  std::string& document) {
  const cli::Arguments arguments = cli::Parse(argc, argv, {"--help", "--version", "--print"});
  if (!arguments.error.empty()) return cli::UsageError(kProgram, arguments.error, usage);
  if (arguments.Has("--help")) {
    std::fwrite(usage.data(), 1, usage.size(), stdout);
    return cli::kSuccess;
  }
  if (arguments.Has("--version")) return cli::PrintVersion(kProgram);
  if (!arguments.Has("--print")) {
    document = arguments.JoinedOperands();
    return std::nullopt;
  }
  if (arguments.operands.size() != 1) {
    return cli::UsageError(
        kProgram, arguments.operands.empty() ? "missing document name" : "too many document names",
        usage);
  }
  std::ios::sync_with_stdio(false);
  return PrintCommand(arguments.operands[0], std::cout);
}

}  // namespace lexi::reader
