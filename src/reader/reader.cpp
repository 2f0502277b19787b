// The reader's dispatcher: start-up, then one loop that runs the entry each step returns.
#include "reader/reader.hpp"

#include <memory>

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
    case Entry::kShowFirstPage:
      return reader::ShowFirstPage(state);
    case Entry::kShowPage:
      return reader::ShowPage(state);
    case Entry::kRedrawScreen:
      return reader::RedrawScreen(state);
    case Entry::kDrawRows:
      return reader::DrawRows(state);
    case Entry::kReaderLoop:
      return reader::ReaderLoop(state);
    case Entry::kWaitForCommand:
      return reader::WaitForCommand(state);
  }
  return Entry::kWaitForCommand;
}

}  // namespace

void RunReader(Platform& platform, const std::string& command_line) {
  auto state = std::make_unique<reader::ReaderState>(platform);
  reader::Entry entry = reader::StartUp(*state, command_line);
  for (;;) entry = Run(*state, entry);
}

}  // namespace lexi
