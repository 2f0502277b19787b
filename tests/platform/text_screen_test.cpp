#include "platform/text_screen.hpp"

#include <gtest/gtest.h>

namespace lexi {
namespace {

// A screen whose row r holds the letter 'A' + r - 1 across, in attribute r.
TextScreen Lettered() {
  TextScreen screen;
  for (int r = 1; r <= kScreenRows; ++r)
    screen.Write(r, 1, std::string(kScreenCols, static_cast<char>('A' + r - 1)),
                 static_cast<std::uint8_t>(r));
  return screen;
}

TEST(TextScreenScroll, UpMovesTheWindowAndBringsInBlankLinesOfTheAttribute) {
  TextScreen screen = Lettered();
  screen.Scroll(1, true, 1, 1, 24, 80, MakeAttr(15, 1));
  EXPECT_EQ(screen.RowTrimmed(1), std::string(80, 'B'));
  EXPECT_EQ(screen.RowTrimmed(23), std::string(80, 'X'));
  EXPECT_EQ(screen.RowTrimmed(24), "");
  EXPECT_EQ(screen.At(24, 80).attr, MakeAttr(15, 1));
  EXPECT_EQ(screen.At(1, 1).attr, 2);                      // attributes travel with the characters
  EXPECT_EQ(screen.RowTrimmed(25), std::string(80, 'Y'));  // outside the window
}

TEST(TextScreenScroll, DownInsideAWindowLeavesEverythingOutsideAlone) {
  TextScreen screen = Lettered();
  screen.Scroll(2, false, 3, 11, 8, 20, MakeAttr(7, 0));
  EXPECT_EQ(screen.Text(3, 11, 10), std::string(10, ' '));
  EXPECT_EQ(screen.Text(4, 11, 10), std::string(10, ' '));
  EXPECT_EQ(screen.Text(5, 11, 10), std::string(10, 'C'));
  EXPECT_EQ(screen.Text(8, 11, 10), std::string(10, 'F'));
  EXPECT_EQ(screen.Text(3, 1, 10), std::string(10, 'C'));   // left of the window
  EXPECT_EQ(screen.Text(5, 21, 10), std::string(10, 'E'));  // right of the window
  EXPECT_EQ(screen.RowTrimmed(9), std::string(80, 'I'));    // below it
}

TEST(TextScreenScroll, ZeroLinesOrMoreThanTheWindowClearsIt) {
  for (int lines : {0, 1 + kScreenCols}) {
    TextScreen screen = Lettered();
    screen.Scroll(lines, false, 25, 1, 25, 80, 0x0E);
    EXPECT_EQ(screen.RowTrimmed(25), "") << lines;
    EXPECT_EQ(screen.At(25, 40).attr, 0x0E) << lines;
    EXPECT_EQ(screen.RowTrimmed(24), std::string(80, 'X')) << lines;
  }
}

TEST(TextScreenWrite, IsClippedAtTheEdges) {
  TextScreen screen;
  screen.Write(1, 78, "abcdef", 7);
  EXPECT_EQ(screen.Text(1, 78, 3), "abc");
  EXPECT_EQ(screen.RowTrimmed(2), "");  // nothing wrapped onto the next row
  screen.Write(26, 1, "x", 7);
  screen.Write(0, 1, "x", 7);
  screen.Put(5, 0, 'x', 7);
  for (int r = 2; r <= kScreenRows; ++r) EXPECT_EQ(screen.RowTrimmed(r), "") << r;
  EXPECT_EQ(screen.At(26, 1).ch, ' ');  // reading outside gives a blank
}

}  // namespace
}  // namespace lexi
