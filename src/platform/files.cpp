// POSIX file services. Names the programs form are DOS-style upper case; files made on this machine
// are often lower case, so a name that does not exist exactly is looked up case-blind in its
// directory before anything is opened, created, renamed or removed. Writes go to a temporary file
// beside the target that replaces it only once it is complete and on the disk.
#include "platform/files.hpp"

#include "platform/file_calls.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

namespace lexi::files {
namespace {

constexpr std::size_t kReadChunk = 64 * 1024;
// Writes go out in large pieces: fewer system calls, and the file system sees long runs.
constexpr std::size_t kWriteChunk = std::size_t{1} << 20;

char LowerAscii(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool SameBlind(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
  }
  return true;
}

// DOS wildcards, case-blind: "*" any run, "?" one character.
bool GlobBlind(std::string_view pattern, std::string_view name) {
  std::size_t p = 0, n = 0, star = std::string_view::npos, resume = 0;
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      resume = n;
    } else if (p < pattern.size() &&
               (pattern[p] == '?' || LowerAscii(pattern[p]) == LowerAscii(name[n]))) {
      ++p;
      ++n;
    } else if (star != std::string_view::npos) {
      p = star + 1;
      n = ++resume;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

// As DOS matched: a pattern ending in ".*" also takes names without any extension ("*.*" is all).
bool MatchesPattern(std::string_view pattern, std::string_view name) {
  if (GlobBlind(pattern, name)) return true;
  if (pattern.ends_with(".*") && name.find('.') == std::string_view::npos)
    return GlobBlind(pattern.substr(0, pattern.size() - 2), name);
  return false;
}

bool PathExists(const std::string& name) {
  struct stat info;
  return ::lstat(name.c_str(), &info) == 0;
}

bool IsDirectory(const std::string& name) {
  struct stat info;
  return ::stat(name.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// The directory part of a name ("" when it has none) and its last component.
std::pair<std::string, std::string> SplitName(const std::string& name) {
  std::size_t slash = name.find_last_of('/');
  if (slash == std::string::npos) return {"", name};
  return {name.substr(0, slash + 1), name.substr(slash + 1)};
}

// Where the name's directory lies, "." for a bare name.
std::string DirectoryOf(const std::string& name) {
  auto [directory, last] = SplitName(name);
  return directory.empty() ? "." : directory;
}

[[noreturn]] void Fail(int err, const std::string& name, const char* action) {
  throw FileError(ErrorCodeFromErrno(err, name), name, action, std::strerror(err));
}

// The mode a newly created file gets: what open() would give with the current umask.
mode_t NewFileMode() {
  mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

void WriteAll(int fd, std::string_view bytes, const std::string& name) {
  while (!bytes.empty()) {
    ssize_t written = Calls().write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      Fail(errno, name, "cannot write");
    }
    if (written == 0) Fail(ENOSPC, name, "cannot write");
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
}

// What kind of thing a name that is no regular file is, for the message that refuses it.
const char* KindOf(mode_t mode) {
  if (S_ISDIR(mode)) return "a directory";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISCHR(mode)) return "a character device";
  if (S_ISBLK(mode)) return "a block device";
  if (S_ISSOCK(mode)) return "a socket";
  return "not a regular file";
}

// Its account ("cannot write: why") names no file, as every failure's does, so that a message
// made again from it names the file once.
[[noreturn]] void Refuse(const std::string& name, const char* action, const std::string& why) {
  throw FileError(error::kPathFileAccess, name, action, why);
}

// The path with every link and ".." taken out, "" when it cannot be found.
std::string RealPath(const std::string& name) {
  char* real = ::realpath(name.empty() ? "." : name.c_str(), nullptr);
  if (real == nullptr) return {};
  std::string path = real;
  std::free(real);
  return path;
}

// Whether `path` (a real path) lies in `folder` (a real path) or below it.
bool Inside(const std::string& path, const std::string& folder) {
  if (folder == "/") return true;
  return path.size() > folder.size() && path.starts_with(folder) && path[folder.size()] == '/';
}

// The name a new file or a replaced one takes: the case-blind match, and for a new file its
// directory as that exists, whatever the case of the directory in the name. Links are not
// followed.
std::string NameOnDisk(const std::string& name) {
  std::string target = Resolve(name);
  if (target == name && !PathExists(name)) {
    auto [directory, last] = SplitName(name);
    if (directory.size() > 1 && !last.empty()) {
      target = Resolve(directory.substr(0, directory.size() - 1)) + "/" + last;
    }
  }
  return target;
}

// The file a write to `name` must end up in: its name on disk, followed through a symbolic link so
// that replacing it keeps the link. A link is followed only to a file in its own folder or below:
// one planted to lead elsewhere would have the write land outside, so it is refused. A link to
// nothing is replaced itself.
std::string WriteTarget(const std::string& name) {
  const std::string target = NameOnDisk(name);
  struct stat info;
  if (::lstat(target.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return target;
  const std::string real = RealPath(target);
  if (real.empty()) return target;
  if (!Inside(real, RealPath(SplitName(target).first))) {
    Refuse(name, "cannot write", "a symbolic link that leads out of its folder (to " + real + ")");
  }
  return real;
}

constexpr std::string_view kTempPrefix = ".lexi-save-";
constexpr std::size_t kTempRandom = 6;  // the characters mkostemp puts for "XXXXXX"
constexpr time_t kLeftoverAge = 60;     // seconds: a save under way is never that slow to finish

bool IsTempName(std::string_view name) {
  if (!name.starts_with(kTempPrefix) || name.size() != kTempPrefix.size() + kTempRandom) {
    return false;
  }
  for (char c : name.substr(kTempPrefix.size())) {
    const bool alnum = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    if (!alnum) return false;
  }
  return true;
}

// Removes the temporary files that a killed save left in the directory ("" or ending in "/").
// Only regular files of exactly our pattern that nobody touched for a minute: a save running at
// the same time in another program keeps its file.
void RemoveLeftovers(const std::string& directory) {
  DIR* dir = ::opendir(directory.empty() ? "." : directory.c_str());
  if (dir == nullptr) return;
  const time_t now = ::time(nullptr);
  while (const dirent* entry = ::readdir(dir)) {
    if (!IsTempName(entry->d_name)) continue;
    const std::string path = directory + entry->d_name;
    struct stat info;
    if (::lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) continue;
    if (now - info.st_mtime > kLeftoverAge) ::unlink(path.c_str());
  }
  ::closedir(dir);
}

// Signals wait while a temporary name comes or goes, so that a handler that removes the unfinished
// files never misses one that is there, nor removes one that has just become the target's name.
class HeldSignals {
 public:
  HeldSignals() {
    sigset_t all;
    sigfillset(&all);
    ::pthread_sigmask(SIG_BLOCK, &all, &previous_);
  }
  ~HeldSignals() { ::pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }
  HeldSignals(const HeldSignals&) = delete;
  HeldSignals& operator=(const HeldSignals&) = delete;

 private:
  sigset_t previous_;
};

// Gives the file `from` the further name `to` in place of whatever `to` names, through a temporary
// name and a rename, so that `to` names a whole file at every moment. False when the file system
// cannot do it (another device, no hard links, no right to add a name): the caller copies instead,
// and that reports any real trouble.
bool LinkAs(const std::string& from, const std::string& to) {
  const std::string directory = SplitName(to).first;
  for (int attempt = 0; attempt < 8; ++attempt) {
    const HeldSignals held;
    // mkostemp finds a free name of the pattern; the link takes it over at once.
    std::string temp = directory + std::string(kTempPrefix) + "XXXXXX";
    const int fd = Calls().mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) return false;
    Calls().close(fd);
    ::unlink(temp.c_str());
    if (Calls().link(from.c_str(), temp.c_str()) != 0) {
      if (errno == EEXIST) continue;  // taken in between
      return false;
    }
    if (Calls().rename(temp.c_str(), to.c_str()) != 0) {
      const int err = errno;
      ::unlink(temp.c_str());
      Fail(err, to, "cannot write");
    }
    return true;
  }
  return false;
}

// Makes a rename or a new name in the folder of `name` durable. A file system that cannot sync a
// folder says so with EINVAL and keeps its names by other means; any other failure means the new
// name may not survive a crash, and the step is reported as failed.
void SyncDirectoryOf(const std::string& name) {
  const std::string directory = SplitName(name).first;
  const int dir = Calls().open(directory.empty() ? "./" : directory.c_str(),
                               O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
  if (dir < 0) Fail(errno, name, "cannot write");
  const int synced = Calls().fsync(dir);
  const int err = errno;
  Calls().close(dir);
  if (synced != 0 && err != EINVAL && err != EROFS) Fail(err, name, "cannot write");
}

// How the file whose backup is made will be rewritten.
enum class Rewrite {
  kByRename,
  kInPlace,
  kByNames,  // in place when it has several names besides its backup
};

// Keeps the file `target` (what `name` reaches) under `backup`. Its data goes to the disk first,
// as a copy's would: once the new file replaces it, the backup is the only name it has. A file
// that is rewritten in place keeps its inode, so its backup must be a copy; so must a backup name
// that is a link (written through, as any write is) or lies on another file system. Returns true
// when the backup is a second name of the file: a name that does not count as one of its own.
bool KeepOldFile(const std::string& target, const std::string& name, const std::string& backup,
                 Rewrite rewrite) {
  const int old = Calls().open(target.c_str(), O_RDONLY | O_CLOEXEC, 0);
  if (old < 0) {
    if (errno == ENOENT) return false;  // a new file: nothing to keep
    Fail(errno, name, "cannot read");
  }
  struct stat info;
  if (Calls().fstat(old, &info) != 0) {
    const int err = errno;
    Calls().close(old);
    Fail(err, name, "cannot read");
  }
  const bool regular = S_ISREG(info.st_mode);
  const bool synced = regular && Calls().fdatasync(old) == 0;
  const int err = errno;
  Calls().close(old);
  if (!regular) return false;
  if (!synced && err != EROFS && err != EINVAL) Fail(err, name, "cannot read");
  // The backup is a name of our own making beside the text: whatever stands under it (a planted
  // link, a file with other names) is replaced, never written through.
  const std::string backup_target = NameOnDisk(backup);
  struct stat existing;
  const bool backup_exists = ::lstat(backup_target.c_str(), &existing) == 0;
  if (backup_exists && !S_ISREG(existing.st_mode) && !S_ISLNK(existing.st_mode)) {
    Refuse(backup, "cannot write", std::string("it is ") + KindOf(existing.st_mode));
  }
  // A backup that is already a name of the file (an earlier attempt that failed later on) holds
  // just what a new one would.
  const bool shared =
      backup_exists && existing.st_dev == info.st_dev && existing.st_ino == info.st_ino;
  const bool in_place = rewrite == Rewrite::kInPlace ||
                        (rewrite == Rewrite::kByNames && info.st_nlink - (shared ? 1 : 0) > 1);
  if (shared && !in_place) return true;
  // Written in place, the file would take its shared backup along: the backup gets its own inode.
  if (shared && ::unlink(backup_target.c_str()) != 0) Fail(errno, backup, "cannot write");
  if (!in_place && LinkAs(target, backup_target)) {
    if (DirectoryOf(backup_target) != DirectoryOf(target)) SyncDirectoryOf(backup_target);
    return true;
  }
  Copy(target, backup);
  return false;
}

// The temporary files of the writes under way, where a signal handler can reach them: a name is
// written into a free slot before the slot is marked used, and the mark is taken away before the
// name changes, so a handler sees only whole names.
constexpr std::size_t kUnfinishedSlots = 8;
struct UnfinishedSlot {
  std::atomic<bool> used{false};
  char name[PATH_MAX];
};
UnfinishedSlot g_unfinished[kUnfinishedSlots];

int NoteUnfinished(const std::string& name) {
  if (name.size() >= PATH_MAX) return -1;
  for (std::size_t i = 0; i < kUnfinishedSlots; ++i) {
    UnfinishedSlot& slot = g_unfinished[i];
    if (slot.used.load()) continue;
    std::memcpy(slot.name, name.c_str(), name.size() + 1);
    slot.used.store(true);
    return static_cast<int>(i);
  }
  return -1;  // more writes at once than slots: that one's file stays until the next save
}

void ForgetUnfinished(int& slot) {
  if (slot >= 0) g_unfinished[slot].used.store(false);
  slot = -1;
}

}  // namespace

void RemoveUnfinishedFiles() noexcept {
  for (UnfinishedSlot& slot : g_unfinished) {
    if (slot.used.load()) ::unlink(slot.name);
  }
}

int ErrorCodeFromErrno(int err) {
  switch (err) {
    case ENOENT:
      return error::kFileNotFound;
    case ENOTDIR:
      return error::kPathNotFound;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return error::kDiskFull;
    case EACCES:
    case EPERM:
    case EROFS:
    case ETXTBSY:
      return error::kPermissionDenied;
    case EMFILE:
    case ENFILE:
      return error::kTooManyFiles;
    case EIO:
      return error::kDeviceIo;
    case ENAMETOOLONG:
    case EINVAL:
    case EISDIR:
      return error::kBadFileName;
    default:
      return error::kPathFileAccess;
  }
}

int ErrorCodeFromErrno(int err, const std::string& name) {
  if (err == ENOENT) {
    // Resolve looks a name up case-blind only without its trailing "/".
    std::string directory = DirectoryOf(name);
    if (directory.size() > 1 && directory.back() == '/') directory.pop_back();
    if (!IsDirectory(Resolve(directory))) return error::kPathNotFound;
  }
  return ErrorCodeFromErrno(err);
}

namespace {

// The entry of `directory` ("" or ending in "/") that matches `last` case-blind, as the directory
// plus the entry's name; "" when there is none.
std::string FindBlind(const std::string& directory, std::string_view last) {
  DIR* dir = ::opendir(directory.empty() ? "." : directory.c_str());
  if (dir == nullptr) return {};
  std::string found;
  while (const dirent* entry = ::readdir(dir)) {
    if (SameBlind(entry->d_name, last)) {
      found = directory + entry->d_name;
      break;
    }
  }
  ::closedir(dir);
  return found;
}

// The families of names kept exact (ExactNames), by the identity of their folder.
struct ExactFamily {
  std::uint64_t id = 0;
  dev_t device = 0;
  ino_t inode = 0;
  std::string stem;
  std::vector<std::string> extensions;
};

struct ExactFamilies {
  std::mutex lock;
  std::vector<ExactFamily> families;
  std::uint64_t next_id = 1;
  std::atomic<std::size_t> count{0};  // read without the lock: most runs keep none
};

ExactFamilies& Families() {
  static ExactFamilies families;
  return families;
}

// The name as spelt (its folder found as usual) when it belongs to a family kept exact.
std::optional<std::string> ExactSpelling(const std::string& name) {
  ExactFamilies& registry = Families();
  if (registry.count.load(std::memory_order_acquire) == 0) return std::nullopt;
  const auto [directory, last] = SplitName(name);
  const std::size_t dot = last.find('.');
  if (dot == std::string::npos) return std::nullopt;
  const std::string_view stem = std::string_view(last).substr(0, dot);
  const std::string_view extension = std::string_view(last).substr(dot + 1);
  std::vector<std::pair<dev_t, ino_t>> folders;
  {
    std::lock_guard<std::mutex> hold(registry.lock);
    for (const ExactFamily& family : registry.families) {
      if (family.stem != stem) continue;
      for (const std::string& kept : family.extensions) {
        if (SameBlind(kept, extension)) folders.emplace_back(family.device, family.inode);
      }
    }
  }
  if (folders.empty()) return std::nullopt;
  const std::string folder =
      directory.size() > 1 ? Resolve(directory.substr(0, directory.size() - 1)) + "/" : directory;
  struct stat info;
  if (::stat(folder.empty() ? "." : folder.c_str(), &info) != 0) return std::nullopt;
  for (const auto& [device, inode] : folders) {
    if (device == info.st_dev && inode == info.st_ino) return folder + last;
  }
  return std::nullopt;
}

}  // namespace

ExactNames::ExactNames(const std::string& folder, std::string stem,
                       std::vector<std::string> extensions) {
  struct stat info;
  const std::string found = folder.empty() ? "." : Resolve(folder);
  if (::stat(found.c_str(), &info) != 0) return;  // no folder: nothing of it to find
  ExactFamilies& registry = Families();
  std::lock_guard<std::mutex> hold(registry.lock);
  id_ = registry.next_id++;
  registry.families.push_back(
      {id_, info.st_dev, info.st_ino, std::move(stem), std::move(extensions)});
  registry.count.store(registry.families.size(), std::memory_order_release);
}

ExactNames& ExactNames::operator=(ExactNames&& other) noexcept {
  if (this != &other) {
    Release();
    id_ = std::exchange(other.id_, 0);
  }
  return *this;
}

void ExactNames::Release() noexcept {
  if (id_ == 0) return;
  ExactFamilies& registry = Families();
  std::lock_guard<std::mutex> hold(registry.lock);
  std::erase_if(registry.families, [this](const ExactFamily& family) { return family.id == id_; });
  registry.count.store(registry.families.size(), std::memory_order_release);
  id_ = 0;
}

std::vector<std::string> CaseBlindMatches(const std::string& name) {
  const auto [directory, last] = SplitName(name);
  const std::string folder =
      directory.size() > 1 ? Resolve(directory.substr(0, directory.size() - 1)) + "/" : directory;
  std::vector<std::string> found;
  DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
  if (dir == nullptr) return found;
  while (const dirent* entry = ::readdir(dir)) {
    if (SameBlind(entry->d_name, last)) found.push_back(folder + entry->d_name);
  }
  ::closedir(dir);
  return found;
}

// Each folder of the name that does not exist as spelt is looked for case-blind in the one before
// it. The walk goes back to the longest start of the name that exists and then forward, in a loop:
// a name of thousands of folders costs no stack. A name longer than the system takes is left as
// it is, and every call on it then fails with its own reason.
std::string Resolve(const std::string& name) {
  if (name.empty() || name.size() >= PATH_MAX || PathExists(name)) return name;
  if (std::optional<std::string> exact = ExactSpelling(name)) return *exact;
  // The lengths of the starts of the name still to find, the whole name first.
  std::vector<std::size_t> pending{name.size()};
  std::string found;  // the resolved folder part of the shortest pending start, ending in "/"
  for (;;) {
    const std::string_view part = std::string_view(name).substr(0, pending.back());
    const std::size_t slash = part.find_last_of('/');
    if (slash == std::string_view::npos) break;  // a bare name: its folder is the current one
    if (slash + 1 == part.size()) return name;   // a name ending in "/"
    const std::string directory(part.substr(0, slash + 1));
    if (directory == "/" || PathExists(directory)) {
      found = directory;
      break;
    }
    pending.push_back(slash);
  }
  std::string resolved;
  while (!pending.empty()) {
    const std::string_view part = std::string_view(name).substr(0, pending.back());
    pending.pop_back();
    const std::size_t slash = part.find_last_of('/');
    const std::string_view last = part.substr(slash == std::string_view::npos ? 0 : slash + 1);
    resolved = FindBlind(found, last);
    if (resolved.empty()) return name;
    found = resolved + "/";
  }
  return resolved;
}

bool Exists(const std::string& name) {
  struct stat info;
  return ::stat(Resolve(name).c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::string WherePath(const std::string& name, bool follow_last) {
  const std::string on_disk = NameOnDisk(name);
  if (follow_last && PathExists(on_disk)) {
    if (const std::string real = RealPath(on_disk); !real.empty()) return real;
  }
  const auto [directory, last] = SplitName(on_disk);
  if (last.empty() || last == "." || last == "..") return RealPath(on_disk);
  const std::string folder = RealPath(directory);
  if (folder.empty()) return {};
  return (folder == "/" ? "" : folder) + "/" + last;
}

bool LiesIn(const std::string& path, const std::string& folder) {
  const std::string real = RealPath(folder.empty() ? folder : Resolve(folder));
  return !path.empty() && !real.empty() && Inside(path, real);
}

bool SameFile(const std::string& a, const std::string& b) {
  struct stat first, second;
  return ::stat(Resolve(a).c_str(), &first) == 0 && ::stat(Resolve(b).c_str(), &second) == 0 &&
         first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

std::optional<std::int64_t> ModifiedTime(const std::string& name) {
  struct stat info;
  if (::stat(Resolve(name).c_str(), &info) != 0) return std::nullopt;
  return std::int64_t{info.st_mtim.tv_sec} * 1000000000 + info.st_mtim.tv_nsec;
}

std::optional<TextStamp> StampOf(const std::string& name) {
  struct stat info;
  if (::stat(Resolve(name).c_str(), &info) != 0) return std::nullopt;
  return TextStamp{static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino),
                   info.st_size,
                   std::int64_t{info.st_mtim.tv_sec} * 1000000000 + info.st_mtim.tv_nsec,
                   std::int64_t{info.st_ctim.tv_sec} * 1000000000 + info.st_ctim.tv_nsec};
}

void OverwriteStart(const std::string& name, std::string_view bytes) {
  const std::string target = Resolve(name);
  const int fd = Calls().open(target.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0);
  if (fd < 0) Fail(errno, name, "cannot write");
  struct stat info;
  std::string old(bytes.size(), '\0');
  const bool usable =
      Calls().fstat(fd, &info) == 0 && S_ISREG(info.st_mode) &&
      info.st_size >= static_cast<off_t>(bytes.size()) &&
      Calls().pread(fd, old.data(), old.size(), 0) == static_cast<ssize_t>(old.size());
  if (!usable) {
    Calls().close(fd);
    Refuse(name, "cannot write", "it is not the file it should be");
  }
  try {
    // The descriptor starts at the beginning of the file.
    WriteAll(fd, bytes, name);
    if (Calls().fdatasync(fd) != 0) Fail(errno, name, "cannot write");
  } catch (const FileError&) {
    // The old bytes go back, so that a failed write leaves the file as it was.
    if (Calls().lseek(fd, 0, SEEK_SET) == 0) {
      try {
        WriteAll(fd, old, name);
        Calls().fdatasync(fd);
      } catch (const FileError&) {
      }
    }
    Calls().close(fd);
    throw;
  }
  Calls().close(fd);
}

bool OwnerMayRun(const std::string& name) {
  struct stat info;
  return ::stat(Resolve(name).c_str(), &info) == 0 && (info.st_mode & S_IXUSR) != 0;
}

std::vector<std::string> List(std::string_view pattern) {
  std::vector<std::string> names;
  DIR* dir = ::opendir(".");
  if (dir == nullptr) Fail(errno, ".", "cannot list");
  while (const dirent* entry = ::readdir(dir)) {
    std::string name = entry->d_name;
    if (name.empty() || name[0] == '.' || !MatchesPattern(pattern, name)) continue;
    struct stat info;
    if (::stat(name.c_str(), &info) == 0 && S_ISREG(info.st_mode)) names.push_back(std::move(name));
  }
  ::closedir(dir);
  return names;
}

// --- InputFile

InputFile::InputFile(InputFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      position_(std::exchange(other.position_, 0)),
      name_(std::move(other.name_)) {}

InputFile& InputFile::operator=(InputFile&& other) noexcept {
  if (this != &other) {
    Close();
    fd_ = std::exchange(other.fd_, -1);
    position_ = std::exchange(other.position_, 0);
    name_ = std::move(other.name_);
  }
  return *this;
}

void InputFile::Open(const std::string& name) {
  Close();
  std::string path = Resolve(name);
  // Without O_NONBLOCK a FIFO would keep open() waiting for a writer that never comes.
  int fd = Calls().open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK, 0);
  if (fd < 0) Fail(errno, name, "cannot open");
  struct stat info;
  if (Calls().fstat(fd, &info) != 0) {
    const int err = errno;
    Calls().close(fd);
    Fail(err, name, "cannot open");
  }
  if (!S_ISREG(info.st_mode)) {
    Calls().close(fd);
    if (S_ISDIR(info.st_mode)) Fail(EISDIR, name, "cannot open");
    Refuse(name, "cannot open", std::string("it is ") + KindOf(info.st_mode));
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  fd_ = fd;
  position_ = 0;
  name_ = name;
}

void InputFile::Close() {
  if (fd_ >= 0) Calls().close(fd_);
  fd_ = -1;
  position_ = 0;
}

std::size_t InputFile::Read(void* buffer, std::size_t size) {
  if (fd_ < 0) Fail(EBADF, name_, "cannot read");
  while (true) {
    ssize_t got = Calls().read(fd_, buffer, size);
    if (got >= 0) {
      position_ += got;
      return static_cast<std::size_t>(got);
    }
    if (errno != EINTR) Fail(errno, name_, "cannot read");
  }
}

std::size_t InputFile::ReadAt(std::int64_t position, void* buffer, std::size_t size) const {
  if (fd_ < 0) Fail(EBADF, name_, "cannot read");
  auto* into = static_cast<char*>(buffer);
  std::size_t got = 0;
  while (got < size) {
    const ssize_t n = Calls().pread(fd_, into + got, size - got,
                                    static_cast<off_t>(position) + static_cast<off_t>(got));
    if (n == 0) break;
    if (n > 0) {
      got += static_cast<std::size_t>(n);
    } else if (errno != EINTR) {
      Fail(errno, name_, "cannot read");
    }
  }
  return got;
}

std::string InputFile::ReadAll() {
  std::string bytes;
  char chunk[kReadChunk];
  while (std::size_t got = Read(chunk, sizeof chunk)) bytes.append(chunk, got);
  return bytes;
}

void InputFile::Seek(std::int64_t position) {
  if (fd_ < 0) Fail(EBADF, name_, "cannot seek in");
  off_t at = Calls().lseek(fd_, static_cast<off_t>(position), SEEK_SET);
  if (at < 0) Fail(errno, name_, "cannot seek in");
  position_ = at;
}

std::int64_t InputFile::Size() const {
  struct stat info;
  if (fd_ < 0 || Calls().fstat(fd_, &info) != 0)
    Fail(fd_ < 0 ? EBADF : errno, name_, "cannot measure");
  return info.st_size;
}

FileStamp InputFile::Stamp() const {
  struct stat info;
  if (fd_ < 0 || Calls().fstat(fd_, &info) != 0)
    Fail(fd_ < 0 ? EBADF : errno, name_, "cannot measure");
  return {static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino),
          info.st_size, std::int64_t{info.st_mtim.tv_sec} * 1000000000 + info.st_mtim.tv_nsec};
}

// --- OutputFile

OutputFile::~OutputFile() {
  Abandon();
}

void OutputFile::Create(const std::string& name) {
  Create(name, "");
}

void OutputFile::Create(const std::string& name, const std::string& backup) {
  Abandon();
  Open(name, WriteTarget(name), backup, false);
}

void OutputFile::CreateReplacingLink(const std::string& name) {
  Abandon();
  Open(name, NameOnDisk(name), "", true);
}

void OutputFile::Open(const std::string& name, const std::string& target, const std::string& backup,
                      bool replace_name) {
  replaced_ = false;
  struct stat info;
  bool exists =
      (replace_name ? ::lstat(target.c_str(), &info) : ::stat(target.c_str(), &info)) == 0;
  if (exists && replace_name && S_ISLNK(info.st_mode)) exists = false;  // the link itself goes
  if (exists) {
    // Replacing by rename would get round a directory or a write-protected file: refuse as a
    // direct write would. A device, a FIFO or a socket is never replaced by a file.
    if (S_ISDIR(info.st_mode)) Fail(EISDIR, name, "cannot write");
    if (!S_ISREG(info.st_mode)) {
      Refuse(name, "cannot write", std::string("it is ") + KindOf(info.st_mode));
    }
    // A file with several names is rewritten in place (below), as is one in a folder the writer
    // may not change, where no second name can be made either; its backup is no such name.
    if (!backup.empty() && KeepOldFile(target, name, backup, Rewrite::kByNames)) {
      if (::stat(target.c_str(), &info) != 0) Fail(errno, name, "cannot write");
      --info.st_nlink;
    }
    if (::access(target.c_str(), W_OK) != 0) Fail(errno, name, "cannot write");
    have_identity_ = true;
    mode_ = info.st_mode & 07777;
    uid_ = info.st_uid;
    gid_ = info.st_gid;
  }
  const std::string directory = SplitName(target).first;
  RemoveLeftovers(directory);
  name_ = name;
  target_ = target;
  buffer_.clear();
  int fd = -1;
  if (!exists || info.st_nlink <= 1 || replace_name) {
    std::string pattern = directory + std::string(kTempPrefix) + "XXXXXX";
    {
      const HeldSignals held;
      fd = Calls().mkostemp(pattern.data(), O_CLOEXEC);
      if (fd >= 0) unfinished_slot_ = NoteUnfinished(pattern);
    }
    if (fd >= 0) {
      fd_ = fd;
      temp_name_ = pattern;
      return;
    }
    // No temporary file beside it because the writer may not change the folder: an existing file
    // that may be written is written in place, as editors do. Any other trouble (a full disk)
    // fails here, before the old file is touched.
    if (!exists || (errno != EACCES && errno != EPERM)) Fail(errno, name, "cannot write");
  }
  // Read access too, so that a failed write can put the old bytes back. What stands under the name
  // now is looked at again: it may have been swapped for a link or a FIFO since.
  constexpr int kInPlace = O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK;
  fd = Calls().open(target.c_str(), O_RDWR | kInPlace, 0);
  if (fd < 0 && errno == EACCES) fd = Calls().open(target.c_str(), O_WRONLY | kInPlace, 0);
  if (fd < 0) Fail(errno, name, "cannot write");
  fd_ = fd;
  in_place_ = true;
  if (Calls().fstat(fd, &info) != 0) {
    const int err = errno;
    Abandon();
    Fail(err, name, "cannot write");
  }
  if (!S_ISREG(info.st_mode)) {
    Abandon();
    Refuse(name, "cannot write", "it is not a regular file");
  }
}

void OutputFile::KeepIdentityOf(const std::string& source) {
  struct stat info;
  if (::stat(Resolve(source).c_str(), &info) != 0) return;
  have_identity_ = true;
  mode_ = info.st_mode & 07777;
  uid_ = info.st_uid;
  gid_ = info.st_gid;
}

void OutputFile::LimitModeTo(const std::string& source) {
  struct stat info;
  if (::stat(Resolve(source).c_str(), &info) != 0) return;
  // The owner's own bits stay as usual, so that the writer can still replace the file later.
  mode_limit_ = (info.st_mode & 0077) | 07700;
}

void OutputFile::RefuseToReplace(const std::string& keep, const std::string& what) {
  struct stat kept, replaced;
  if (fd_ < 0 || ::stat(Resolve(keep).c_str(), &kept) != 0) return;
  const bool found =
      in_place_ ? Calls().fstat(fd_, &replaced) == 0 : ::stat(target_.c_str(), &replaced) == 0;
  if (!found || kept.st_dev != replaced.st_dev || kept.st_ino != replaced.st_ino) return;
  Abandon();
  Refuse(name_, "cannot write", "it is " + what);
}

void OutputFile::KeepReplacedAs(const std::string& backup) {
  backup_ = backup;
}

void OutputFile::Write(std::string_view bytes) {
  if (fd_ < 0) Fail(EBADF, name_, "cannot write");
  if (!in_place_ && buffer_.empty() && bytes.size() >= kWriteChunk) {
    WriteOut(bytes);  // already a large piece: no copy into the buffer
    return;
  }
  buffer_.append(bytes);
  if (!in_place_ && buffer_.size() >= kWriteChunk) FlushBuffer();
}

void OutputFile::FlushBuffer() {
  WriteOut(buffer_);
  buffer_.clear();
}

// The disk starts on what has been written while the rest is still being made, so that the flush
// at Commit() waits for little more than the last piece. (Only a start: the flush is still what
// makes the file safe.)
void OutputFile::WriteOut(std::string_view bytes) {
  WriteAll(fd_, bytes, name_);
  written_ += static_cast<std::int64_t>(bytes.size());
#if defined(__linux__)
  constexpr std::int64_t kFlushStep = std::int64_t{8} << 20;
  if (!in_place_ && written_ - flush_started_ >= kFlushStep) {
    ::sync_file_range(fd_, flush_started_, written_ - flush_started_, SYNC_FILE_RANGE_WRITE);
    flush_started_ = written_;
  }
#endif
}

void OutputFile::MakeBackup() {
  KeepOldFile(target_, name_, backup_, in_place_ ? Rewrite::kInPlace : Rewrite::kByRename);
}

// Owner and group first: changing them clears the set-id bits that the mode then puts back. Only
// root may give a file away; anyone may give it a group of theirs; otherwise it stays the writer's.
void OutputFile::ApplyIdentity() {
  if (have_identity_ && Calls().fchown(fd_, uid_, gid_) != 0 &&
      Calls().fchown(fd_, static_cast<uid_t>(-1), gid_) != 0) {
    // The file stays the writer's own.
  }
  if (Calls().fchmod(fd_, WantedMode()) != 0) Fail(errno, name_, "cannot write");
}

unsigned OutputFile::WantedMode() const {
  return (have_identity_ ? mode_ : NewFileMode()) & mode_limit_;
}

// The new bytes overwrite the old ones from the start and the file is then cut to their length.
// Room for them is taken first, so a full disk mostly fails before anything changed; any failure
// after the first byte was written puts the old bytes back before it is reported.
void OutputFile::CommitInPlace() {
  if (!backup_.empty()) MakeBackup();
  std::string old;
  const bool have_old = ReadBack(old);
  bool touched = false;
  try {
    const auto new_size = static_cast<off_t>(buffer_.size());
    if (new_size > 0 && Calls().fallocate(fd_, FALLOC_FL_KEEP_SIZE, 0, new_size) != 0 &&
        errno == ENOSPC) {
      Fail(errno, name_, "cannot write");
    }
    if (Calls().lseek(fd_, 0, SEEK_SET) != 0) Fail(errno, name_, "cannot write");
    touched = true;
    FlushBuffer();
    if (Calls().ftruncate(fd_, new_size) != 0) Fail(errno, name_, "cannot write");
    // The file keeps its own identity; only a backup copy may be asked for another mode. Only the
    // owner may change it, and a writer who is not has nothing to change.
    struct stat info;
    if (have_identity_ && Calls().fstat(fd_, &info) == 0 &&
        (info.st_mode & 07777) != WantedMode() && Calls().fchmod(fd_, WantedMode()) != 0) {
      Fail(errno, name_, "cannot write");
    }
    if (Calls().fsync(fd_) != 0) Fail(errno, name_, "cannot write");
    replaced_ = true;
  } catch (const FileError&) {
    if (touched && have_old) PutBack(old);
    throw;
  }
  // Once the bytes are on the disk a failing close has nothing left to lose.
  Calls().close(std::exchange(fd_, -1));
}

// The target's present bytes, when the file may be read.
bool OutputFile::ReadBack(std::string& old) const {
  struct stat info;
  if (Calls().fstat(fd_, &info) != 0) return false;
  old.resize(static_cast<std::size_t>(info.st_size));
  std::size_t got = 0;
  while (got < old.size()) {
    const ssize_t n =
        Calls().pread(fd_, old.data() + got, old.size() - got, static_cast<off_t>(got));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    got += static_cast<std::size_t>(n);
  }
  return true;
}

// Writes the old bytes back after a failed write in place, as well as the disk lets it.
void OutputFile::PutBack(std::string_view old) const {
  if (Calls().lseek(fd_, 0, SEEK_SET) != 0) return;
  while (!old.empty()) {
    const ssize_t written = Calls().write(fd_, old.data(), old.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;
    old.remove_prefix(static_cast<std::size_t>(written));
  }
  if (Calls().ftruncate(fd_, Calls().lseek(fd_, 0, SEEK_CUR)) == 0) {
    Calls().fsync(fd_);
  }
}

void OutputFile::CommitByRename() {
  FlushBuffer();
  ApplyIdentity();
  if (Calls().fsync(fd_) != 0) Fail(errno, name_, "cannot write");
  int fd = std::exchange(fd_, -1);
  if (Calls().close(fd) != 0) Fail(errno, name_, "cannot write");
  if (!backup_.empty()) MakeBackup();
  {
    // Once renamed, the name is the target's: a signal handler must not remove it any more.
    const HeldSignals held;
    if (Calls().rename(temp_name_.c_str(), target_.c_str()) != 0) {
      const int err = errno;
      ::unlink(temp_name_.c_str());
      ForgetUnfinished(unfinished_slot_);
      temp_name_.clear();
      Fail(err, name_, "cannot write");
    }
    ForgetUnfinished(unfinished_slot_);
  }
  replaced_ = true;
  temp_name_.clear();
  // The rename itself is on the disk once the directory is.
  SyncDirectoryOf(target_);
}

void OutputFile::Commit() {
  if (fd_ < 0) Fail(EBADF, name_, "cannot write");
  try {
    if (in_place_) {
      CommitInPlace();
    } else {
      CommitByRename();
    }
  } catch (...) {
    Abandon();
    throw;
  }
  Abandon();  // forgets the committed file's state
}

void OutputFile::Abandon() {
  if (fd_ >= 0) Calls().close(fd_);
  fd_ = -1;
  {
    const HeldSignals held;
    if (!temp_name_.empty()) ::unlink(temp_name_.c_str());
    ForgetUnfinished(unfinished_slot_);
  }
  temp_name_.clear();
  buffer_.clear();
  backup_.clear();
  written_ = 0;
  flush_started_ = 0;
  in_place_ = false;
  have_identity_ = false;
  mode_limit_ = 07777;
}

// --- Whole files

std::string ReadWholeFile(const std::string& name) {
  return InputFile(name).ReadAll();
}

void WriteWholeFile(const std::string& name, std::string_view bytes) {
  OutputFile out(name);
  out.Write(bytes);
  out.Commit();
}

void MakeFolder(const std::string& name, const std::string& private_as, bool replace_link) {
  mode_t mode = 0777;
  struct stat info;
  if (!private_as.empty() && ::stat(Resolve(private_as).c_str(), &info) == 0) {
    // A folder may be searched by whoever may read the file.
    const mode_t others = info.st_mode & 0066;
    mode = 0700 | others | ((others & 0044) >> 2);
  }
  std::string path = name;
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  for (std::size_t end = path.find('/', 1);; end = path.find('/', end + 1)) {
    const bool last = end == std::string::npos;
    const std::string part = last ? path : path.substr(0, end);
    if (::lstat(part.c_str(), &info) == 0 && S_ISLNK(info.st_mode) && last) {
      if (replace_link) {
        if (::unlink(part.c_str()) != 0) Fail(errno, name, "cannot make the folder");
      } else {
        const std::string real = RealPath(part);
        if (real.empty() || !Inside(real, RealPath(SplitName(part).first))) {
          Refuse(name, "cannot make the folder",
                 "a symbolic link that leads out of its folder (to " + real + ")");
        }
      }
    }
    if (::stat(part.c_str(), &info) == 0) {
      if (!S_ISDIR(info.st_mode)) {
        Refuse(name, "cannot make the folder",
               part + " is " + (S_ISREG(info.st_mode) ? "a file" : KindOf(info.st_mode)));
      }
    } else if (Calls().mkdir(part.c_str(), mode) != 0 && errno != EEXIST) {
      Fail(errno, name, "cannot make the folder");
    }
    if (last) return;
  }
}

void PutBack(const std::string& backup, const std::string& name) {
  const std::string kept = Resolve(backup);
  const std::string target = WriteTarget(name);
  struct stat info;
  const bool several_names = ::stat(target.c_str(), &info) == 0 && info.st_nlink > 1;
  if (!several_names && LinkAs(kept, target)) {
    SyncDirectoryOf(target);
    return;
  }
  OutputFile out(name);
  out.KeepIdentityOf(kept);
  out.Write(ReadWholeFile(kept));
  out.Commit();
}

void Remove(const std::string& name) {
  if (::unlink(Resolve(name).c_str()) != 0 && errno != ENOENT) Fail(errno, name, "cannot delete");
}

void Rename(const std::string& from, const std::string& to) {
  std::string source = Resolve(from);
  if (Calls().rename(source.c_str(), WriteTarget(to).c_str()) != 0)
    Fail(errno, from, "cannot rename");
}

void Copy(const std::string& from, const std::string& to) {
  InputFile in(from);
  OutputFile out;
  out.CreateReplacingLink(to);
  out.KeepIdentityOf(from);
  std::string chunk(kWriteChunk, '\0');
  while (std::size_t got = in.Read(chunk.data(), chunk.size())) {
    out.Write(std::string_view(chunk.data(), got));
  }
  out.Commit();
}

}  // namespace lexi::files
