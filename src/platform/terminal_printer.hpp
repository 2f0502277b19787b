// The printer of the terminal backend: the file named by LXPRINTER when it is set (replaced on
// each printout), otherwise the print spooler's `lp`.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/platform.hpp"

namespace lexi {

// Throws PlatformError with a message fit for the bottom line when no printer can be reached.
std::unique_ptr<PrinterSink> OpenSystemPrinter();

// Where lp's answer says the printout went: "Sent to printer PDF (request PDF-12)"; where lp
// says nothing that names the request, only that it went to the printer.
std::string SpoolerReceipt(std::string_view answer);

}  // namespace lexi
