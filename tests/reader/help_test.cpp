/*
 * Checks the reader's help page: each key form that asks for help draws the same 24 rows, with a
 * space-bar prompt on row 25. Space then brings back the page the reader left, with the cursor at
 * row 1, column 1. Each test writes a 100-line document, queues keys on a ReaderSession, runs it
 * and reads the screen cells and attributes afterwards.
 */
#include <gtest/gtest.h>

#include "reader/reader_session.hpp"

namespace lexi::testing {
namespace {

// Expected rows 1 to 24, compared character for character. Row 12 starts with "(Link words look
// like this.)"; its 26 letters and blanks, columns 2 to 27, are drawn in the link attribute, while
// the brackets at columns 1 and 28 are not.
const char* const kHelpRows[24] = {
    "                                    Keyboard",
    "PgUp - Go up one page",
    "PgDn - Go down one page",
    "Ctrl and PgUp - Go up one line",
    "Ctrl and PgDn - Go down one line",
    "Home - Go to first page of text",
    "End - Go to last page of text",
    "Cursor keys - Move screen cursor up, down, right, left",
    "L - Load new file",
    "Q - Quit to DOS",
    "J - Jump to hypertext link. To use, move screen cursor to link word",
    "(Link words look like this.) and press <J>. This operation may be repeated.",
    "B - Backtrack. Go back to link word. This operation may be repeated.",
    "P - Print document",
    "S - Search for text string.",
    "",
    "                                     Mouse",
    "Left button: If mouse cursor is on the bottom row on PgUp, PgDn, Home, or End,",
    "pressing the left mouse button is the same as pressing that keyboard key. If",
    "the mouse cursor is on a link word, the left mouse button equals the <J> key.",
    "Otherwise, it moves the screen cursor to the mouse cursor position.",
    "Right button: If mouse cursor is on the bottom row on PgUp or PgDn, the right",
    "mouse button has the same effect as Ctrl plus that key. Otherwise, it has the",
    "same effect as the <B> key.",
};

TEST(ReaderHelp, EveryFormShowsTheSamePage) {
  // h, H, Ctrl+H (byte 8), Alt+H and F1 must all open the same page. PgDn first means the help is
  // asked for away from the document's first page.
  for (const Key key : {Key::Char('h'), Key::Char('H'), Key::Char(8), Key::Extended(scan::kAltH),
                        Key::Extended(scan::kF1)}) {
    ReaderSession session;
    WriteDocument(session.Dir(), "T", NumberedLines(100));
    session.Ext(scan::kPgDn);
    session.Machine().Press(key);
    EXPECT_FALSE(session.Run());
    for (int row = 1; row <= 24; ++row) EXPECT_EQ(session.Row(row), kHelpRows[row - 1]) << row;
    EXPECT_EQ(session.Row(25), std::string(26, ' ') + "Press space bar to continue.");
    for (int col = 2; col <= 27; ++col) EXPECT_EQ(session.Attr(12, col), kLinkAttr) << col;
    EXPECT_EQ(session.Attr(12, 1), kNormalAttr);
    EXPECT_EQ(session.Attr(12, 28), kNormalAttr);
  }
}

TEST(ReaderHelp, SpaceBringsBackTheSamePageWithTheCursorHome) {
  // The constructor string answers the start-up colour questions. The chosen text 10 on 1 and
  // links 1 on 7 come back below as 0x1A and 0x71: background in the high nibble, foreground in
  // the low.
  ReaderSession session("nn10,1\r1,7\ry");  // chosen colours: text 10 on 1, links 1 on 7
  WriteDocument(session.Dir(), "T", NumberedLines(100));
  session.Ext(scan::kPgDn).Ext(scan::kDown, 3).Keys("hx ");
  EXPECT_FALSE(session.Run());
  EXPECT_EQ(session.TopOffset(), 23);
  EXPECT_EQ(session.Cursor().row, 1);
  EXPECT_EQ(session.Cursor().col, 1);

  // A second session with the same colour answers stops on the help page, so its link row can be
  // checked in the chosen colours rather than the defaults.
  ReaderSession colours("nn10,1\r1,7\ry");
  WriteDocument(colours.Dir(), "T", NumberedLines(100));
  colours.Keys("h");
  EXPECT_FALSE(colours.Run());
  EXPECT_EQ(colours.Attr(12, 2), 0x71);  // the link colours chosen at start-up
  EXPECT_EQ(colours.Attr(2, 1), 0x1A);
}

}  // namespace
}  // namespace lexi::testing
