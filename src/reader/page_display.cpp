#include "reader/page_display.hpp"

#include "pictures/picture_viewing.hpp"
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
  if (step.command) return CommandForKey(*step.command)(state);
  return kPageEntries.Of(step.next);
}

PageDocument ReaderState::ShownDocument() const {
  return {PageTextOf(*this), &doc.Window, doc.Links, doc.Encoding, doc.DocumentFolder};
}

bool ReaderState::RefillWindow() {
  if (reader::RefillWindow(doc, page.view.TopOffset)) return true;
  ReportTextChanged(*this);  // the page shows blank lines rather than text from somewhere else
  return false;
}

bool ReaderState::HasCommand(Key key) const {
  return CommandForKey(key) != nullptr;
}

}  // namespace lexi::reader
