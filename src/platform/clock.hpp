// The wall clock, as the programs show it to the user.
#pragma once

#include <cstdint>
#include <string>

namespace lexi::platform {

// Seconds since the epoch, now.
std::int64_t NowSeconds();
// "2024-05-01 14:03" in the user's time zone.
std::string LocalTimeText(std::int64_t seconds);

}  // namespace lexi::platform
