// The lists of names both programs show: zones 14 columns wide from column 1.
#pragma once

#include <string>
#include <vector>

#include "common/console.hpp"

namespace lexi {

// Where each name of a list goes: a name moves to the next zone that leaves at least one blank
// after the one before it, and to a new row when it would pass column 80.
struct ZonePlacement {
  bool new_row = false;
  int column = 1;
  std::string text;  // the name, cut at 80 characters
};
std::vector<ZonePlacement> LayOutZones(const std::vector<std::string>& shown);

// Prints the names at their places from the cursor's row; the cursor stays after the last one.
void PrintNameZones(Console& console, const std::vector<std::string>& shown);

}  // namespace lexi
