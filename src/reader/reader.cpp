// The reader's dispatcher: start-up, then one loop that runs the entry each step returns, until
// the reader quits, a fatal message ends it, or the user leaves from a wait.
#include "reader/reader.hpp"

#include <memory>

#include "common/page/program_end.hpp"
#include "reader/document_loading.hpp"
#include "reader/page_display.hpp"
#include "reader/reader_startup.hpp"
#include "reader/reader_state.hpp"

namespace lexi {

namespace {

reader::Entry Run(reader::ReaderState& state, reader::Entry entry) {
  using reader::Entry;
  switch (entry) {
    case Entry::kSelectDocument:
      return reader::SelectDocument(state);
    case Entry::kLoadDocument:
      return reader::LoadDocument(state);
    default:
      break;
  }
  if (const auto page = reader::PageEntryOf(entry)) return reader::RunPage(state, *page);
  return Entry::kQuit;  // the end itself is the dispatcher's
}

}  // namespace

ProgramEnd RunReader(Platform& platform, const std::string& command_line,
                     std::int64_t index_in_background_from) {
  auto state = std::make_unique<reader::ReaderState>(platform);
  state->IndexInBackgroundFrom = index_in_background_from;
  try {
    reader::Entry entry = reader::StartUp(*state, command_line);
    while (entry != reader::Entry::kQuit && entry != reader::Entry::kAbort) {
      entry = Run(*state, entry);
    }
    if (entry == reader::Entry::kAbort) return ProgramEnd{1, true};  // the message stays on screen
  } catch (const LeaveRequested& leave) {
    // Esc at a wait ends at once, the screen left as it was; Ctrl+C ends as Quit does.
    if (!leave.interrupted) return ProgramEnd{0, true};
  }
  return EndProgram(state->console, state->page.mouse_present);
}

}  // namespace lexi
