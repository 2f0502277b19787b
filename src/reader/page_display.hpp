// The page display: the reader's table for the page session both programs run (common/page), the
// reader's answers to the session's questions, and the way between the reader's entries and the
// session's.
#pragma once

#include <optional>

#include "common/page/page_session.hpp"
#include "reader/reader_state.hpp"

namespace lexi::reader {

// The reader's page: a click acts where the button went down; a picture has the reader's
// messages.
extern const PageTable kReaderPage;

// The page entry a reader entry stands for; nothing for the reader's own steps.
std::optional<PageEntry> PageEntryOf(Entry entry);
// Runs an entry of the page and returns the reader's entry that follows (a letter command's, when
// the page hands a key over).
Entry RunPage(ReaderState& state, PageEntry entry);

}  // namespace lexi::reader
