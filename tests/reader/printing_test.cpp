#include <gtest/gtest.h>

#include "reader/reader_session.hpp"

namespace lexi::testing {
namespace {

std::string Padded(const std::string& line) {
  std::string slot = line.substr(0, 79);
  slot.resize(79, ' ');
  return slot;
}

std::string Foot(int page) {
  return "\r\n" + std::string(36, ' ') + "Page " + std::to_string(page) + " \r\n\f";
}

std::string EmptyLines(int count) {
  std::string bytes;
  for (int i = 0; i < count; ++i) bytes += "\r\n";
  return bytes;
}

std::string PrintedLines(const std::vector<std::string>& lines, int from, int to) {
  std::string bytes;
  for (int i = from; i <= to; ++i) bytes += Padded(lines[static_cast<std::size_t>(i - 1)]) + "\r\n";
  return bytes;
}

std::string PrintOut(const std::vector<std::string>& lines, const std::string& keys = "p ") {
  ReaderSession session;
  WriteDocument(session.Dir(), "T", lines);
  session.Keys(keys);
  EXPECT_FALSE(session.Run());
  return session.Machine().PrinterBytes();
}

TEST(ReaderPrinting, FiftyFourLinesMakeOnePageAndTheStartOfTheNext) {
  const auto lines = NumberedLines(54);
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
  session.Ext(scan::kPgDn).Keys("px");
  EXPECT_FALSE(session.Run());
  EXPECT_EQ(session.Row(1), "           Set printer at top of page of formfeed paper and turn on.");
  EXPECT_EQ(session.Row(2), "                  Press space bar when ready, <Esc> to abort.");

  ReaderSession esc;
  WriteDocument(esc.Dir(), "T", NumberedLines(30));
  esc.Ext(scan::kPgDn).Keys("p\x1b");
  EXPECT_FALSE(esc.Run());
  EXPECT_EQ(esc.Machine().PrinterBytes(), "");
  EXPECT_EQ(esc.TopOffset(), 6);
  EXPECT_EQ(esc.Row(25).substr(1, 4), "PgUp");
}

TEST(ReaderPrinting, EscDuringPrintingStopsAfterTheCurrentLine) {
  const auto lines = NumberedLines(120);
  ReaderSession session;
  WriteDocument(session.Dir(), "T", lines);
  session.Keys("p ");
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
  EXPECT_EQ(session.Row(25),
            "          No printer: lp is not installed. Press space bar to continue.");

  ReaderSession after;
  after.Machine().SetPrinterError("No printer: lp is not installed.");
  WriteDocument(after.Dir(), "T", NumberedLines(30));
  after.Keys("p  ");
  EXPECT_FALSE(after.Run());
  EXPECT_EQ(after.Row(1), "Line 1");
}

}  // namespace
}  // namespace lexi::testing
