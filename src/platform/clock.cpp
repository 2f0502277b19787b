/*
 * Reads the wall clock and formats a moment as local date and minute text, giving a fixed phrase
 * when either step fails.
 */
#include "platform/clock.hpp"

#include <ctime>

namespace lexi::platform {

std::int64_t NowSeconds() {
  return static_cast<std::int64_t>(std::time(nullptr));
}

std::string LocalTimeText(std::int64_t seconds) {
  const auto when = static_cast<std::time_t>(seconds);
  std::tm local{};
  // localtime_r fills the caller's own struct; a null return means the seconds have no local time.
  if (::localtime_r(&when, &local) == nullptr) return "an unknown time";
  char text[32];
  if (std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", &local) == 0) return "an unknown time";
  return text;
}

}  // namespace lexi::platform
