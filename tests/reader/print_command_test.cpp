#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <functional>
#include <optional>

#include "reader/print_command.hpp"
#include "reader/reader_session.hpp"
#include "support/file_faults.hpp"

namespace lexi::testing {
namespace {

// The printout of the P command and that of --print, on the same document.
TEST(PrintCommand, WritesTheBytesThePrintCommandSends) {
  std::vector<std::string> long_lines = NumberedLines(900);
  long_lines[10] = std::string(85, 'w');  // printed at full length from the file
  std::vector<std::string> form_feed = NumberedLines(10);
  form_feed[3] = "\fLine 4";
  struct Case {
    const char* what;
    std::vector<std::string> lines;
  } cases[] = {
      {"60 lines in numbered pages", NumberedLines(60)},
      {"a text with its own form feeds", form_feed},
      {"a text longer than the window", long_lines},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ReaderSession session;
    WriteDocument(session.Dir(), "T", c.lines);
    session.Keys("p ");
    EXPECT_FALSE(session.Run("T"));
    const std::string expected = session.Machine().PrinterBytes();
    ASSERT_GT(expected.size(), 500u);  // the P command printed
    int status = -1;
    EXPECT_EQ(PrintedByCommand("t", status), expected);
    EXPECT_EQ(status, 0);
  }
}

// Each failure is named with its file and its reason, and prints nothing.
TEST(PrintCommand, FailuresSayWhatAndWhere) {
  struct Case {
    const char* what;
    const char* document;
    std::function<void(const TempDir&)> change;
    const char* message;
  } cases[] = {
      {"no control file", "nothing", [](const TempDir&) {}, "nothing.LXF: no such file\n"},
      {"no text file", "T", [](const TempDir&) { std::remove("T.TXT"); },
       "T.LXF:1:1: text file T.TXT is missing\n"},
      {"an empty control file", "T", [](const TempDir& dir) { dir.Write("T.LXF", ""); },
       "T.LXF:1:1: the control file names no text file\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ReaderSession session;
    WriteDocument(session.Dir(), "T", NumberedLines(3));
    c.change(session.Dir());
    ::testing::internal::CaptureStderr();
    int status = -1;
    EXPECT_EQ(PrintedByCommand(c.document, status), "");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), c.message);
    EXPECT_EQ(status, 1);
  }
}

// A write that fails, on a full device or in the file layer, ends --print with status 1 and the
// reason.
TEST(PrintCommand, AFailedWriteGivesItsReason) {
  struct Case {
    const char* what;
    const char* device;  // nothing: a temporary file whose writes fail in the file layer
    const char* message;
  } cases[] = {
      {"a full device", "/dev/full",
       "lxread: standard output: cannot write the printout: No space left on device\n"},
      {"an I/O error", nullptr,
       "lxread: standard output: cannot write the printout: Input/output error\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ReaderSession session;
    WriteDocument(session.Dir(), "T", NumberedLines(3));
    std::FILE* out = c.device != nullptr ? std::fopen(c.device, "w") : std::tmpfile();
    ASSERT_NE(out, nullptr);
    std::optional<FileFaults> faults;
    if (c.device == nullptr) faults.emplace().Fail(FileCall::kWrite, EIO);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(reader::PrintCommand("T", out, "standard output"), 1);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), c.message);
    std::fclose(out);
  }
}

}  // namespace
}  // namespace lexi::testing
