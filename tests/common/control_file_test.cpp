/*
 * Tests FormatControlFile and ReadControlFile together. The control file is the text file's name,
 * its line count, a link count and four numbers for each link. Reading is lenient about layout and
 * damaged values, and each fault is reported as a Problem at the value's file position. Under
 * ControlTolerance::kGenerator a damaged file is refused and returns no links, while kReader reads
 * it anyway.
 */
#include <gtest/gtest.h>

#include <string>

#include "common/document.hpp"
#include "support/temp_dir.hpp"

namespace lexi {
namespace {

using testing::CrLf;

const ControlFile kManual{"MANUAL.TXT", 120, {{5, 10, 18, 40}, {7, 1, 9, 0}}};

TEST(FormatControlFile, WritesNameCountsAndFourLinesALink) {
  EXPECT_EQ(FormatControlFile(kManual),
            CrLf({"MANUAL.TXT", "120", "2", "5", "10", "18", "40", "7", "1", "9", "0"}));
}

TEST(FormatControlFile, DocumentWithoutLinksHasThreeLines) {
  EXPECT_EQ(FormatControlFile({"c:\\docs\\a.txt", 3, {}}), CrLf({"c:\\docs\\a.txt", "3", "0"}));
}

TEST(FormatControlFile, NegativeNumbersCarryTheirSign) {
  EXPECT_EQ(FormatControlFile({"A", -1, {{-2, -3, 4, -5}}}),
            CrLf({"A", "-1", "1", "-2", "-3", "4", "-5"}));
}

ControlFileReading Read(std::string_view bytes,
                        ControlTolerance tolerance = ControlTolerance::kReader) {
  // Every reading is named T.LXF, and that name is what the problem messages begin with.
  return ReadControlFile(bytes, "T.LXF", tolerance);
}

// The same table, however the numbers are laid out.
class ControlLayouts : public ::testing::TestWithParam<std::string> {};

TEST_P(ControlLayouts, ReadTheSameTable) {
  for (ControlTolerance tolerance : {ControlTolerance::kReader, ControlTolerance::kGenerator}) {
    const ControlFileReading reading = Read(GetParam(), tolerance);
    EXPECT_EQ(reading.control.text_file_name, "MANUAL.TXT");
    EXPECT_EQ(reading.control.line_count, 120);
    EXPECT_EQ(reading.control.links, kManual.links);
    EXPECT_EQ(reading.announced_links, 2);
    EXPECT_FALSE(reading.truncated);
    EXPECT_FALSE(reading.refused);
    EXPECT_EQ(reading.problems, Problems{});
  }
}

// Numbers may be separated by commas, blanks or line ends, and may have leading zeros or a plus
// sign. Lone LF line ends, a missing final line end and extra lines after the last link all read
// the same.
INSTANTIATE_TEST_SUITE_P(
    Layouts, ControlLayouts,
    ::testing::Values(
        CrLf({"MANUAL.TXT", "120", "2", "5", "10", "18", "40", "7", "1", "9", "0"}),
        CrLf({"MANUAL.TXT", "120,2", "5,10,18,40", "7,1,9,0"}),
        CrLf({"MANUAL.TXT", "  120 , 2", "5 10 18 40", "  7,1,  9,0  "}),
        CrLf({"MANUAL.TXT", "00000000120", "+2", "5,10,18,40", "7,1,9,0"}),
        std::string("MANUAL.TXT\n120\n2\n5\n10\n18\n40\n7\n1\n9\n0\n"),
        std::string("MANUAL.TXT\r\n120\r\n2\r\n5,10,18,40\r\n7,1,9,0"),  // no final line end
        CrLf({"MANUAL.TXT", "120", "2", "5,10,18,40", "7,1,9,0", "99", "garbage"})));

TEST(ReadControlFile, MissingValuesReadAsZero) {
  ControlFile control = Read(CrLf({"T.TXT", "50", "3", "1,2,3,4", "5,6,7,8", "9"})).control;
  ASSERT_EQ(control.links.size(), 3u);
  EXPECT_EQ(control.links[1], (Link{5, 6, 7, 8}));
  EXPECT_EQ(control.links[2], (Link{9, 0, 0, 0}));
  // A link that is announced but has no values at all reads as an all-zero Link.
  EXPECT_EQ(Read(CrLf({"T.TXT", "50", "2", "1,2,3,4"})).control.links[1], Link{});
  ControlFile empty = Read("").control;
  EXPECT_EQ(empty.text_file_name, "");
  EXPECT_EQ(empty.line_count, 0);
  EXPECT_TRUE(empty.links.empty());
}

TEST(ReadControlFile, DamagedValues) {
  struct Case {
    const char* value;
    std::int32_t read;
  };
  // Leading digits are read up to the first other character. 4294967297 is 2^32 + 1 and keeps only
  // its low 32 bits, which are 1.
  const Case cases[] = {{"12abc", 12}, {"abc", 0}, {"+7", 7},  {"-3", -3},
                        {"", 0},       {"-", 0},   {"1-2", 1}, {"4294967297", 1}};
  for (const Case& c : cases) {
    const ControlFileReading reading = Read(CrLf({"T", c.value, "0"}));
    EXPECT_EQ(reading.control.line_count, c.read) << "\"" << c.value << "\"";
  }
  // A trailing comma leaves an empty value, which counts as one.
  ControlFile control = Read(CrLf({"T", "10,", "1", "2,3,4,5"})).control;
  EXPECT_EQ(control.line_count, 10);
  EXPECT_TRUE(control.links.empty());
}

TEST(ReadControlFile, ColumnsKeepTheirLow16Bits) {
  // Only the two column values are cut to signed 16 bits: 65537 becomes 1 and 98304 becomes
  // -32768. The line and destination values keep 70000.
  ControlFile control = Read(CrLf({"T", "9", "1", "70000", "65537", "98304", "70000"})).control;
  ASSERT_EQ(control.links.size(), 1u);
  EXPECT_EQ(control.links[0], (Link{70000, 1, -32768, 70000}));
}

TEST(ReadControlFile, NameIsTheWholeFirstLine) {
  EXPECT_EQ(Read(CrLf({" my text, v2.txt ", "1", "0"})).control.text_file_name,
            " my text, v2.txt ");
}

std::string ManyLinks(int count) {
  std::string text = CrLf({"BIG.TXT", "5000", std::to_string(count)});
  // Link i points from line i, columns 1 to 2, to destination value 0.
  for (int i = 1; i <= count; ++i) text += CrLf({std::to_string(i), "1", "2", "0"});
  return text;
}

TEST(ReadControlFile, TheReaderKeepsTheFirst2000OfMoreAnnounced) {
  ControlFileReading reading = Read(ManyLinks(2001));
  ASSERT_EQ(reading.control.links.size(), 2000u);
  EXPECT_EQ(reading.control.links.back().line, 2000);
  EXPECT_TRUE(reading.truncated);
  EXPECT_EQ(reading.announced_links, 2001);
  EXPECT_FALSE(Read(ManyLinks(2000)).truncated);
}

TEST(ReadControlFile, NegativeLinkCountGivesNoLinks) {
  const ControlFileReading reading = Read(CrLf({"T", "5", "-4", "1,1,1,0"}));
  EXPECT_TRUE(reading.control.links.empty());
  // announced_links keeps the raw count even when it is negative and no links are read.
  EXPECT_EQ(reading.announced_links, -4);
}

// Every damage is named at the value it concerns, with the value; the generator refuses the file
// and the reader reads it all the same.
TEST(ReadControlFile, NamesEachDamageWhereItStands) {
  struct Case {
    const char* what;
    std::string bytes;
    std::vector<std::string> problems;
  };
  const Case cases[] = {
      {"empty file",
       "",
       {"T.LXF:1:1: the control file names no text file",
        "T.LXF:2:1: the control file ends before the line count"}},
      {"no name", CrLf({"", "5", "0"}), {"T.LXF:1:1: the control file names no text file"}},
      {"letters in a number",
       CrLf({"T", "5", "1", "1", "2x", "3", "0"}),
       {"T.LXF:5:1: link 1's first column '2x' is not a number"}},
      {"empty value",
       CrLf({"T", "5,,1", "1,1,1,0"}),
       {"T.LXF:2:3: the link count '' is not a number"}},
      {"blank line among the numbers",
       CrLf({"T", "5", "1", "1", "", "1", "2", "0"}),
       {"T.LXF:5:1: link 1's first column '' is not a number"}},
      {"number too large",
       CrLf({"T", "2147483648", "0"}),
       {"T.LXF:2:1: the line count '2147483648' is not a number"}},
      {"values missing before the last link",
       CrLf({"T", "5", "2", "1,1,1,0", "2,1"}),
       {"T.LXF:6:1: the control file ends before link 2's last column"}},
      {"link count missing",
       CrLf({"T", "5"}),
       {"T.LXF:3:1: the control file ends before the link count"}},
      {"negative counts",
       CrLf({"T", "-5", "-1"}),
       {"T.LXF:2:1: the line count -5 is negative", "T.LXF:3:1: the link count -1 is negative"}},
      {"too many links",
       ManyLinks(2001),
       {"T.LXF:3:1: the link count 2001 is more than the 2000 a document can hold"}},
      // The faults of a link that lies outside the text, each with its own words.
      {"line 0", CrLf({"T", "5", "1", "0,1,1,0"}), {"T.LXF:4:1: link 1: line 0 is before line 1"}},
      {"line -1",
       CrLf({"T", "5", "1", "-1,1,1,0"}),
       {"T.LXF:4:1: link 1: line -1 is before line 1"}},
      {"line past the end",
       CrLf({"T", "4", "1", "5,1,1,0"}),
       {"T.LXF:4:1: link 1: line 5 is past the end (4 lines)"}},
      {"column 0",
       CrLf({"T", "5", "2", "1,1,1,0", "1,0,1,0"}),
       {"T.LXF:5:3: link 2: first column 0 is before column 1"}},
      {"first column after last",
       CrLf({"T", "5", "1", "1,5,3,0"}),
       {"T.LXF:4:5: link 1: last column 3 is before first column 5"}},
      {"columns past 79",
       CrLf({"T", "5", "1", "1,70,80,0"}),
       {"T.LXF:4:6: link 1: last column 80 is past column 79"}},
      {"negative destination",
       CrLf({"T", "5", "1", "1,1,1,-1"}),
       {"T.LXF:4:7: link 1: destination line 0 is before line 1"}},
      {"destination past the end",
       CrLf({"T", "30", "1", "1", "1", "1", "98"}),
       {"T.LXF:7:1: link 1: destination line 99 is past the end (30 lines)"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> shown;
    for (const Problem& problem : Read(c.bytes).problems) shown.push_back(FormatProblem(problem));
    EXPECT_EQ(shown, c.problems);
    const ControlFileReading refused = Read(c.bytes, ControlTolerance::kGenerator);
    EXPECT_TRUE(refused.refused);
    EXPECT_TRUE(refused.control.links.empty());
    // The reader never refuses, even when the same bytes produce problems.
    EXPECT_FALSE(Read(c.bytes).refused);
  }
}

// The generator accepts a table of exactly 2000 links, and formatting that table and reading it
// back gives the same name, count and links.
TEST(ReadControlFile, TheGeneratorTakesTheLargestTableAndReadsBackWhatWasFormatted) {
  const ControlFileReading reading = Read(ManyLinks(2000), ControlTolerance::kGenerator);
  ASSERT_FALSE(reading.refused);
  EXPECT_EQ(reading.control.links.size(), 2000u);
  const ControlFileReading again =
      Read(FormatControlFile(reading.control), ControlTolerance::kGenerator);
  ASSERT_FALSE(again.refused);
  EXPECT_EQ(again.control.text_file_name, reading.control.text_file_name);
  EXPECT_EQ(again.control.line_count, reading.control.line_count);
  EXPECT_EQ(again.control.links, reading.control.links);
}

}  // namespace
}  // namespace lexi
