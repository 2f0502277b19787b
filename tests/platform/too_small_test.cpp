/*
 * Tests TooSmallMessage, which takes a terminal's columns and rows and whether there are unsaved
 * changes, and returns the lines to show. One test fixes the exact wording picked for chosen
 * sizes. The other sweeps 1 to 99 columns by 1, 2, 3 and 24 rows, with and without unsaved
 * changes. It checks that the lines fit the rows and columns and that every word is whole.
 */
#include "platform/too_small.hpp"

#include <gtest/gtest.h>

#include <set>
#include <sstream>

namespace lexi {
namespace {

TEST(TooSmall, TheLongestWordingThatFitsWrappedAtBlanks) {
  struct Case {
    int cols, rows;
    bool unsaved;
    std::vector<std::string> lines;
  };
  // The wording shortens as the terminal shrinks. At 12 x 2 it is "Needs / 80 x 25", because the
  // Enlarge wording needs three rows there, and at 4 columns nothing fits.
  const Case cases[] = {
      {79,
       20,
       false,
       {"Lexitrail needs a terminal of 80 x 25; this one is 79 x 20. Please enlarge it,",
        "or press Q to quit."}},
      {100,
       24,
       true,
       {"Lexitrail needs a terminal of 80 x 25; this one is 100 x 24. Please enlarge it first: "
        "there are",
        "unsaved changes."}},
      {60, 1, false, {"Needs 80 x 25, not 60 x 1. Enlarge it or press Q."}},
      {40, 1, false, {"Enlarge to 80 x 25 or press Q"}},
      {30, 1, true, {"Enlarge first: unsaved changes"}},
      {12, 2, false, {"Needs", "80 x 25"}},  // "Enlarge to 80 x 25 or press Q" needs 3 rows
      {12, 3, false, {"Enlarge to", "80 x 25 or", "press Q"}},
      {7, 1, false, {"80 x 25"}},
      {7, 1, true, {"Enlarge"}},
      {4, 1, false, {}},
  };
  for (const Case& c : cases) {
    const auto lines = TooSmallMessage(c.cols, c.rows, c.unsaved);
    EXPECT_EQ(lines, c.lines) << c.cols << "x" << c.rows;
  }
}

TEST(TooSmall, EveryLineFitsAndNoWordIsCut) {
  // Every word of every wording; a number followed by its punctuation is a word too.
  const std::set<std::string> whole = {
      "Lexitrail", "needs",   "a",     "terminal", "of",      "this",     "one",     "is",
      "Please",    "enlarge", "it,",   "it",       "or",      "press",    "Q",       "to",
      "quit.",     "first:",  "there", "are",      "unsaved", "changes.", "changes", "Needs",
      "not",       "Enlarge", "first", "Unsaved:", "x",       "Q."};
  // The first non-digit must not be at index 0, and it must be either absent or a single trailing
  // ";", "," or ".". So "25;" gives digits 2 with size 3 and passes, while "x25" gives digits 0
  // and fails.
  const auto is_number = [](const std::string& word) {
    const std::size_t digits = word.find_first_not_of("0123456789");
    return digits > 0 && (digits == std::string::npos ||
                          (digits + 1 == word.size() &&
                           std::string(";,.").find(word.back()) != std::string::npos));
  };
  for (bool unsaved : {false, true}) {
    for (int cols = 1; cols < 100; ++cols) {
      for (int rows : {1, 2, 3, 24}) {
        const auto lines = TooSmallMessage(cols, rows, unsaved);
        EXPECT_LE(static_cast<int>(lines.size()), rows);
        // "80 x 25" is seven wide, so from seven columns up something must show.
        EXPECT_TRUE(cols < 7 || !lines.empty()) << cols << "x" << rows;
        for (const std::string& line : lines) {
          EXPECT_LE(static_cast<int>(line.size()), cols) << line;
          std::istringstream split(line);
          // A word cut at a line's end would match neither the set nor is_number.
          for (std::string word; split >> word;)
            EXPECT_TRUE(whole.contains(word) || is_number(word)) << word << " in " << line;
        }
      }
    }
  }
}

}  // namespace
}  // namespace lexi
