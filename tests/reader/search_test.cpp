/*
 * Drives the reader's search through key scripts, mostly on the 60-line CatLines document and, for
 * the long case, on 5000 lines. The cases fix the rules as the screen shows them. Matching ignores
 * the case of a to z and starts on the line after the cursor's. Only the first 79 columns, filled
 * with blanks, are searched. Nothing from the marker line on is found. A hit is shown on row 1
 * with the cursor on its first column.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "reader/reader_session.hpp"

namespace lexi::testing {
namespace {

std::vector<std::string> CatLines() {
  std::vector<std::string> lines = NumberedLines(60);
  lines[4] = "Line 5 has a Cat";
  lines[19] = "Line 20 on CONCATENATE";
  lines[29] = "***END TEXT SECTION***";
  lines[34] = "Line 35 cat after the marker";
  return lines;
}

TEST(ReaderSearch, FindsCaseBlindAndShowsTheHitOnRowOne) {
  ReaderSession session;
  WriteDocument(session.Dir(), "T", CatLines());
  session.Keys("scat\r");
  EXPECT_FALSE(session.Run());
  EXPECT_EQ(session.Row(1), "Line 5 has a Cat");
  EXPECT_EQ(session.Cursor().row, 1);
  EXPECT_EQ(session.Cursor().col, 14);
  EXPECT_EQ(session.Row(25).substr(1, 4), "PgUp");
}

TEST(ReaderSearch, SaysSearchingWhileItReadsNoKey) {
  ReaderSession session;
  WriteDocument(session.Dir(), "T", CatLines());
  session.Keys("sdog\r");
  EXPECT_FALSE(session.Run());
  // PresentedBottomRows holds bottom rows that were on show over time. So the brief "Searching."
  // notice can be seen even though the final screen shows the not-found message, which starts
  // after 17 blanks.
  const std::vector<std::string>& shown = session.Machine().PresentedBottomRows();
  EXPECT_NE(std::find(shown.begin(), shown.end(), std::string(35, ' ') + "Searching."),
            shown.end());
  EXPECT_EQ(session.Row(25).substr(17), "String not found. Press space bar to continue.");
}

TEST(ReaderSearch, PromptOffersTheRememberedTextInItsColours) {
  ReaderSession session;
  WriteDocument(session.Dir(), "T", CatLines());
  session.Keys("scat\rs");
  EXPECT_FALSE(session.Run());
  // The remembered text comes back upper-cased, with "CAT" in columns 39 to 41. The prompt is 43
  // characters, and the cursor waits at column 45.
  EXPECT_EQ(session.Row(25), "Word or phrase to search for (default=CAT)?");
  EXPECT_EQ(session.Attr(25, 1), 0x0D);   // prompt colour
  EXPECT_EQ(session.Attr(25, 39), 0x0E);  // the default in the message colour
  EXPECT_EQ(session.Attr(25, 42), 0x0D);
  EXPECT_EQ(session.Cursor().row, 25);
  EXPECT_EQ(session.Cursor().col, 45);
}

TEST(ReaderSearch, SearchResults) {
  const struct {
    const char* name;
    std::vector<std::uint8_t> moves;  // extended keys before the search
    std::string keys;
    const char* row1;
    int col;
  } cases[] = {
      {"Enter takes the default", {}, "scat\rs\r", "Line 20 on CONCATENATE", 15},
      {"Ctrl+S and Alt forms", {}, std::string("\x13") + "cat\r", "Line 5 has a Cat", 14},
      {"the cursor's own line is skipped",
       {scan::kDown, scan::kDown, scan::kDown, scan::kDown},
       "scat\r",
       "Line 20 on CONCATENATE",
       15},
      {"the blank fill of a short line matches", {}, "s20 on\r", "Line 20 on CONCATENATE", 6},
      {"trailing blanks match the fill", {}, "sCat   \r", "Line 5 has a Cat", 14},
  };
  for (const auto& c : cases) {
    ReaderSession session;
    WriteDocument(session.Dir(), "T", CatLines());
    for (auto key : c.moves) session.Ext(key);
    session.Keys(c.keys);
    EXPECT_FALSE(session.Run()) << c.name;
    EXPECT_EQ(session.Row(1), c.row1) << c.name;
    EXPECT_EQ(session.Cursor().col, c.col) << c.name;
  }
}

TEST(ReaderSearch, NotFoundCases) {
  std::vector<std::string> lines = CatLines();
  // The word starts at column 80, just past the 79 searched columns.
  lines[9] = std::string(79, '.') + "hidden";
  const struct {
    const char* name;
    std::vector<std::uint8_t> moves;
    const char* keys;
  } cases[] = {
      {"only after the marker", {}, "smarker\r"},
      {"only after column 79", {}, "shidden\r"},
      {"from the last line of the main text", std::vector<std::uint8_t>(28, scan::kDown),
       "sline\r"},
      {"in a later section", {}, "jsline\r"},  // the link leads past the marker
  };
  for (const auto& c : cases) {
    ReaderSession session;
    WriteDocument(session.Dir(), "T", lines, {{1, 1, 4, 30}});
    for (auto key : c.moves) session.Ext(key);
    session.Keys(c.keys);
    EXPECT_FALSE(session.Run()) << c.name;
    EXPECT_EQ(session.Row(25), "                 String not found. Press space bar to continue.")
        << c.name;
  }
}

TEST(ReaderSearch, AfterNotFoundThePageReturnsWithTheCursorHome) {
  ReaderSession session;
  WriteDocument(session.Dir(), "T", CatLines());
  // After the not-found message and its space, the page keeps TopOffset 2 but the cursor goes back
  // to row 1, column 1.
  session.Ext(scan::kCtrlPgDn, 2).Ext(scan::kDown, 3).Ext(scan::kRight, 5).Keys("snowhere\r ");
  EXPECT_FALSE(session.Run());
  EXPECT_EQ(session.TopOffset(), 2);
  EXPECT_EQ(session.Cursor().row, 1);
  EXPECT_EQ(session.Cursor().col, 1);
}

TEST(ReaderSearch, EmptyAnswerWithoutADefaultAsksAgain) {
  ReaderSession session;
  WriteDocument(session.Dir(), "T", CatLines());
  // The first Enter on the empty prompt with nothing remembered brings the prompt back, and so
  // does the second, leaving the reader waiting on it.
  session.Keys("s\r\r");
  EXPECT_FALSE(session.Run());
  EXPECT_EQ(session.Row(25), "Word or phrase to search for?");
}

TEST(ReaderSearch, LongDocumentHitBeyondTheWindow) {
  const struct {
    int hit_line;
    int cursor_line;
  } cases[] = {{900, 10}, {1999, 10}, {4321, 3000}, {801, 1}};
  for (const auto& c : cases) {
    ReaderSession session;
    std::vector<std::string> lines;
    for (int i = 1; i <= 5000; ++i) {
      // The x's make line lengths run from 0 to 82, so many lines are longer than 79 columns.
      lines.push_back("Line " + std::to_string(i) + " " +
                      std::string(static_cast<std::size_t>(i % 83), 'x'));
    }
    // Near misses before the hit: beyond column 79, split over two lines.
    lines[700] = std::string(75, ' ') + "needle";
    lines[750] = "nee";
    lines[751] = "dle";
    lines[static_cast<std::size_t>(c.hit_line - 1)] = "The NeEdLe is here";
    WriteDocument(session.Dir(), "T", lines);
    // Put the cursor's line at c.cursor_line: page there with the search itself.
    if (c.cursor_line > 1) {
      lines[static_cast<std::size_t>(c.cursor_line - 1)] = "start here";
      WriteDocument(session.Dir(), "T", lines);
      session.Keys("sstart here\r");
    }
    session.Keys("sneedle\r");
    EXPECT_FALSE(session.Run()) << c.hit_line;
    EXPECT_EQ(session.Row(1), "The NeEdLe is here") << c.hit_line;
    // Row 2 shows the following line cut to 79 columns, and the hit "NeEdLe" starts at column 5.
    EXPECT_EQ(session.Row(2), lines[static_cast<std::size_t>(c.hit_line)].substr(0, 79))
        << c.hit_line;
    EXPECT_EQ(session.Cursor().col, 5) << c.hit_line;
  }
}

}  // namespace
}  // namespace lexi::testing
