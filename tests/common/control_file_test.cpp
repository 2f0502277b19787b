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

// The same table, however the numbers are laid out.
class ControlLayouts : public ::testing::TestWithParam<std::string> {};

TEST_P(ControlLayouts, ReadTheSameTable) {
  ControlFileReport report;
  ControlFile control = ReadControlFile(GetParam(), &report);
  EXPECT_EQ(control.text_file_name, "MANUAL.TXT");
  EXPECT_EQ(control.line_count, 120);
  EXPECT_EQ(control.links, kManual.links);
  EXPECT_EQ(report.announced_links, 2);
  EXPECT_FALSE(report.truncated);
  auto strict = ReadControlFileStrict(GetParam(), &report);
  ASSERT_TRUE(strict.has_value()) << report.problem;
  EXPECT_EQ(strict->links, kManual.links);
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, ControlLayouts,
    ::testing::Values(
        CrLf({"MANUAL.TXT", "120", "2", "5", "10", "18", "40", "7", "1", "9", "0"}),
        CrLf({"MANUAL.TXT", "120,2", "5,10,18,40", "7,1,9,0"}),
        CrLf({"MANUAL.TXT", "  120 , 2", "5 10 18 40", "  7,1,  9,0  "}),
        std::string("MANUAL.TXT\n120\n2\n5\n10\n18\n40\n7\n1\n9\n0\n"),
        std::string("MANUAL.TXT\r\n120\r\n2\r\n5,10,18,40\r\n7,1,9,0"),  // no final line end
        CrLf({"MANUAL.TXT", "120", "2", "5,10,18,40", "7,1,9,0", "99", "garbage"})));

TEST(ReadControlFile, MissingValuesReadAsZero) {
  ControlFile control = ReadControlFile(CrLf({"T.TXT", "50", "3", "1,2,3,4", "5,6,7,8", "9"}));
  ASSERT_EQ(control.links.size(), 3u);
  EXPECT_EQ(control.links[1], (Link{5, 6, 7, 8}));
  EXPECT_EQ(control.links[2], (Link{9, 0, 0, 0}));
  EXPECT_EQ(ReadControlFile(CrLf({"T.TXT", "50", "2", "1,2,3,4"})).links[1], Link{});
  ControlFile empty = ReadControlFile("");
  EXPECT_EQ(empty.text_file_name, "");
  EXPECT_EQ(empty.line_count, 0);
  EXPECT_TRUE(empty.links.empty());
}

TEST(ReadControlFile, DamagedValues) {
  struct Case {
    const char* value;
    std::int32_t read;
  };
  const Case cases[] = {{"12abc", 12}, {"abc", 0}, {"+7", 7},  {"-3", -3},
                        {"", 0},       {"-", 0},   {"1-2", 1}, {"4294967297", 1}};
  for (const Case& c : cases) {
    ControlFile control = ReadControlFile(CrLf({"T", c.value, "0"}));
    EXPECT_EQ(control.line_count, c.read) << "\"" << c.value << "\"";
  }
  // A trailing comma leaves an empty value, which counts as one.
  ControlFile control = ReadControlFile(CrLf({"T", "10,", "1", "2,3,4,5"}));
  EXPECT_EQ(control.line_count, 10);
  EXPECT_TRUE(control.links.empty());
}

TEST(ReadControlFile, ColumnsKeepTheirLow16Bits) {
  ControlFile control = ReadControlFile(CrLf({"T", "9", "1", "70000", "65537", "98304", "70000"}));
  ASSERT_EQ(control.links.size(), 1u);
  EXPECT_EQ(control.links[0], (Link{70000, 1, -32768, 70000}));
}

TEST(ReadControlFile, NameIsTheWholeFirstLine) {
  EXPECT_EQ(ReadControlFile(CrLf({" my text, v2.txt ", "1", "0"})).text_file_name,
            " my text, v2.txt ");
}

std::string ManyLinks(int count) {
  std::string text = CrLf({"BIG.TXT", "5000", std::to_string(count)});
  for (int i = 1; i <= count; ++i) text += CrLf({std::to_string(i), "1", "2", "0"});
  return text;
}

TEST(ReadControlFile, KeepsTheFirst2000OfMoreAnnounced) {
  ControlFileReport report;
  ControlFile control = ReadControlFile(ManyLinks(2001), &report);
  ASSERT_EQ(control.links.size(), 2000u);
  EXPECT_EQ(control.links.back().line, 2000);
  EXPECT_TRUE(report.truncated);
  EXPECT_EQ(report.announced_links, 2001);
  ReadControlFile(ManyLinks(2000), &report);
  EXPECT_FALSE(report.truncated);
}

TEST(ReadControlFile, NegativeLinkCountGivesNoLinks) {
  ControlFileReport report;
  EXPECT_TRUE(ReadControlFile(CrLf({"T", "5", "-4", "1,1,1,0"}), &report).links.empty());
  EXPECT_EQ(report.announced_links, -4);
}

TEST(ReadControlFileStrict, RefusesDamage) {
  struct Case {
    const char* what;
    std::string bytes;
    const char* problem;
  };
  const Case cases[] = {
      {"empty file", "", "The control file is empty."},
      {"no name", CrLf({"", "5", "0"}), "The control file names no text file."},
      {"letters in a number", CrLf({"T", "5", "1", "1", "2x", "3", "0"}),
       "The control file has a damaged number on line 5."},
      {"empty value", CrLf({"T", "5,,1", "1,1,1,0"}),
       "The control file has a damaged number on line 2."},
      {"number too large", CrLf({"T", "2147483648", "0"}),
       "The control file has a damaged number on line 2."},
      {"values missing before the last link", CrLf({"T", "5", "2", "1,1,1,0", "2,1"}),
       "The control file ends before its last link."},
      {"link count missing", CrLf({"T", "5"}), "The control file ends before its last link."},
      {"negative line count", CrLf({"T", "-5", "0"}),
       "The control file gives a negative line count."},
      {"negative link count", CrLf({"T", "5", "-1"}),
       "The control file gives a negative link count."},
      {"too many links", ManyLinks(2001), "The control file has more than 2000 links."},
      {"line beyond the text", CrLf({"T", "5", "1", "6,1,1,0"}),
       "Link 1 of the control file lies outside the text."},
      {"column 0", CrLf({"T", "5", "2", "1,1,1,0", "1,0,1,0"}),
       "Link 2 of the control file lies outside the text."},
      {"last column before first", CrLf({"T", "5", "1", "1,5,4,0"}),
       "Link 1 of the control file lies outside the text."},
      {"column past 79", CrLf({"T", "5", "1", "1,70,80,0"}),
       "Link 1 of the control file lies outside the text."},
      {"destination past the end", CrLf({"T", "5", "1", "1,1,1,5"}),
       "Link 1 of the control file lies outside the text."},
  };
  for (const Case& c : cases) {
    ControlFileReport report;
    EXPECT_FALSE(ReadControlFileStrict(c.bytes, &report).has_value()) << c.what;
    EXPECT_EQ(report.problem, c.problem) << c.what;
  }
}

TEST(ReadControlFileStrict, AcceptsTheLargestTableAndReadsBackWhatWasFormatted) {
  ControlFileReport report;
  auto control = ReadControlFileStrict(ManyLinks(2000), &report);
  ASSERT_TRUE(control.has_value()) << report.problem;
  EXPECT_EQ(control->links.size(), 2000u);
  EXPECT_TRUE(report.problem.empty());
  auto again = ReadControlFileStrict(FormatControlFile(*control), &report);
  ASSERT_TRUE(again.has_value()) << report.problem;
  EXPECT_EQ(again->text_file_name, control->text_file_name);
  EXPECT_EQ(again->line_count, control->line_count);
  EXPECT_EQ(again->links, control->links);
}

}  // namespace
}  // namespace lexi
