// The printer of the terminal backend: the file named by LXPRINTER when it is set (replaced on
// each printout), otherwise the print spooler's `lp`.
#pragma once

#include <memory>

#include "platform/platform.hpp"

namespace lexi {

// Throws PlatformError with a message fit for the bottom line when no printer can be reached.
std::unique_ptr<PrinterSink> OpenSystemPrinter();

}  // namespace lexi
