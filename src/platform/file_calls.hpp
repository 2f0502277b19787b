// The system calls the file layer, the printer and the terminal backend's own input and output are
// built on, in one table. The programs use the system's own; a test puts its own in to make a
// chosen call fail (a full disk at fsync, an I/O error at a read, a short read, a file that
// vanishes between two calls, a terminal that hangs up while a key is awaited) and so proves every
// failure path.
#pragma once

#include <poll.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>

namespace lexi::files {

struct FileCalls {
  int (*open)(const char* path, int flags, mode_t mode);
  int (*mkostemp)(char* pattern, int flags);
  ssize_t (*read)(int fd, void* buffer, std::size_t size);
  ssize_t (*pread)(int fd, void* buffer, std::size_t size, off_t position);
  ssize_t (*write)(int fd, const void* bytes, std::size_t size);
  int (*fstat)(int fd, struct stat* info);
  int (*ftruncate)(int fd, off_t size);
  int (*fsync)(int fd);
  int (*close)(int fd);
  int (*rename)(const char* from, const char* to);
  int (*poll)(pollfd* fds, nfds_t count, int timeout_ms);
  int (*ioctl)(int fd, unsigned long request, void* argument);
  int (*link)(const char* from, const char* to);
  int (*fdatasync)(int fd);
  int (*fchmod)(int fd, mode_t mode);
  int (*fchown)(int fd, uid_t owner, gid_t group);
  int (*fallocate)(int fd, int mode, off_t offset, off_t length);
  off_t (*lseek)(int fd, off_t offset, int whence);
  int (*mkdir)(const char* path, mode_t mode);
  int (*pipe2)(int* fds, int flags);  // fds: two descriptors, the reading end first
};

// The calls the system offers.
const FileCalls& SystemCalls();
// The table the file layer calls through; the system's calls until a test replaces them.
FileCalls& Calls();

}  // namespace lexi::files
