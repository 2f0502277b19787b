#include "reader/link_following.hpp"

#include "common/document_lookup.hpp"
#include "common/names.hpp"
#include "common/program_link.hpp"
#include "pictures/picture_viewing.hpp"

namespace lexi::reader {

namespace {

// Shows a message on the bottom line, waits for the space bar and puts the page's command line
// and the cursor back.
Entry RefuseAtCursor(ReaderState& state, std::string_view message) {
  Console& console = state.console;
  console.WaitForSpace(message);
  console.ShowBottomLine(kReaderCommandLine);
  console.Locate(state.view.CursorRow, state.view.CursorCol);
  console.ShowCursor(true);
  return Entry::kWaitForCommand;
}

Entry ShowPictureLink(ReaderState& state, const std::string& word) {
  if (state.MousePresent) state.platform.MouseHide();
  const FoundFile picture = LocateDocumentFile(word, state.doc.DocumentFolder);
  pictures::ShowLinkedPicture(state.console, picture.name, picture.directory);
  return Entry::kShowPage;
}

Entry RunProgramLink(ReaderState& state, const std::string& word) {
  state.console.ClearScreen();
  const ProgramCommand command = ProgramLinkCommand(word, state.doc.DocumentFolder);
  state.platform.RunCommand(command.line, command.directory);
  return Entry::kShowPage;
}

Entry FollowLink(ReaderState& state, const Link& link) {
  // A damaged control file may lead anywhere; a page outside the document is refused.
  if (link.target < 0 || link.target >= state.doc.LineCount) {
    return RefuseAtCursor(state, "This link leads outside the document. ");
  }
  state.BackStack.Push(state.view.TopOffset);
  state.view.TopOffset = link.target;
  return Entry::kShowPage;
}

}  // namespace

Entry Jump(ReaderState& state, JumpSource source) {
  if (state.doc.Links.empty()) return Entry::kWaitForCommand;
  const View& view = state.view;
  const std::int64_t line = std::int64_t{view.TopOffset} + view.CursorRow;
  const auto k = LinkIndexAt(state.doc.Links, static_cast<std::int32_t>(line), view.CursorCol);
  if (!k) {
    if (source == JumpSource::kMouse) return Entry::kWaitForCommand;
    return RefuseAtCursor(state, "The cursor is not on a link word. ");
  }
  const Link& link = state.doc.Links[*k];
  const std::string word = LinkWord(LineText(state, link.line), link);
  if (names::EndsWith(word, ".PCX")) return ShowPictureLink(state, word);
  if (link.target == link.line - 1 && NamesProgram(word)) return RunProgramLink(state, word);
  return FollowLink(state, link);
}

Entry Backtrack(ReaderState& state) {
  const auto top_offset = state.BackStack.Pop();
  if (!top_offset) return Entry::kWaitForCommand;
  state.view.TopOffset = *top_offset;
  return Entry::kShowPage;
}

}  // namespace lexi::reader
