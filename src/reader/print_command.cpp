// The printout goes through the reader's own loading and printing steps, with the standard output
// as the printer, so that it holds exactly the bytes the printer gets.
#include "reader/print_command.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "common/cli_arguments.hpp"
#include "common/document_lookup.hpp"
#include "platform/file_calls.hpp"
#include "reader/document_loading.hpp"
#include "reader/printing.hpp"

namespace lexi::reader {

namespace {

constexpr std::string_view kProgram = "lxread";

// A printer that is an open stream (the standard output): the printout goes to its descriptor in
// the large pieces the printing hands over, through the file layer like every other write; a
// write that fails says why.
class StreamPrinter : public PrinterSink {
 public:
  StreamPrinter(std::FILE* out, std::string name) : out_(out), name_(std::move(name)) {}
  void Write(std::string_view bytes) override {
    if (std::fflush(out_) != 0) Fail(errno);  // what the stream holds goes first
    const int fd = fileno(out_);
    while (!bytes.empty()) {
      const ssize_t n = files::Calls().write(fd, bytes.data(), bytes.size());
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) Fail(n < 0 ? errno : EIO);
      bytes.remove_prefix(static_cast<std::size_t>(n));
    }
  }
  PathMessage Close() override {
    if (std::fflush(out_) != 0 || std::ferror(out_) != 0) Fail(errno);
    return PathMessage{"Printed to ", name_, ""};
  }

 private:
  [[noreturn]] void Fail(int error) const {
    throw PlatformError(name_ + ": cannot write the printout: " + std::strerror(error));
  }

  std::FILE* out_;
  std::string name_;
};

Problem Whole(const std::string& file, ProblemKind kind) {
  Problem problem;
  problem.file = file;
  problem.kind = kind;
  return problem;
}

}  // namespace

int PrintCommand(const std::string& document, std::FILE* out, const std::string& out_name) {
  auto doc = std::make_unique<Document>();
  doc->DocumentName = ControlFileOf(document);
  if (!files::Exists(doc->DocumentName)) {
    return cli::ReportProblems({Whole(doc->DocumentName, ProblemKind::kFileMissing)}, stderr);
  }
  const StepResult read = ReadDocument(*doc);
  // A link count past the table is said, and the printout made all the same.
  cli::ReportProblems(read.problems, stderr);
  if (!read.done) return cli::kProblems;
  // So are links moved to an edited text, or that may be out of place.
  const LinksOnText& news = doc->links_on_text;
  cli::ReportProblems(news.findings, stderr);
  if (news.standing == LinksOnText::Standing::kMayBeOutOfPlace) {
    cli::Complain(kProgram,
                  news.why + " Links may be out of place; " + news.repair + " moves them.");
  }
  const PrintResult printed = PrintText(
      *doc, [&] { return std::make_unique<StreamPrinter>(out, out_name); }, nullptr);
  switch (printed.outcome) {
    case PrintResult::Outcome::kFailed:
      cli::Complain(kProgram, printed.failure->what());
      return cli::kProblems;
    case PrintResult::Outcome::kTextChanged:
      return cli::ReportProblems({Whole(doc->TextFilePath, ProblemKind::kTextChanged)}, stderr);
    case PrintResult::Outcome::kPrinted:
    case PrintResult::Outcome::kStopped:
      break;
  }
  return cli::kSuccess;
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
  return PrintCommand(arguments.operands[0], stdout, "standard output");
}

}  // namespace lexi::reader
