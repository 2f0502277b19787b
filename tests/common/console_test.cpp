/*
 * Drives Console through a VirtualPlatform that keeps a text screen and replays scripted keys,
 * checking where text lands, which colours it gets and how typed input is edited. Each test builds
 * a Fixture and queues keys with Type or Press before it calls the console method that reads them.
 * It then inspects screen cells, the console's cursor and how much of the script was used. Reader
 * and generator styles run side by side because they centre text differently and handle some keys
 * differently. When the scripted keys run out the platform throws ScriptExhausted, which some
 * tests use to stop a dialog partway through.
 */
#include "common/console.hpp"

#include <gtest/gtest.h>

#include "platform/virtual_platform.hpp"

namespace lexi {
namespace {

// Both command strings are exactly 78 characters long, and the first test asserts this, so their
// centred columns can be worked out: the reader's starts at column 41 - 78/2 = 2 and the
// generator's at 40 - 39 = 1.
constexpr std::string_view kReaderCommands =
    "PgUp Home  <H>elp <L>oad <Q>uit <J>ump <B>acktrack <S>earch  <P>rint  End PgDn";
constexpr std::string_view kGeneratorCommands =
    "PgUp Home <L>oad <D>isk <Q>uit <J>ump <B>ack <S>earch <M>ark <U>nmark End PgDn";

// Gives every test a fresh screen, a console bound to it and a back depth the console reads
// through a pointer.
struct Fixture {
  // platform is declared before console, so it is already constructed when the console is built on
  // it.
  explicit Fixture(const ConsoleStyle& style) : console(platform, style) {
    // The console gets the address of back_depth, so a test changes the depth it sees just by
    // assigning the field.
    console.SetBackDepthSource(&back_depth);
  }
  const TextScreen& Screen() const { return platform.Screen(); }
  // Column (1-based) where `text` starts on the row, 0 when it is not there.
  int ColumnOf(int row, std::string_view text) const {
    // Row() holds the whole row, so the 0-based find position plus one is the screen column.
    const auto at = Screen().Row(row).find(text);
    return at == std::string::npos ? 0 : static_cast<int>(at) + 1;
  }

  VirtualPlatform platform;
  Console console;
  std::int32_t back_depth = 0;
};

TEST(ConsoleBottomLine, CommandLinesAndTheGreyBackItem) {
  struct Case {
    const ConsoleStyle* style;
    std::string_view commands;
    int first_col;
    std::string_view back_item;
    int back_col;
  };
  // back_col is where the back item sits inside each command string once that string has been
  // centred.
  for (const Case& c : {Case{&kReaderStyle, kReaderCommands, 2, "<B>acktrack", 41},
                        Case{&kGeneratorStyle, kGeneratorCommands, 1, "<B>ack", 39}}) {
    ASSERT_EQ(c.commands.size(), 78u);
    for (std::int32_t depth : {0, 3}) {
      Fixture f(*c.style);
      // Depth 0 is compared with depth 3 to show that only the back item's colour depends on the
      // depth.
      f.back_depth = depth;
      f.console.ShowBottomLine(c.commands);
      EXPECT_EQ(f.ColumnOf(25, c.commands), c.first_col);
      EXPECT_EQ(f.Screen().Text(25, c.back_col, static_cast<int>(c.back_item.size())), c.back_item);
      // The back item is grey when depth is 0 and yellow like the rest of the line when depth is
      // above 0.
      const std::uint8_t expected = depth == 0 ? MakeAttr(7, 0) : MakeAttr(14, 0);
      for (int col = c.back_col; col < c.back_col + static_cast<int>(c.back_item.size()); ++col)
        EXPECT_EQ(f.Screen().At(25, col).attr, expected) << "depth " << depth << " col " << col;
      EXPECT_EQ(f.Screen().At(25, c.first_col).attr, MakeAttr(14, 0));
      EXPECT_FALSE(f.Screen().Cursor().visible);
      // After it draws the bottom line the console's selected colours must be back to the normal
      // pair.
      EXPECT_EQ(f.console.Current(), f.console.NormalColors());
    }
  }
}

TEST(ConsoleBottomLine, ClearsTheRowAndLeavesOtherMessagesUngreyed) {
  Fixture f(kReaderStyle);
  // Fills the whole bottom row with other text and colours first, so the test can show that
  // ShowBottomLine clears it all.
  f.platform.Screen().Write(25, 1, std::string(80, 'x'), MakeAttr(2, 1));
  f.console.ShowBottomLine("Searching.");
  // "Searching." is 10 characters long and the reader centres it at 41 - 10/2 = 36, so 35 blanks
  // come before it.
  EXPECT_EQ(f.Screen().RowTrimmed(25), std::string(35, ' ') + "Searching.");
  EXPECT_EQ(f.Screen().At(25, 80), (Cell{' ', MakeAttr(14, 0)}));
  // Only the command line gets the grey item, whatever the depth.
  f.console.ShowBottomLine("<B>acktrack is not the command line");
  // Column 80 is checked along with every other column, so no cell of this message may carry the
  // grey attribute.
  for (int col = 1; col <= 80; ++col) EXPECT_NE(f.Screen().At(25, col).attr, MakeAttr(7, 0));
}

TEST(ConsoleBottomLine, MonochromeMessagesAreWhiteButTheRowIsClearedYellow) {
  Fixture f(kReaderStyle);
  f.console.SetColorMonitor(false);
  f.console.ShowBottomLine("Hello");
  // "Hello" is centred at 41 - 5/2 = 39. In monochrome the text is white while the cleared cells
  // around it stay yellow.
  EXPECT_EQ(f.Screen().At(25, 41 - 2).attr, MakeAttr(15, 0));
  EXPECT_EQ(f.Screen().At(25, 1).attr, MakeAttr(14, 0));
}

TEST(ConsoleBottomLine, AMessageWiderThanTheRowKeepsItsEndsAndNeverScrolls) {
  Fixture f(kReaderStyle);
  f.platform.Screen().Write(1, 1, "first row", MakeAttr(15, 0));
  // The message comes to 125 characters, which is more than the 80-column row can hold.
  const std::string name = "FILE " + std::string(70, 'D') + "/GUIDE.LXF";
  f.console.ShowBottomLine(name + " not found. Press space bar to continue.");
  EXPECT_EQ(f.Screen().RowTrimmed(1), "first row");
  const std::string row = f.Screen().Row(25);
  EXPECT_EQ(row.substr(0, 10), "FILE DDDDD");
  // Column 41 onward keeps the message's last 40 characters, the start keeps its first characters,
  // and "..." marks the cut between them.
  EXPECT_EQ(row.substr(40), " not found. Press space bar to continue.");
  EXPECT_NE(row.find("..."), std::string::npos);
}

TEST(ConsoleWaitForSpace, OnlySpaceGoesOnAndEscEnds) {
  Fixture f(kReaderStyle);
  // The keys x, q, Enter and Down come before the space and are passed over without ending the
  // wait.
  f.platform.Type("xq\r").PressExtended(scan::kDown).Type(" ");
  f.console.WaitForSpace("");
  // With an empty prefix the 28-character prompt is centred at 41 - 14 = 27.
  EXPECT_EQ(f.ColumnOf(25, "Press space bar to continue."), 27);
  EXPECT_TRUE(f.platform.ScriptDone());

  Fixture g(kGeneratorStyle);
  // Esc throws LeaveRequested, so the space queued after it is still waiting in the script.
  g.platform.Type("a\x1b ");
  EXPECT_THROW(g.console.WaitForSpace("String not found. "), LeaveRequested);
  EXPECT_EQ(g.Screen().RowTrimmed(25).substr(g.ColumnOf(25, "String") - 1),
            "String not found. Press space bar to continue.");
  EXPECT_EQ(g.platform.ScriptLeft(), 1u);  // the space after Esc was never read
}

TEST(ConsoleAskYesNo, PlacementAndAnswers) {
  struct Case {
    const ConsoleStyle* style;
    std::string_view keys;
    bool answer;
    int column;
  };
  // Keys other than Y or N, in either case, are passed over. Here that includes Enter for the
  // reader and Esc for the generator.
  for (const Case& c :
       {Case{&kReaderStyle, "x\rn", false, 32}, Case{&kReaderStyle, "Y", true, 32},
        Case{&kGeneratorStyle, "\x1by", true, 31}, Case{&kGeneratorStyle, "N", false, 31}}) {
    Fixture f(*c.style);
    f.console.Locate(9, 1);
    f.platform.Type(c.keys);
    // The 18-character question is centred at 41 - 9 = 32 for the reader and 40 - 9 = 31 for the
    // generator.
    EXPECT_EQ(f.console.AskYesNo("Is this OK"), c.answer) << c.keys;
    EXPECT_EQ(f.ColumnOf(9, "Is this OK (Y/N)? "), c.column);
    EXPECT_EQ(f.console.Row(), 9);
    // After the answer the cursor stays on the question's row, just past the prompt.
    EXPECT_EQ(f.console.Col(), c.column + 18);
    EXPECT_TRUE(f.platform.ScriptDone());
  }
}

TEST(ConsolePrintCentered, ReaderTruncatesGeneratorRoundsHalvesToEven) {
  const std::string text43(43, 'a');
  struct Case {
    const ConsoleStyle* style;
    std::string_view text;
    int column;
  };
  // The cases fit the reader placing text at (80 - length)/2 truncated, plus 1, and the generator
  // placing it at (80 - length)/2 rounded half to even. Worked through: 43 characters give 18.5,
  // so 19 for the reader and 18 for the generator. "Keyboard" gives 36, so 37 and 36. "ATTENTION"
  // gives 35.5, so 36 for both.
  for (const Case& c :
       {Case{&kReaderStyle, text43, 19}, Case{&kGeneratorStyle, text43, 18},
        Case{&kReaderStyle, "Keyboard", 37}, Case{&kGeneratorStyle, "Keyboard", 36},
        Case{&kGeneratorStyle, "ATTENTION", 36}, Case{&kReaderStyle, "ATTENTION", 36}}) {
    Fixture f(*c.style);
    f.console.Locate(4, 1);
    f.console.PrintCentered(c.text);
    EXPECT_EQ(f.ColumnOf(4, c.text), c.column) << c.text;
    // PrintCentered ends its line, so the cursor moves to column 1 of the next row.
    EXPECT_EQ(f.console.Row(), 5);
    EXPECT_EQ(f.console.Col(), 1);
  }
}

TEST(ConsoleChooseColors, RefusesAColourOnItselfAndReadsLeniently) {
  struct Case {
    std::string_view typed;
    ColorPair result;
    int bells;
  };
  // A pair with the same colour on both sides is refused with a bell and asked for again. A
  // missing or unreadable number counts as 0, and spaces around numbers are skipped. So "x,y"
  // reads as 0,0, is refused and rings once, and "2,x" then gives {2, 0}.
  for (const Case& c : {Case{"4,4\r4, 1\r", {4, 1}, 1}, Case{"9\r", {9, 0}, 0},
                        Case{" 12 ,  -3\r", {12, -3}, 0}, Case{"x,y\r2,x\r", {2, 0}, 1}}) {
    Fixture f(kReaderStyle);
    f.platform.Type(c.typed);
    EXPECT_EQ(f.console.ChooseColors("link words"), c.result) << c.typed;
    EXPECT_EQ(f.platform.BellCount(), c.bells) << c.typed;
  }
}

TEST(ConsoleChooseColors, DrawsTheTableOfPairsAndTheQuestion) {
  Fixture f(kReaderStyle);
  f.console.SetLinkColors({11, 0});
  f.platform.Type("1,2\r");
  f.console.ChooseColors("normal text");
  // Items start on row 3: " 0, 1 " in black on blue, then " 0, 2 " ...
  EXPECT_EQ(f.Screen().Text(3, 1, 12), " 0, 1  0, 2 ");
  EXPECT_EQ(f.Screen().At(3, 2).attr, MakeAttr(0, 1));
  EXPECT_EQ(f.Screen().At(3, 8).attr, MakeAttr(0, 2));
  int row = 0;
  for (int r = 1; r <= 25; ++r)
    if (f.Screen().Row(r).find("you want for normal text.") != std::string::npos) row = r;
  ASSERT_NE(row, 0);
  // "you want for " is 13 characters, so column 41 is the start of the text that was passed in,
  // "normal text".
  EXPECT_EQ(f.ColumnOf(row, "you want for "), 28);
  EXPECT_EQ(f.Screen().At(row, 41).attr, MakeAttr(11, 0));  // `which` in the link colours
  EXPECT_EQ(f.ColumnOf(row - 1, "Input the two numbers (separated by a comma) shown in the color"),
            9);
  EXPECT_EQ(f.ColumnOf(row + 3, "Input the two numbers now: 1,2"), 1);
  // A row of the table is only ended once the cursor stands beyond column 73.
  int last_table_row = row - 2;
  while (f.Screen().RowTrimmed(last_table_row).empty()) --last_table_row;
  ASSERT_GT(last_table_row, 3);
  // Every full table row holds thirteen items, which is 77 characters once the trailing blank is
  // trimmed, so at least 72 is a safe lower bound.
  for (int r = 3; r < last_table_row; ++r) EXPECT_GE(f.Screen().RowTrimmed(r).size(), 72u) << r;
  EXPECT_NE(f.Screen().Row(last_table_row).find("15, 7 "), std::string::npos);
}

TEST(ConsoleSetUpColors, MonochromeAnswerGivesReverseLinksAndWhiteMessages) {
  Fixture f(kReaderStyle);
  // N answers the colour-monitor question and Y accepts the sample screen that follows.
  f.platform.Type("ny");
  f.console.SetUpColors();
  EXPECT_FALSE(f.console.ColorMonitor());
  // Without a colour monitor, links are shown in reverse video, and normal text, messages and
  // prompts are white on black.
  EXPECT_EQ(f.console.LinkColors(), (ColorPair{0, 7}));
  EXPECT_EQ(f.console.NormalColors(), (ColorPair{15, 0}));
  EXPECT_EQ(f.console.MessageColor(), (ColorPair{15, 0}));
  EXPECT_EQ(f.console.PromptColor(), (ColorPair{15, 0}));
  // The two samples are centred on rows 5 and 7: 28 characters start at column 27 and 26
  // characters start at column 28.
  EXPECT_EQ(f.ColumnOf(5, "Normal text looks like this."), 27);
  EXPECT_EQ(f.ColumnOf(7, "Link words look like this."), 28);
  EXPECT_EQ(f.Screen().At(7, 28).attr, MakeAttr(0, 7));
  EXPECT_EQ(f.Screen().At(9, 32).attr, MakeAttr(15, 0));
  EXPECT_EQ(f.ColumnOf(9, "Is this OK (Y/N)? "), 32);
}

TEST(ConsoleSetUpColors, QuestionRowsAndAChangeOfColours) {
  struct Case {
    const ConsoleStyle* style;
    int column;  // of "Is this OK (Y/N)? "
  };
  for (const Case& c : {Case{&kReaderStyle, 32}, Case{&kGeneratorStyle, 31}}) {
    Fixture f(*c.style);
    // Yes to colour; No to "Is this OK"; normal 14 on 1, links 0 on 3; then Yes.
    f.platform.Type("y");
    // The first pair typed goes to normal text and the second goes to link words, each read by its
    // own colour prompt.
    f.platform.Type("n14,1\r0,3\r");
    f.platform.Type("y");
    f.console.SetUpColors();
    EXPECT_TRUE(f.platform.ScriptDone());
    EXPECT_TRUE(f.console.ColorMonitor());
    EXPECT_EQ(f.console.NormalColors(), (ColorPair{14, 1}));
    EXPECT_EQ(f.console.LinkColors(), (ColorPair{0, 3}));
    EXPECT_EQ(f.Screen().At(5, 27).attr, MakeAttr(14, 1));
    EXPECT_EQ(f.Screen().At(7, 28).attr, MakeAttr(0, 3));
    // Column + 9 falls inside "Is this OK" and stays yellow on black even though the normal
    // colours were changed.
    EXPECT_EQ(f.Screen().At(9, c.column + 9).attr, MakeAttr(14, 0));
  }
}

TEST(ConsoleSetUpColors, FirstQuestionStandsOnTheStyleRow) {
  for (const ConsoleStyle* style : {&kReaderStyle, &kGeneratorStyle}) {
    Fixture f(*style);
    f.platform.Type("y");  // the script ends at "Is this OK"
    // The single Y answers the monitor question, so the script runs out at "Is this OK", which
    // raises ScriptExhausted.
    EXPECT_THROW(f.console.SetUpColors(), ScriptExhausted);
    // The sample screen has replaced the first question; its text went to the style row first.
    EXPECT_EQ(f.ColumnOf(9, "Is this OK (Y/N)? "), style == &kReaderStyle ? 32 : 31);
  }
  Fixture f(kReaderStyle);
  // No keys at all, so the dialog stops at its first question and shows where the style puts it.
  EXPECT_THROW(f.console.SetUpColors(), ScriptExhausted);
  // The reader asks on the bottom row, row 25, at 41 - 35/2 = 24, in yellow on black.
  EXPECT_EQ(f.ColumnOf(25, "Do you have a color monitor (Y/N)? "), 41 - 35 / 2);
  EXPECT_EQ(f.Screen().At(25, 24).attr, MakeAttr(14, 0));
  Fixture g(kGeneratorStyle);
  EXPECT_THROW(g.console.SetUpColors(), ScriptExhausted);
  // The generator asks on row 22 instead, at 40 - 17 = 23.
  EXPECT_EQ(g.ColumnOf(22, "Do you have a color monitor (Y/N)? "), 40 - 35 / 2);
}

TEST(ConsoleSetUpColors, WhatTheTerminalAndTheUserSettledSkipsQuestions) {
  struct Case {
    const char* what;
    ColorSettings settled;
    std::string_view keys;  // all of them are taken
    bool color_monitor;
    ColorPair normal;
    ColorPair link;
  };
  // In each case the four numbers in the third member become the normal fg and bg, then the link
  // fg and bg. The first boolean, when false, gives monochrome, and so does the second boolean
  // when it is true.
  const Case cases[] = {
      // Only "Is this OK" is asked: a Y to the first question would hide the link words.
      {"no colours", {false, false, std::nullopt}, "y", false, {15, 0}, {0, 7}},
      {"NO_COLOR", {true, true, std::nullopt}, "", false, {15, 0}, {0, 7}},
      {"LXCOLORS", {true, false, std::array{14, 1, 0, 3}}, "", true, {14, 1}, {0, 3}},
      {"LXCOLORS without colours",
       {false, false, std::array{7, 0, 0, 7}},
       "",
       false,
       {7, 0},
       {0, 7}},
      {"LXCOLORS wins over NO_COLOR",
       {true, true, std::array{2, 0, 4, 0}},
       "",
       false,
       {2, 0},
       {4, 0}},
  };
  for (const Case& c : cases) {
    Fixture f(kGeneratorStyle);
    // The settled values are set before SetUpColors runs, so they decide which questions are asked
    // at all.
    f.platform.SetColors(c.settled);
    f.platform.Type(c.keys);
    f.console.SetUpColors();
    EXPECT_TRUE(f.platform.ScriptDone()) << c.what;
    EXPECT_EQ(f.console.ColorMonitor(), c.color_monitor) << c.what;
    EXPECT_EQ(f.console.NormalColors(), c.normal) << c.what;
    EXPECT_EQ(f.console.LinkColors(), c.link) << c.what;
    // Row 22 is where the generator asks about the monitor, so an empty result there shows that
    // question was never put.
    EXPECT_EQ(f.ColumnOf(22, "Do you have a color monitor"), 0) << c.what;
  }
}

TEST(ConsoleReadLine, EditsEchoesAndLimits) {
  Fixture f(kReaderStyle);
  f.console.Locate(25, 1);
  f.console.Select({14, 0});
  // The backspace removes c and d goes in its place. The Left arrow only moves the cursor, and
  // Enter still returns the whole line.
  f.platform.Type("abc\bd");
  f.platform.PressExtended(scan::kLeft);
  f.platform.Type("\r");
  EXPECT_EQ(f.console.ReadLine(), "abd");
  EXPECT_EQ(f.Screen().RowTrimmed(25), "abd");
  EXPECT_EQ(f.Screen().At(25, 1).attr, MakeAttr(14, 0));

  Fixture g(kReaderStyle);
  // Esc wipes everything typed so far, so only the text typed after it is returned and echoed.
  g.platform.Type("hello\x1bok\r");
  EXPECT_EQ(g.console.ReadLine(), "ok");
  EXPECT_EQ(g.Screen().RowTrimmed(1), "ok");

  Fixture h(kReaderStyle);
  h.platform.Type(std::string(300, 'z') + "\r");
  // The line holds at most 254 characters, and each of the 46 extra keys is refused with a bell.
  EXPECT_EQ(h.console.ReadLine().size(), 254u);
  EXPECT_EQ(h.platform.BellCount(), 46);
}

// A line longer than the room left on its row scrolls sideways: a sign at an edge tells that text
// is hidden there, the cursor stays in sight, and a wide character is never split at an edge. The
// field here is columns 71 to 80 of the bottom row.
TEST(ConsoleReadLine, ALongLineScrollsSidewaysWithSignsWhereTextIsHidden) {
  const Key home = Key::Extended(scan::kHome);
  const Key left = Key::Extended(scan::kLeft);
  const Key right = Key::Extended(scan::kRight);
  const Key del = Key::Extended(scan::kDelete);
  const Key paste = Key::Extended(scan::kPasteStart);
  const Key pasted = Key::Extended(scan::kPasteEnd);
  auto typed = [](std::string_view text) {
    std::vector<Key> keys;
    for (char c : text) keys.push_back(Key::Char(static_cast<std::uint8_t>(c)));
    return keys;
  };
  auto wide = [](std::u32string_view text) {
    std::vector<Key> keys;
    for (char32_t c : text) keys.push_back(Key::Typed(c));
    return keys;
  };
  auto then = [](std::vector<Key> keys, std::vector<Key> more) {
    keys.insert(keys.end(), more.begin(), more.end());
    return keys;
  };
  struct Case {
    const char* what;
    std::vector<Key> keys;
    std::string shown;  // columns 71 to 80
    int cursor_col;
    std::string answer;
  };
  // Twelve letters are two more than the ten-cell field holds, so they exercise both edge signs.
  const std::vector<Key> twelve = typed("abcdefghijkl");
  // Traced through the second case: ten letters with the cursor after them would need column 81.
  // So the left sign takes column 71, a and b are hidden, c to j fill 72 to 79, and the cursor
  // stands at 80.
  const Case cases[] = {
      {"fits with the cursor after it", typed("abcdefghi"), "abcdefghi", 80, "abcdefghi"},
      {"the cursor pushes the start out", typed("abcdefghij"), "\u00abcdefghij", 80, "abcdefghij"},
      {"Home shows the start, the end hidden", then(twelve, {home}), "abcdefghi\u00bb", 71,
       "abcdefghijkl"},
      {"in the middle both ends hidden",
       then(twelve, {home, right, right, right, right, right, right, right, right, right}),
       "\u00abcdefghij\u00bb", 79, "abcdefghijkl"},
      {"Backspace brings the start back", then(twelve, typed("\b\b\b\b\b")), "abcdefg", 78,
       "abcdefg"},
      {"typing in the middle inserts", then(typed("ac"), then({left}, typed("b"))), "abc", 73,
       "abc"},
      {"Delete takes the character under the cursor", then(typed("abc"), {home, right, del}), "ac",
       72, "ac"},
      {"a paste longer than the field", then(then({paste}, typed("0123456789abcdef")), {pasted}),
       "\u00ab89abcdef", 80, "0123456789abcdef"},
      {"a wide character is not split at the right sign",
       then(then(typed("ab"), wide(U"\u65e5\u672c\u8a9e\u65e5\u672c")), {home}),
       "ab\u65e5\u672c\u8a9e \u00bb", 71, "ab"},
      {"wide characters after the left sign",
       then(typed("a"), wide(U"\u65e5\u672c\u8a9e\u65e5\u672c")), "\u00ab\u672c\u8a9e\u65e5\u672c",
       80, "a"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Fixture f(kReaderStyle);
    f.console.Locate(25, 1);
    // Seventy dots push the cursor to column 71, which leaves a field of ten cells.
    f.console.Print(std::string(70, '.'));
    for (const Key& key : c.keys) f.platform.Press(key);
    f.platform.Type("\r");
    EXPECT_EQ(f.console.ReadLine(), c.answer);
    EXPECT_EQ(f.Screen().RowUtf8Trimmed(25).substr(70), c.shown);
    // Row 24 stays empty, which shows that the long input never wrapped onto it and never scrolled
    // the screen.
    EXPECT_EQ(f.Screen().RowUtf8Trimmed(24), "");  // nothing wrapped or scrolled
    EXPECT_EQ(f.console.Row(), 25);
    EXPECT_EQ(f.console.Col(), c.cursor_col);
  }
}

// A prompt that leaves next to no room puts the line on the next row.
TEST(ConsoleReadLine, APromptAtTheRowsEndPutsTheLineOnTheNextRow) {
  Fixture f(kReaderStyle);
  f.console.Locate(5, 1);
  // With only five cells left the answer moves down to row 6 and the dots on row 5 stay as they
  // are.
  f.console.Print(std::string(75, '.'));  // five cells left
  f.platform.Type("answer\r");
  EXPECT_EQ(f.console.ReadLine(), "answer");
  EXPECT_EQ(f.Screen().RowTrimmed(6), "answer");
  EXPECT_EQ(f.Screen().RowTrimmed(5), std::string(75, '.'));
}

// A combining mark joins the character typed before it: as the one character Unicode has for the
// pair, which a code page 437 text may hold too, or as a mark over it.
TEST(ConsoleReadLine, CombiningMarksJoinTheCharacterBeforeThem) {
  struct Case {
    const char* what;
    std::vector<Key> keys;
    std::string bytes;
    std::string utf8;
    bool beyond;
    std::string shown;
  };
  const Key acute = Key::Typed(U'\u0301');
  const Key cedilla = Key::Typed(U'\u0327');
  // For each key sequence, bytes is what ReadLine returns and utf8 is what LastLineUtf8 returns.
  // beyond tells whether the line needs characters outside code page 437, and shown is how row 1
  // displays it.
  const Case cases[] = {
      {"e and an acute make é", {Key::Char('e'), acute}, "\x82", "\u00e9", false, "\u00e9"},
      {"c and a cedilla make ç", {Key::Char('c'), cedilla}, "\x87", "\u00e7", false, "\u00e7"},
      {"q and an acute stay apart", {Key::Char('q'), acute}, "q", "q\u0301", true, "q\u0301"},
      {"é takes no second mark in",
       {Key::Char('e'), acute, acute},
       "\x82",
       "\u00e9\u0301",
       true,
       "\u00e9\u0301"},
      {"a mark alone is nothing", {acute, Key::Char('a')}, "a", "a", false, "a"},
      {"Backspace takes the whole", {Key::Char('e'), acute, Key::Char(8)}, "", "", false, ""},
  };
  for (const Case& c : cases) {
    Fixture f(kReaderStyle);
    for (const Key& key : c.keys) f.platform.Press(key);
    f.platform.Type("\r");
    EXPECT_EQ(f.console.ReadLine(), c.bytes) << c.what;
    EXPECT_EQ(f.console.LastLineUtf8(), c.utf8) << c.what;
    EXPECT_EQ(f.console.LastLineBeyondCp437(), c.beyond) << c.what;
    EXPECT_EQ(f.Screen().RowUtf8Trimmed(1), c.shown) << c.what;
  }
}

// Pasted text enters the answer up to its first line end, and nothing after that acts: Enter typed
// afterwards ends the answer. Where nothing is typed, a paste is dropped whole.
TEST(ConsoleReadLine, APasteEntersTheAnswerAndRunsNothing) {
  const Key start = Key::Extended(scan::kPasteStart);
  const Key end = Key::Extended(scan::kPasteEnd);
  Fixture f(kReaderStyle);
  // Inside the paste, Enter, q and Esc do nothing, and everything after the first line end is
  // dropped. The ! typed after the paste joins the answer and the Enter after it ends the line.
  f.platform.Press(start).Type("line 30\rq\x1b").Press(end).Type("!\r");
  EXPECT_EQ(f.console.ReadLine(), "line 30!");
  EXPECT_TRUE(f.platform.ScriptDone());

  Fixture g(kReaderStyle);
  g.platform.Press(start).Type("yes").Press(end).Type("n");
  // Yes/no questions take no answer from pasted text, so the typed n is the answer.
  EXPECT_FALSE(g.console.AskYesNo("Sure"));  // the pasted y is no answer

  Fixture h(kReaderStyle);
  // The backspace inside the paste is dropped instead of deleting b, and the pasted c is kept.
  h.platform.Press(start).Type("ab\bc").Press(end).Type("\r");
  EXPECT_EQ(h.console.ReadLine(), "abc");  // pasted control characters edit nothing
}

// A change of the window's height moves the bottom line with whatever waits on it to the new bottom
// row; screens written from the top keep their rows.
TEST(ConsoleLayOut, TheBottomLineFollowsTheBottomRow) {
  for (int rows : {40, 30}) {
    Fixture f(kReaderStyle);
    f.platform.Screen().SetRows(35);
    f.console.ClearScreen();
    f.console.PrintLine("Top row");
    f.console.ShowBottomLine("");
    f.console.Locate(35, 1);
    f.console.ShowCursor(true);
    f.console.Print("Word? ");
    // The resize arrives between keystrokes while the line is being edited, and the backspace
    // afterward still edits the same line.
    f.platform.Type("ab").ResizeTo(rows).Type("\bc\r");
    EXPECT_EQ(f.console.ReadLine(), "ac") << rows;
    EXPECT_EQ(f.Screen().RowTrimmed(1), "Top row") << rows;
    EXPECT_EQ(f.Screen().RowTrimmed(rows), "Word? ac") << rows;
    EXPECT_EQ(f.Screen().At(rows, 80).attr, MakeAttr(14, 0)) << rows;  // the bottom line's own
    for (int row = 2; row < rows; ++row) EXPECT_EQ(f.Screen().RowTrimmed(row), "") << row;
    EXPECT_EQ(f.console.Row(), rows);
    // "Word? " is six characters and "ac" is two, so the cursor stands at column 9.
    EXPECT_EQ(f.console.Col(), 9);
  }
}

// A line scrolled sideways moves to the new bottom row as it stands, and goes on scrolling there.
TEST(ConsoleLayOut, AScrolledLineKeepsItsPlaceOnTheNewBottomRow) {
  for (int rows : {40, 30}) {
    Fixture f(kReaderStyle);
    f.platform.Screen().SetRows(35);
    f.console.ClearScreen();
    f.console.ShowBottomLine("");
    f.console.Locate(35, 1);
    f.console.Print(std::string(70, '.'));
    // Twelve letters, then m, then two backspaces leave eleven characters. Those need the left
    // sign, so « and d to k fill the field and the cursor stands at column 80.
    f.platform.Type("abcdefghijkl").ResizeTo(rows).Type("m\b\b\r");
    EXPECT_EQ(f.console.ReadLine(), "abcdefghijk") << rows;
    EXPECT_EQ(f.Screen().RowUtf8Trimmed(rows).substr(70), "\u00abdefghijk") << rows;
    EXPECT_EQ(f.console.Row(), rows);
    EXPECT_EQ(f.console.Col(), 80);
  }
}

TEST(ConsoleLayOut, AScreenWrittenToItsBottomKeepsItsLastRowsWhenItShrinks) {
  Fixture f(kReaderStyle);
  f.platform.Screen().SetRows(40);
  f.console.ClearScreen();
  // Forty-five lines on a 40-row screen scroll it, so its content reaches the bottom row before
  // the resize.
  for (int n = 1; n <= 45; ++n) f.console.PrintLine("name " + std::to_string(n));
  f.console.Print("File name? ");
  f.platform.ResizeTo(30).Type("x\r");
  EXPECT_EQ(f.console.ReadLine(), "x");
  EXPECT_EQ(f.Screen().RowTrimmed(29), "name 45");
  EXPECT_EQ(f.Screen().RowTrimmed(30), "File name? x");

  // Written from the top and not down to the bottom: the rows stay where they are.
  Fixture g(kReaderStyle);
  g.platform.Screen().SetRows(40);
  // Only row 9 has been written, so shrinking to 30 rows leaves the question where it is.
  g.console.Locate(9, 31);
  g.platform.ResizeTo(30).Type("y");
  EXPECT_TRUE(g.console.AskYesNo("Is this OK"));
  EXPECT_EQ(g.ColumnOf(9, "Is this OK (Y/N)? "), 32);
}

TEST(ConsoleAttributes, ReductionAndBlink) {
  struct Case {
    ColorPair pair;
    std::uint8_t attr;
  };
  // Worked from these cases: fg is taken mod 32 and bg mod 8, and an fg of 16 or more sets the
  // blink bit. So {17,1} gives blink with 0x11, {33,9} reduces to 0x11 without blink, and {-1,-1}
  // gives blink with 15 on 7.
  for (const Case& c : {Case{{15, 0}, 0x0F}, Case{{0, 7}, 0x70}, Case{{17, 1}, 0x80 | 0x11},
                        Case{{33, 9}, 0x11}, Case{{-1, -1}, 0x80 | 0x7F}}) {
    EXPECT_EQ(AttributeOf(c.pair), c.attr) << c.pair.fg << "," << c.pair.bg;
  }
}

}  // namespace
}  // namespace lexi
