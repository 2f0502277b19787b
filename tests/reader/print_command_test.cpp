#include <gtest/gtest.h>

#include <cstdio>
#include <functional>

#include "reader/print_command.hpp"
#include "reader/reader_session.hpp"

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

TEST(PrintCommand, AFailedWriteGivesItsReason) {
  ReaderSession session;
  WriteDocument(session.Dir(), "T", NumberedLines(3));
  std::FILE* full = std::fopen("/dev/full", "w");
  ASSERT_NE(full, nullptr);
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(reader::PrintCommand("T", full, "standard output"), 1);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "lxread: standard output: cannot write the printout: No space left on device\n");
  std::fclose(full);
}

}  // namespace
}  // namespace lexi::testing
