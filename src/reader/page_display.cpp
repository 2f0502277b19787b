#include "reader/page_display.hpp"

#include "pictures/picture_viewing.hpp"
#include "reader/document_loading.hpp"
#include "reader/document_text.hpp"
#include "reader/key_table.hpp"

namespace lexi::reader {

namespace {

// The page's entries as the reader's dispatcher names them.
constexpr PageEntryNames<Entry> kPageEntries{{
    Entry::kShowFirstPage,
    Entry::kShowPage,
    Entry::kRedrawScreen,
    Entry::kDrawRows,
    Entry::kReaderLoop,
    Entry::kWaitForCommand,
    Entry::kShowPicture,
}};

}  // namespace

const PageTable kReaderPage = {
    .click_cell = ClickCell::kWherePressed,
    .show_picture = pictures::ShowLinkedPicture,
};

std::optional<PageEntry> PageEntryOf(Entry entry) {
  return kPageEntries.Find(entry);
}

Entry RunPage(ReaderState& state, PageEntry entry) {
  const PageStep step = state.page.Run(entry);
  if (state.EndNow) return Entry::kAbort;  // the message stays on screen
  if (step.command) return CommandForKey(*step.command)(state);
  return kPageEntries.Of(step.next);
}

PageDocument ReaderState::ShownDocument() const {
  return {PageTextOf(*this), &doc.Window, doc.Links, doc.Encoding, doc.DocumentFolder};
}

bool ReaderState::RefillWindow() {
  // Lines past the first window need the whole index; what the reading found is said at the next
  // input.
  SettleReading(*this);
  if (ReadingFailed) return false;
  if (reader::RefillWindow(doc, page.view.TopOffset)) return true;
  ReportTextChanged(*this);  // the page shows blank lines rather than text from somewhere else
  return false;
}

bool ReaderState::TakeInput(const PageInput& input) {
  // Q ends at once, the reading with it; every other command works on the whole text.
  if (doc.Reading && input.kind == PageInput::Kind::kKey && IsQuitKey(input.key)) return true;
  SettleReading(*this);
  return TellSettledReading(*this);
}

bool ReaderState::HasCommand(Key key) const {
  return CommandForKey(key) != nullptr;
}

}  // namespace lexi::reader
