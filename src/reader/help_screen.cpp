/*
 * Draws the help page of keyboard commands and mouse actions on a cleared screen in normal
 * colours, waits for the space bar, and returns kShowPage so the reader draws the document page
 * again. The two phrases below keep the repeated endings of the J and B lines and the openings of
 * the two mouse-button paragraphs worded alike.
 */
#include "reader/help_screen.hpp"

namespace lexi::reader {

namespace {
constexpr std::string_view kRepeatable = ". This operation may be repeated.";
constexpr std::string_view kOnBottomRow = " If mouse cursor is on the bottom row on ";
}  // namespace

Entry ShowHelp(ReaderState& state) {
  Console& console = state.console;
  // The mouse pointer is hidden before the screen is cleared and written, so it is not left
  // standing over the help text.
  if (state.page.mouse_present) state.platform.MouseHide();
  console.SelectNormal();
  console.ClearScreen();
  console.PrintCentered("Keyboard");
  console.PrintLine("PgUp - Go up one page");
  console.PrintLine("PgDn - Go down one page");
  console.PrintLine("Ctrl and PgUp - Go up one line");
  console.PrintLine("Ctrl and PgDn - Go down one line");
  console.PrintLine("Home - Go to first page of text");
  console.PrintLine("End - Go to last page of text");
  console.PrintLine("Cursor keys - Move screen cursor up, down, right, left");
  console.PrintLine("L - Load new file");
  console.PrintLine("Q - Quit to DOS");
  console.PrintLine("J - Jump to hypertext link. To use, move screen cursor to link word");
  // The sample sentence is printed in the link colours between parentheses on the same line, and
  // SelectNormal switches back before the rest of the J line.
  console.Print("(");
  console.SelectLink();
  console.Print("Link words look like this.");
  console.SelectNormal();
  console.Print(") and press <J>");
  console.PrintLine(kRepeatable);
  console.Print("B - Backtrack. Go back to link word");
  console.PrintLine(kRepeatable);
  console.PrintLine("P - Print document");
  console.PrintLine("S - Search for text string.");
  console.NewLine();
  console.PrintCentered("Mouse");
  // Print adds no line end, so the label, the shared bottom-row phrase and the key list make up
  // one screen line.
  console.Print("Left button:");
  console.Print(kOnBottomRow);
  console.PrintLine("PgUp, PgDn, Home, or End,");
  console.PrintLine("pressing the left mouse button is the same as pressing that keyboard key. If");
  console.PrintLine(
      "the mouse cursor is on a link word, the left mouse button equals the <J> key.");
  console.PrintLine("Otherwise, it moves the screen cursor to the mouse cursor position.");
  console.Print("Right button:");
  console.Print(kOnBottomRow);
  console.PrintLine("PgUp or PgDn, the right");
  console.PrintLine(
      "mouse button has the same effect as Ctrl plus that key. Otherwise, it has the");
  console.Print("same effect as the <B> key.");
  // An empty prompt: only the wait for the space bar is wanted.
  console.WaitForSpace("");
  return Entry::kShowPage;
}

}  // namespace lexi::reader
