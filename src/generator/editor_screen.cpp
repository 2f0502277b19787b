// The editor's page: its table for the page session both programs run (common/page), the editor's
// answers to the session's questions, and the way between the generator's entries and the
// session's.
#include <string_view>

#include "generator/editor_text.hpp"
#include "generator/steps.hpp"
#include "pictures/picture_viewing.hpp"

namespace lexi::gen {

namespace {

// The page's entries as the generator's dispatcher names them.
constexpr PageEntryNames<Entry> kPageEntries{{
    Entry::kShowFirstPage,
    Entry::kShowPage,
    Entry::kRedrawScreen,
    Entry::kDrawRows,
    Entry::kEditorLoop,
    Entry::kWaitForCommand,
    Entry::kShowPicture,
}};

}  // namespace

const PageTable kGeneratorPage = {
    .click_cell = ClickCell::kWhereReleased,
    .show_picture = pictures::ShowPictureAndWait,
};

std::optional<PageEntry> PageEntryOf(Entry entry) {
  return kPageEntries.Find(entry);
}

Entry EntryOf(PageEntry entry) {
  return kPageEntries.Of(entry);
}

Entry RunPage(GeneratorState& g, PageEntry entry) {
  const PageStep step = g.page.Run(entry);
  if (step.command) return RunEditorCommand(g, *step.command);
  return EntryOf(step.next);
}

PageDocument GeneratorState::ShownDocument() const {
  return {PageText{LineCount, 0, nullptr}, &window, links, encoding, DocumentFolder};
}

bool GeneratorState::RefillWindow() {
  ReloadLineWindow(*this);  // a failure goes to the error recovery, which may repeat the step
  return true;
}

void GeneratorState::DrawRow(Console& out, int row, std::int32_t line) {
  const std::string_view text = LineText(*this, line);
  DrawTextRow(out, row, line, text, links, encoding);
  // The word marked for a link waiting for its destination, or being marked, is shown as a link
  // word too.
  for (const std::optional<Link>& word : {PendingLink, MarkedWord})
    if (word && word->line == line) DrawLinkWord(out, row, text, *word, encoding);
}

bool GeneratorState::HasCommand(Key key) const {
  return HasEditorCommand(key);
}

}  // namespace lexi::gen
