#include "common/text_indexing.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/document.hpp"
#include "support/file_faults.hpp"
#include "support/temp_dir.hpp"

namespace lexi {
namespace {

using testing::FileCall;
using testing::FileFaults;
using testing::TempDir;

struct Indexed {
  std::vector<std::int64_t> starts;
  TextSurvey survey;
};

// What the line-by-line reader finds in the same file: every line's start, the count, the first
// marker line.
Indexed ReadLineByLine(files::InputFile& file, bool stop_at_ctrl_z, std::string_view marker,
                       std::int64_t limit) {
  Indexed read;
  const std::int64_t origin = file.Position();
  BlockLineReader reader(file, stop_at_ctrl_z);
  reader.ForEachLine([&](std::string_view line, std::int64_t start) {
    ++read.survey.lines;
    if (read.survey.marker_line == 0 && line == marker) read.survey.marker_line = read.survey.lines;
    if (read.survey.lines <= limit) read.starts.push_back(start);
    return true;
  });
  file.Seek(origin);
  return read;
}

Indexed IndexWith(const files::InputFile& file, bool stop_at_ctrl_z, std::string_view marker,
                  std::int64_t limit, const ReadingPlan& plan) {
  Indexed indexed;
  LineIndex index;
  indexed.survey = IndexText(file, stop_at_ctrl_z, marker, limit, index, plan);
  for (std::int32_t n = 1; n <= index.Size(); ++n) indexed.starts.push_back(index.Start(n));
  return indexed;
}

// The same reading on a thread of its own; `first` is its survey of the first `first_lines` lines.
Indexed IndexOnThread(const std::string& name, std::int64_t from, bool stop_at_ctrl_z,
                      std::string_view marker, std::int64_t limit, const ReadingPlan& plan,
                      std::int64_t first_lines, TextSurvey& first) {
  files::InputFile file(name);
  file.Seek(from);
  IndexingThread reading(std::move(file), stop_at_ctrl_z, std::string(marker), limit, 16,
                         first_lines, plan);
  first = reading.FirstLinesSurvey();
  IndexingThread::Result result = reading.Finish();
  EXPECT_EQ(result.file.Position(), from);
  Indexed indexed;
  indexed.survey = result.survey;
  for (std::int32_t n = 1; n <= result.index.Size(); ++n)
    indexed.starts.push_back(result.index.Start(n));
  return indexed;
}

void ExpectSame(const Indexed& got, const Indexed& expected, const std::string& what) {
  EXPECT_EQ(got.survey.lines, expected.survey.lines) << what;
  EXPECT_EQ(got.survey.marker_line, expected.survey.marker_line) << what;
  EXPECT_EQ(got.starts, expected.starts) << what;
}

// Plans that put chunk edges and several threads everywhere a small text can show them.
const ReadingPlan kPlans[] = {{32, 0}, {1, 1}, {1, 3}, {2, 2}};

std::string PlanName(const ReadingPlan& plan) {
  return std::to_string(plan.chunk_blocks) + " blocks a chunk, " + std::to_string(plan.threads) +
         " threads";
}

// A text where lines, CR LF pairs and marker lines fall on and across the 4096-byte edges.
std::string EdgyText() {
  std::string bytes;
  auto line = [&](const std::string& text) { bytes += text + "\r\n"; };
  auto fill_to = [&](std::size_t offset) {
    // A line that ends so that the next byte written is at `offset`.
    if (bytes.size() + 2 <= offset) line(std::string(offset - bytes.size() - 2, 'f'));
  };
  const std::string marker(kEndTextMarker);
  line("first");
  fill_to(4096 - 1);
  bytes += "\r\n";  // CR as the last byte of the first block, its line feed starting the next
  line("next");
  fill_to(2 * 4096 - 5);
  line(std::string(marker).insert(0, "x"));  // not at a line start
  fill_to(3 * 4096 - 10);
  line(marker + " ");  // longer than the marker
  fill_to(4 * 4096 - 10);
  line(marker);                      // the marker crosses the edge
  line(std::string(3 * 4096, 'L'));  // longer than several chunks
  fill_to(6 * 4096);
  line(marker);  // a second marker, exactly at a block start
  bytes += "\n\r\r\n";
  for (int i = 0; i < 3000; ++i) line("line " + std::to_string(i) + std::string(i % 30, '.'));
  bytes += "tail without an end";
  return bytes;
}

TEST(IndexText, FindsWhatTheLineReaderFindsWhateverTheSharing) {
  TempDir dir;
  const std::string bytes = EdgyText();
  struct Case {
    const char* name;
    std::string text;
    std::int64_t from;
    std::int64_t limit;
  };
  std::string stopped = bytes;
  stopped[9 * 4096] = 26;
  std::string stopped_at_first_block = bytes;
  stopped_at_first_block[0] = 26;
  const Case cases[] = {
      {"whole text", bytes, 0, 1'000'000},
      {"index limited, lines and the marker counted beyond", bytes, 0, 2},
      {"nothing indexed", bytes, 0, 0},
      {"Ctrl+Z at a block start", stopped, 0, 1'000'000},
      {"Ctrl+Z as the first byte", stopped_at_first_block, 0, 1'000'000},
      {"reading from the middle of a CR LF", bytes, 4096, 1'000'000},
      {"reading from a later line, blocks counted from there", stopped, 1000, 1'000'000},
      {"empty file", "", 0, 10},
  };
  for (const Case& c : cases) {
    dir.Write("T.TXT", c.text);
    files::InputFile file("T.TXT");
    for (const bool stop_at_ctrl_z : {true, false}) {
      file.Seek(c.from);
      const Indexed expected = ReadLineByLine(file, stop_at_ctrl_z, kEndTextMarker, c.limit);
      for (const ReadingPlan& plan : kPlans) {
        const std::string what = std::string(c.name) + (stop_at_ctrl_z ? "" : ", Ctrl+Z ignored") +
                                 ", " + PlanName(plan);
        ExpectSame(IndexWith(file, stop_at_ctrl_z, kEndTextMarker, c.limit, plan), expected, what);
        EXPECT_EQ(file.Position(), c.from);
        // On a thread of its own, its first lines told apart: as many as asked for when the text
        // has them, all of them otherwise, and never more than the whole.
        for (const std::int64_t first_lines : {1, 2000, 1'000'000}) {
          TextSurvey first;
          ExpectSame(IndexOnThread("T.TXT", c.from, stop_at_ctrl_z, kEndTextMarker, c.limit, plan,
                                   first_lines, first),
                     expected, what + ", on a thread");
          EXPECT_GE(first.lines, std::min(first_lines, expected.survey.lines)) << what;
          EXPECT_LE(first.lines, expected.survey.lines) << what;
          if (first.lines < first_lines) {
            EXPECT_EQ(first.lines, expected.survey.lines) << what;
          }
        }
      }
    }
  }
}

TEST(IndexText, MarkerLinesAtTheStartAndEmptyMarkers) {
  TempDir dir;
  struct Case {
    const char* name;
    std::string text;
    std::string marker;
    std::int64_t line;
    std::int64_t from = 0;
  };
  const Case cases[] = {
      {"marker as the first line", "MARK\r\nx\r\n", "MARK", 1},
      {"marker without its CR LF is no line", "x\r\nMARK", "MARK", 0},
      {"marker after a lone line feed", "x\nMARK\r\nMARK\r\n", "MARK", 2},
      {"empty marker: the first empty line", "a\r\n\r\nb\r\n\r\n", "", 2},
      // Read from the line feed of a CR LF: that line feed ends nothing, it starts line 1.
      {"marker after the line feed the reading starts at", "x\r\nMARK\r\n", "MARK", 0, 2},
  };
  for (const Case& c : cases) {
    dir.Write("T.TXT", c.text);
    files::InputFile file("T.TXT");
    file.Seek(c.from);
    for (const ReadingPlan& plan : kPlans) {
      EXPECT_EQ(IndexWith(file, true, c.marker, 10, plan).survey.marker_line, c.line)
          << c.name << ", " << PlanName(plan);
    }
  }
}

TEST(IndexText, PositionsPastFourGigabytesKeepTheirHighPart) {
  // A sparse file: lines only around the 4 GB mark, read from a little before it, so chunks and
  // lines start on both sides of it.
  TempDir dir;
  const std::int64_t mark = std::int64_t{1} << 32;
  const std::int64_t from = mark - 3 * 4096 - 7;
  std::string lines;
  for (int i = 0; i < 4000; ++i) lines += "line " + std::to_string(i) + "\r\n";
  {
    std::ofstream out("BIG.TXT", std::ios::binary);
    out.seekp(from);
    out << lines;
    if (!out) GTEST_SKIP() << "no room for a sparse file past 4 GB here";
  }
  files::InputFile file("BIG.TXT");
  file.Seek(from);
  const Indexed expected = ReadLineByLine(file, true, "line 3999", 100'000);
  ASSERT_EQ(expected.survey.lines, 4000);
  ASSERT_EQ(expected.survey.marker_line, 4000);
  for (const ReadingPlan& plan : kPlans) {
    ExpectSame(IndexWith(file, true, "line 3999", 100'000, plan), expected, PlanName(plan));
  }
  std::filesystem::remove("BIG.TXT");
}

// A reading told to stop after a chunk stops there (as a thread's reading does when it is ended).
TEST(IndexText, StopsAfterTheChunkItIsToldToStopAt) {
  TempDir dir;
  std::string bytes;
  for (int i = 0; i < 20000; ++i) bytes += "line " + std::to_string(i) + "\r\n";
  dir.Write("T.TXT", bytes);
  files::InputFile file("T.TXT");
  LineIndex index;
  int chunks = 0;
  const TextSurvey survey = IndexText(file, false, kEndTextMarker, 1'000'000, index, {1, 1},
                                      [&](const TextSurvey& so_far) {
                                        EXPECT_EQ(so_far.lines, index.Size());
                                        return ++chunks < 3;
                                      });
  EXPECT_EQ(chunks, 3);
  EXPECT_EQ(survey.lines, index.Size());
  EXPECT_GT(survey.lines, 0);
  EXPECT_LT(survey.lines, 20000);
  EXPECT_EQ(
      index.Start(static_cast<std::int32_t>(survey.lines)),
      static_cast<std::int64_t>(bytes.find("line " + std::to_string(survey.lines - 1) + "\r")));
}

TEST(IndexingThread, AReadErrorComesOutOfFinish) {
  TempDir dir;
  dir.Write("T.TXT", std::string(64 * 1024, 'x') + "\r\n");
  FileFaults faults;
  faults.FailFrom(FileCall::kPread, EIO, 2, "T.TXT");
  IndexingThread reading(files::InputFile("T.TXT"), false, "", 1'000'000, 16, 1'000'000, {1, 1});
  EXPECT_EQ(reading.FirstLinesSurvey().lines, 0);
  EXPECT_THROW(reading.Finish(), files::FileError);
  EXPECT_TRUE(faults.AllStruck());
}

}  // namespace
}  // namespace lexi
