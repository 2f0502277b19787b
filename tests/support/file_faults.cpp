/*
 * Routes every file-layer system call through fault rules while a FileFaults object exists. Its
 * constructor swaps the file layer's call table for wrappers that first ask the one active
 * FileFaults, through Consult, whether to fail, and then forward to the system's calls; the
 * destructor puts the system table back. Open and mkostemp record each descriptor's name, so later
 * calls on that descriptor can be matched by file name. Reads are capped by ReadLimit and polls
 * can be answered by PollReport. All rule, name and count state sits behind one mutex, and only
 * one instance may be installed at a time.
 */
#include "support/file_faults.hpp"

#include <poll.h>

#include <cerrno>
#include <stdexcept>

#include "platform/file_calls.hpp"

namespace lexi::testing {
namespace {

// The installed instance; the wrappers dereference it, so they may only run while a FileFaults
// lives.
FileFaults* active = nullptr;

const files::FileCalls& System() {
  return files::SystemCalls();
}

// Runs the system call unless the faults say it fails; then sets errno and returns -1.
template <typename Call>
auto Guarded(FileCall kind, int fd, const char* path, Call call) -> decltype(call()) {
  // The failure takes the wrapped call's own return type, so read gives an ssize_t −1 and lseek an
  // off_t −1; errno carries the injected error and the system call is not made.
  if (const int err = active->Consult(kind, fd, path)) {
    errno = err;
    return -1;
  }
  return call();
}

const files::FileCalls kFaultyCalls{
    [](const char* path, int flags, mode_t mode) {
      const int fd =
          Guarded(FileCall::kOpen, -1, path, [&] { return System().open(path, flags, mode); });
      // Only descriptors that opened get a name; a failed or injected open leaves no entry.
      if (fd >= 0) active->Opened(fd, path);
      return fd;
    },
    [](char* pattern, int flags) {
      const int fd = Guarded(FileCall::kMkostemp, -1, pattern,
                             [&] { return System().mkostemp(pattern, flags); });
      // mkostemp has now filled in the pattern in place, so later calls on this descriptor see the
      // real temporary name, while the Consult before it saw the bare pattern.
      if (fd >= 0) active->Opened(fd, pattern);
      return fd;
    },
    [](int fd, void* buffer, std::size_t size) {
      // Any short-read rule cuts the size before the system read, so a request for 4096 bytes
      // under ShortReads(10) gets at most 10.
      return Guarded(FileCall::kRead, fd, nullptr,
                     [&] { return System().read(fd, buffer, active->ReadLimit(fd, size)); });
    },
    [](int fd, void* buffer, std::size_t size, off_t position) {
      return Guarded(FileCall::kPread, fd, nullptr, [&] {
        return System().pread(fd, buffer, active->ReadLimit(fd, size), position);
      });
    },
    [](int fd, const void* bytes, std::size_t size) {
      return Guarded(FileCall::kWrite, fd, nullptr,
                     [&] { return System().write(fd, bytes, size); });
    },
    [](int fd, struct stat* info) {
      return Guarded(FileCall::kFstat, fd, nullptr, [&] { return System().fstat(fd, info); });
    },
    [](int fd, off_t size) {
      return Guarded(FileCall::kFtruncate, fd, nullptr,
                     [&] { return System().ftruncate(fd, size); });
    },
    [](int fd) {
      return Guarded(FileCall::kFsync, fd, nullptr, [&] { return System().fsync(fd); });
    },
    [](int fd) {
      // A failing close still closes the descriptor, as the system's does.
      const int err = active->Consult(FileCall::kClose, fd, nullptr);
      // The name is dropped before the real close, whether or not a failure was injected, so a
      // reused descriptor number starts without a stale name.
      active->Closed(fd);
      const int result = System().close(fd);
      if (err != 0) {
        errno = err;
        return -1;
      }
      return result;
    },
    [](const char* from, const char* to) {
      // Rename and link are matched on "FROM -> TO", so a rule naming either path finds the call.
      const std::string both = std::string(from) + " -> " + to;
      return Guarded(FileCall::kRename, -1, both.c_str(),
                     [&] { return System().rename(from, to); });
    },
    [](pollfd* fds, nfds_t count, int timeout_ms) {
      const int fd = count > 0 ? fds[0].fd : -1;
      return Guarded(FileCall::kPoll, fd, nullptr, [&] {
        // A report rule answers without waiting: every revents is cleared, the first descriptor
        // gets the rule's events, and one ready descriptor is returned.
        if (const short revents = active->PollReport(fd)) {
          for (nfds_t i = 0; i < count; ++i) fds[i].revents = 0;
          fds[0].revents = revents;
          return 1;
        }
        return System().poll(fds, count, timeout_ms);
      });
    },
    [](int fd, unsigned long request, void* argument) {
      return Guarded(FileCall::kIoctl, fd, nullptr,
                     [&] { return System().ioctl(fd, request, argument); });
    },
    [](const char* from, const char* to) {
      const std::string both = std::string(from) + " -> " + to;
      return Guarded(FileCall::kLink, -1, both.c_str(), [&] { return System().link(from, to); });
    },
    [](int fd) {
      return Guarded(FileCall::kFdatasync, fd, nullptr, [&] { return System().fdatasync(fd); });
    },
    [](int fd, mode_t mode) {
      return Guarded(FileCall::kFchmod, fd, nullptr, [&] { return System().fchmod(fd, mode); });
    },
    [](int fd, uid_t owner, gid_t group) {
      return Guarded(FileCall::kFchown, fd, nullptr,
                     [&] { return System().fchown(fd, owner, group); });
    },
    [](int fd, int mode, off_t offset, off_t length) {
      return Guarded(FileCall::kFallocate, fd, nullptr,
                     [&] { return System().fallocate(fd, mode, offset, length); });
    },
    [](int fd, off_t offset, int whence) {
      return Guarded(FileCall::kLseek, fd, nullptr,
                     [&] { return System().lseek(fd, offset, whence); });
    },
    [](const char* path, mode_t mode) {
      return Guarded(FileCall::kMkdir, -1, path, [&] { return System().mkdir(path, mode); });
    },
    [](int* fds, int flags) {
      // The empty path makes the name empty, so only rules with an empty name match a pipe.
      return Guarded(FileCall::kPipe, -1, "", [&] { return System().pipe2(fds, flags); });
    },
};

}  // namespace

const char* FileCallName(FileCall call) {
  static const char* const names[] = {"open",   "mkostemp",  "read",  "pread",     "write",
                                      "fstat",  "ftruncate", "fsync", "close",     "rename",
                                      "poll",   "ioctl",     "link",  "fdatasync", "fchmod",
                                      "fchown", "fallocate", "lseek", "mkdir",     "pipe2"};
  // The names follow the FileCall enumerators in order, so a new enumerator needs its name at the
  // same place.
  return names[static_cast<int>(call)];
}

FileFaults::FileFaults() {
  // The wrappers have only one `active` to consult, so a second live instance is refused.
  if (active != nullptr) throw std::logic_error("file faults are installed already");
  active = this;
  files::Calls() = kFaultyCalls;
}

FileFaults::~FileFaults() {
  // The system table goes back before `active` is cleared, so no wrapper stays installed with
  // nothing to consult.
  files::Calls() = files::SystemCalls();
  active = nullptr;
}

FileFaults& FileFaults::Fail(FileCall call, int err, int nth, std::string name) {
  std::lock_guard<std::mutex> lock(mutex_);
  rules_.push_back({Kind::kFail, call, err, nth, false, 0, std::move(name), {}});
  return *this;
}

FileFaults& FileFaults::FailFrom(FileCall call, int err, int nth, std::string name) {
  std::lock_guard<std::mutex> lock(mutex_);
  // With repeat set, every matching call from nth on fails, whereas Fail strikes only the nth.
  rules_.push_back({Kind::kFail, call, err, nth, true, 0, std::move(name), {}});
  return *this;
}

FileFaults& FileFaults::ShortReads(std::size_t most, std::string name) {
  std::lock_guard<std::mutex> lock(mutex_);
  // kShort rules carry kRead, but ReadLimit checks only the kind, so they cap pread as well.
  rules_.push_back({Kind::kShort, FileCall::kRead, 0, 0, true, most, std::move(name), {}});
  return *this;
}

FileFaults& FileFaults::PollReportsFrom(short revents, int nth, std::string name) {
  std::lock_guard<std::mutex> lock(mutex_);
  // revents comes after the members the brace list fills, so it is set separately.
  Rule rule{Kind::kReport, FileCall::kPoll, 0, nth, true, 0, std::move(name), {}};
  rule.revents = revents;
  rules_.push_back(std::move(rule));
  return *this;
}

FileFaults& FileFaults::Before(FileCall call, std::function<void()> action, int nth,
                               std::string name) {
  std::lock_guard<std::mutex> lock(mutex_);
  rules_.push_back({Kind::kBefore, call, 0, nth, false, 0, std::move(name), std::move(action)});
  return *this;
}

int FileFaults::Count(FileCall call) const {
  std::lock_guard<std::mutex> lock(mutex_);
  const auto found = counts_.find(static_cast<int>(call));
  return found == counts_.end() ? 0 : found->second;
}

// Short-read rules never strike, so they are left out; report rules strike in PollReport.
bool FileFaults::AllStruck() const {
  std::lock_guard<std::mutex> lock(mutex_);
  for (const Rule& rule : rules_) {
    if (rule.kind != Kind::kShort && !rule.struck) return false;
  }
  return true;
}

std::string FileFaults::StruckName() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return struck_name_;
}

std::string FileFaults::NameOf(int fd) const {
  // Callers hold mutex_. An unnamed descriptor gives an empty name, which only empty-named rules
  // match.
  const auto found = names_.find(fd);
  return found == names_.end() ? std::string() : found->second;
}

int FileFaults::Consult(FileCall call, int fd, const char* path) {
  std::vector<std::function<void()>> actions;
  int err = 0;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Every call is counted here, even one that then fails, before any rule is checked.
    ++counts_[static_cast<int>(call)];
    const std::string name = path != nullptr ? std::string(path) : NameOf(fd);
    for (Rule& rule : rules_) {
      if (rule.kind == Kind::kShort || rule.kind == Kind::kReport || rule.call != call) continue;
      if (name.find(rule.name) == std::string::npos) continue;
      // seen counts only the calls this rule matches by kind and name. With nth 2, matches 0 and 1
      // go ahead, match 2 strikes, and under FailFrom so does every later match.
      const int index = rule.seen++;
      if (index != rule.nth && !(rule.repeat && index > rule.nth)) continue;
      rule.struck = true;
      if (rule.kind == Kind::kFail) {
        // When several failure rules strike on one call, the last one in the list sets the errno.
        err = rule.err;
        struck_name_ = name;
      } else {
        actions.push_back(rule.action);
      }
    }
  }
  // Actions run after the lock is released, so an action may itself make file calls that come back
  // into Consult.
  for (const auto& action : actions) action();
  return err;
}

short FileFaults::PollReport(int fd) {
  std::lock_guard<std::mutex> lock(mutex_);
  const std::string name = NameOf(fd);
  short revents = 0;
  for (Rule& rule : rules_) {
    if (rule.kind != Kind::kReport || name.find(rule.name) == std::string::npos) continue;
    // From the nth matching poll on, the rule strikes, and the events of all striking rules are
    // ORed together.
    if (rule.seen++ < rule.nth) continue;
    rule.struck = true;
    revents = static_cast<short>(revents | rule.revents);
  }
  return revents;
}

std::size_t FileFaults::ReadLimit(int fd, std::size_t size) {
  std::lock_guard<std::mutex> lock(mutex_);
  const std::string name = NameOf(fd);
  for (const Rule& rule : rules_) {
    if (rule.kind == Kind::kShort && name.find(rule.name) != std::string::npos &&
        size > rule.most) {
      // The smallest limit among the matching rules wins.
      size = rule.most;
    }
  }
  return size;
}

void FileFaults::Opened(int fd, const char* path) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Overwrites any name left under a reused descriptor number.
  names_[fd] = path;
}

void FileFaults::Closed(int fd) {
  std::lock_guard<std::mutex> lock(mutex_);
  names_.erase(fd);
}

}  // namespace lexi::testing
