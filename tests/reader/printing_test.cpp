/*
 * Tests the printout of the P command by rebuilding the expected printer bytes with small helpers.
 * Each case runs a session with "p " queued and compares the result with the bytes the virtual
 * printer captured. A page is two empty lines, then 54 line slots with empty lines filling any
 * shortfall, then a foot holding the page number and a form feed. The tests also cover the
 * instructions and Esc before printing, Esc during printing, printer errors and the bottom-line
 * report afterwards.
 */
#include <gtest/gtest.h>

#include "reader/reader_session.hpp"
#include "reader/reader_state.hpp"

namespace lexi::testing {
namespace {

// In the short documents tested here, each line is cut or blank-padded to exactly 79 characters.
std::string Padded(const std::string& line) {
  std::string slot = line.substr(0, 79);
  slot.resize(79, ' ');
  return slot;
}

// CR LF, then "Page n" after 36 blanks with one trailing blank, CR LF, and a form feed ending the
// sheet.
std::string Foot(int page) {
  return "\r\n" + std::string(36, ' ') + "Page " + std::to_string(page) + " \r\n\f";
}

std::string EmptyLines(int count) {
  std::string bytes;
  for (int i = 0; i < count; ++i) bytes += "\r\n";
  return bytes;
}

// from and to are 1-based, inclusive line numbers.
std::string PrintedLines(const std::vector<std::string>& lines, int from, int to) {
  std::string bytes;
  for (int i = from; i <= to; ++i) bytes += Padded(lines[static_cast<std::size_t>(i - 1)]) + "\r\n";
  return bytes;
}

// A bottom row without its leading blanks (messages are centred).
std::string Unindented(const std::string& row) {
  const std::size_t first = row.find_first_not_of(' ');
  return first == std::string::npos ? std::string() : row.substr(first);
}

std::string CommandLine() {
  const std::string_view line = reader::kReaderCommandLine;
  // The command line without its trailing blanks, to compare with an Unindented row.
  return std::string(line.substr(0, line.find_last_not_of(' ') + 1));
}

// The default keys open the instructions with p and start printing with the space bar.
std::string PrintOut(const std::vector<std::string>& lines, const std::string& keys = "p ") {
  ReaderSession session;
  WriteDocument(session.Dir(), "T", lines);
  session.Keys(keys);
  EXPECT_FALSE(session.Run());
  return session.Machine().PrinterBytes();
}

TEST(ReaderPrinting, FiftyFourLinesMakeOnePageAndTheStartOfTheNext) {
  const auto lines = NumberedLines(54);
  // 54 lines fill page 1 exactly. The two empty lines that begin page 2 are still sent, but page 2
  // gets no foot.
  const std::string expected = EmptyLines(2) + PrintedLines(lines, 1, 54) + Foot(1) + EmptyLines(2);
  EXPECT_EQ(PrintOut(lines), expected);
}

TEST(ReaderPrinting, SixtyLinesFillTheSecondPageWithEmptyLines) {
  const auto lines = NumberedLines(60);
  const std::string expected = EmptyLines(2) + PrintedLines(lines, 1, 54) + Foot(1) +
                               EmptyLines(2) + PrintedLines(lines, 55, 60) + EmptyLines(48) +
                               Foot(2);
  EXPECT_EQ(PrintOut(lines), expected);
}

TEST(ReaderPrinting, DocumentWithItsOwnFormFeedsHasNoPageFeetBetween) {
  std::vector<std::string> lines = NumberedLines(60);
  lines[4] = "Line 5\f";
  // A form feed inside the text suppresses the feet between pages. All 60 lines run on and 48
  // empty lines fill out 108 = 2 × 54 slots, closed by Foot(1) alone; the ten-line text likewise
  // gets 10 + 44 = 54.
  const std::string expected =
      EmptyLines(2) + PrintedLines(lines, 1, 60) + EmptyLines(48) + Foot(1);
  EXPECT_EQ(PrintOut(lines), expected);

  std::vector<std::string> ten = NumberedLines(10);
  ten[3] = "\fLine 4";
  EXPECT_EQ(PrintOut(ten), EmptyLines(2) + PrintedLines(ten, 1, 10) + EmptyLines(44) + Foot(1));
}

TEST(ReaderPrinting, MarkersAndLaterSectionsArePrintedToo) {
  std::vector<std::string> lines = NumberedLines(12);
  lines[5] = "***END TEXT SECTION***";
  EXPECT_EQ(PrintOut(lines), EmptyLines(2) + PrintedLines(lines, 1, 12) + EmptyLines(42) + Foot(1));
}

TEST(ReaderPrinting, InstructionsAndEscBeforePrinting) {
  ReaderSession session;
  WriteDocument(session.Dir(), "T", NumberedLines(30));
  // After p, 'x' isn't the space bar, so the instructions stay centred on rows 1 and 2.
  session.Ext(scan::kPgDn).Keys("px");
  EXPECT_FALSE(session.Run());
  EXPECT_EQ(session.Row(1), "           Set printer at top of page of formfeed paper and turn on.");
  EXPECT_EQ(session.Row(2), "                  Press space bar when ready, <Esc> to abort.");

  ReaderSession esc;
  WriteDocument(esc.Dir(), "T", NumberedLines(30));
  esc.Ext(scan::kPgDn).Keys("p\x1b");
  EXPECT_FALSE(esc.Run());
  EXPECT_EQ(esc.Machine().PrinterBytes(), "");
  // Esc at the instructions prints nothing and restores the page at offset 6 with the command
  // line.
  EXPECT_EQ(esc.TopOffset(), 6);
  EXPECT_EQ(esc.Row(25).substr(1, 4), "PgUp");
}

TEST(ReaderPrinting, EscDuringPrintingStopsAfterTheCurrentLine) {
  const auto lines = NumberedLines(120);
  ReaderSession session;
  WriteDocument(session.Dir(), "T", lines);
  session.Keys("p ");
  // The printout polls for a key once per printed line.
  session.Machine().Delay(59);  // 59 polls find nothing: Esc is seen after line 60
  session.Keys("\x1b");
  EXPECT_FALSE(session.Run());
  const std::string expected = EmptyLines(2) + PrintedLines(lines, 1, 54) + Foot(1) +
                               EmptyLines(2) + PrintedLines(lines, 55, 60);
  EXPECT_EQ(session.Machine().PrinterBytes(), expected);
  EXPECT_EQ(session.Machine().PrinterCloses(), 1);
  EXPECT_EQ(session.TopOffset(), 0);
}

TEST(ReaderPrinting, LongDocumentPrintsLinesAtTheirFullLength) {
  std::vector<std::string> lines = NumberedLines(900);
  lines[0] = std::string(100, 'w');
  lines[1] = "short";
  // Unlike the short texts, these 900 lines print at full length with no padding. The first 113
  // bytes are 4 of margin, 100 + 2 for the long line and 7 for "short" with CR LF.
  const std::string printed = PrintOut(lines);
  EXPECT_EQ(printed.substr(0, 4 + 102 + 7), EmptyLines(2) + lines[0] + "\r\nshort\r\n");
  // 900 = 16 pages of 54 and 36 lines: 36 text lines, 18 empty lines, the foot of page 17.
  EXPECT_EQ(printed.substr(printed.size() - 18 * 2 - Foot(17).size()), EmptyLines(18) + Foot(17));
  EXPECT_NE(printed.find("Line 900\r\n"), std::string::npos);
}

TEST(ReaderPrinting, PrinterFailureIsShownAndWaitedFor) {
  ReaderSession session;
  session.Machine().SetPrinterError("No printer: lp is not installed.");
  WriteDocument(session.Dir(), "T", NumberedLines(30));
  session.Keys("p ");
  EXPECT_FALSE(session.Run());
  // The error text and "Press space bar to continue." share row 25, centred.
  EXPECT_EQ(session.Row(25),
            "          No printer: lp is not installed. Press space bar to continue.");

  ReaderSession after;
  after.Machine().SetPrinterError("No printer: lp is not installed.");
  WriteDocument(after.Dir(), "T", NumberedLines(30));
  // The second space dismisses the error, and page 1 is back.
  after.Keys("p  ");
  EXPECT_FALSE(after.Run());
  EXPECT_EQ(after.Row(1), "Line 1");
}

// After P the bottom line says where the printout went, once: the next key brings the command
// line back. A printout stopped with Esc says nothing.
TEST(ReaderPrinting, TheBottomLineSaysWhereThePrintoutWent) {
  ReaderSession session;
  WriteDocument(session.Dir(), "T", NumberedLines(30));
  session.Keys("p ");
  EXPECT_FALSE(session.Run());
  EXPECT_EQ(Unindented(session.Row(25)), "Printed to the test printer");
  EXPECT_EQ(session.Row(1), "Line 1");

  ReaderSession next;
  WriteDocument(next.Dir(), "T", NumberedLines(30));
  next.Keys("p ");
  // 30 lines poll 30 times, so the PgDn is read only after printing. It both clears the message
  // and pages to offset 6.
  next.Machine().Delay(30);  // the printout's 30 polls find nothing
  next.Ext(scan::kPgDn);
  EXPECT_FALSE(next.Run());
  EXPECT_EQ(Unindented(next.Row(25)), CommandLine());
  EXPECT_EQ(next.TopOffset(), 6);

  ReaderSession stopped;
  WriteDocument(stopped.Dir(), "T", NumberedLines(120));
  stopped.Keys("p ");
  stopped.Machine().Delay(3);
  stopped.Keys("\x1b");
  EXPECT_FALSE(stopped.Run());
  EXPECT_EQ(Unindented(stopped.Row(25)), CommandLine());
}

// A printer message that does not fit beside "Press space bar to continue." stands whole on the
// row above it; only a path too long for a whole row gives way, from its start, and the reason
// stays. A change of height keeps both rows at the bottom; the page comes back after the space bar.
TEST(ReaderPrinting, ALongPrinterMessageTakesTheRowAbove) {
  // The deep path below is longer than a whole row, so only its final name stays, after "...".
  const std::string name = "printout-of-the-guide-" + std::string(8, 'n');
  const std::string deep = "/nonexistent/" + std::string(70, 'd') + "/" + name;
  struct Case {
    std::string path;
    std::string above;
  };
  const Case cases[] = {
      {"/nonexistent/dir/out", "Printer error: /nonexistent/dir/out: No such file or directory."},
      {deep, "Printer error: .../" + name + ": No such file or directory."},
  };
  for (const Case& c : cases) {
    // Both 25 rows and a resize to 30 keep the two message rows at rows − 1 and rows.
    for (int rows : {25, 30}) {
      SCOPED_TRACE(c.above + " at " + std::to_string(rows) + " rows");
      // The printer fails and the message waits, in a window of `rows` rows.
      const auto failed = [&](ReaderSession& session) {
        session.Machine().SetPrinterError(
            PlatformError(PathMessage{"Printer error: ", c.path, ": No such file or directory."}));
        WriteDocument(session.Dir(), "T", NumberedLines(30));
        session.Keys("p ");
        if (rows != 25) session.Machine().ResizeTo(rows);
      };
      ReaderSession session;
      failed(session);
      EXPECT_FALSE(session.Run());
      EXPECT_EQ(Unindented(session.Row(rows - 1)), c.above);
      EXPECT_EQ(Unindented(session.Row(rows)), "Press space bar to continue.");

      ReaderSession after;
      failed(after);
      after.Keys(" ");
      EXPECT_FALSE(after.Run());
      // After the space bar, the page has rows − 1 text rows, so the row above the command line
      // shows line rows − 1.
      EXPECT_EQ(after.Row(rows - 1), "Line " + std::to_string(rows - 1));
      EXPECT_EQ(Unindented(after.Row(rows)), CommandLine());
    }
  }
}

}  // namespace
}  // namespace lexi::testing
