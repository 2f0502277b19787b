#include "common/line_ends.hpp"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace lexi {
namespace {

// The rule spelt out: a line feed ends a line when the byte before it is a CR.
std::vector<std::uint32_t> EndsPlainly(std::string_view bytes, char before, std::uint32_t base) {
  std::vector<std::uint32_t> ends;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\n' && (i == 0 ? before : bytes[i - 1]) == '\r') {
      ends.push_back(base + static_cast<std::uint32_t>(i));
    }
  }
  return ends;
}

std::vector<std::uint32_t> EndsWith(LineEndScan scan, std::string_view bytes, char before,
                                    std::uint32_t base) {
  // A guard value after the room shows a scan writing past what it found.
  std::vector<std::uint32_t> out(MaxLineEnds(bytes.size()) + 1, 0xDEADBEEF);
  const std::size_t count =
      FindLineEnds(scan, bytes.data(), bytes.size(), before, base, out.data());
  EXPECT_EQ(out.back(), 0xDEADBEEF);
  EXPECT_LE(count, MaxLineEnds(bytes.size()));
  out.resize(std::min(count, out.size()));
  return out;
}

std::string ScanName(LineEndScan scan) {
  switch (scan) {
    case LineEndScan::kAvx2:
      return "AVX2";
    case LineEndScan::kSse2:
      return "SSE2";
    case LineEndScan::kPortable:
      return "portable";
  }
  return "?";
}

TEST(LineEnds, EveryScanFindsTheCrLfEndsOfTrickyRuns) {
  struct Case {
    const char* name;
    std::string bytes;
    char before;
  };
  auto at = [](std::size_t offset, const std::string& tail) {
    return std::string(offset, 'x') + tail + std::string(70, 'y');
  };
  const Case cases[] = {
      {"empty", "", '\r'},
      {"line feed first, CR before the run", "\nabc\r\n", '\r'},
      {"line feed first, no CR before", "\nabc\r\n", 'a'},
      {"lone CRs and line feeds", "a\rb\nc\n\rd\r\r\n\n\r\n", 0},
      {"CR ending one 64-byte step, line feed starting the next", at(63, "\r\n"), 0},
      {"CR LF at the end of a step", at(62, "\r\n"), 0},
      {"CR at the end of a 16-byte part", at(15, "\r\n") + at(31, "\r\n"), 0},
      {"only CR LF pairs", std::string(130, '\r').replace(1, 1, "\n"), 0},
      {"ends in the tail after the last whole step", at(64 + 60, "a\r\nb\r\n"), 0},
      {"bytes above 127", std::string("\x8d\x0a\xff\r\n\x0d\x8a", 7) + at(60, "\xe2\r\n"), 0},
  };
  for (const LineEndScan scan : AvailableLineEndScans()) {
    for (const Case& c : cases) {
      EXPECT_EQ(EndsWith(scan, c.bytes, c.before, 0), EndsPlainly(c.bytes, c.before, 0))
          << ScanName(scan) << ": " << c.name;
    }
  }
}

TEST(LineEnds, EveryScanAgreesOnRandomRunsOfEveryLength) {
  // Runs made mostly of CRs and line feeds, at every length up to three steps, from every
  // alignment; and a base that wraps round 2^32.
  std::mt19937 random(7);
  const char alphabet[] = {'\r', '\n', 'a', '\r', '\n'};
  std::string pool(4096, 'a');
  for (char& byte : pool) byte = alphabet[random() % sizeof alphabet];
  for (const LineEndScan scan : AvailableLineEndScans()) {
    for (std::size_t length = 0; length <= 200; ++length) {
      for (std::size_t offset : {0, 1, 17, 63}) {
        // Start anywhere in the pool, so the scans also read from unaligned addresses.
        const std::size_t start = 1 + offset + 3 * length;
        const std::string_view run(pool.data() + start, length);
        const char before = pool[start - 1];
        const std::uint32_t base = 0xFFFFFF80u + static_cast<std::uint32_t>(offset);
        ASSERT_EQ(EndsWith(scan, run, before, base), EndsPlainly(run, before, base))
            << ScanName(scan) << " length " << length << " offset " << offset;
      }
    }
  }
}

// The scans say whether a run holds a byte beyond ASCII, wherever it stands: in a vector step, in
// the tail after the last whole step, or nowhere.
TEST(LineEnds, EveryScanTellsWhetherARunGoesBeyondAscii) {
  const std::string ascii = std::string(150, 'a') + "\r\n\x7f\x01";
  struct Case {
    const char* name;
    std::size_t at;  // where the byte beyond ASCII goes; npos: none
    char byte;
  };
  const Case cases[] = {
      {"ASCII only", std::string::npos, 0},
      {"first byte", 0, '\x80'},
      {"inside the second step", 100, '\xff'},
      {"last byte of a step", 127, '\xc3'},
      {"in the tail", 153, '\x80'},
  };
  for (const LineEndScan scan : AvailableLineEndScans()) {
    for (const Case& c : cases) {
      for (std::size_t length : {ascii.size(), std::size_t{128}, std::size_t{64}, std::size_t{5}}) {
        std::string run = ascii.substr(0, length);
        if (c.at < run.size()) run[c.at] = c.byte;
        std::vector<std::uint32_t> out(MaxLineEnds(run.size()));
        bool beyond = !(c.at < run.size());  // the opposite of what is expected
        FindLineEnds(scan, run.data(), run.size(), 0, 0, out.data(), &beyond);
        EXPECT_EQ(beyond, c.at < run.size()) << ScanName(scan) << ": " << c.name << ", " << length;
        LineEnds ends;
        std::size_t controls = 0;
        beyond = !(c.at < run.size());
        UseLineEndScan(scan);
        ends.FindCountingControls(run.data(), run.size(), 0, 0, controls, &beyond);
        UseLineEndScan(std::nullopt);
        EXPECT_EQ(beyond, c.at < run.size()) << ScanName(scan) << " counting: " << c.name;
      }
    }
  }
}

TEST(LineEnds, StorageGrowsForALargerRunAndIsReused) {
  LineEnds ends;
  ends.Find("a\r\nb\r\n", 6, 0, 10);
  ASSERT_EQ(ends.size(), 2u);
  EXPECT_EQ(ends[0], 12u);
  EXPECT_EQ(ends.back(), 15u);
  const std::string big(10000, '\r');
  std::string pairs;
  for (int i = 0; i < 5000; ++i) pairs += "\r\n";
  ends.Find(pairs.data(), pairs.size(), '\r', 0);
  EXPECT_EQ(ends.size(), 5000u);
  EXPECT_EQ(ends.back(), 9999u);
  ends.Find(big.data(), big.size(), 0, 0);
  EXPECT_TRUE(ends.empty());
}

// Every byte value, at every offset a vector step can put it, in runs whose lengths are not whole
// steps: each scan counts what the rule spelt out counts, and the counting line-end search finds
// the same ends as the plain one.
TEST(LineEnds, ControlBytesAreCountedAlikeByEveryScan) {
  std::mt19937 random(7);
  std::vector<std::string> runs = {"", "\f\f\f", "\r\n\t\x1f \x7f\x80\xff\f"};
  std::string every;
  for (int b = 0; b < 256; ++b) every += static_cast<char>(b);
  for (std::size_t shift = 0; shift < 70; shift += 13) runs.push_back(every.substr(shift));
  runs.push_back(std::string(20000, '\x01'));  // every byte counted, over many vector steps
  for (int n = 0; n < 20; ++n) {
    std::string run(1 + random() % (n < 15 ? 300 : 30000), ' ');
    for (char& c : run) c = static_cast<char>(random() % 4 == 0 ? random() % 40 : 'a');
    runs.push_back(run);
  }
  for (const std::string& run : runs) {
    std::size_t expected = 0;
    for (char c : run) {
      const auto code = static_cast<unsigned char>(c);
      expected += code < 32 && code != 12 ? 1 : 0;
    }
    for (LineEndScan scan : AvailableLineEndScans()) {
      EXPECT_EQ(CountControlBytes(scan, run.data(), run.size()), expected) << ScanName(scan);
    }
    LineEnds plain;
    LineEnds counting;
    std::size_t controls = 0;
    plain.Find(run.data(), run.size(), '\r', 5);
    counting.FindCountingControls(run.data(), run.size(), '\r', 5, controls);
    EXPECT_EQ(controls, expected);
    ASSERT_EQ(counting.size(), plain.size());
    for (std::size_t i = 0; i < plain.size(); ++i) EXPECT_EQ(counting[i], plain[i]);
  }
}

}  // namespace
}  // namespace lexi
