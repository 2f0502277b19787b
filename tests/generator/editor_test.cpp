/*
 * Drives the generator's full-screen editor on a virtual platform and checks the text screen it
 * leaves behind: rows 1 to 24 show the text, row 25 the command line, with colour attributes and
 * the cursor. Most tests build an Editor over a document of numbered lines, queue extended keys,
 * typed keys and mouse clicks, then run the program until the queued input runs out. Page
 * arithmetic rests on a 24-row page, PgUp and PgDn moving 23 lines, and the top line clamped to
 * the first and last full page. The window tests also call the generator's steps straight on a
 * GeneratorState to reach a file error in the middle of a step.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "generator/steps.hpp"
#include "generator_harness.hpp"
#include "platform/files.hpp"

namespace lexi::testing {
namespace {

// A document of `lines` numbered lines opened as a new text file, then the keys of `script`.
TEST(GeneratorEditor, FirstPageAndCommandLine) {
  // Ten lines fill rows 1 to 10, so rows 11 to 24 stay blank.
  Editor editor(10);
  const TextScreen& screen = editor.Run();
  EXPECT_EQ(screen.RowTrimmed(1), "Line 1");
  EXPECT_EQ(screen.RowTrimmed(10), "Line 10");
  for (int row = 11; row <= 24; ++row) EXPECT_EQ(screen.RowTrimmed(row), "");
  EXPECT_EQ(screen.RowTrimmed(25), kCommandLine);
  EXPECT_EQ(screen.At(25, 1).ch, 'P');
  // Nothing to go back to: "<B>ack" at column 39 is grey.
  EXPECT_EQ(screen.Text(25, 39, 6), "<B>ack");
  EXPECT_EQ(AttrForeground(screen.At(25, 39).attr), 7);
  // Row 25 is drawn yellow on black (14) and the text bright white on black (15).
  EXPECT_EQ(screen.At(25, 1).attr, MakeAttr(14, 0));
  EXPECT_EQ(screen.At(1, 1).attr, MakeAttr(15, 0));
  EXPECT_TRUE(screen.Cursor().visible);
  EXPECT_EQ(screen.Cursor().shape_start, 0);
  EXPECT_EQ(screen.Cursor().shape_end, 13);
  EXPECT_EQ(screen.Cursor().row, 1);
  EXPECT_EQ(screen.Cursor().col, 1);
}

TEST(GeneratorEditor, ShortTextStaysOnItsFirstPage) {
  Editor editor(10);
  // With only 10 lines, every page key and Up leave the first line at the top.
  editor.Ext(scan::kPgDn);
  editor.Ext(scan::kCtrlPgDn);
  editor.Ext(scan::kEnd);
  editor.Ext(scan::kPgUp);
  editor.Ext(scan::kCtrlPgUp);
  editor.Ext(scan::kUp);
  editor.Ext(scan::kDown, 15);
  const TextScreen& screen = editor.Run();
  EXPECT_EQ(screen.RowTrimmed(1), "Line 1");
  EXPECT_EQ(screen.Cursor().row, 10);  // Down stops on the last line
}

TEST(GeneratorEditor, PageKeys) {
  struct Case {
    const char* name;
    std::vector<std::uint8_t> keys;
    int lines;
    const char* row1;
  };
  const Case cases[] = {
      {"PgDn fills the last page", {scan::kPgDn}, 30, "Line 7"},
      {"second PgDn does nothing", {scan::kPgDn, scan::kPgDn}, 30, "Line 7"},
      {"PgDn moves 23 lines", {scan::kPgDn}, 100, "Line 24"},
      {"PgUp stops at the top", {scan::kCtrlPgDn, scan::kCtrlPgDn, scan::kPgUp}, 100, "Line 1"},
      {"PgUp moves 23 lines", {scan::kPgDn, scan::kPgDn, scan::kPgUp}, 100, "Line 24"},
      {"End shows the last 24", {scan::kEnd}, 100, "Line 77"},
      {"Ctrl+End too", {scan::kCtrlEnd}, 100, "Line 77"},
      {"Home", {scan::kEnd, scan::kHome}, 100, "Line 1"},
      {"Ctrl+Home", {scan::kEnd, scan::kCtrlHome}, 100, "Line 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Editor editor(c.lines);
    // The cursor is first moved away from row 1, column 1, so a page key that homes it has
    // something to move.
    editor.Ext(scan::kDown, 3).PressExtended(scan::kRight);
    for (std::uint8_t key : c.keys) editor.Ext(key);
    const TextScreen& screen = editor.Run();
    EXPECT_EQ(screen.RowTrimmed(1), c.row1);
  }
}

TEST(GeneratorEditor, PageMovementPutsTheCursorHome) {
  Editor editor(100);
  editor.Ext(scan::kDown, 5).PressExtended(scan::kRight);
  editor.Ext(scan::kPgDn);
  const TextScreen& screen = editor.Run();
  EXPECT_EQ(screen.Cursor().row, 1);
  EXPECT_EQ(screen.Cursor().col, 1);
}

TEST(GeneratorEditor, OneLineScrollingKeepsTheCursorRowAndRowTwentyFive) {
  Editor editor(100);
  editor.Ext(scan::kDown, 23);  // to row 24
  editor.Ext(scan::kDown);      // scrolls
  editor.Ext(scan::kCtrlPgDn);  // scrolls again
  const TextScreen& screen = editor.Run();
  EXPECT_EQ(screen.RowTrimmed(1), "Line 3");
  EXPECT_EQ(screen.RowTrimmed(24), "Line 26");
  EXPECT_EQ(screen.RowTrimmed(25), kCommandLine);
  EXPECT_EQ(screen.Cursor().row, 24);

  Editor back(100);
  back.Ext(scan::kCtrlPgDn, 3);
  back.Ext(scan::kUp);  // on row 1: scrolls back
  back.Ext(scan::kCtrlPgUp);
  const TextScreen& after = back.Run();
  EXPECT_EQ(after.RowTrimmed(1), "Line 2");
  EXPECT_EQ(after.RowTrimmed(24), "Line 25");
  EXPECT_EQ(after.Cursor().row, 1);
}

TEST(GeneratorEditor, LeftAndRightWrapOnTheSameRow) {
  Editor left(5);
  // Left from column 1 goes to column 80 of the same row instead of the row above.
  left.Ext(scan::kDown).PressExtended(scan::kLeft);
  const TextScreen& wrapped = left.Run();
  EXPECT_EQ(wrapped.Cursor().col, 80);
  EXPECT_EQ(wrapped.Cursor().row, 2);
  Editor right(5);
  right.Ext(scan::kDown).PressExtended(scan::kLeft);
  right.Ext(scan::kRight);
  const TextScreen& back = right.Run();
  EXPECT_EQ(back.Cursor().col, 1);
  EXPECT_EQ(back.Cursor().row, 2);
}

TEST(GeneratorEditor, FormFeedShowsAsBlankAndLinkWordsAreColoured) {
  TempDir dir;
  dir.Write("doc.txt", CrLf({"page\fone two three", "second"}));
  // Two links on line 1 (columns 1-4 and 10-12), one on line 2 is drawn when its line is shown.
  dir.Write("DOC.LXF", CrLf({"doc.txt", "2", "3", "1", "1", "4", "1", "1", "10", "12", "0", "2",
                             "1", "6", "0"}));
  VirtualPlatform platform;
  AcceptColours(platform);
  EXPECT_TRUE(RunGen(platform, "doc").exhausted);
  const TextScreen& screen = platform.Screen();
  EXPECT_EQ(screen.RowTrimmed(1), "page one two three");
  const std::uint8_t link = MakeAttr(11, 0), normal = MakeAttr(15, 0);
  for (int col = 1; col <= 18; ++col) {
    const bool linked = col <= 4 || (col >= 10 && col <= 12);
    EXPECT_EQ(screen.At(1, col).attr, linked ? link : normal) << col;
  }
  EXPECT_EQ(screen.At(2, 6).attr, link);
}

TEST(GeneratorEditor, MouseAreasOfTheBottomLine) {
  struct Case {
    const char* name;
    int col;
    int buttons;
    const char* row1;
  };
  // The page starts at TopOffset 30 (after End of 54 lines), so every movement shows.
  const Case cases[] = {
      {"left on PgUp pages up", 1, 1, "Line 8"}, {"right on PgUp scrolls up", 4, 2, "Line 30"},
      {"left on PgDn", 80, 1, "Line 31"},  // already on the last page: nothing
      {"left on Home", 6, 1, "Line 1"},          {"middle on Home", 9, 4, "Line 1"},
      {"left on End", 71, 1, "Line 31"},         {"p of PgUp does nothing", 5, 1, "Line 31"},
      {"between the items", 17, 1, "Line 31"},   {"both buttons do nothing", 1, 3, "Line 31"},
      {"right on <L>oad", 12, 2, "Line 31"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Editor editor(54);
    editor.Ext(scan::kEnd).Click(25, c.col, c.buttons);
    const TextScreen& screen = editor.Run();
    EXPECT_EQ(screen.RowTrimmed(1), c.row1);
    EXPECT_EQ(screen.RowTrimmed(25), kCommandLine);
  }
  Editor scroll_down(54);
  scroll_down.Keys().Click(25, 75, 2).Click(25, 78, 2);
  EXPECT_EQ(scroll_down.Run().RowTrimmed(1), "Line 3");
}

// Each item of the command line acts as its key when clicked with the left button, also the <M>
// of the line that asks for a link's destination.
TEST(GeneratorEditor, ACommandItemClickedActsAsItsKey) {
  struct Case {
    const char* item;
    std::string before;  // keys typed first
    std::string bottom;  // the bottom line afterwards
  };
  const Case cases[] = {
      {"<D>isk", "", "Control file saved. Save encoded text file also (Y/N)?"},
      {"<M>ark", "", "Use cursor key to mark, then press ENTER."},
      {"<S>earch", "", "Word or phrase to search for?"},
      {"<M>.", "m\r", std::string(kCommandLine)},  // the destination, and the link is made
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item);
    Editor editor(40);
    editor.Keys().Type(c.before);
    // Before any key the bottom row is the command line. After "m" and Enter it is the question
    // that asks for the destination.
    const std::string line = c.before.empty() ? std::string(kCommandLine)
                                              : "Move cursor to destination line and press <M>.";
    // The bottom line is centred on 80 columns, and the item's column is its index in the line
    // plus first plus 1. The command line starts at column 1, so first is 0 there, which is why
    // the quit click uses the index plus 1.
    const int first = 40 - static_cast<int>(line.size()) / 2;
    editor.platform.Click(25, first + static_cast<int>(line.find(c.item)) + 1);
    const TextScreen& screen = editor.Run();
    const std::string bottom = screen.RowTrimmed(25);
    // Leading blanks are cut, because the questions are centred.
    EXPECT_EQ(bottom.substr(bottom.find_first_not_of(' ')), c.bottom);
  }
  Editor quit(40);
  quit.platform.Click(25, 1 + static_cast<int>(kCommandLine.find("<Q>uit")));
  EXPECT_TRUE(RunGen(quit.platform).ended);
}

TEST(GeneratorEditor, EnterAndUnassignedKeysDoNothing) {
  Editor editor(40);
  // Enter, the letters z and x, the digit 9 and extended code 60 leave the page, the cursor row
  // and the bottom line alone, and ring no bell.
  editor.Ext(scan::kDown, 2).Type("\rzx9").PressExtended(60);
  const TextScreen& screen = editor.Run();
  EXPECT_EQ(screen.RowTrimmed(1), "Line 1");
  EXPECT_EQ(screen.Cursor().row, 3);
  EXPECT_EQ(screen.RowTrimmed(25), kCommandLine);
  EXPECT_EQ(editor.platform.BellCount(), 0);
}

TEST(GeneratorEditor, ClickInTheTextMovesTheCursorThere) {
  Editor editor(40);
  // Only the left click moves the cursor. The right click on row 9 and the middle click on row 3
  // leave it at row 7, column 33.
  editor.Keys().Click(7, 33).Click(9, 12, 2).Click(3, 3, 4);
  const TextScreen& screen = editor.Run();
  EXPECT_EQ(screen.Cursor().row, 7);
  EXPECT_EQ(screen.Cursor().col, 33);
  EXPECT_EQ(screen.RowTrimmed(1), "Line 1");
}

// Longer texts are held through the window of 750 lines, refilled around the page.
TEST(GeneratorEditorWindow, LongTextsShowTheRightLinesEverywhere) {
  struct Case {
    const char* name;
    std::vector<std::pair<std::uint8_t, int>> keys;
    const char* row1;
    const char* row24;
  };
  const Case cases[] = {
      {"End", {{scan::kEnd, 1}}, "Line 1977", "Line 2000"},
      {"End then Home", {{scan::kEnd, 1}, {scan::kHome, 1}}, "Line 1", "Line 24"},
      // Across the end of the first window, by pages and by single lines.
      {"past the first window", {{scan::kPgDn, 32}, {scan::kCtrlPgDn, 3}}, "Line 740", "Line 763"},
      {"back through another refill",
       {{scan::kPgDn, 40}, {scan::kPgUp, 41}, {scan::kCtrlPgDn, 1}},
       "Line 2",
       "Line 25"},
      // The last window holds lines 1251..2000; the fourteenth scroll needs line 1250.
      {"scrolling up out of a window",
       {{scan::kEnd, 1}, {scan::kPgUp, 31}, {scan::kCtrlPgUp, 14}},
       "Line 1250",
       "Line 1273"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Editor editor(2000);
    for (const auto& [key, times] : c.keys) editor.Ext(key, times);
    const TextScreen& screen = editor.Run();
    EXPECT_EQ(screen.RowTrimmed(1), c.row1);
    EXPECT_EQ(screen.RowTrimmed(24), c.row24);
  }
}

// A refill that fails part-way (here the text file is away for a moment) is repeated by the error
// handling; the repeated draw or search must read the window again, not take the lines the window
// held before for the lines it was about to hold.
TEST(GeneratorEditorWindow, AFailedRefillIsReadAgainWhenTheStepIsRepeated) {
  struct Case {
    const char* name;
    gen::Entry (*step)(gen::GeneratorState&);
  };
  const Case cases[] = {
      {"drawing the page",
       [](gen::GeneratorState& g) { return gen::RunPage(g, PageEntry::kDrawRows); }},
      {"searching past the window", gen::SearchForward}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    dir.Write("doc.txt", NumberedLines(2000));
    VirtualPlatform platform;
    // The state is built by hand, with no menu or screen run before it, so the two steps run on a
    // freshly loaded window.
    gen::GeneratorState g(platform);
    g.TextFileName = "doc.txt";
    g.LineCount = 2000;
    ASSERT_EQ(gen::LoadText(g), gen::Entry::kShowFirstPage);
    g.page.view.TopOffset = 1000;  // the page to draw: lines 1001..1024
    g.SearchText = "LINE 1200";
    g.search_start_line = 1000;
    std::filesystem::rename("doc.txt", "away.txt");
    // Each step throws a file error while the text file is renamed away, and the window is left
    // part-filled.
    EXPECT_THROW(c.step(g), files::FileError);
    std::filesystem::rename("away.txt", "doc.txt");
    const gen::Entry next = c.step(g);  // the retry
    // The case is told apart by comparing the step's function pointer.
    if (c.step != gen::SearchForward) {
      EXPECT_EQ(platform.Screen().RowTrimmed(1), "Line 1001");
      EXPECT_EQ(platform.Screen().RowTrimmed(24), "Line 1024");
    } else {
      EXPECT_EQ(next, gen::Entry::kRedrawScreen);
      EXPECT_EQ(g.page.view.TopOffset, 1199);
    }
  }
}

TEST(GeneratorEditor, QuitEndsWithAClearScreenAndUnderlineCursor) {
  Editor editor(5);
  editor.Keys().Type("q");
  const GenOutcome outcome = RunGen(editor.platform);
  EXPECT_TRUE(outcome.ended);
  EXPECT_EQ(outcome.status, 0);
  const TextScreen& screen = editor.platform.Screen();
  // Quitting blanks all 25 rows in grey on black (7 on 0) and leaves a one-line cursor.
  for (int row = 1; row <= 25; ++row) EXPECT_EQ(screen.RowTrimmed(row), "");
  EXPECT_EQ(screen.At(1, 1).attr, MakeAttr(7, 0));
  EXPECT_EQ(screen.Cursor().shape_start, 7);
  EXPECT_EQ(screen.Cursor().shape_end, 7);
  EXPECT_TRUE(screen.Cursor().visible);
}

TEST(GeneratorEditor, QuitAnswersToEveryFormOfTheLetter) {
  // Upper-case Q, Ctrl+Q (character 17) and Alt+Q each end the program.
  for (const Key key : {Key::Char('Q'), Key::Char(17), Key::Extended(scan::kAltQ)}) {
    Editor editor(5);
    editor.Keys().Press(key);
    EXPECT_TRUE(RunGen(editor.platform).ended);
  }
}

}  // namespace
}  // namespace lexi::testing
