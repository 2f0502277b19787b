/*
 * Tests marking and unmarking links in lxgen's page view: M on a character starts a word, Right
 * and Left resize it, Enter fixes it, and M on a text line sets the destination. Each test feeds
 * scripted keys to a VirtualPlatform, runs the generator until the script ends, then checks the
 * screen, the bell count or the control file written. Control builds the expected control file so
 * saved results compare as whole text.
 */
#include <gtest/gtest.h>

#include "generator_harness.hpp"

namespace lexi::testing {
namespace {

// Found at column 17 of row 25 while a marked word still waits for its destination.
constexpr std::string_view kDestinationPrompt = "Move cursor to destination line and press <M>.";

// The control file of doc.txt (60 lines) with the given links, each {line, first, last, target}.
std::string Control(std::initializer_list<std::array<int, 4>> links, int lines = 60) {
  return ControlFileText("doc.txt", lines, links);
}

struct Marking : Editor {
  Marking() : Editor(60) {}
  // Runs, then saves (D, no encoded file) and quits, and returns the control file written.
  std::string SaveAndQuit() {
    // D saves, N declines the encoded file, and Q then ends at once because nothing is left
    // unsaved.
    platform.Type("dnq");
    EXPECT_TRUE(RunGen(platform).ended);
    return dir.Read("doc.LXF");
  }
};

TEST(GeneratorMarking, OneCharacterLinkToALineTwoPagesOn) {
  Marking m;
  m.Ext(scan::kDown, 2).Type("m\r");
  m.Ext(scan::kPgDn, 2);            // TopOffset 36: the last page of 60 lines
  m.Ext(scan::kDown, 9).Type("M");  // row 10: line 46
  EXPECT_EQ(m.SaveAndQuit(), Control({{3, 1, 1, 45}}));
}

TEST(GeneratorMarking, WordGrowsRightOnlyWithinTheLineAndShrinksToItsStart) {
  struct Case {
    const char* name;
    int start_col;
    std::vector<std::uint8_t> keys;
    int last_col;
  };
  // Line 7 reads "Line 7": 6 characters.
  const Case cases[] = {
      {"right four times from column 5", 5, {77, 77, 77, 77}, 6},
      {"right twice, left three times", 1, {77, 77, 75, 75, 75}, 1},
      {"up and other keys are ignored", 2, {72, 77, 80, 59}, 3},
  };
  // Right stops at column 6, the line's end: from 5, four presses give 6. Left stops at the word's
  // start: from 1, two Rights reach 3 and three Lefts stop at 1. In the third case only the one
  // Right counts, giving 3.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Marking m;
    m.Ext(scan::kDown, 6);
    m.Ext(scan::kRight, c.start_col - 1).Type("m");
    for (std::uint8_t key : c.keys) m.platform.PressExtended(key);
    m.platform.Type("x\r");
    m.Ext(scan::kUp, 6).Type("m");  // destination: line 1
    EXPECT_EQ(m.SaveAndQuit(), Control({{7, c.start_col, c.last_col, 0}}));
  }
}

TEST(GeneratorMarking, MarkingShowsTheWordInLinkColoursAndThePrompts) {
  Marking m;
  m.Ext(scan::kDown, 1).Type("m");
  m.Ext(scan::kRight, 2);
  EXPECT_TRUE(RunGen(m.platform).exhausted);
  const TextScreen& screen = m.platform.Screen();
  EXPECT_NE(RowOf(screen, "Use cursor key to mark, then press ENTER."), 0);
  // Right twice from column 1 colours columns 1 to 3 as a link while column 4 keeps the text
  // colour; the cursor rests on the word's last column.
  for (int col = 1; col <= 4; ++col) {
    EXPECT_EQ(screen.At(2, col).attr, col <= 3 ? MakeAttr(11, 0) : MakeAttr(15, 0)) << col;
  }
  EXPECT_EQ(screen.Cursor().col, 3);
  m.platform.Type("\r");
  // A fresh run checks the state after Enter: the prompt appears, the word keeps its colour and
  // the cursor returns to the word's first column.
  Marking pending;
  pending.Ext(scan::kDown, 1).Type("m\r");
  EXPECT_TRUE(RunGen(pending.platform).exhausted);
  const TextScreen& after = pending.platform.Screen();
  EXPECT_EQ(ColumnOf(after, 25, kDestinationPrompt), 17);
  EXPECT_EQ(after.At(2, 1).attr, MakeAttr(11, 0));
  EXPECT_EQ(after.Cursor().row, 2);
  EXPECT_EQ(after.Cursor().col, 1);
}

TEST(GeneratorMarking, EscWhileMarkingRestoresTheText) {
  Marking m;
  m.Ext(scan::kDown, 1);
  m.Ext(scan::kRight, 1).Type("m");
  m.Ext(scan::kRight, 3).Type("\x1b");
  EXPECT_TRUE(RunGen(m.platform).exhausted);
  const TextScreen& screen = m.platform.Screen();
  // Esc repaints the whole line in the text colour and puts the cursor back on column 2, where M
  // was pressed.
  for (int col = 1; col <= 6; ++col) EXPECT_EQ(screen.At(2, col).attr, MakeAttr(15, 0)) << col;
  EXPECT_EQ(screen.Cursor().col, 2);
  EXPECT_EQ(screen.RowTrimmed(25), kCommandLine);

  Marking saved;  // and nothing was added: quitting asks nothing
  saved.Ext(scan::kDown, 1).Type("m\x1bq");
  EXPECT_TRUE(RunGen(saved.platform).ended);
  EXPECT_FALSE(saved.dir.Exists("doc.LXF"));
}

TEST(GeneratorMarking, EscWhileTheDestinationIsPendingDropsTheLink) {
  Marking m;
  m.Ext(scan::kDown, 2).Type("m\r");
  // PgDn moves away first, so Esc must also bring back the page where the word was marked.
  m.Ext(scan::kPgDn).Type("\x1b");
  EXPECT_TRUE(RunGen(m.platform).exhausted);
  const TextScreen& screen = m.platform.Screen();
  EXPECT_EQ(screen.RowTrimmed(1), "Line 1");  // back on the page where marking began
  EXPECT_EQ(screen.At(3, 1).attr, MakeAttr(15, 0));
  EXPECT_EQ(screen.RowTrimmed(25), kCommandLine);

  Marking quit;
  quit.Ext(scan::kDown, 2).Type("m\r\x1bq");
  EXPECT_TRUE(RunGen(quit.platform).ended);  // no unsaved-changes question
}

TEST(GeneratorMarking, ARowBelowTheTextIsNoDestination) {
  TempDir dir;
  dir.Write("doc.txt", NumberedLines(10));
  VirtualPlatform platform;
  // The text ends on row 10, so a click on row 20 lands below it and M there is ignored.
  OpenNewText(platform, "doc.txt").Type("m\r").Click(20, 1).Type("m");
  EXPECT_TRUE(RunGen(platform).exhausted);
  EXPECT_EQ(ColumnOf(platform.Screen(), 25, kDestinationPrompt), 17);  // still pending
  VirtualPlatform then;
  OpenNewText(then, "doc.txt").Type("m\r").Click(20, 1).Type("m");
  then.Click(2, 1).Type("mdn");  // line 2 is a destination
  EXPECT_TRUE(RunGen(then).exhausted);
  EXPECT_EQ(dir.Read("doc.LXF"), Control({{1, 1, 1, 1}}, 10));
}

TEST(GeneratorMarking, MarkingNeedsACharacterUnderTheCursor) {
  Marking m;
  m.Ext(scan::kRight, 6).Type("m");  // column 7 of "Line 1"
  EXPECT_TRUE(RunGen(m.platform).exhausted);
  EXPECT_EQ(m.platform.Screen().RowTrimmed(25), kCommandLine);
  EXPECT_EQ(m.platform.BellCount(), 0);
}

TEST(GeneratorMarking, TheTwoThousandFirstLinkRingsTheBell) {
  TempDir dir;
  dir.Write("doc.txt", NumberedLines(60));
  std::string control = "doc.txt\r\n60\r\n2000\r\n";
  for (int i = 0; i < 2000; ++i) control += "60\r\n1\r\n2\r\n0\r\n";
  dir.Write("DOC.LXF", control);
  VirtualPlatform platform;
  AcceptColours(platform).Type("m").PressExtended(scan::kRight);
  EXPECT_TRUE(RunGen(platform, "doc").exhausted);
  EXPECT_EQ(platform.BellCount(), 1);
  EXPECT_EQ(platform.Screen().RowTrimmed(25), kCommandLine);
  EXPECT_EQ(platform.Screen().Cursor().col, 2);  // Right moved the editor's cursor
}

// A word that shares a column with another link's is marked only after Y. "Line 3" holds link 2
// over columns 3 and 4 ("ne").
TEST(GeneratorMarking, AWordOverAnotherLinkAsksFirst) {
  struct Case {
    const char* name;
    int from_col;        // where M starts the word; Right once makes it two characters
    const char* answer;  // after Enter
    bool asked;
    bool marked;
  };
  const Case cases[] = {
      {"over link 2: Y marks it", 2, "y", true, true},
      {"over link 2: N gives it up", 2, "n", true, false},
      {"over link 2: Esc gives it up", 2, "\x1b", true, false},
      {"one column over link 2 asks too, and waits", 2, "", true, false},
      {"beside link 2: nothing asked", 5, "", false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    dir.Write("doc.txt", NumberedLines(60));
    dir.Write("DOC.LXF", Control({{1, 1, 4, 10}, {3, 3, 4, 11}}));
    VirtualPlatform platform;
    AcceptColours(platform).PressExtended(scan::kDown).PressExtended(scan::kDown);
    // From column 2, one Right makes the word columns 2 to 3, touching link 2 at column 3; from
    // column 5 it covers 5 to 6, clear of it.
    for (int i = 1; i < c.from_col; ++i) platform.PressExtended(scan::kRight);
    platform.Type("m").PressExtended(scan::kRight).Type("\r");
    const bool answered = c.answer[0] != '\0';
    if (answered) platform.Type(c.answer);
    EXPECT_TRUE(RunGen(platform, "doc").exhausted);
    const std::string bottom = platform.Screen().RowTrimmed(25);
    // With no answer typed the script ends at the question itself, so only its presence is
    // checked.
    if (!answered) {
      EXPECT_EQ(bottom.find("Overlaps link 2. Mark it anyway (Y/N)?") != std::string::npos, c.asked)
          << bottom;
      if (c.asked) continue;
    }
    EXPECT_EQ(bottom.find(kDestinationPrompt) != std::string::npos, c.marked) << bottom;
    if (!c.marked) {
      EXPECT_EQ(bottom, kCommandLine);
    }
  }
}

TEST(GeneratorUnmarking, TheLastEntryTakesTheFreedPosition) {
  TempDir dir;
  dir.Write("doc.txt", NumberedLines(60));
  dir.Write("DOC.LXF",
            Control({{1, 1, 4, 10}, {2, 1, 4, 11}, {3, 1, 4, 12}, {4, 1, 4, 13}, {5, 1, 4, 14}}));
  VirtualPlatform platform;
  AcceptColours(platform).PressExtended(scan::kDown).PressExtended(scan::kDown);
  platform.PressExtended(scan::kRight).Type("u").Type("dnq");  // U on line 3, column 2
  EXPECT_TRUE(RunGen(platform, "doc").ended);
  EXPECT_EQ(dir.Read("DOC.LXF"),
            Control({{1, 1, 4, 10}, {2, 1, 4, 11}, {5, 1, 4, 14}, {4, 1, 4, 13}}));
}

TEST(GeneratorUnmarking, DuplicateWordsStayColouredUntilTheSecondGoes) {
  TempDir dir;
  dir.Write("doc.txt", NumberedLines(60));
  dir.Write("DOC.LXF", Control({{1, 1, 4, 10}, {1, 1, 4, 20}}));
  VirtualPlatform platform;
  // U removes only one of the two identical words; the other still covers column 1, so it stays in
  // the link colour.
  AcceptColours(platform).Type("udn");
  EXPECT_TRUE(RunGen(platform, "doc").exhausted);
  EXPECT_EQ(platform.Screen().At(1, 1).attr, MakeAttr(11, 0));
  EXPECT_EQ(dir.Read("DOC.LXF"), Control({{1, 1, 4, 20}}));
}

TEST(GeneratorUnmarking, OnNoLinkNothingHappens) {
  TempDir dir;
  dir.Write("doc.txt", NumberedLines(60));
  dir.Write("DOC.LXF", Control({{1, 2, 4, 10}}));
  VirtualPlatform platform;
  // The link spans columns 2 to 4; U at column 1 and at column 5 both miss it, so Q asks nothing
  // and the file is unchanged.
  AcceptColours(platform).Type("u").PressExtended(scan::kRight).PressExtended(scan::kRight);
  platform.PressExtended(scan::kRight).PressExtended(scan::kRight).Type("uq");
  EXPECT_TRUE(RunGen(platform, "doc").ended);  // U on column 1 and 5: no change, no question
  EXPECT_EQ(dir.Read("DOC.LXF"), Control({{1, 2, 4, 10}}));
}

// While a destination is pending, U removes other links and D saves the completed ones only; M
// and Esc still act on the pending link.
TEST(GeneratorMarkingPending, UnmarkAndSaveLeaveThePendingLinkAlone) {
  TempDir dir;
  dir.Write("doc.txt", NumberedLines(60));
  dir.Write("DOC.LXF", Control({{1, 1, 4, 10}, {2, 1, 4, 11}}));
  VirtualPlatform platform;
  AcceptColours(platform).PressExtended(scan::kDown).PressExtended(scan::kDown);
  platform.Type("m\r");  // pending: line 3, column 1
  platform.PressExtended(scan::kUp).PressExtended(scan::kUp).Type("u");  // removes link 1
  platform.Type("dn");                                                   // saves link 2 only
  EXPECT_TRUE(RunGen(platform, "doc").exhausted);
  EXPECT_EQ(dir.Read("DOC.LXF"), Control({{2, 1, 4, 11}}));
  EXPECT_EQ(ColumnOf(platform.Screen(), 25, kDestinationPrompt), 17);
  EXPECT_EQ(platform.Screen().At(3, 1).attr, MakeAttr(11, 0));  // still marked on screen
}

TEST(GeneratorMarkingPending, CompletingAfterUnmarkGivesTheRightLink) {
  TempDir dir;
  dir.Write("doc.txt", NumberedLines(60));
  dir.Write("DOC.LXF", Control({{1, 1, 4, 10}, {2, 1, 4, 11}}));
  VirtualPlatform platform;
  AcceptColours(platform).PressExtended(scan::kDown).PressExtended(scan::kDown);
  platform.Type("m").PressExtended(scan::kRight).Type("\r");  // pending: line 3, columns 1-2
  platform.PressExtended(scan::kUp).PressExtended(scan::kUp).Type("u");
  for (int i = 0; i < 5; ++i) platform.PressExtended(scan::kDown);
  platform.Type("m").Type("dnq");  // destination: line 6
  EXPECT_TRUE(RunGen(platform, "doc").ended);
  EXPECT_EQ(dir.Read("DOC.LXF"), Control({{2, 1, 4, 11}, {3, 1, 2, 5}}));
}

}  // namespace
}  // namespace lexi::testing
