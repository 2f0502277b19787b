#include "reader/link_following.hpp"

#include <algorithm>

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

bool NamesProgram(std::string_view word) {
  for (std::string_view kind : {".COM", ".EXE", ".BAT"}) {
    if (word.find(kind) != std::string_view::npos) return true;
  }
  return false;
}

Entry ShowPictureLink(ReaderState& state, const std::string& word) {
  if (state.MousePresent) state.platform.MouseHide();
  pictures::ShowLinkedPicture(state.console, word);
  return Entry::kShowPage;
}

Entry RunProgramLink(ReaderState& state, const std::string& word) {
  state.console.ClearScreen();
  state.platform.RunCommand(ProgramCommandLine(word));
  return Entry::kShowPage;
}

void Remember(ReaderState& state, std::int32_t top_offset) {
  state.BackStack.push_back(top_offset);
  ++state.BackDepth;
  if (state.BackDepth > kBackCapacity) {
    state.BackStack.erase(state.BackStack.begin());  // the oldest position is dropped
    state.BackDepth = kBackCapacity;
  }
}

Entry FollowLink(ReaderState& state, const Link& link) {
  // A damaged control file may lead anywhere; a page outside the document is refused.
  if (link.target < 0 || link.target >= state.doc.LineCount) {
    return RefuseAtCursor(state, "This link leads outside the document. ");
  }
  Remember(state, state.view.TopOffset);
  state.view.TopOffset = link.target;
  return Entry::kShowPage;
}

}  // namespace

std::optional<Link> LinkAt(const Document& doc, std::int32_t line, std::int32_t col) {
  const auto found = std::find_if(doc.Links.begin(), doc.Links.end(), [&](const Link& link) {
    return link.line == line && link.first_col <= col && col <= link.last_col;
  });
  if (found == doc.Links.end()) return std::nullopt;
  return *found;
}

std::string LinkWord(const ReaderState& state, const Link& link) {
  const std::string_view text = LineText(state, link.line);
  const int first = std::max<int>(link.first_col, 1);
  const int last = std::min<int>(link.last_col, static_cast<int>(text.size()));
  if (first > last) return {};
  std::string word = names::Upper(
      text.substr(static_cast<std::size_t>(first - 1), static_cast<std::size_t>(last - first + 1)));
  const auto begin = word.find_first_not_of(' ');
  if (begin == std::string::npos) return {};
  return word.substr(begin, word.find_last_not_of(' ') - begin + 1);
}

Entry Jump(ReaderState& state, JumpSource source) {
  if (state.doc.Links.empty()) return Entry::kWaitForCommand;
  const View& view = state.view;
  const std::int64_t line = std::int64_t{view.TopOffset} + view.CursorRow;
  const auto link = LinkAt(state.doc, static_cast<std::int32_t>(line), view.CursorCol);
  if (!link) {
    if (source == JumpSource::kMouse) return Entry::kWaitForCommand;
    return RefuseAtCursor(state, "The cursor is not on a link word. ");
  }
  const std::string word = LinkWord(state, *link);
  if (names::EndsWith(word, ".PCX")) return ShowPictureLink(state, word);
  if (link->target == link->line - 1 && NamesProgram(word)) return RunProgramLink(state, word);
  return FollowLink(state, *link);
}

Entry Backtrack(ReaderState& state) {
  if (state.BackDepth == 0) return Entry::kWaitForCommand;
  state.view.TopOffset = state.BackStack.back();
  state.BackStack.pop_back();
  --state.BackDepth;
  return Entry::kShowPage;
}

}  // namespace lexi::reader
