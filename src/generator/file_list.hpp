// The lists of candidate files shown by the input file selection, and their layout in zones.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "common/name_zones.hpp"

namespace lexi::gen {

// The regular, visible files of the current directory that match the pattern, in directory order,
// at most `capacity` of them (the first ones). For "*.*" the programs, pictures and document files
// (.EXE .COM .BAT .SYS .PCX .LXF .ETF, judged from the first "." on) are left out.
std::vector<std::string> ListCandidates(std::string_view pattern, std::size_t capacity);

}  // namespace lexi::gen
