/*
 * Tests AlignSequences, which pairs equal items of two sequences in runs, against a plain
 * dynamic-programming longest common subsequence. On short random sequences with many repeats, it
 * must keep as many items as that optimum. On a long edited text it must keep every unchanged
 * line, and on disjoint or empty input it must keep nothing. KeptItems checks the run rules that
 * every test relies on and counts the items the runs keep.
 */
#include "common/sequence_alignment.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "common/content_hash.hpp"

namespace lexi {
namespace {

using Items = std::vector<std::uint64_t>;

// Checks that the runs pair equal items in increasing order, and returns how many items they keep.
std::int32_t KeptItems(const Items& a, const Items& b, const std::vector<MatchRun>& runs) {
  std::int32_t kept = 0;
  std::int32_t next_a = 0;
  std::int32_t next_b = 0;
  for (const MatchRun& run : runs) {
    EXPECT_GT(run.length, 0);
    EXPECT_GE(run.old_first, next_a);
    EXPECT_GE(run.new_first, next_b);
    // Touching runs would have been joined.
    EXPECT_FALSE(run.old_first == next_a && run.new_first == next_b && kept > 0);
    for (std::int32_t q = 0; q < run.length; ++q) {
      EXPECT_EQ(a.at(static_cast<std::size_t>(run.old_first + q)),
                b.at(static_cast<std::size_t>(run.new_first + q)));
    }
    next_a = run.old_first + run.length;
    next_b = run.new_first + run.length;
    kept += run.length;
  }
  return kept;
}

std::int32_t LongestCommonSubsequence(const Items& a, const Items& b) {
  std::vector<std::vector<std::int32_t>> table(a.size() + 1,
                                               std::vector<std::int32_t>(b.size() + 1, 0));
  // table[i][j] is the longest common subsequence of the first i items of a and the first j items
  // of b. A match extends the diagonal; otherwise the better of dropping one item from either side
  // wins. The table takes (|a|+1)(|b|+1) cells, so it only suits short sequences.
  for (std::size_t i = 1; i <= a.size(); ++i) {
    for (std::size_t j = 1; j <= b.size(); ++j) {
      table[i][j] = a[i - 1] == b[j - 1] ? table[i - 1][j - 1] + 1
                                         : std::max(table[i - 1][j], table[i][j - 1]);
    }
  }
  return table[a.size()][b.size()];
}

TEST(AlignSequences, ShortSequencesGetAnOptimalAlignment) {
  // The fixed seed makes all 300 rounds the same on every run, and lengths from 0 include empty
  // sequences.
  std::mt19937 random(7);
  for (int round = 0; round < 300; ++round) {
    // Few distinct items, so that most repeat: the hard case for anchoring on unique ones.
    std::uniform_int_distribution<int> item(0, round % 2 == 0 ? 3 : 12);
    std::uniform_int_distribution<int> length(0, 30);
    Items a(static_cast<std::size_t>(length(random)));
    Items b(static_cast<std::size_t>(length(random)));
    for (auto& x : a) x = static_cast<std::uint64_t>(item(random));
    for (auto& x : b) x = static_cast<std::uint64_t>(item(random));
    EXPECT_EQ(KeptItems(a, b, AlignSequences(a, b)), LongestCommonSubsequence(a, b))
        << "round " << round;
  }
}

TEST(AlignSequences, KeepsEveryUnchangedLineOfALongEditedText) {
  // 20,000 distinct lines with blank lines among them; every 100th line changed, every 1000th a
  // line inserted, every 1500th deleted.
  Items a;
  for (std::uint64_t n = 0; n < 20000; ++n)
    a.push_back(n % 7 == 0 ? 0 : HashBytes(std::to_string(n)));
  Items b;
  std::int32_t unchanged = 0;
  for (std::size_t n = 0; n < a.size(); ++n) {
    if (n % 1000 == 500) b.push_back(HashBytes("inserted " + std::to_string(n)));
    // Deleted lines (n % 1500 == 700) and changed lines (n % 100 == 50) never coincide, and
    // inserts go before line n. So unchanged counts every line of a copied into b, blank lines
    // included.
    if (n % 1500 == 700) continue;
    if (n % 100 == 50) {
      b.push_back(HashBytes("changed " + std::to_string(n)));
      continue;
    }
    b.push_back(a[n]);
    ++unchanged;
  }
  EXPECT_EQ(KeptItems(a, b, AlignSequences(a, b)), unchanged);
}

TEST(AlignSequences, EqualAndEmptySequences) {
  const Items a = {1, 2, 3, 2, 1};
  EXPECT_EQ(AlignSequences(a, a), (std::vector<MatchRun>{{0, 0, 5}}));
  EXPECT_TRUE(AlignSequences(a, {}).empty());
  EXPECT_TRUE(AlignSequences({}, a).empty());
}

TEST(AlignSequences, GivesUpALongStretchWithNothingInCommon) {
  // a holds odd numbers and b even ones, so nothing matches and the only right answer is no runs.
  // At 200,000 items each, the table LongestCommonSubsequence uses would need about 4·10^10 cells.
  Items a(200000), b(200000);
  for (std::size_t n = 0; n < a.size(); ++n) {
    a[n] = 2 * n + 1;
    b[n] = 2 * n + 2;
  }
  EXPECT_TRUE(AlignSequences(a, b).empty());
}

}  // namespace
}  // namespace lexi
