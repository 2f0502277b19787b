// The page display: the text rows with the link words in their colours, the command line on the
// bottom row, and the wait for the next command. Its entry points are the states of the reader's
// dispatcher loop; the page itself is the common page core.
#pragma once

#include "common/page.hpp"
#include "reader/reader_state.hpp"

namespace lexi::reader {

Entry ShowFirstPage(ReaderState& state);   // TopOffset 0, then ShowPage
Entry ShowPage(ReaderState& state);        // cursor to column 1, then RedrawScreen
Entry RedrawScreen(ReaderState& state);    // clear, cursor to row 1, draw the whole page
Entry DrawRows(ReaderState& state);        // draw the pending row range, then ReaderLoop
Entry ReaderLoop(ReaderState& state);      // place the block cursor, then WaitForCommand
Entry WaitForCommand(ReaderState& state);  // wait for a key or a click and carry it out

// The entry that carries on after a step of the page core.
Entry EntryAfter(PageNext next);
// Moves the cursor or the page inside the current section.
Entry MovePageBy(ReaderState& state, PageMove move);

// Ends the program: the screen cleared in 7 on 0 with a thin cursor.
Entry Quit(ReaderState& state);

}  // namespace lexi::reader
