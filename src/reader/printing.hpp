// The Print command: the whole text file to the printer, cut into numbered pages of 54 lines
// unless the document carries its own form feeds; Esc stops it before or during the printout.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "reader/reader_state.hpp"

namespace lexi::reader {

// What printing came to.
struct PrintResult {
  enum class Outcome {
    kPrinted,
    kStopped,      // `stop` said so before the end
    kTextChanged,  // the text file changed or went while it was read: lines are missing
    kFailed,       // the printer did not take it; `failure` says why
  } outcome = Outcome::kPrinted;
  PathMessage destination;  // where it went (kPrinted, kStopped)
  std::optional<PlatformError> failure;
};

// Opens the printer the printout goes to; throws PlatformError when there is none.
using PrinterOpener = std::function<std::unique_ptr<PrinterSink>()>;

// The printout of the document: every line of the text file after two empty lines, in numbered
// pages of 54 lines unless the text holds form feeds of its own. The printer is opened once the
// text is known to be there. `stop` is asked after each line. Needs no screen.
PrintResult PrintText(const Document& doc, const PrinterOpener& open_printer,
                      const std::function<bool()>& stop);

// The P command: asks for the go-ahead, prints to the platform's printer (Esc stops it) and says
// on the bottom line where the printout went, or what went wrong.
Entry PrintDocument(ReaderState& state);

}  // namespace lexi::reader
