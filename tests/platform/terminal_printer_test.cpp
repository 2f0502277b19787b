#include "platform/terminal_printer.hpp"

#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cerrno>
#include <csignal>
#include <optional>
#include <string>

#include "platform/environment_variable.hpp"
#include "support/file_faults.hpp"
#include "support/temp_dir.hpp"

namespace lexi {
namespace {

using testing::EnvironmentVariable;

// lp as a shell script of the test's folder, found first on PATH; LXPRINTER unset.
class FakeSpooler {
 public:
  FakeSpooler(const testing::TempDir& dir, const std::string& script)
      : path_("PATH", Write(dir, script) + ":/usr/bin:/bin") {}

 private:
  static std::string Write(const testing::TempDir& dir, const std::string& script) {
    dir.Write("lp", "#!/bin/sh\n" + script + "\n");
    EXPECT_EQ(::chmod((dir.Path() / "lp").c_str(), 0755), 0);
    return dir.Path().string();
  }

  EnvironmentVariable printer_{"LXPRINTER", std::nullopt};
  EnvironmentVariable path_;
};

TEST(SystemPrinter, PrintsIntoTheFileNamedByLxprinterReplacingIt) {
  testing::TempDir dir;
  dir.Write("printout", "an older and much longer printout\r\n");
  EnvironmentVariable printer("LXPRINTER", (dir.Path() / "printout").string());
  auto sink = OpenSystemPrinter();
  sink->Write("Line one\r\n");
  sink->Write(std::string("\f\0\xC9", 3));
  EXPECT_EQ(sink->Close().Whole(), "Printed to " + (dir.Path() / "printout").string());
  EXPECT_EQ(dir.Read("printout"), std::string("Line one\r\n\f\0\xC9", 13));
}

TEST(SystemPrinter, AFileThatCannotBeWrittenIsReported) {
  testing::TempDir dir;
  EnvironmentVariable printer("LXPRINTER", (dir.Path() / "no-such-dir" / "printout").string());
  try {
    OpenSystemPrinter();
    FAIL() << "no error";
  } catch (const PlatformError& error) {
    EXPECT_NE(std::string(error.what()).find("no-such-dir"), std::string::npos) << error.what();
  }
}

// A path too long for the bottom line gives way from its start; the reason stays whole.
TEST(SystemPrinter, AnUnwritableFileFitsTheBottomLineWithItsWholeReason) {
  EnvironmentVariable printer("LXPRINTER", "/nonexistent/dir/out");
  try {
    OpenSystemPrinter();
    FAIL() << "no error";
  } catch (const PlatformError& error) {
    EXPECT_EQ(std::string(error.what()),
              "Printer error: /nonexistent/dir/out: No such file or directory.");
    EXPECT_EQ(error.Fitted(51), "Printer error: .../out: No such file or directory.");
  }
}

TEST(SystemPrinter, WithoutLpThereIsNoPrinterAndLxprinterIsTheWayOut) {
  testing::TempDir dir;
  EnvironmentVariable printer("LXPRINTER", std::nullopt);
  EnvironmentVariable path("PATH", dir.Path().string());
  try {
    OpenSystemPrinter();
    FAIL() << "no error";
  } catch (const PlatformError& error) {
    EXPECT_NE(std::string(error.what()).find("LXPRINTER"), std::string::npos) << error.what();
    EXPECT_EQ(error.Fitted(51), error.what());  // fits beside "Press space bar to continue."
  }
}

// lp's answer on its standard output or error says where the printout went or why it did not.
TEST(SystemPrinter, LpsAnswerIsPassedOn) {
  struct Case {
    const char* what;
    const char* script;
    const char* receipt;  // nothing: refused
    const char* error;
  };
  const Case cases[] = {
      {"CUPS", "cat >/dev/null\necho 'request id is PDF-12 (1 file(s))'",
       "Sent to printer PDF (request PDF-12)", ""},
      {"a queue name with a dash", "cat >/dev/null\necho 'request id is office-2-307 (1 file(s))'",
       "Sent to printer office-2 (request office-2-307)", ""},
      {"a spooler that says nothing", "cat >/dev/null", "Sent to the printer (lp)", ""},
      {"refused with a reason on stderr",
       "cat >/dev/null\necho 'lp: Error - No default destination.' >&2\nexit 1", nullptr,
       "Printer error: lp: Error - No default destination."},
      {"refused without a word", "cat >/dev/null\nexit 1", nullptr,
       "Printer error: lp did not accept the printout."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing::TempDir dir;
    const FakeSpooler lp(dir, c.script);
    auto sink = OpenSystemPrinter();
    sink->Write("page\r\n");
    if (c.receipt != nullptr) {
      EXPECT_EQ(sink->Close().Whole(), c.receipt);
      continue;
    }
    try {
      sink->Close();
      FAIL() << "no error";
    } catch (const PlatformError& error) {
      EXPECT_EQ(std::string(error.what()), c.error);
    }
  }
}

TEST(SystemPrinter, ASpoolerThatFailsIsReportedAtClose) {
  testing::TempDir dir;
  const FakeSpooler lp(dir, "cat > \"$(dirname \"$0\")/spooled\"\nexit 1");
  auto sink = OpenSystemPrinter();
  sink->Write("page\r\n");
  EXPECT_THROW(sink->Close(), PlatformError);
  EXPECT_EQ(dir.Read("spooled"), "page\r\n");
}

// The spooler as a script on PATH: one that takes the whole printout, one that fails, and one
// that ends before it has read everything (the rest of the printout meets a closed pipe). A
// printout larger than a pipe holds makes the writer wait for the spooler.
TEST(SystemPrinter, TheSpoolersEndDecidesWhetherThePrintoutWasAccepted) {
  struct Case {
    const char* what;
    const char* script;
    bool accepted;
  };
  const Case cases[] = {
      {"takes everything", "cat > \"$(dirname \"$0\")/spooled\"\nexit 0", true},
      {"fails", "cat > \"$(dirname \"$0\")/spooled\"\nexit 1", false},
      {"ends early", "head -c 100 > \"$(dirname \"$0\")/spooled\"\nexit 0", false},
  };
  // As the programs do: a reader gone is a failed write, not the end of the process.
  const auto previous = std::signal(SIGPIPE, SIG_IGN);
  std::string printout;
  for (int i = 0; printout.size() < 1000000; ++i) printout += "Line " + std::to_string(i) + "\r\n";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing::TempDir dir;
    const FakeSpooler lp(dir, c.script);
    auto sink = OpenSystemPrinter();
    for (std::size_t at = 0; at < printout.size(); at += 65536) {
      sink->Write(std::string_view(printout).substr(at, 65536));
    }
    if (c.accepted) {
      EXPECT_NO_THROW(sink->Close());
      EXPECT_EQ(dir.Read("spooled"), printout);
    } else {
      EXPECT_THROW(sink->Close(), PlatformError);
    }
  }
  std::signal(SIGPIPE, previous);
}

// The descriptors this process has open.
int OpenDescriptors() {
  int count = 0;
  if (DIR* fds = ::opendir("/proc/self/fd")) {
    while (::readdir(fds) != nullptr) ++count;
    ::closedir(fds);
  }
  return count;
}

// Each call of the printer made to fail in turn: opening the LXPRINTER file or lp's pipes, a
// write, the close. Each gives its reason on the bottom line, and leaves nothing behind: no
// printer file of its own making, no part of a printout queued, no descriptor open, no lp process
// unwaited.
TEST(SystemPrinter, EveryFailingCallIsReportedAndLeavesNothingBehind) {
  using testing::FileCall;
  struct Case {
    const char* what;
    bool to_file;  // LXPRINTER names a file not there yet; else lp
    FileCall call;
    int err;
    int nth;
    std::string message;  // with FILE for the printer file's path
  };
  const Case cases[] = {
      {"the file cannot be made", true, FileCall::kOpen, EACCES, 1,
       "Printer error: FILE: Permission denied."},
      {"a write to the file", true, FileCall::kWrite, ENOSPC, 0,
       "Printer error: FILE: No space left on device."},
      {"closing the file", true, FileCall::kClose, EIO, 0,
       "Printer error: FILE: Input/output error."},
      {"lp's pipe for the printout", false, FileCall::kPipe, EMFILE, 0,
       "Printer error: Too many open files."},
      {"lp's pipe for its answer", false, FileCall::kPipe, EMFILE, 1,
       "Printer error: Too many open files."},
      {"a write to lp", false, FileCall::kWrite, EIO, 0, "Printer error: lp: Input/output error."},
      {"closing lp's pipe", false, FileCall::kClose, EIO, 0,
       "Printer error: lp: Input/output error."},
  };
  const auto previous = std::signal(SIGPIPE, SIG_IGN);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing::TempDir dir;
    const std::string file = (dir.Path() / "printout").string();
    std::optional<FakeSpooler> lp;
    std::optional<EnvironmentVariable> printer;
    if (c.to_file) {
      printer.emplace("LXPRINTER", file);
    } else {
      // Queues the printout (leaves "queued") once it has all of it.
      lp.emplace(dir,
                 "cat >/dev/null && touch \"$(dirname \"$0\")/queued\"\n"
                 "echo 'request id is PDF-1 (1 file(s))'");
    }
    const int descriptors = OpenDescriptors();
    std::string message;
    {
      testing::FileFaults faults;
      faults.Fail(c.call, c.err, c.nth);
      try {
        auto sink = OpenSystemPrinter();
        sink->Write("page\r\n");
        sink->Close();
      } catch (const PlatformError& error) {
        message = error.what();
      }
      EXPECT_TRUE(faults.AllStruck());
    }
    std::string expected = c.message;
    if (const auto at = expected.find("FILE"); at != std::string::npos)
      expected.replace(at, 4, file);
    EXPECT_EQ(message, expected);
    EXPECT_FALSE(dir.Exists("printout"));
    // A close that fails has ended the printout already; anything earlier stops lp before that.
    if (c.call != FileCall::kClose) {
      EXPECT_FALSE(dir.Exists("queued"));
    }
    EXPECT_EQ(OpenDescriptors(), descriptors);
    int status = 0;
    EXPECT_EQ(::waitpid(-1, &status, WNOHANG), -1);  // no child left, running or ended
    EXPECT_EQ(errno, ECHILD);
  }
  std::signal(SIGPIPE, previous);
}

// A printer file that was there before is written over, and stays when the printout fails (it
// may be a device, or a link to one).
TEST(SystemPrinter, AFailedPrintoutKeepsAPrinterFileThatWasThere) {
  testing::TempDir dir;
  dir.Write("printout", "the last printout\r\n");
  EnvironmentVariable printer("LXPRINTER", (dir.Path() / "printout").string());
  testing::FileFaults faults;
  faults.Fail(testing::FileCall::kWrite, ENOSPC);
  auto sink = OpenSystemPrinter();
  sink->Write("page\r\n");
  EXPECT_THROW(sink->Close(), PlatformError);
  EXPECT_TRUE(dir.Exists("printout"));
}

}  // namespace
}  // namespace lexi
