#include <gtest/gtest.h>

#include <sstream>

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
    std::ostringstream out;
    EXPECT_EQ(reader::PrintCommand("t", out), 0);
    EXPECT_EQ(out.str(), expected);
  }
}

TEST(PrintCommand, MissingFilesFail) {
  ReaderSession session;
  WriteDocument(session.Dir(), "T", NumberedLines(3));
  std::ostringstream out;
  EXPECT_EQ(reader::PrintCommand("nothing", out), 1);
  std::remove("T.TXT");
  EXPECT_EQ(reader::PrintCommand("T", out), 1);
  EXPECT_EQ(out.str(), "");
}

}  // namespace
}  // namespace lexi::testing
