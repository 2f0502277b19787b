/*
 * Reports whether LXRUN is set to yes, compared case-blind.
 */
#include "platform/environment.hpp"

#include <strings.h>

#include <cstdlib>

namespace lexi::platform {

bool ProgramLinksRunUnasked() {
  const char* value = std::getenv("LXRUN");
  return value != nullptr && ::strcasecmp(value, "yes") == 0;
}

}  // namespace lexi::platform
