/*
 * Follows the link under the text cursor, and goes back along followed page links. Jump finds the
 * link at the cursor, cuts its word out of the line, and sorts it by kind into a picture shown, a
 * program run, or a page of the document. A page link is checked against LineCount before
 * FollowPageLink records it on BackStack, which Backtrack later uses. Each path returns the reader
 * entry to go on at.
 */
#include "reader/link_following.hpp"

#include "common/document_lookup.hpp"
#include "common/link_words.hpp"
#include "common/names.hpp"
#include "common/program_link.hpp"
#include "pictures/picture_viewing.hpp"
#include "reader/page_display.hpp"

namespace lexi::reader {

namespace {

// Wraps the shared refusal at the cursor and turns its outcome into a reader entry through
// EntryAfter.
Entry RefuseAtCursor(ReaderState& state, std::string_view message) {
  return EntryAfter(lexi::RefuseAtCursor(state.console, state.view, message, kReaderCommandLine));
}

Entry ShowPictureLink(ReaderState& state, const std::string& word) {
  if (state.MousePresent) state.platform.MouseHide();
  const FoundFile picture = LocateDocumentFile(word, state.doc.DocumentFolder);
  pictures::ShowLinkedPicture(state.console, picture.name, picture.directory);
  return Entry::kShowPage;
}

Entry FollowLink(ReaderState& state, const Link& link) {
  // A damaged control file may lead anywhere; a page outside the document is refused.
  if (link.target < 0 || link.target >= state.doc.LineCount) {
    return RefuseAtCursor(state, "This link leads outside the document. ");
  }
  FollowPageLink(state.view, state.BackStack, link);
  return Entry::kShowPage;
}

}  // namespace

Entry Jump(ReaderState& state, JumpSource source) {
  // A document without links has nothing to look for, so even the keyboard gets no message.
  if (state.doc.Links.empty()) return Entry::kWaitForCommand;
  const auto k = LinkAtCursor(state.view, state.doc.Links);
  if (!k) {
    // A click has already moved the cursor to where it landed, so a click on plain text stays
    // silent.
    if (source == JumpSource::kMouse) return Entry::kWaitForCommand;
    return RefuseAtCursor(state, "The cursor is not on a link word. ");
  }
  const Link& link = state.doc.Links[*k];
  const std::string_view line_text = LineText(state, link.line);
  // The link's place is turned into byte positions within the line in the document's encoding, so
  // that LinkWord cuts the word from the raw line.
  const Link in_bytes = InBytes(link, line_text, state.doc.Encoding);
  const std::string word = LinkWord(line_text, in_bytes);
  switch (KindOfLink(link, word)) {
    case LinkKind::kPicture:
      return ShowPictureLink(state, word);
    case LinkKind::kProgram:
      // A program that ran leads to a redrawn page; otherwise the page is kept as it is.
      return RunProgramLink(state.console, line_text, in_bytes, kReaderCommandLine,
                            state.doc.DocumentFolder, state.doc.Encoding)
                 ? Entry::kShowPage
                 : Entry::kWaitForCommand;
    case LinkKind::kPage:
      break;
  }
  return FollowLink(state, link);
}

Entry Backtrack(ReaderState& state) {
  // When GoBack has nowhere to go back to, the reader waits for the next command instead of
  // redrawing.
  return GoBack(state.view, state.BackStack) ? Entry::kShowPage : Entry::kWaitForCommand;
}

}  // namespace lexi::reader
