/*
 * Fills a table of function pointers with thin lambdas over the POSIX calls, and keeps a separate
 * mutable copy that the file layer calls through. SystemCalls builds its constant table once on
 * first use; Calls copies it on its own first use, so a test that overwrites entries in Calls()
 * changes behaviour without touching SystemCalls, and can restore a call from it.
 */
#include "platform/file_calls.hpp"

#include <fcntl.h>
#include <poll.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace lexi::files {

const FileCalls& SystemCalls() {
  // The lambdas capture nothing, so each converts to the plain function pointer its field expects;
  // their order must match the field order, since aggregate initialisation is positional.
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
      [](const char* from, const char* to) { return ::link(from, to); },
      [](int fd) { return ::fdatasync(fd); },
      [](int fd, mode_t mode) { return ::fchmod(fd, mode); },
      [](int fd, uid_t owner, gid_t group) { return ::fchown(fd, owner, group); },
      [](int fd, int mode, off_t offset, off_t length) {
        return ::fallocate(fd, mode, offset, length);
      },
      [](int fd, off_t offset, int whence) { return ::lseek(fd, offset, whence); },
      [](const char* path, mode_t mode) { return ::mkdir(path, mode); },
      [](int* fds, int flags) { return ::pipe2(fds, flags); },
  };
  return calls;
}

FileCalls& Calls() {
  static FileCalls calls = SystemCalls();
  return calls;
}

}  // namespace lexi::files
