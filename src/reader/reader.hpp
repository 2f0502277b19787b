// The reader program.
#pragma once

#include <cstdint>
#include <string>

#include "platform/platform.hpp"

namespace lexi {

// A text file of this many bytes or more is read on a thread of its own once its first window of
// lines is held, so that its first page is shown at once however long the text is.
inline constexpr std::int64_t kIndexInBackgroundFrom = std::int64_t{64} << 20;

// Runs the reader on the platform with the command line text after the program name, until it
// quits, a fatal message ends it or the user leaves from a wait; returns how it ended.
ProgramEnd RunReader(Platform& platform, const std::string& command_line,
                     std::int64_t index_in_background_from = kIndexInBackgroundFrom);

}  // namespace lexi
