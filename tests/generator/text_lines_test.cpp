#include "generator/text_lines.hpp"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace lexi::testing
