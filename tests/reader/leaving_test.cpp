// Leaving lxread with Ctrl+C: from every screen, as Q leaves the page.
#include <gtest/gtest.h>

#include "reader_session.hpp"

namespace lexi::testing {
namespace {

// Each case queues keys that stop on one screen before Ctrl+C (byte 3). The run must end with
// status 0, without asking to keep the last screen, with all 25 rows blank and no command run.
TEST(ReaderCtrlC, EndsFromEveryScreenAsQuitDoes) {
  struct Case {
    const char* screen;
    std::string keys;  // after the colour answers; Ctrl+C follows
    std::string colours = "yy";
  };
  // The colour-question case passes no colour answers, so Ctrl+C is the first key read. The
  // program-link case presses J on SHOW.BAT and stops at its Y/N question.
  const Case cases[] = {
      {"colour question", "", ""},
      {"page", ""},
      {"help page", "h"},
      {"search prompt", "sLin"},
      {"String not found wait", "szzz\r"},
      {"printer instructions", "p"},
      {"program link question", "j"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.screen);
    ReaderSession session(c.colours);
    session.Dir().Write("show.bat", "echo\n");
    std::vector<std::string> lines = NumberedLines(30);
    lines[0] = "Run SHOW.BAT now";
    WriteDocument(session.Dir(), "T", lines, {{1, 5, 12, 0}});
    session.Ext(scan::kRight, 5).Keys(c.keys).Keys("\x03");
    const auto end = session.Run();
    ASSERT_TRUE(end);
    EXPECT_EQ(end->status, 0);
    EXPECT_FALSE(end->show_last_screen);
    for (int row = 1; row <= 25; ++row) EXPECT_EQ(session.Row(row), "") << row;
    EXPECT_TRUE(session.Machine().Commands().empty());
  }
}

TEST(ReaderCtrlC, StopsThePrintoutAfterTheCurrentLineThenEnds) {
  ReaderSession session;
  WriteDocument(session.Dir(), "T", NumberedLines(120));
  session.Keys("p ");
  session.Machine().Delay(10);
  session.Keys("\x03");
  const auto end = session.Run();
  ASSERT_TRUE(end);
  EXPECT_EQ(session.Machine().PrinterCloses(), 1);
  const std::string& printed = session.Machine().PrinterBytes();
  // Padded to 79 columns: the line ends in blanks.
  EXPECT_NE(printed.find("Line 11 "), std::string::npos);
  EXPECT_EQ(printed.find("Line 12 "), std::string::npos);
}

}  // namespace
}  // namespace lexi::testing
