#include "common/line_source.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/line_ends.hpp"
#include "support/temp_dir.hpp"

namespace lexi {
namespace {

using testing::CrLf;
using testing::TempDir;

struct CutLine {
  std::string text;
  std::int64_t start;
  bool operator==(const CutLine&) const = default;
  friend std::ostream& operator<<(std::ostream& out, const CutLine& line) {
    return out << '"' << line.text << "\"@" << line.start;
  }
};

// The lines as Next() returns them.
std::vector<CutLine> CutAll(const std::string& bytes, bool stop_at_ctrl_z, std::int64_t from = 0) {
  TempDir dir;
  dir.Write("T.TXT", bytes);
  files::InputFile file("T.TXT");
  file.Seek(from);
  BlockLineReader reader(file, stop_at_ctrl_z);
  std::vector<CutLine> lines;
  std::string_view line;
  while (reader.Next(line)) lines.push_back({std::string(line), reader.LineStart()});

  // ForEachLine gives the same, also when the reading is cut into one-block chunks read on
  // several threads (lines carried from chunk to chunk, CR LF split between them).
  for (const ReadingPlan& plan : {ReadingPlan{}, ReadingPlan{1, 3}}) {
    file.Seek(from);
    BlockLineReader visiting(file, stop_at_ctrl_z, plan);
    std::vector<CutLine> visited;
    visiting.ForEachLine([&](std::string_view text, std::int64_t start) {
      visited.push_back({std::string(text), start});
      return true;
    });
    EXPECT_EQ(visited, lines) << plan.chunk_blocks << " blocks a chunk";
  }
  return lines;
}

TEST(BlockLineReader, CutsAtCrLfOnlyAndDropsUnterminatedTail) {
  const auto lines = CutAll("one\r\ntwo\rstill\nsame\r\n\r\nlast without end", false);
  const std::vector<CutLine> expected = {{"one", 0}, {"two\rstill\nsame", 5}, {"", 21}};
  EXPECT_EQ(lines, expected);
}

TEST(BlockLineReader, CrLfSplitAcrossABlockBoundaryStillEndsTheLine) {
  // The CR is the last byte of the first 4096-byte block, the LF the first of the second.
  std::string bytes(4095, 'a');
  bytes += "\r\nnext\r\n";
  const auto lines = CutAll(bytes, true);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].text.size(), 4095u);
  EXPECT_EQ(lines[1], (CutLine{"next", 4097}));
}

TEST(BlockLineReader, CtrlZEndsTheTextOnlyAtABlockStart) {
  struct Case {
    const char* name;
    std::size_t ctrl_z_at;  // 0-based byte offset
    bool stop_at_ctrl_z;
    std::size_t lines;
  };
  // 100 lines of 98 bytes + CR LF = 10000 bytes; line 41 starts at 4000, line 42 at 4100.
  const Case cases[] = {
      {"first byte of the second block", 4096, true, 40},  // line 41 is cut by the end
      {"one byte later", 4097, true, 100},
      {"inside the first block", 10, true, 100},
      {"first byte of the file", 0, true, 0},
      {"generator reading ignores it", 4096, false, 100},
  };
  for (const Case& c : cases) {
    std::string bytes;
    for (int i = 0; i < 100; ++i) bytes += std::string(98, 'x') + "\r\n";
    bytes[c.ctrl_z_at] = 26;
    EXPECT_EQ(CutAll(bytes, c.stop_at_ctrl_z).size(), c.lines) << c.name;
  }
}

TEST(BlockLineReader, BlocksCountFromWhereTheReadingStarted) {
  std::string bytes;
  for (int i = 0; i < 100; ++i) bytes += std::string(98, 'x') + "\r\n";
  bytes[1000 + 4096] = 26;  // a block start when reading from 1000, not from 0
  EXPECT_EQ(CutAll(bytes, true, 1000).size(), 40u);
  EXPECT_EQ(CutAll(bytes, true, 0).size(), 100u);
}

TEST(BlockLineReader, LongFileCutsEveryLineWithItsStart) {
  // Larger than the first reads, so the growing chunks and the carried-over line are exercised.
  std::string bytes;
  std::vector<CutLine> expected;
  for (int i = 0; i < 60000; ++i) {
    const std::string text =
        "line " + std::to_string(i) + std::string(static_cast<std::size_t>(i % 90), '-');
    expected.push_back({text, static_cast<std::int64_t>(bytes.size())});
    bytes += text + "\r\n";
  }
  EXPECT_EQ(CutAll(bytes, true), expected);
}

// The rule spelt out plainly: the text ends before the first 4096-byte block that starts with
// Ctrl+Z; lines end at CR LF; what follows the last CR LF is no line.
std::vector<CutLine> CutPlainly(const std::string& bytes) {
  std::string text = bytes;
  for (std::size_t at = 0; at < text.size(); at += kBlockSize) {
    if (text[at] == 26) {
      text.resize(at);
      break;
    }
  }
  std::vector<CutLine> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2) {
    lines.push_back({text.substr(start, end - start), static_cast<std::int64_t>(start)});
  }
  return lines;
}

TEST(BlockLineReader, LargeTextsReadAheadWithTheSameResult) {
  // Several megabytes, so the later chunks are read ahead; lines longer than any chunk, and a
  // Ctrl+Z deep in the file at a block start.
  std::string bytes;
  for (int i = 0; bytes.size() < (std::size_t{9} << 20); ++i) {
    if (i % 5000 == 4999) {
      bytes += std::string(std::size_t{3} << 20, 'L') + "\r\n";
    } else {
      bytes += "line " + std::to_string(i) + std::string(static_cast<std::size_t>(i % 70), ' ') +
               (i % 7 == 0 ? "\r" : "") + "\r\n";
    }
  }
  EXPECT_EQ(CutAll(bytes, true), CutPlainly(bytes));
  std::string stopped = bytes;
  stopped[kBlockSize * 1700] = 26;
  const auto lines = CutAll(stopped, true);
  EXPECT_EQ(lines, CutPlainly(stopped));
  EXPECT_LT(lines.back().start, static_cast<std::int64_t>(kBlockSize * 1700));
}

// Each line-end scan, forced in turn, reads the same lines: CR and LF split across the 64-byte
// steps of the vector scans, the blocks and the chunks, lone CRs and LFs beside them.
TEST(BlockLineReader, EveryLineEndScanCutsTheSameLines) {
  std::string bytes;
  for (int i = 0; bytes.size() < 5 * kBlockSize; ++i) {
    bytes += std::string(static_cast<std::size_t>(i % 67), static_cast<char>('a' + i % 26));
    bytes += i % 5 == 0 ? "\n\r\r\n" : i % 3 == 0 ? "\r" : "\r\n";
  }
  for (const std::size_t cut : {std::size_t{63}, kBlockSize - 1, 2 * kBlockSize - 1}) {
    bytes[cut] = '\r';
    bytes[cut + 1] = '\n';
  }
  const std::vector<CutLine> expected = CutPlainly(bytes);
  for (const LineEndScan scan : AvailableLineEndScans()) {
    SCOPED_TRACE(static_cast<int>(scan));
    UseLineEndScan(scan);
    EXPECT_EQ(CutAll(bytes, true), expected);
  }
  UseLineEndScan(std::nullopt);
}

TEST(LineWindow, CentreOnKeepsTheWindowInsideTheDocument) {
  struct Case {
    std::int32_t capacity, top_offset, line_count, first, last;
  };
  const Case cases[] = {
      {800, 0, 5000, 1, 800},       {800, 899, 1000, 201, 1000},   {800, 1000, 5000, 601, 1400},
      {750, 1000, 2000, 626, 1375}, {750, 1900, 2000, 1251, 2000}, {800, 10, 300, 1, 300},
  };
  for (const Case& c : cases) {
    LineWindow window(c.capacity, true);
    window.CentreOn(c.top_offset, c.line_count);
    EXPECT_EQ(window.FirstLine(), c.first) << c.top_offset << " of " << c.line_count;
    EXPECT_EQ(window.LastLine(), c.last) << c.top_offset << " of " << c.line_count;
  }
}

TEST(LineWindow, FillReadsTheWindowFromTheIndexedPosition) {
  TempDir dir;
  std::string bytes;
  LineIndex index;
  for (int i = 1; i <= 1000; ++i) {
    index.Add(static_cast<std::int64_t>(bytes.size()));
    bytes +=
        "Line " + std::to_string(i) + std::string(static_cast<std::size_t>(i % 100), '.') + "\r\n";
  }
  dir.Write("T.TXT", bytes);
  files::InputFile file("T.TXT");
  LineWindow window(800, true);
  window.CentreOn(899, 1000);
  window.Fill(file, index, true);
  ASSERT_EQ(window.FirstLine(), 201);
  EXPECT_EQ(window.Line(201).substr(0, 9), "Line 201.");
  EXPECT_EQ(window.Line(1000).substr(0, 10), "Line 1000 ");
  EXPECT_EQ(window.Line(299).size(), 79u);  // cut to 79 characters
  EXPECT_EQ(window.Line(299).substr(70), std::string(9, '.'));
}

// Lines that are printable ASCII from end to end are held the same whatever the text's encoding,
// which is what lets a window be shown before the encoding is known; Fill says whether its lines
// were all such.
TEST(LineWindow, FillSaysWhetherItsLinesAreTheSameInEitherEncoding) {
  const std::string long_plain(120, 'x');
  const struct {
    const char* name;
    std::vector<std::string> lines;
    bool plain;
  } cases[] = {
      {"printable ASCII, lines longer than a slot", {"A line, with ~ and {}.", long_plain}, true},
      {"a combining accent just past the slot's last column",
       {"first", std::string(79, 'e') + "\xCC\x81 and on"},
       false},
      {"a byte-order mark", {"\xEF\xBB\xBFtitle", "second"}, false},
      {"box drawing of code page 437", {"\xC9\xCD\xBB"}, false},
      {"a tab", {"a\tb"}, false},
      {"a form feed", {"\fpage"}, false},
      {"DEL", {"a\x7F"}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    std::string bytes;
    for (const std::string& line : c.lines) bytes += line + "\r\n";
    dir.Write("T.TXT", bytes);
    LineIndex index;
    index.Add(0);
    files::InputFile file("T.TXT");
    LineWindow as_cp437(800, true);
    as_cp437.SetRange(1, static_cast<std::int32_t>(c.lines.size()));
    bool plain = !c.plain;
    as_cp437.Fill(file, index, true, &plain);
    EXPECT_EQ(plain, c.plain);
    LineWindow as_utf8(800, true);
    as_utf8.SetEncoding(TextEncoding::kUtf8);
    as_utf8.SetRange(1, static_cast<std::int32_t>(c.lines.size()));
    as_utf8.Fill(file, index, true);
    bool same = true;
    for (std::int32_t n = 1; n <= as_cp437.LastLine(); ++n)
      same = same && as_cp437.Line(n) == as_utf8.Line(n);
    if (c.plain) {
      EXPECT_TRUE(same);
    }
  }
  // The accent past the slot is why the whole line counts: a UTF-8 slot takes it in.
  TempDir dir;
  dir.Write("T.TXT", CrLf({std::string(79, 'e') + "\xCC\x81"}));
  LineIndex index;
  index.Add(0);
  files::InputFile file("T.TXT");
  LineWindow cut(800, true);
  cut.SetRange(1, 1);
  cut.Fill(file, index, true);
  LineWindow cells(800, true);
  cells.SetEncoding(TextEncoding::kUtf8);
  cells.SetRange(1, 1);
  cells.Fill(file, index, true);
  EXPECT_NE(cut.Line(1), cells.Line(1));
}

TEST(LineWindow, VariableSlotsAndUnfilledSlotsKeepTheirText) {
  TempDir dir;
  dir.Write("T.TXT", CrLf({"short", "second"}));
  LineIndex index;
  index.Add(0);
  index.Add(7);
  files::InputFile file("T.TXT");
  LineWindow window(750, false);
  window.Store(3, "old third");
  window.SetRange(1, 3);  // the file has fewer lines than the window wants
  window.Fill(file, index, false);
  EXPECT_EQ(window.Line(1), "short");
  EXPECT_EQ(window.Line(2), "second");
  EXPECT_EQ(window.Line(3), "old third");
  window.EmptySlots();
  EXPECT_EQ(window.Line(3), "");
}

TEST(LineWindow, StartsPastTheIndexByReadingOn) {
  TempDir dir;
  dir.Write("T.TXT", CrLf({"a", "b", "c", "d", "e"}));
  LineIndex index;  // only the first two lines indexed
  index.Add(0);
  index.Add(3);
  files::InputFile file("T.TXT");
  LineWindow window(2, true);
  window.SetRange(4, 5);
  window.Fill(file, index, true);
  EXPECT_EQ(window.Line(4).substr(0, 2), "d ");
  EXPECT_EQ(window.Line(5).substr(0, 2), "e ");
}

}  // namespace
}  // namespace lexi

namespace lexi {
namespace {

TEST(LineIndex, KeepsPositionsPastFourGigabytes) {
  const std::int64_t starts[] = {0,
                                 70,
                                 4'294'967'295,
                                 4'294'967'296,
                                 4'294'967'400,
                                 13'000'000'000,
                                 13'000'000'081,
                                 40'000'000'000};
  LineIndex index;
  for (std::int64_t start : starts) index.Add(start);
  ASSERT_EQ(index.Size(), 8);
  for (int n = 1; n <= 8; ++n) EXPECT_EQ(index.Start(n), starts[n - 1]) << n;
  index.Clear();
  index.Add(5);
  EXPECT_EQ(index.Start(1), 5);
}

// Past a small reservation the index grows in steps: from the allocator's memory to pages of
// its own, then moving those pages; every start written before each step is kept.
TEST(LineIndex, GrowsPastItsReservationKeepingEveryStart) {
  LineIndex index;
  index.Reserve(10);
  std::vector<std::uint32_t> run(1000);
  const std::int32_t lines = 4'000'000;  // 16 MB of starts
  int runs = 0;
  for (std::int32_t n = 0; n < lines; n += static_cast<std::int32_t>(run.size())) {
    if (runs++ % 7 == 0) {  // single starts between the runs
      index.Add(std::int64_t{n} * 50);
      ++n;
    }
    for (std::size_t i = 0; i < run.size(); ++i) run[i] = static_cast<std::uint32_t>(i) * 50;
    index.AddLowRun(0, run.data(), run.size(), static_cast<std::uint32_t>(n) * 50);
  }
  ASSERT_GE(index.Size(), lines);
  for (std::int32_t n = 1; n <= index.Size(); n += 997) {
    ASSERT_EQ(index.Start(n), std::int64_t{n - 1} * 50) << n;
  }
  EXPECT_EQ(index.Start(index.Size()), std::int64_t{index.Size() - 1} * 50);
  index.Clear();
  index.Add(7);
  EXPECT_EQ(index.Size(), 1);
  EXPECT_EQ(index.Start(1), 7);
}

}  // namespace
}  // namespace lexi
