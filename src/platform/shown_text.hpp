// The one way text from outside the program (a document's names, link words and lines, names of
// files on disk) reaches the terminal. A terminal acts on control characters: ESC, BEL or a C1
// control in a name could move the cursor, rewrite what the screen shows, change the title or set
// the clipboard (OSC 52), and a bidi control makes text read in another order than it runs. Here
// they become something visible, or (bidi controls, which take no cell) nothing.
//
// Two forms: a character of a screen cell (the pages, the bottom line, the questions), which must
// stay one cell wide so that columns still count; and a line of text for a message on the command
// line, where an escape may take several characters.
#pragma once

#include <string>
#include <string_view>

namespace lexi {

// The explicit bidi embeddings, overrides and isolates (U+202A to U+202E, U+2066 to U+2069).
bool IsBidiControl(char32_t ch);
// C0 controls, DEL and C1 controls.
bool IsControlCharacter(char32_t ch);

// The character a cell shows for `ch`: a C0 control or DEL as its control picture (ESC as U+241B),
// a C1 control as U+FFFD, the form feed as a blank (a page break in a text), a bidi control as 0
// (nothing is shown); every other character as itself.
char32_t SafeCellCharacter(char32_t ch);

// Bytes from outside as UTF-8 for a message on the command line: valid UTF-8 as it is, a C0
// control or DEL as "\x1B", a byte that is no UTF-8 as "\xNN", a C1 control or a bidi control as
// "\u009B" / "\u202E". The program's own words (ASCII without controls) pass unchanged, so a whole
// message may go through.
std::string SafeText(std::string_view bytes);
// The same for bytes in code page 437 (a classic document's link words and lines): the bytes from
// 128 up as the characters the PC shows, controls as "\xNN".
std::string SafeTextCp437(std::string_view bytes);

// A path in at most `width` characters: whole when it fits, otherwise "..." and its end from a
// directory boundary (".../dir/out"). The file's own name is never cut, even where it alone is
// wider (".../NAME"; a name without a directory stays as it is).
std::string ShortenPath(std::string_view path, std::size_t width);
// A message in at most `width` characters: whole when it fits, otherwise cut after the last whole
// word that leaves room for "...".
std::string CutAfterWord(std::string_view text, std::size_t width);

}  // namespace lexi
