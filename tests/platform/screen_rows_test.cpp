/*
 * Checks how the screen's height is chosen and kept. ParseRowLimit turns the LXROWS value into an
 * optional row limit, or an error that names LXROWS. RowsInUse combines the window's line count
 * with that limit. TextScreen's SetRows resizes the grid while keeping the rows already written.
 */
#include "platform/screen_rows.hpp"

#include <gtest/gtest.h>

#include "platform/text_screen.hpp"

namespace lexi {
namespace {

// Unset and empty give no limit and no error. Leading zeros read as decimal, and a number too big
// for an int is clamped to kMaxScreenRows. 24, zero, signed, padded or trailing text are errors.
TEST(ScreenRows, LxrowsValues) {
  const struct {
    const char* value;
    std::optional<int> rows;
    bool error;
  } cases[] = {
      {nullptr, std::nullopt, false},
      {"", std::nullopt, false},
      {"25", 25, false},
      {"40", 40, false},
      {"0040", 40, false},
      {"99999999999999999999", kMaxScreenRows, false},
      {"24", std::nullopt, true},
      {"0", std::nullopt, true},
      {"-30", std::nullopt, true},
      {"40x", std::nullopt, true},
      {" 40", std::nullopt, true},
      {"forty", std::nullopt, true},
  };
  for (const auto& c : cases) {
    const RowLimit limit = ParseRowLimit(c.value);
    // A null pointer cannot be streamed, so "(unset)" labels that case in failure messages.
    const char* shown = c.value == nullptr ? "(unset)" : c.value;
    EXPECT_EQ(limit.rows, c.rows) << shown;
    EXPECT_EQ(!limit.error.empty(), c.error) << shown;
    if (c.error) {
      EXPECT_NE(limit.error.find("LXROWS"), std::string::npos) << shown;
    }
  }
}

// A window of 60 lines with a limit of 40 gives 40, while 30 lines with that limit give 30. Fewer
// than 25 lines still give 25.
TEST(ScreenRows, TheWholeWindowUpToTheLimit) {
  const struct {
    int lines;
    std::optional<int> limit;
    int rows;
  } cases[] = {
      {25, std::nullopt, 25},
      {60, std::nullopt, 60},
      {60, 40, 40},
      {30, 40, 30},
      {20, std::nullopt, 25},  // too small: the classic grid stays
      {1000, std::nullopt, kMaxScreenRows},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(RowsInUse(c.lines, c.limit), c.rows) << c.lines << " lines";
  }
}

TEST(ScreenRows, AGridChangingHeightKeepsItsRowsAndTheCursorOnIt) {
  TextScreen screen;
  screen.Write(25, 1, "bottom", 0x1E);
  screen.SetRows(40);
  EXPECT_EQ(screen.Rows(), 40);
  EXPECT_EQ(screen.RowTrimmed(25), "bottom");
  EXPECT_EQ(screen.At(40, 80), (Cell{' ', 0x07}));
  screen.Put(40, 80, 'x', 0x07);
  EXPECT_EQ(screen.At(40, 80).ch, 'x');
  screen.Cursor().row = 40;
  // Shrinking to 30 rows pulls a cursor on row 40 up to the new last row.
  screen.SetRows(30);
  EXPECT_EQ(screen.Cursor().row, 30);
  EXPECT_EQ(screen.At(40, 80).ch, ' ');  // outside now
  screen.SetRows(10);
  EXPECT_EQ(screen.Rows(), kScreenRows);       // never fewer than the classic 25
  // The window's bottom of 99 is clamped to row 25, so "bottom" moves up to row 24.
  screen.Scroll(1, true, 1, 1, 99, 80, 0x07);  // a window past the bottom stops at it
  EXPECT_EQ(screen.RowTrimmed(24), "bottom");
}

}  // namespace
}  // namespace lexi
