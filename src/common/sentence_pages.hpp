// A list of sentences for the user to read through before going on: what a step found (links
// dropped when the text changed, links a decoding could not keep).
#pragma once

#include <string>
#include <vector>

#include "common/console.hpp"
#include "common/problem.hpp"

namespace lexi {

// Shows `heading` and then each problem as a sentence ("Line 4: link ... is gone.") on a cleared
// screen, each wrapped at blanks to the screen's width, a screenful at a time: after every full
// screen and after the last one the bottom row waits for the space bar (Esc there leaves the
// program, as at every such wait).
void ShowProblemPages(Console& console, const std::vector<std::string>& heading,
                      const Problems& problems);

// The rows a sentence takes on an 80-column screen, broken at blanks (a word wider than a row is
// cut where the row ends).
std::vector<std::string> WrapSentence(std::string_view sentence);

}  // namespace lexi
