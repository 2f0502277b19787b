#include "generator/text_lines.hpp"

#include <gtest/gtest.h>

#include "support/file_faults.hpp"
#include "support/temp_dir.hpp"

namespace lexi::testing {
namespace {

using gen::TextLines;

std::vector<std::pair<std::string, LineEnding>> ReadAll(const std::string& bytes) {
  TempDir dir;
  dir.Write("t.txt", bytes);
  files::InputFile file("t.txt");
  TextLines lines(file);
  std::vector<std::pair<std::string, LineEnding>> read;
  std::string_view line;
  LineEnding ending;
  while (lines.Next(line, ending)) read.emplace_back(std::string(line), ending);
  return read;
}

TEST(TextLines, EveryKindOfLineEnd) {
  using Lines = std::vector<std::pair<std::string, LineEnding>>;
  EXPECT_EQ(ReadAll(""), Lines{});
  EXPECT_EQ(ReadAll("a\r\nb\nc\rd"), (Lines{{"a", LineEnding::kCrLf},
                                            {"b", LineEnding::kLf},
                                            {"c", LineEnding::kCr},
                                            {"d", LineEnding::kNone}}));
  EXPECT_EQ(ReadAll("\r\n\r\n"), (Lines{{"", LineEnding::kCrLf}, {"", LineEnding::kCrLf}}));
  EXPECT_EQ(ReadAll("x\n\r"), (Lines{{"x", LineEnding::kLf}, {"", LineEnding::kCr}}));
}

TEST(TextLines, LineEndsAcrossTheReadChunks) {
  // The reads take 1 MB at a time: put a CR LF astride the first boundary.
  const std::string first(1048575, 'a');
  const std::string second(1048576, 'b');
  const auto read = ReadAll(first + "\r\n" + second + "\n" + "end");
  ASSERT_EQ(read.size(), 3u);
  EXPECT_EQ(read[0].first, first);
  EXPECT_EQ(read[0].second, LineEnding::kCrLf);
  EXPECT_EQ(read[1].first, second);
  EXPECT_EQ(read[1].second, LineEnding::kLf);
  EXPECT_EQ(read[2].first, "end");
}

// A second pass (the conversion makes two) gives the same lines from the same place, whether the
// file was stopped part-way or read to its end; what the first pass still holds (a small file, or
// one whose longest line is most of it) is not read again, a long file of short lines is, from
// where the lines began.
TEST(TextLines, RewindGivesTheSameLinesAgain) {
  std::string short_lines;
  for (int i = 0; short_lines.size() < (std::size_t{6} << 20); ++i)
    short_lines += "line " + std::to_string(i) + (i % 3 == 0 ? "\n" : "\r\n");
  struct Case {
    const char* what;
    std::string bytes;
    std::size_t skipped;     // bytes read before the lines begin
    std::size_t first_pass;  // lines read before the rewind; all when more than there are
    bool read_again;
  };
  const Case cases[] = {
      {"a small file", "a\r\nb\nc\rd", 0, 99, false},
      {"a small file, stopped after one line", "a\r\nb\nc\rd", 0, 1, false},
      {"one line of 6 MB among short ones", "x\r\n" + std::string(6 << 20, 'y') + "\r\nz\r\n", 0,
       99, false},
      {"6 MB of short lines", short_lines, 0, 1u << 30, true},
      {"6 MB of short lines, stopped part-way", short_lines, 0, 450000, true},
      {"lines after a header", "HEAD" + short_lines, 4, 1u << 30, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    dir.Write("t.txt", c.bytes);
    files::InputFile file("t.txt");
    std::string header(c.skipped, '\0');
    if (c.skipped > 0) {
      ASSERT_EQ(file.Read(header.data(), c.skipped), c.skipped);
    }
    TextLines lines(file);
    const auto pass = [&](std::size_t most) {
      std::vector<std::pair<std::string, LineEnding>> read;
      std::string_view line;
      LineEnding ending;
      while (read.size() < most && lines.Next(line, ending))
        read.emplace_back(std::string(line), ending);
      return read;
    };
    const auto first = pass(c.first_pass);
    FileFaults counting;
    lines.Rewind();
    const auto second = pass(1u << 30);
    // Read again from the start, or at most once more to find the end.
    EXPECT_EQ(counting.Count(FileCall::kLseek) > 0, c.read_again);
    if (!c.read_again) {
      EXPECT_LE(counting.Count(FileCall::kRead), 1);
    }
    const auto whole = ReadAll(c.bytes.substr(c.skipped));
    ASSERT_EQ(second.size(), whole.size());
    EXPECT_TRUE(second == whole);
    EXPECT_TRUE(std::equal(first.begin(), first.end(), whole.begin()));
  }
}

}  // namespace
}  // namespace lexi::testing
