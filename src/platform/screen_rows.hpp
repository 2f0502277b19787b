// How many rows of the terminal the text screen uses: all of them, so that the page fills a tall
// window, unless the environment variable LXROWS sets a lower limit. Never fewer than the classic
// 25 (a smaller terminal gets the too-small message instead).
#pragma once

#include <optional>
#include <string>

namespace lexi {

struct RowLimit {
  std::optional<int> rows;  // nothing: no limit
  std::string error;        // set when the value cannot be used; a one-line message
};

// Reads a value of LXROWS: unset or empty sets no limit; a whole number of at least 25 is the
// limit; anything else is an error.
RowLimit ParseRowLimit(const char* value);
// LXROWS from the environment.
RowLimit RowLimitFromEnvironment();

// The rows in use on a terminal `lines` high.
int RowsInUse(int lines, std::optional<int> limit);

}  // namespace lexi
