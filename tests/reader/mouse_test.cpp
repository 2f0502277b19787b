/*
 * Tests the reader's mouse handling by queueing clicks and keys on a ReaderSession, running it
 * until the input is used up, and checking the top offset, cursor and screen rows. On the bottom
 * command line, a click acts as a paging or command key, chosen by its column and button. A click
 * in the text follows a link or moves the cursor, and a right click goes back after a followed
 * link. A click counts only when the button is released, and without a mouse, clicks are dropped
 * while keys still work.
 */
#include <gtest/gtest.h>

#include "reader/reader_session.hpp"
#include "reader/reader_state.hpp"

namespace lexi::testing {
namespace {

// One click on the bottom line: the screen row and column it lands on, its button mask (1 left, 2
// right, 4 middle, 3 both, going by the case names) and the top offset expected after it.
struct ClickCase {
  const char* name;
  int row, col, buttons;
  int top_offset;
};

TEST(ReaderMouse, BottomLineAreas) {
  // Every case starts from TopOffset 46 (two pages down) of a 200-line text.
  const ClickCase cases[] = {
      {"PgUp area, left", 25, 1, 1, 23},      {"PgUp area column 4", 25, 4, 1, 23},
      {"letter p of PgUp", 25, 5, 1, 46},     {"PgUp area, right", 25, 2, 2, 45},
      {"PgUp area, middle", 25, 3, 4, 45},    {"PgDn area, left", 25, 80, 1, 69},
      {"PgDn area, right", 25, 75, 2, 47},    {"Home area", 25, 6, 1, 0},
      {"Home area, right", 25, 9, 2, 0},      {"End area", 25, 71, 1, 176},
      {"End area column 73", 25, 73, 4, 176}, {"between the areas", 25, 40, 1, 46},
      {"both buttons", 25, 1, 3, 46},
  };
  // Each case gets a fresh session, so offsets never carry over. Two PgDn of 23 lines give the
  // start 46. A left click in the PgUp area goes back a page (23), while right or middle moves one
  // line (45). The PgDn area gives 69 with the left button and 47 with the right. End gives 176 =
  // 200 − 24. Column 5, clicks between the areas and both buttons together leave 46.
  for (const ClickCase& c : cases) {
    ReaderSession session;
    WriteDocument(session.Dir(), "T", NumberedLines(200));
    session.Ext(scan::kPgDn, 2);
    session.Machine().Click(c.row, c.col, c.buttons);
    // Run yields nothing when the queued input runs out without quitting; only the Quit click
    // below makes it return a value.
    EXPECT_FALSE(session.Run()) << c.name;
    EXPECT_EQ(session.TopOffset(), c.top_offset) << c.name;
  }
}

// Each item of the command line acts as its key when clicked with the left button.
TEST(ReaderMouse, ACommandItemClickedActsAsItsKey) {
  struct Case {
    const char* item;
    int buttons;
    std::string shown;  // a row that shows it acted, or "" for nothing
  };
  const Case cases[] = {
      {"<H>elp", 1, "Keyboard"},
      {"<S>earch", 1, "Word or phrase to search for?"},
      {"<J>ump", 1, "The cursor is not on a link word. Press space bar to continue."},
      {"<P>rint", 1, "Set printer at top of page of formfeed paper and turn on."},
      {"<B>acktrack", 1, ""},  // nothing to go back to
      {"<H>elp", 2, ""},       // the right button is no key
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.item) + " button " + std::to_string(c.buttons));
    ReaderSession session;
    WriteDocument(session.Dir(), "T", NumberedLines(200), {{100, 1, 4, 0}});
    session.Ext(scan::kPgDn);
    // find gives the 0-based index of '<', so col + 1 is the item's closing '>' on the 1-based
    // screen. For example, "<H>elp" at index 12 is clicked at column 15.
    const int col = static_cast<int>(std::string(reader::kReaderCommandLine).find(c.item)) + 2;
    session.Machine().Click(25, col + 1, c.buttons);
    EXPECT_FALSE(session.Run());
    std::string screen;
    for (int row = 1; row <= 25; ++row) screen += session.Row(row) + "\n";
    // An empty shown means no effect: the offset stays at the one-PgDn value 23, and row 25 is the
    // command line again.
    if (c.shown.empty()) {
      EXPECT_EQ(session.TopOffset(), 23);
      EXPECT_EQ(session.Row(25).substr(0, 5), " PgUp");
    } else {
      EXPECT_NE(screen.find(c.shown), std::string::npos) << screen;
    }
  }
  ReaderSession quit;
  WriteDocument(quit.Dir(), "T", NumberedLines(30));
  // Index plus 3 is the '>' of "<Q>uit", the same arithmetic as above.
  quit.Machine().Click(25, static_cast<int>(reader::kReaderCommandLine.find("<Q>uit")) + 3);
  EXPECT_TRUE(quit.Run());
}

TEST(ReaderMouse, TextAreaClicks) {
  std::vector<std::string> lines = NumberedLines(100);
  lines[2] = "Go to forty now";
  const struct {
    const char* name;
    int row, col, buttons;
    int top_offset, cursor_row, cursor_col;
  } cases[] = {
      {"left on the link word", 3, 9, 1, 39, 1, 1},
      {"left beside it moves the cursor", 3, 20, 1, 0, 3, 20},
      {"right with nothing remembered", 3, 9, 2, 0, 1, 1},
      {"middle does nothing", 3, 9, 4, 0, 1, 1},
      {"both buttons do nothing", 3, 9, 3, 0, 1, 1},
  };
  for (const auto& c : cases) {
    ReaderSession session;
    WriteDocument(session.Dir(), "T", lines, {{3, 7, 11, 39}});
    session.Machine().Click(c.row, c.col, c.buttons);
    EXPECT_FALSE(session.Run()) << c.name;
    EXPECT_EQ(session.TopOffset(), c.top_offset) << c.name;
    EXPECT_EQ(session.Cursor().row, c.cursor_row) << c.name;
    EXPECT_EQ(session.Cursor().col, c.cursor_col) << c.name;
    EXPECT_EQ(session.Row(25).substr(0, 5), " PgUp") << c.name;  // no message after a click
  }
}

TEST(ReaderMouse, RightClickGoesBackAfterAClickedLink) {
  ReaderSession session;
  std::vector<std::string> lines = NumberedLines(100);
  lines[2] = "Go to forty now";
  WriteDocument(session.Dir(), "T", lines, {{3, 7, 11, 39}});
  // The left click at column 8 follows the link to offset 39. The right click, made elsewhere,
  // then returns to offset 0.
  session.Machine().Click(3, 8, 1).Click(10, 10, 2);
  EXPECT_FALSE(session.Run());
  EXPECT_EQ(session.TopOffset(), 0);
}

TEST(ReaderMouse, ClickActsOnReleaseWhereTheButtonWentDown) {
  ReaderSession session;
  std::vector<std::string> lines = NumberedLines(100);
  lines[2] = "Go to forty now";
  WriteDocument(session.Dir(), "T", lines, {{3, 7, 11, 39}});
  VirtualPlatform& machine = session.Machine();
  // Mouse events take pixel positions at eight per cell, counted from zero. (64, 16) is column 9
  // of row 3, inside "forty"; (240, 96) is column 31 of row 13.
  machine.Mouse({8 * 8, 2 * 8, 1});    // down on the link word
  machine.Mouse({30 * 8, 12 * 8, 1});  // dragged away
  EXPECT_FALSE(session.Run());
  EXPECT_EQ(session.TopOffset(), 0);  // not released yet

  ReaderSession released;
  WriteDocument(released.Dir(), "T", lines, {{3, 7, 11, 39}});
  // The release, with buttons 0, comes far from where the button went down, yet the link is
  // followed, so the press position decides the target.
  released.Machine().Mouse({8 * 8, 2 * 8, 1}).Mouse({30 * 8, 12 * 8, 1}).Mouse({30 * 8, 12 * 8, 0});
  EXPECT_FALSE(released.Run());
  EXPECT_EQ(released.TopOffset(), 39);
}

TEST(ReaderMouse, WithoutAMouseClicksAreIgnoredAndKeysWork) {
  ReaderSession session;
  // Turned off before the run, so the session starts without a mouse and the queued click has
  // nothing to read it.
  session.Machine().SetMouseAvailable(false);
  WriteDocument(session.Dir(), "T", NumberedLines(100));
  session.Machine().Click(25, 80, 1);
  session.Ext(scan::kPgDn);
  EXPECT_FALSE(session.Run());
  EXPECT_EQ(session.TopOffset(), 23);
  EXPECT_FALSE(session.Machine().MousePointerShown());
}

TEST(ReaderMouse, PointerShownWhileWaitingWithAMouse) {
  ReaderSession session;
  WriteDocument(session.Dir(), "T", NumberedLines(10));
  EXPECT_FALSE(session.Run());
  EXPECT_TRUE(session.Machine().MousePointerShown());
}

}  // namespace
}  // namespace lexi::testing
