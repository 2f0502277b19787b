#include "platform/terminal_printer.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <csignal>
#include <optional>
#include <string>

#include "platform/environment_variable.hpp"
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

}  // namespace
}  // namespace lexi
