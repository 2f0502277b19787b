/*
 * Drives the reader's page pieces against a VirtualPlatform, whose simulated screen, mouse and
 * scripted keys let each test read back characters, colour attributes and cursor state. The Page
 * fixture joins that platform to a Console in the reader style with fixed normal and link colours,
 * so expected attributes come from AttributeOf on those pairs. The tests cover drawing a text row
 * with its links, scrolling the text rows, the back stack's bound, the search prompt, keys typed
 * during a mouse click and the screen left at program end.
 */
#include "common/page/back_stack.hpp"
#include "common/page/held_keys.hpp"
#include "common/page/page_view.hpp"
#include "common/page/program_end.hpp"
#include "common/search_prompt.hpp"
#include "common/text_rows.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/virtual_platform.hpp"

namespace lexi {
namespace {

// kNormal and kLink differ from the attributes the tests write themselves (7 on 0, 5 on 3), so
// each cell's attribute shows which drawing set it.
constexpr ColorPair kNormal{2, 1};
constexpr ColorPair kLink{11, 4};

struct Page {
  Page() : console(platform, kReaderStyle) {
    console.SetNormalColors(kNormal);
    console.SetLinkColors(kLink);
  }
  const TextScreen& Screen() const { return platform.Screen(); }
  std::uint8_t AttrAt(int row, int col) const { return Screen().At(row, col).attr; }

  VirtualPlatform platform;
  // console is declared after platform, so the platform is already built when the console's
  // constructor takes it.
  Console console;
};

TEST(PageViewRow, TextThenTheLineLinksInTheLinkColours) {
  Page page;
  page.console.Select(ColorPair{7, 0});
  page.console.ClearScreen();
  const std::vector<Link> links = {
      {5, 2, 4, 0},    // covers the form feed
      {6, 1, 3, 0},    // another line: nothing
      {5, 8, 12, 0},   // runs past the end of the text
      {5, -3, 1, 0},   // starts before column 1
      {5, 20, 25, 0},  // lies wholly beyond the text
  };
  DrawTextRow(page.console, 3, 5, "ab\fcd efg", links);

  EXPECT_EQ(page.Screen().RowTrimmed(3), "ab cd efg");
  const std::uint8_t normal = AttributeOf(kNormal);
  const std::uint8_t link = AttributeOf(kLink);
  const std::uint8_t untouched = MakeAttr(7, 0);
  // The text has 9 characters. Column 1 comes from the link starting at -3, clipped to column 1,
  // and columns 2 to 4 come from the link 2 to 4. Columns 8 and 9 come from the link 8 to 12,
  // which stops at the text's end. Columns 10 to 12 keep the earlier 7 on 0, since nothing is
  // painted past the text.
  const std::uint8_t expected[] = {link,   link, link, link,      normal,    normal,
                                   normal, link, link, untouched, untouched, untouched};
  for (int col = 1; col <= 12; ++col) {
    EXPECT_EQ(page.AttrAt(3, col), expected[col - 1]) << "column " << col;
  }
  EXPECT_EQ(page.Screen().At(3, 3).ch, ' ');  // the form feed, inside the link word
  for (int col = 20; col <= 25; ++col) EXPECT_EQ(page.AttrAt(3, col), untouched);
  // Drawing leaves the cursor hidden and the console's current colours at the normal pair, not the
  // 7 on 0 selected before.
  EXPECT_FALSE(page.Screen().Cursor().visible);
  EXPECT_EQ(page.console.Current(), kNormal);
}

TEST(PageViewRow, ExtraLinkWordAndLongLinesStopAtColumn80) {
  Page page;
  page.console.ClearScreen();
  const std::string text = std::string(79, 'x') + "yz";  // 81 characters
  DrawTextRow(page.console, 24, 1, text, {});
  // DrawLinkWord repaints only columns 2 and 3: the form feed becomes a blank at column 2 and the
  // b sits at column 3, both in link colours. Columns 1 and 4 keep the row's normal colours.
  DrawLinkWord(page.console, 24, "a\fbcd", Link{1, 2, 3, 0});
  // The 81-character text stops at column 80 with its y; the z is dropped rather than wrapped.
  EXPECT_EQ(page.Screen().At(24, 80).ch, 'y');
  EXPECT_EQ(page.Screen().RowTrimmed(25), "");  // nothing wrapped onto the bottom line
  EXPECT_EQ(page.Screen().At(24, 2).ch, ' ');
  EXPECT_EQ(page.Screen().At(24, 3).ch, 'b');
  EXPECT_EQ(page.AttrAt(24, 1), AttributeOf(kNormal));
  EXPECT_EQ(page.AttrAt(24, 2), AttributeOf(kLink));
  EXPECT_EQ(page.AttrAt(24, 3), AttributeOf(kLink));
  EXPECT_EQ(page.AttrAt(24, 4), AttributeOf(kNormal));
}

TEST(PageViewScroll, MovesRowsOneToTwentyFourAndLeavesTheBottomLine) {
  struct Case {
    ScrollDirection direction;
    int freed_row;
    const char* row1;
    const char* row24;
  };
  for (const Case& c : {Case{ScrollDirection::kUp, 24, "row 2", ""},
                        Case{ScrollDirection::kDown, 1, "", "row 23"}}) {
    Page page;
    page.platform.SetMouseAvailable(true);
    page.platform.MouseReset();
    page.platform.MouseShow();
    ASSERT_TRUE(page.platform.MousePointerShown());
    for (int row = 1; row <= 25; ++row) {
      page.platform.Screen().Write(row, 1, "row " + std::to_string(row), MakeAttr(5, 3));
    }
    page.console.Select(ColorPair{14, 0});
    // Only rows 1 to 24 move. The freed row takes the normal colours, not the 14 on 0 just
    // selected, and row 25 keeps both its text and its 5 on 3.
    ScrollTextRows(page.console, c.direction, kTextRows);
    EXPECT_EQ(page.Screen().RowTrimmed(1), c.row1);
    EXPECT_EQ(page.Screen().RowTrimmed(24), c.row24);
    for (int col = 1; col <= 80; ++col) {
      ASSERT_EQ(page.AttrAt(c.freed_row, col), AttributeOf(kNormal)) << "column " << col;
    }
    EXPECT_EQ(page.Screen().RowTrimmed(25), "row 25");
    EXPECT_EQ(page.AttrAt(25, 1), MakeAttr(5, 3));
    EXPECT_FALSE(page.platform.MousePointerShown());
  }
}

TEST(PageViewBackStack, KeepsTheMostRecent2000AndPopsThemInReverse) {
  BackStack stack;
  EXPECT_FALSE(stack.Pop());
  for (std::int32_t top = 0; top <= 2000; ++top) stack.Push(top);  // 2001 pushes: 0 is dropped
  EXPECT_EQ(stack.Depth(), 2000);
  // DepthSource gives a count kept in step with Depth; it is read again after Clear below.
  EXPECT_EQ(*stack.DepthSource(), 2000);
  EXPECT_EQ(stack.Pop(), 2000);
  stack.Push(5000);
  stack.Push(5001);  // full again: 1 is dropped
  EXPECT_EQ(stack.Depth(), 2000);
  std::vector<std::int32_t> popped;
  while (const auto top = stack.Pop()) popped.push_back(*top);
  ASSERT_EQ(popped.size(), 2000u);
  EXPECT_EQ(popped[0], 5001);
  EXPECT_EQ(popped[1], 5000);
  EXPECT_EQ(popped[2], 1999);
  // The last value popped is 2, because 0 and 1 were dropped at the two overflows.
  EXPECT_EQ(popped.back(), 2);
  EXPECT_EQ(stack.Depth(), 0);
  stack.Push(7);
  stack.Clear();
  EXPECT_EQ(*stack.DepthSource(), 0);
  EXPECT_FALSE(stack.Pop());
}

TEST(PageViewSearchPrompt, TheDefaultInItsColoursAndALongAnswerWhole) {
  const std::string remembered = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123";  // 30 characters
  Page page;
  // Enter alone accepts the remembered default.
  page.platform.Type("\r");
  EXPECT_EQ(AskSearchText(page.console, remembered), remembered);
  const std::string prompt = "Word or phrase to search for (default=" + remembered + ")?";
  EXPECT_EQ(page.Screen().RowTrimmed(25), prompt);
  // "(default=" ends at column 38, so column 39 is the default's first letter. The text before it
  // and the closing ")?" use 13 on 0.
  EXPECT_EQ(page.AttrAt(25, 1), MakeAttr(13, 0));
  EXPECT_EQ(page.AttrAt(25, 39), MakeAttr(14, 0));  // the default in the message colour
  EXPECT_EQ(page.AttrAt(25, static_cast<int>(prompt.size()) - 1), MakeAttr(13, 0));

  Page typing;
  typing.platform.Type(std::string(100, 'q') + "\r");
  // An answer longer than the 80-column row comes back whole and upper-cased.
  EXPECT_EQ(AskSearchText(typing.console, ""), std::string(100, 'Q'));
}

// A default too long for the row is shown whole: the question goes on over the row above, as a
// console line wraps. A UTF-8 document shows it with every letter upper-cased, as its search
// compares; a code page 437 document upper-cases a to z only.
TEST(PageViewSearchPrompt, ALongDefaultIsShownWholeInTheDocumentsUpperCase) {
  const std::string typed = "Sebastian Dr\u00f6ge <slomo@debian.org>  Sat, 19 Sep 2015 21:32";
  const std::string remembered = "SEBASTIAN DR\x94GE <SLOMO@DEBIAN.ORG>  SAT, 19 SEP 2015 21:32";
  struct Case {
    TextEncoding encoding;
    std::string shown;
  };
  const Case cases[] = {
      {TextEncoding::kUtf8, "SEBASTIAN DR\u00d6GE <SLOMO@DEBIAN.ORG>  SAT, 19 SEP 2015 21:32"},
      {TextEncoding::kCp437, "SEBASTIAN DR\u00f6GE <SLOMO@DEBIAN.ORG>  SAT, 19 SEP 2015 21:32"},
  };
  for (const Case& c : cases) {
    Page page;
    page.platform.Type("x\r");
    // TypedSearch holds the typed UTF-8 text; after the prompt it holds this answer as typed, x.
    TypedSearch search{typed, false};
    EXPECT_EQ(AskSearchText(page.console, remembered, &search, c.encoding), "X");
    const std::string question = "Word or phrase to search for (default=" + c.shown + ")? x";
    // The question is wider than 80 columns, so row 24 is filled to column 80 and the rest
    // continues on row 25; the two rows read together give it whole.
    EXPECT_EQ(page.Screen().RowUtf8Trimmed(24) + page.Screen().RowUtf8Trimmed(25), question);
    EXPECT_EQ(page.Screen().RowTrimmed(24).size(), 80u);
    EXPECT_EQ(search.utf8, "x");
  }
}

TEST(PageViewSearchPrompt, AskedUntilThereIsATextAndUpperCased) {
  Page page;
  // With no default, the two empty answers are refused and the question is asked again. The third
  // answer is taken, and ScriptDone confirms every scripted key was used.
  page.platform.Type("\r\rcat Dog\r");
  EXPECT_EQ(AskSearchText(page.console, ""), "CAT DOG");
  EXPECT_EQ(page.Screen().Text(25, 1, 30), "Word or phrase to search for? ");
  EXPECT_TRUE(page.platform.ScriptDone());

  Page again;
  again.platform.Type("\r");
  // With a default, an empty answer gives the default upper-cased.
  EXPECT_EQ(AskSearchText(again.console, "cat"), "CAT");
}

TEST(PageViewHeldKeys, KeysTypedDuringAClickComeAfterItInOrder) {
  VirtualPlatform machine;
  machine.SetMouseAvailable(true);
  ASSERT_TRUE(machine.MouseReset());
  // The script is a press with button state 1, then keys a and b typed while the button is held,
  // then a release with state 0 at another position, then c.
  machine.Mouse({16, 8, 1}).Type("ab").Mouse({40, 24, 0}).Type("c");
  HeldKeys held;
  machine.WaitForInput();  // the press
  ASSERT_EQ(machine.MouseState().buttons, 1);
  // WaitForRelease consumes events up to the release and keeps the keys typed meanwhile. Next then
  // yields those keys ahead of later ones, and yields nothing once the script is spent.
  const MouseStatus released = held.WaitForRelease(machine);
  EXPECT_EQ(released, (MouseStatus{40, 24, 0}));
  std::string order;
  while (const auto key = held.Next(machine)) order += static_cast<char>(key->code);
  EXPECT_EQ(order, "abc");
}

TEST(PageViewEnd, ResetsTheMouseAndLeavesAClearScreen) {
  Page page;
  page.platform.SetMouseAvailable(true);
  page.platform.MouseReset();
  page.platform.MouseShow();
  page.platform.Screen().Write(4, 1, "text", MakeAttr(2, 1));
  page.console.SetCursorShape(0, 13);
  page.console.ShowCursor(false);
  // EndProgram returns status 0 without keeping the last screen. It clears the screen to 7 on 0,
  // shows the cursor with shape 7 to 7 at row 1, column 1, and hides the mouse pointer.
  const ProgramEnd end = EndProgram(page.console, true);
  EXPECT_EQ(end.status, 0);
  EXPECT_FALSE(end.show_last_screen);
  EXPECT_EQ(page.Screen().RowTrimmed(4), "");
  EXPECT_EQ(page.AttrAt(4, 1), MakeAttr(7, 0));
  const auto& cursor = page.Screen().Cursor();
  EXPECT_TRUE(cursor.visible);
  EXPECT_EQ(cursor.shape_start, 7);
  EXPECT_EQ(cursor.shape_end, 7);
  EXPECT_EQ(cursor.row, 1);
  EXPECT_EQ(cursor.col, 1);
  EXPECT_FALSE(page.platform.MousePointerShown());
}

}  // namespace
}  // namespace lexi
