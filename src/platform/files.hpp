// File services as the programs need them: directory listings by pattern, name lookup, whole and
// positioned reads, writes that never leave a half-written file behind, and failures reported with
// the error numbers the generator's error recovery words its messages by.
//
// Names are used as formed by the programs; on a case-sensitive file system a name that does not
// exist exactly is looked up case-blind in its directory, as DOS found files.
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace lexi::files {

// Error numbers of failed file steps.
namespace error {
inline constexpr int kIllegalFunction = 5;
inline constexpr int kBadFileNumber = 52;
inline constexpr int kFileNotFound = 53;
inline constexpr int kDeviceIo = 57;
inline constexpr int kDiskFull = 61;
inline constexpr int kBadFileName = 64;
inline constexpr int kTooManyFiles = 67;
inline constexpr int kPermissionDenied = 70;
inline constexpr int kPathFileAccess = 75;
inline constexpr int kPathNotFound = 76;
}  // namespace error

// The error number for a system errno value.
int ErrorCodeFromErrno(int err);
// The same for a failure on `name`: a missing file whose directory is missing too is a missing
// path (76), not a missing file (53).
int ErrorCodeFromErrno(int err, const std::string& name);

class FileError : public std::runtime_error {
 public:
  FileError(int code, std::string name, const std::string& what)
      : std::runtime_error(what), code_(code), name_(std::move(name)), account_(what) {}
  // A failure the file services report: what() reads "ACTION NAME: REASON".
  FileError(int code, std::string name, const std::string& action, const std::string& reason)
      : std::runtime_error(action + " " + name + ": " + reason),
        code_(code),
        name_(std::move(name)),
        account_(action + ": " + reason) {}
  int Code() const { return code_; }
  const std::string& Name() const { return name_; }
  // What failed and why, without the name: "cannot write: No space left on device".
  const std::string& Account() const { return account_; }

 private:
  int code_;
  std::string name_;
  std::string account_;
};

// The name under which the file exists: the name itself when it exists, else the first entry of
// its directory that matches it case-blind; the name unchanged when neither exists.
std::string Resolve(const std::string& name);
// Every name in the folder of `name` that differs from its last part only in the case of its
// letters, as spelt on disk, the name itself included when it exists; in directory order.
std::vector<std::string> CaseBlindMatches(const std::string& name);

// The files of a document whose text has a case twin beside it (notes.txt and NOTES.TXT) are
// looked up under their names exactly as spelt: a case-blind match would be the twin's. While an
// ExactNames lives, a name in `folder` ("" for the current one) whose stem (the part before its
// first ".") is `stem` exactly and whose extension is one of `extensions` (any case) is never
// looked up case-blind: Resolve() gives it as spelt, its folder found as usual. Every other name
// is looked up as before.
class ExactNames {
 public:
  ExactNames() = default;
  ExactNames(const std::string& folder, std::string stem, std::vector<std::string> extensions);
  ExactNames(ExactNames&& other) noexcept : id_(std::exchange(other.id_, 0)) {}
  ExactNames& operator=(ExactNames&& other) noexcept;
  ExactNames(const ExactNames&) = delete;
  ExactNames& operator=(const ExactNames&) = delete;
  ~ExactNames() { Release(); }
  bool Active() const { return id_ != 0; }

 private:
  void Release() noexcept;
  std::uint64_t id_ = 0;
};

// True when Resolve() finds a regular file.
bool Exists(const std::string& name);
// True when both names reach one and the same file (links followed).
bool SameFile(const std::string& a, const std::string& b);
// Where a file written under `name` lands, as an absolute path: its folder part with ".", ".." and
// every symbolic link taken out (found case-blind, as every name is), its last part as it is spelt
// on disk. With `follow_last`, a last part that is a link is followed too: the file a read
// reaches. "" when the folder cannot be found.
std::string WherePath(const std::string& name, bool follow_last = false);
// True when `path` (as WherePath gives it) lies in `folder` ("" for the current one) or below it,
// the folder's links and ".." taken out too.
bool LiesIn(const std::string& path, const std::string& folder);
// The last modification of the file in nanoseconds since the epoch; nothing when it cannot be read.
std::optional<std::int64_t> ModifiedTime(const std::string& name);
// True when the file's owner may run it (its execute bit is set).
bool OwnerMayRun(const std::string& name);

// Names of the regular files of the current directory that match the pattern ("*.LXF", "*.*"),
// case-blind, in directory order; hidden files (a leading ".") and directories are left out.
std::vector<std::string> List(std::string_view pattern);

// What tells one version of a file from another: which file it is, its size and its last change.
struct FileStamp {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::int64_t size = 0;
  std::int64_t modified = 0;  // nanoseconds since the epoch
  bool operator==(const FileStamp&) const = default;
};

// What tells one version of a file's content from another without reading it: which file it is,
// its size, its last modification and the last change of its status, which nobody can set back.
struct TextStamp {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::int64_t size = 0;
  std::int64_t modified = 0;  // nanoseconds since the epoch
  std::int64_t changed = 0;
  bool operator==(const TextStamp&) const = default;
};
// The stamp of the file under the name (links followed); nothing when it cannot be looked at.
std::optional<TextStamp> StampOf(const std::string& name);

// Overwrites the first bytes of an existing regular file in place and flushes them to the disk:
// a header of fixed size rewritten alone. A symbolic link, anything but a regular file, or a file
// shorter than the bytes is refused; failures throw FileError.
void OverwriteStart(const std::string& name, std::string_view bytes);

// A file open for reading raw bytes. Open failures throw FileError; reads return what they got.
class InputFile {
 public:
  InputFile() = default;
  explicit InputFile(const std::string& name) { Open(name); }
  ~InputFile() { Close(); }
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;
  InputFile(InputFile&& other) noexcept;
  InputFile& operator=(InputFile&& other) noexcept;

  void Open(const std::string& name);
  bool IsOpen() const { return fd_ >= 0; }
  void Close();
  // Reads up to size bytes; returns the count (0 at the end). Throws FileError on a read error.
  std::size_t Read(void* buffer, std::size_t size);
  // Reads everything from the current position on.
  std::string ReadAll();
  // Reads up to size bytes at `position`, as many as the file holds there, without moving the
  // current position; several threads may read through one file this way at once.
  std::size_t ReadAt(std::int64_t position, void* buffer, std::size_t size) const;
  void Seek(std::int64_t position);  // from the start of the file
  std::int64_t Position() const { return position_; }
  std::int64_t Size() const;
  // The open file as it is now (a file cut short since it was opened shows its new size).
  FileStamp Stamp() const;
  const std::string& Name() const { return name_; }

 private:
  int fd_ = -1;
  std::int64_t position_ = 0;
  std::string name_;
};

// A file written from its start. Until Commit() the data goes to a temporary file beside the
// target, so a failure part-way (disk full, a crash) leaves the old file as it was; Commit()
// flushes the data to the disk and renames the temporary file over the target, which then keeps
// the old file's permission bits (and owner and group where the writer may give them). A name
// that is a symbolic link is written where the link points when that lies in the link's own
// folder (or below); a link leading elsewhere is refused, as is a name that is a device, a FIFO,
// a socket or a directory: nothing but a regular file is ever replaced. Failures throw FileError.
// Destroying an uncommitted file removes the temporary file.
//
// Two cases are written in place instead (the data held in memory until Commit(), which overwrites
// the file from its start, cuts it to length and flushes it; a failure on the way puts the old
// bytes back before it is reported): a file with several hard links, which a rename would split
// from its other names, and a writable file in a folder the writer may not change.
//
// Temporary files that a killed program left in the target's folder (".lexi-save-" and six
// characters, untouched for over a minute) are removed when a new one is made there.
class OutputFile {
 public:
  OutputFile() = default;
  explicit OutputFile(const std::string& name) { Create(name); }
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  void Create(const std::string& name);
  // Create(), keeping first the file that the new one will replace under `backup`, as
  // KeepReplacedAs() does at Commit(): for a step whose backup must be there before it writes.
  void Create(const std::string& name, const std::string& backup);
  // Create() for a name of the writer's own making (a backup): whatever stands under the name, a
  // symbolic link or a file with other names, is replaced by the new file, never written through.
  void CreateReplacingLink(const std::string& name);
  // Gives the new file the permission bits, owner and group of `source` (for backups).
  void KeepIdentityOf(const std::string& source);
  // Gives the file no permission for its group or for others that `source` does not give them:
  // a file made from a private text stays private.
  void LimitModeTo(const std::string& source);
  // Refuses the write (a FileError, the temporary file gone) when the file it would replace is
  // `keep` itself, found case-blind and through links: `what` says what that file is ("the
  // text file"). A file made from a text never takes the text's place.
  void RefuseToReplace(const std::string& keep, const std::string& what);
  // Keeps the file that Commit() replaces, if there is one, under the name `backup`, flushed to
  // the disk before the new file takes its place. Where the file system allows, the backup is a
  // second name of the old file itself, which costs no copying and keeps its mode, owner and
  // times; otherwise (another file system, a backup name that is a link, a file written in place)
  // it is a copy as Copy() makes it. A failure to make it fails the Commit() with the old file
  // unchanged.
  void KeepReplacedAs(const std::string& backup);
  void Write(std::string_view bytes);
  void Commit();
  void Abandon();
  bool IsOpen() const { return fd_ >= 0; }
  // True once Commit() has put the new file in the old one's place, also when a step after that
  // (making the new name durable) failed: for a caller that must undo it when a second file of
  // the same change cannot follow.
  bool Replaced() const { return replaced_; }

 private:
  void Open(const std::string& name, const std::string& target, const std::string& backup,
            bool replace_name);
  unsigned WantedMode() const;
  void FlushBuffer();
  void WriteOut(std::string_view bytes);
  void CommitInPlace();
  bool ReadBack(std::string& old) const;
  void PutBack(std::string_view old) const;
  void CommitByRename();
  void ApplyIdentity();
  void MakeBackup();

  int fd_ = -1;
  bool in_place_ = false;  // fd_ is the target itself; the data waits in buffer_
  bool replaced_ = false;  // Commit() has replaced the target
  bool have_identity_ = false;
  unsigned mode_ = 0;            // permission bits to give the file
  unsigned mode_limit_ = 07777;  // bits it may have at most (LimitModeTo)
  unsigned uid_ = 0;
  unsigned gid_ = 0;
  std::string name_;       // as given, for messages
  std::string target_;     // the file replaced at Commit() (the case-blind match, links followed)
  std::string temp_name_;  // a hidden file in the target's directory
  std::string backup_;     // where Commit() keeps the replaced file, "" for nowhere
  int unfinished_slot_ = -1;  // where temp_name_ is noted for RemoveUnfinishedFiles()
  std::string buffer_;
  std::int64_t written_ = 0;        // bytes written to fd_
  std::int64_t flush_started_ = 0;  // bytes the disk has been told to start on
};

// Removes the temporary files of the writes under way (OutputFiles not yet committed or
// abandoned). Async-signal-safe: for a signal that ends the program at once, which leaves no
// time for the writes to be abandoned.
void RemoveUnfinishedFiles() noexcept;

// Whole-file helpers; failures throw FileError.
std::string ReadWholeFile(const std::string& name);
void WriteWholeFile(const std::string& name, std::string_view bytes);  // through OutputFile
void Remove(const std::string& name);                                  // missing is no error
void Rename(const std::string& from, const std::string& to);
// Makes the folder `name`, and the folders above it where they are missing, for files of the
// program's own making, with no permission for group or others that the file `private_as` (when
// given) does not give them. A folder already there is used as it is; when `name` itself is a
// symbolic link, it is followed only to a folder in the link's own folder or below (as a write
// is), or with `replace_link` the link is taken away and a folder made in its place. Anything
// else under the name is refused. Failures throw FileError.
void MakeFolder(const std::string& name, const std::string& private_as = {},
                bool replace_link = false);
// Puts the file kept under `backup` back under `name`, undoing a replacement that a later step
// could not follow: the kept file itself gets its name back where the file system allows (a file
// with several names excepted, which keeps them), else its bytes are written under the name as
// any file is. The backup stays. Failures throw FileError.
void PutBack(const std::string& backup, const std::string& name);
// Copies a file completely and flushes the copy to the disk (a backup where no second name of the
// file can be made). Whatever stands under the name `to` is replaced, a link included.
void Copy(const std::string& from, const std::string& to);

}  // namespace lexi::files
