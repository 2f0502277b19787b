// The lists of candidate files shown by the input file selection, and their layout in zones.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace lexi::gen {

// The regular, visible files of the current directory that match the pattern, in directory order,
// at most `capacity` of them (the first ones). For "*.*" the programs, pictures and document files
// (.EXE .COM .BAT .SYS .PCX .LXF .ETF, judged from the first "." on) are left out.
std::vector<std::string> ListCandidates(std::string_view pattern, std::size_t capacity);

// Where each name of a list goes: zones 14 columns wide from column 1, a name moving to the next
// zone that leaves at least one blank after it, a new row when the name would pass column 80.
struct ZonePlacement {
  bool new_row = false;
  int column = 1;
  std::string text;  // the name, cut at 80 characters
};
std::vector<ZonePlacement> LayOutZones(const std::vector<std::string>& shown);

}  // namespace lexi::gen
