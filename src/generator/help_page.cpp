// The editor's help page: the keys, the mouse and the steps of marking a link, in the reader's
// help style. It is laid out for 25 rows and stays at the top of a taller screen.
#include "generator/steps.hpp"

namespace lexi::gen {

Entry ShowHelp(GeneratorState& g) {
  Console& console = g.console;
  if (g.page.mouse_present) g.platform.MouseHide();
  console.SelectNormal();
  console.ClearScreen();
  console.PrintCentered("Keyboard");
  console.PrintLine("PgUp, PgDn - Go up, down one page");
  console.PrintLine("Ctrl and PgUp, Ctrl and PgDn - Go up, down one line");
  console.PrintLine("Home, End - Go to first, last page of text");
  console.PrintLine("Cursor keys - Move screen cursor up, down, right, left");
  console.PrintLine("L - Load new file                       D - Save to disk");
  console.PrintLine("J - Jump to hypertext link              B - Back from a jump");
  console.PrintLine("S - Search for text string              U - Unmark link under cursor");
  console.PrintLine("Q - Quit (unsaved links are offered a save)     H or F1 - This help page");
  console.NewLine();
  console.PrintCentered("Marking a link");
  console.Print("1. Move the screen cursor to the first letter of the link word (");
  console.SelectLink();
  console.Print("like this");
  console.SelectNormal();
  console.PrintLine(")");
  console.PrintLine("   and press <M>.");
  console.PrintLine("2. Take in the word's letters with the right cursor key, then press ENTER.");
  console.PrintLine("3. Move the cursor to the destination line and press <M>. Esc cancels.");
  console.NewLine();
  console.PrintCentered("Mouse");
  console.PrintLine("Left button: on PgUp, PgDn, Home or End of the bottom row, the same as that");
  console.PrintLine("key; on a link word, the <J> key; elsewhere in the text it moves the cursor.");
  console.PrintLine("Right button: on PgUp or PgDn, the same as Ctrl plus that key; in the text,");
  console.PrintLine("the <B> key. The wheel scrolls the page three lines a notch.");
  console.WaitForSpace("");
  return Entry::kShowPage;
}

}  // namespace lexi::gen
