// Fault injection for the file layer: while a FileFaults lives, every system call the file layer
// makes goes through it, is counted, and can be made to fail, to read short or to have something
// happen to the file first. Rules count only the calls on files whose name contains their `name`
// (all calls when it is empty); a temporary file of a save is named by its pattern
// (".lexi-save-...") in the target's folder. The terminal's descriptors have no name: only rules
// with an empty name count their calls (poll and ioctl are the terminal's alone). A link names
// both files ("FROM -> TO"), as a rename does; mkdir names the folder it makes. A pipe has no
// name either.
#pragma once

#include <cstddef>
#include <functional>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace lexi::testing {

enum class FileCall {
  kOpen,
  kMkostemp,
  kRead,
  kPread,
  kWrite,
  kFstat,
  kFtruncate,
  kFsync,
  kClose,
  kRename,
  kPoll,
  kIoctl,
  kLink,
  kFdatasync,
  kFchmod,
  kFchown,
  kFallocate,
  kLseek,
  kMkdir,
  kPipe
};
inline constexpr FileCall kEveryFileCall[] = {
    FileCall::kOpen,      FileCall::kMkostemp,  FileCall::kRead,      FileCall::kPread,
    FileCall::kWrite,     FileCall::kFstat,     FileCall::kFtruncate, FileCall::kFsync,
    FileCall::kClose,     FileCall::kRename,    FileCall::kPoll,      FileCall::kIoctl,
    FileCall::kLink,      FileCall::kFdatasync, FileCall::kFchmod,    FileCall::kFchown,
    FileCall::kFallocate, FileCall::kLseek,     FileCall::kMkdir,     FileCall::kPipe};
const char* FileCallName(FileCall call);

class FileFaults {
 public:
  FileFaults();
  ~FileFaults();
  FileFaults(const FileFaults&) = delete;
  FileFaults& operator=(const FileFaults&) = delete;

  // The nth (from 0) matching call of this kind fails with err, without doing anything.
  FileFaults& Fail(FileCall call, int err, int nth = 0, std::string name = "");
  // Every matching call of this kind from the nth on fails with err.
  FileFaults& FailFrom(FileCall call, int err, int nth = 0, std::string name = "");
  // Reads of matching files (read and pread) give at most `most` bytes a call.
  FileFaults& ShortReads(std::size_t most, std::string name = "");
  // Every matching poll from the nth on returns at once, with `revents` reported on its first
  // descriptor (a terminal that hung up: POLLHUP; input said to wait that is not there: POLLIN).
  FileFaults& PollReportsFrom(short revents, int nth = 0, std::string name = "");
  // Runs the action once, just before the nth matching call of this kind is made.
  FileFaults& Before(FileCall call, std::function<void()> action, int nth = 0,
                     std::string name = "");

  // The calls of this kind made since the faults were installed.
  int Count(FileCall call) const;
  // Whether every failure and action asked for has happened.
  bool AllStruck() const;
  // The name of the file (or folder, ending in "/") of the last call made to fail.
  std::string StruckName() const;

  // For the wrappers: counts the call and says with which errno it fails (0: it goes ahead).
  int Consult(FileCall call, int fd, const char* path);
  // For the poll wrapper, after Consult: the events a rule makes it report, 0 when none.
  short PollReport(int fd);
  std::size_t ReadLimit(int fd, std::size_t size);
  void Opened(int fd, const char* path);
  void Closed(int fd);

 private:
  enum class Kind { kFail, kShort, kBefore, kReport };
  struct Rule {
    Kind kind;
    FileCall call;
    int err = 0;
    int nth = 0;
    bool repeat = false;
    std::size_t most = 0;
    std::string name;
    std::function<void()> action;
    short revents = 0;
    int seen = 0;
    bool struck = false;
  };
  std::string NameOf(int fd) const;

  mutable std::mutex mutex_;
  std::vector<Rule> rules_;
  std::unordered_map<int, std::string> names_;
  std::unordered_map<int, int> counts_;
  std::string struck_name_;
};

}  // namespace lexi::testing
