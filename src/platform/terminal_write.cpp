/*
 * Loops write() over the remaining bytes, going on after EINTR.
 */
#include "platform/terminal_write.hpp"

#include <cerrno>

#include "platform/file_calls.hpp"

namespace lexi {

bool WriteToTerminal(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = files::Calls().write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    // A write of zero bytes also ends the loop, so a hung-up terminal cannot spin.
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

}  // namespace lexi
