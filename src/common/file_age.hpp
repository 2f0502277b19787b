// Comparing when files were last written, for the questions a conversion asks before it replaces
// a text that may hold newer work.
#pragma once

#include <string>

namespace lexi {

// True when both files exist and `file` was last written before `other`.
bool WrittenBefore(const std::string& file, const std::string& other);

}  // namespace lexi
