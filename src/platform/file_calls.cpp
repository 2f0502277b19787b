#include "platform/file_calls.hpp"

#include <fcntl.h>
#include <poll.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace lexi::files {

const FileCalls& SystemCalls() {
  static const FileCalls calls{
      [](const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); },
      [](char* pattern, int flags) { return ::mkostemp(pattern, flags); },
      [](int fd, void* buffer, std::size_t size) { return ::read(fd, buffer, size); },
      [](int fd, void* buffer, std::size_t size, off_t position) {
        return ::pread(fd, buffer, size, position);
      },
      [](int fd, const void* bytes, std::size_t size) { return ::write(fd, bytes, size); },
      [](int fd, struct stat* info) { return ::fstat(fd, info); },
      [](int fd, off_t size) { return ::ftruncate(fd, size); },
      [](int fd) { return ::fsync(fd); },
      [](int fd) { return ::close(fd); },
      [](const char* from, const char* to) { return ::rename(from, to); },
      [](pollfd* fds, nfds_t count, int timeout_ms) { return ::poll(fds, count, timeout_ms); },
      [](int fd, unsigned long request, void* argument) { return ::ioctl(fd, request, argument); },
  };
  return calls;
}

FileCalls& Calls() {
  static FileCalls calls = SystemCalls();
  return calls;
}

}  // namespace lexi::files
