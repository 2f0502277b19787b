// The reader's dispatcher: start-up, then one loop that runs the entry each step returns.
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
    case Entry::kQuit:
      EndProgram(state.console, state.page.mouse_present);
    default:
      break;
  }
  return reader::RunPage(state, *reader::PageEntryOf(entry));
}

}  // namespace

void RunReader(Platform& platform, const std::string& command_line) {
  auto state = std::make_unique<reader::ReaderState>(platform);
  reader::Entry entry = reader::StartUp(*state, command_line);
  for (;;) entry = Run(*state, entry);
}

}  // namespace lexi
