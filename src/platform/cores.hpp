// How much of the machine's processing this program may use.
#pragma once

#include <cstddef>

namespace lexi::platform {

// The processor cores this process may run on (its affinity, where the system has one), at
// least 1.
std::size_t UsableCores();

}  // namespace lexi::platform
