#include "platform/files.hpp"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "support/file_faults.hpp"
#include "support/privileges.hpp"
#include "support/temp_dir.hpp"

namespace lexi::files {
namespace {

using testing::TempDir;

std::string names_lower(std::string name) {
  for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return name;
}

std::vector<std::string> Sorted(std::vector<std::string> names) {
  std::sort(names.begin(), names.end());
  return names;
}

// Names of every entry in the current directory, hidden ones included.
std::vector<std::string> AllEntries() {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator("."))
    names.push_back(entry.path().filename().string());
  return Sorted(names);
}

TEST(Resolve, ExactNameFirstThenCaseBlindInItsDirectory) {
  TempDir dir;
  dir.Write("chap1.LXF", "a");
  dir.Write("Both.txt", "b");
  dir.Write("BOTH.TXT", "c");
  std::filesystem::create_directory("Docs");
  dir.Write("Docs/guide.txt", "d");
  EXPECT_EQ(Resolve("CHAP1.LXF"), "chap1.LXF");
  EXPECT_EQ(Resolve("chap1.LXF"), "chap1.LXF");
  EXPECT_EQ(Resolve("BOTH.TXT"), "BOTH.TXT");  // an exact match wins
  EXPECT_EQ(Resolve("Docs/GUIDE.TXT"), "Docs/guide.txt");
  EXPECT_EQ(Resolve("DOCS/GUIDE.TXT"), "Docs/guide.txt");
  EXPECT_EQ(Resolve(dir.Path().string() + "/CHAP1.lxf"), dir.Path().string() + "/chap1.LXF");
  EXPECT_EQ(Resolve("MISSING.LXF"), "MISSING.LXF");
  EXPECT_EQ(Resolve("NODIR/CHAP1.LXF"), "NODIR/CHAP1.LXF");
  EXPECT_TRUE(Exists("CHAP1.LXF"));
  EXPECT_FALSE(Exists("DOCS"));  // a directory is no file
  EXPECT_EQ(ReadWholeFile("docs/Guide.Txt"), "d");
}

TEST(List, MatchesCaseBlindAndLeavesOutHiddenAndNonRegularEntries) {
  TempDir dir;
  for (const char* name : {"a.LXF", "book.lxf", "notes.txt", "README", ".hidden.LXF", "x.lxf.bak"})
    dir.Write(name, "");
  std::filesystem::create_directory("dir.LXF");
  std::filesystem::create_symlink("book.lxf", "link.LXF");
  std::filesystem::create_symlink("nowhere", "broken.LXF");
  EXPECT_EQ(Sorted(List("*.LXF")), (std::vector<std::string>{"a.LXF", "book.lxf", "link.LXF"}));
  EXPECT_EQ(Sorted(List("*.*")), (std::vector<std::string>{"README", "a.LXF", "book.lxf",
                                                           "link.LXF", "notes.txt", "x.lxf.bak"}));
  EXPECT_EQ(Sorted(List("*.ETF")), std::vector<std::string>{});
  EXPECT_EQ(Sorted(List("?.lxf")), std::vector<std::string>{"a.LXF"});
}

TEST(List, KeepsTheDirectoryOrder) {
  TempDir dir;
  for (int i = 0; i < 20; ++i) dir.Write("f" + std::to_string(i) + ".LXF", "");
  std::vector<std::string> expected;
  for (const auto& entry : std::filesystem::directory_iterator("."))
    expected.push_back(entry.path().filename().string());
  EXPECT_EQ(List("*.LXF"), expected);
}

TEST(InputFile, ReadsSeeksAndMeasures) {
  TempDir dir;
  dir.Write("Text.TXT", "0123456789");
  InputFile in("TEXT.TXT");
  EXPECT_EQ(in.Size(), 10);
  char buffer[4];
  EXPECT_EQ(in.Read(buffer, 4), 4u);
  EXPECT_EQ(std::string(buffer, 4), "0123");
  EXPECT_EQ(in.Position(), 4);
  in.Seek(8);
  EXPECT_EQ(in.ReadAll(), "89");
  EXPECT_EQ(in.Read(buffer, 4), 0u);
  InputFile moved(std::move(in));
  EXPECT_TRUE(moved.IsOpen());
  EXPECT_FALSE(in.IsOpen());
}

int OpenFailure(const std::string& name) {
  try {
    InputFile in(name);
  } catch (const FileError& e) {
    EXPECT_EQ(e.Name(), name);
    return e.Code();
  }
  return 0;
}

TEST(InputFile, OpenFailuresCarryTheirErrorNumber) {
  TempDir dir;
  dir.Write("plain.txt", "");
  std::filesystem::create_directory("sub");
  EXPECT_EQ(OpenFailure("NONE.TXT"), error::kFileNotFound);
  EXPECT_EQ(OpenFailure("nodir/NONE.TXT"), error::kPathNotFound);
  // The directory is there under another case: the file is what is missing.
  EXPECT_EQ(OpenFailure("SUB/NONE.TXT"), error::kFileNotFound);
  EXPECT_EQ(OpenFailure("plain.txt/x"), error::kPathNotFound);
  EXPECT_EQ(OpenFailure("sub"), error::kBadFileName);
  EXPECT_EQ(OpenFailure(std::string(5000, 'n')), error::kBadFileName);
}

TEST(ErrorCodeFromErrno, MapsSystemErrors) {
  struct Case {
    int err, code;
  };
  for (Case c : {Case{ENOENT, 53}, Case{ENOTDIR, 76}, Case{ENOSPC, 61}, Case{EDQUOT, 61},
                 Case{EACCES, 70}, Case{EPERM, 70}, Case{EROFS, 70}, Case{EMFILE, 67},
                 Case{ENFILE, 67}, Case{EIO, 57}, Case{ENAMETOOLONG, 64}, Case{EINVAL, 64},
                 Case{EISDIR, 64}, Case{EFBIG, 61}, Case{EBUSY, 75}})
    EXPECT_EQ(ErrorCodeFromErrno(c.err), c.code) << "errno " << c.err;
}

TEST(OutputFile, CommitReplacesTheFileKeepingItsPermissions) {
  TempDir dir;
  dir.Write("doc.lxf", "old");
  ::chmod("doc.lxf", 0640);
  {
    OutputFile out("DOC.LXF");  // writes over the case-blind match
    out.Write("new ");
    out.Write(std::string(100000, 'x'));  // past the buffer
    EXPECT_EQ(dir.Read("doc.lxf"), "old");
    out.Commit();
  }
  EXPECT_EQ(dir.Read("doc.lxf"), "new " + std::string(100000, 'x'));
  EXPECT_FALSE(dir.Exists("DOC.LXF"));
  struct stat info;
  ASSERT_EQ(::stat("doc.lxf", &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0640u);
  EXPECT_EQ(AllEntries(), std::vector<std::string>{"doc.lxf"});
}

TEST(OutputFile, NewFileGetsTheUsualPermissions) {
  TempDir dir;
  mode_t old_mask = ::umask(022);
  WriteWholeFile("NEW.LXF", "x\r\n");
  ::umask(old_mask);
  struct stat info;
  ASSERT_EQ(::stat("NEW.LXF", &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0644u);
  EXPECT_EQ(dir.Read("NEW.LXF"), "x\r\n");
}

TEST(OutputFile, AnUnfinishedWriteLeavesTheOldFile) {
  TempDir dir;
  dir.Write("DOC.LXF", "old");
  {
    OutputFile out("DOC.LXF");
    out.Write(std::string(200000, 'y'));
  }  // never committed, as when a later step fails
  EXPECT_EQ(dir.Read("DOC.LXF"), "old");
  OutputFile out("DOC.LXF");
  out.Write("z");
  out.Abandon();
  EXPECT_EQ(dir.Read("DOC.LXF"), "old");
  EXPECT_EQ(AllEntries(), std::vector<std::string>{"DOC.LXF"});
}

TEST(OutputFile, WritesThroughASymbolicLink) {
  TempDir dir;
  dir.Write("real.txt", "old");
  std::filesystem::create_symlink("real.txt", "LINK.TXT");
  WriteWholeFile("LINK.TXT", "new");
  EXPECT_TRUE(std::filesystem::is_symlink("LINK.TXT"));
  EXPECT_EQ(dir.Read("real.txt"), "new");
}

// A link planted beside a document must not carry a save out of the folder: a link that leads
// out (however it gets there) is refused and the file it points at stays as it was; a link to
// nothing is itself replaced.
TEST(OutputFile, NeverWritesThroughALinkThatLeadsOutOfItsFolder) {
  struct Case {
    const char* what;
    const char* link_to;  // relative to the document's folder "doc/"
    bool refused;
  };
  for (const Case& c : {
           Case{"to a file in the folder above", "../victim.txt", true},
           Case{"absolute, to another folder", "@/victim.txt", true},
           Case{"to a link that leads out", "hop.txt", true},
           Case{"down into a sub-folder", "sub/real.txt", false},
           Case{"to nothing", "../nothing.txt", false},
       }) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    std::filesystem::create_directories("doc/sub");
    dir.Write("victim.txt", "victim");
    dir.Write("doc/sub/real.txt", "real");
    std::filesystem::create_symlink("../victim.txt", "doc/hop.txt");
    std::string target = c.link_to;
    if (target.starts_with("@")) target = dir.Path().string() + target.substr(1);
    std::filesystem::create_symlink(target, "doc/DOC.ETF");
    int code = 0;
    try {
      WriteWholeFile("doc/DOC.ETF", "written");
    } catch (const FileError& e) {
      code = e.Code();
      EXPECT_NE(std::string(e.what()).find("leads out of its folder"), std::string::npos);
    }
    EXPECT_EQ(dir.Read("victim.txt"), "victim");
    if (c.refused) {
      EXPECT_EQ(code, error::kPathFileAccess);
      EXPECT_TRUE(std::filesystem::is_symlink("doc/DOC.ETF"));
    } else {
      EXPECT_EQ(code, 0);
      EXPECT_EQ(dir.Read("doc/DOC.ETF"), "written");
    }
    EXPECT_FALSE(std::filesystem::exists("nothing.txt"));
  }
}

// Only a regular file is ever replaced by a save, and opening anything else never waits (a FIFO
// with no writer would block open() for good).
TEST(Files, WhatIsNoRegularFileIsNeitherReplacedNorWaitedFor) {
  TempDir dir;
  ASSERT_EQ(::mkfifo("fifo.ETF", 0644), 0);
  std::filesystem::create_directory("dir.ETF");
  const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::snprintf(address.sun_path, sizeof address.sun_path, "sock.ETF");
  ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  struct Case {
    const char* name;
    const char* kind;
  };
  for (const Case& c :
       {Case{"fifo.ETF", "a FIFO"}, Case{"sock.ETF", "a socket"}, Case{"dir.ETF", nullptr}}) {
    SCOPED_TRACE(c.name);
    for (const bool backup : {false, true}) {
      try {
        OutputFile out;
        if (backup) {
          dir.Write("text.txt", "old");
          out.Create("text.txt", c.name);
        } else {
          out.Create(c.name);
        }
        out.Write("x");
        out.Commit();
        ADD_FAILURE() << "written";
      } catch (const FileError& e) {
        if (c.kind != nullptr) {
          EXPECT_NE(std::string(e.what()).find(c.kind), std::string::npos);
        }
      }
    }
    struct stat info {};
    ASSERT_EQ(::lstat(c.name, &info), 0);
    EXPECT_FALSE(S_ISREG(info.st_mode));
    EXPECT_EQ(dir.Read("text.txt"), "old");
    EXPECT_THROW(InputFile{c.name}, FileError);
  }
  ::close(sock);
}

// What is made from a private text stays private: its group and others get no right the text does
// not give them, whatever the umask; the owner keeps the right to write it again.
TEST(OutputFile, AFileMadeFromATextGetsNoWiderPermissions) {
  struct Case {
    mode_t text;
    mode_t existing;  // 0: a new file
    mode_t made;
  };
  for (const Case& c : {Case{0600, 0, 0600}, Case{0640, 0, 0640}, Case{0644, 0, 0644},
                        Case{0400, 0, 0600}, Case{0600, 0644, 0600}, Case{0644, 0600, 0600}}) {
    SCOPED_TRACE(std::to_string(c.text) + " " + std::to_string(c.existing));
    TempDir dir;
    const mode_t old_mask = ::umask(022);
    dir.Write("TEXT.TXT", "text");
    ::chmod("TEXT.TXT", c.text);
    if (c.existing != 0) {
      dir.Write("TEXT.ETF", "old");
      ::chmod("TEXT.ETF", c.existing);
    }
    OutputFile out("TEXT.ETF");
    out.LimitModeTo("TEXT.TXT");
    out.Write("encoded");
    out.Commit();
    ::umask(old_mask);
    struct stat info {};
    ASSERT_EQ(::stat("TEXT.ETF", &info), 0);
    EXPECT_EQ(info.st_mode & 0777, c.made);
  }
}

// A name of tens of thousands of folders (from a control file) is looked up without a frame of
// stack for each folder; a deep one that exists under another case is still found.
TEST(Resolve, DeepNamesCostNoStack) {
  TempDir dir;
  std::string long_name;
  for (int i = 0; i < 60000; ++i) long_name += "a/";
  long_name += "T.TXT";
  EXPECT_EQ(Resolve(long_name), long_name);
  EXPECT_FALSE(Exists(long_name));
  std::string deep = "Top";
  std::filesystem::create_directory(deep);
  for (int i = 0; i < 100; ++i) {
    deep += "/d";
    std::filesystem::create_directory(deep);
  }
  dir.Write(deep + "/text.txt", "deep");
  std::string asked = "TOP" + deep.substr(3) + "/TEXT.TXT";
  EXPECT_EQ(Resolve(asked), deep + "/text.txt");
}

int CreateFailure(const std::string& name) {
  try {
    OutputFile out(name);
    out.Write("data");
    out.Commit();
  } catch (const FileError& e) {
    return e.Code();
  }
  return 0;
}

TEST(OutputFile, CreateFailuresCarryTheirErrorNumber) {
  TempDir dir;
  std::filesystem::create_directory("sub");
  EXPECT_EQ(CreateFailure("nodir/A.LXF"), error::kPathNotFound);
  EXPECT_EQ(CreateFailure("sub"), error::kBadFileName);
  EXPECT_EQ(AllEntries(), std::vector<std::string>{"sub"});
}

ino_t InodeOf(const std::string& name) {
  struct stat info {};
  ::stat(name.c_str(), &info);
  return info.st_ino;
}

mode_t ModeOf(const std::string& name) {
  struct stat info {};
  ::stat(name.c_str(), &info);
  return info.st_mode & 07777;
}

// In a folder the writer may not change: a writable file is written in place (same file, new
// contents), a read-only file and a new file are refused with the old contents kept.
TEST(OutputFile, FolderNotWritableWritesAWritableFileInPlace) {
  TempDir dir;
  dir.Write("ro.lxf", "old");
  dir.Write("rw.lxf", "old");
  ::chmod("ro.lxf", 0444);
  ::chmod("rw.lxf", 0666);
  ::chmod(".", 0755);
  const ino_t inode = InodeOf("rw.lxf");
  struct Case {
    const char* name;
    int code;           // 0: written
    const char* after;  // the file's contents afterwards ("" when it does not exist)
  };
  const Case cases[] = {
      {"RW.LXF", 0, "data"},
      {"RO.LXF", error::kPermissionDenied, "old"},
      {"new.lxf", error::kPermissionDenied, ""},
  };
  {
    testing::Unprivileged user;
    if (!user.Ok()) GTEST_SKIP() << user.Why();
    ASSERT_NE(::access(".", W_OK), 0) << "the folder must refuse the writer";
    for (const Case& c : cases) {
      EXPECT_EQ(CreateFailure(c.name), c.code) << c.name;
    }
  }
  for (const Case& c : cases) {
    const std::string real = names_lower(c.name);
    EXPECT_EQ(std::filesystem::exists(real) ? dir.Read(real) : "", c.after) << c.name;
  }
  EXPECT_EQ(InodeOf("rw.lxf"), inode);
  EXPECT_EQ(ModeOf("rw.lxf"), 0666u);
  EXPECT_EQ(Sorted(AllEntries()), (std::vector<std::string>{"ro.lxf", "rw.lxf"}));
}

TEST(OutputFile, ReadOnlyFileSystemIsWriteProtection) {
  TempDir dir;
  testing::ReadOnlyMount mount("ro", [&] { dir.Write("ro/doc.lxf", "old"); });
  if (!mount.Ok()) GTEST_SKIP() << mount.Why();
  try {
    WriteWholeFile("ro/DOC.LXF", "new");
    ADD_FAILURE() << "a read-only file system took the write";
  } catch (const FileError& e) {
    EXPECT_EQ(e.Code(), error::kPermissionDenied);
    EXPECT_EQ(std::string(e.what()), "cannot write ro/DOC.LXF: Read-only file system");
  }
  EXPECT_EQ(dir.Read("ro/doc.lxf"), "old");
}

// A rewritten file and a backup copy keep the original's permission bits, owner and group, so
// that a private file never gets a world-readable copy.
TEST(OutputFile, RewritesAndBackupsKeepTheOriginalsIdentity) {
  TempDir dir;
  const bool root = ::geteuid() == 0;
  for (mode_t mode : {mode_t{0600}, mode_t{0751}}) {
    SCOPED_TRACE(mode);
    dir.Write("private.txt", "secret");
    ::chmod("private.txt", mode);
    if (root) {
      ASSERT_EQ(::chown("private.txt", 1234, 4321), 0);
    }
    std::filesystem::remove("PRIVATE.BAK");
    Copy("private.txt", "PRIVATE.BAK");
    WriteWholeFile("private.txt", "rewritten");
    for (const char* name : {"private.txt", "PRIVATE.BAK"}) {
      struct stat info {};
      ASSERT_EQ(::stat(name, &info), 0);
      EXPECT_EQ(info.st_mode & 07777, mode) << name;
      if (root) {
        EXPECT_EQ(info.st_uid, 1234u) << name;
        EXPECT_EQ(info.st_gid, 4321u) << name;
      }
    }
    EXPECT_EQ(dir.Read("PRIVATE.BAK"), "secret");
  }
}

// The replaced file kept as a backup, made before the writing or at the commit, whatever names the
// file and its backup already have: the backup holds the old text with the old mode, every other
// name of the file sees the new text, links stay links, and no temporary name is left.
TEST(OutputFile, BackupsKeepTheReplacedFileWhateverItsNames) {
  struct Case {
    const char* what;
    void (*prepare)();
    const char* also_new;   // another name that must see the new text, or null
    const char* untouched;  // another name that must still hold "x", or null
  };
  const Case cases[] = {
      {"plain file", [] {}, nullptr, nullptr},
      {"older backup replaced", [] { WriteWholeFile("TEXT.BAK", "an older backup"); }, nullptr,
       nullptr},
      {"text with a second name",
       [] { std::filesystem::create_hard_link("text.txt", "other.txt"); }, "other.txt", nullptr},
      {"backup already a name of the text",
       [] { std::filesystem::create_hard_link("text.txt", "TEXT.BAK"); }, nullptr, nullptr},
      {"backup a name of a text with a third name",
       [] {
         std::filesystem::create_hard_link("text.txt", "TEXT.BAK");
         std::filesystem::create_hard_link("text.txt", "other.txt");
       },
       "other.txt", nullptr},
      // A backup is never written through a link (one planted to lead into another folder would
      // have it overwrite a file there): the link itself is replaced.
      {"backup a symbolic link",
       [] {
         std::filesystem::create_directory("other");
         WriteWholeFile("other/elsewhere.txt", "x");
         std::filesystem::create_symlink("other/elsewhere.txt", "TEXT.BAK");
       },
       nullptr, "other/elsewhere.txt"},
      {"backup a name of a file with another name",
       [] {
         WriteWholeFile("elsewhere.txt", "x");
         std::filesystem::create_hard_link("elsewhere.txt", "TEXT.BAK");
       },
       nullptr, "elsewhere.txt"},
  };
  for (bool at_commit : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (at_commit ? ", at the commit" : ", before writing"));
      TempDir dir;
      dir.Write("text.txt", "old");
      ::chmod("text.txt", 0640);
      c.prepare();
      OutputFile out;
      if (at_commit) {
        out.Create("text.txt");
        out.Write("new");
        out.KeepReplacedAs("TEXT.BAK");
      } else {
        out.Create("text.txt", "TEXT.BAK");
        out.Write("new");
      }
      out.Commit();
      EXPECT_EQ(dir.Read("text.txt"), "new");
      EXPECT_EQ(dir.Read("TEXT.BAK"), "old");
      if (c.also_new != nullptr) {
        EXPECT_EQ(dir.Read(c.also_new), "new");
      }
      if (c.untouched != nullptr) {
        EXPECT_EQ(dir.Read(c.untouched), "x");
      }
      EXPECT_FALSE(std::filesystem::is_symlink("TEXT.BAK"));
      struct stat info {};
      ASSERT_EQ(::stat("TEXT.BAK", &info), 0);
      EXPECT_EQ(info.st_mode & 07777, 0640u);
      for (const std::string& name : AllEntries())
        EXPECT_EQ(name.find(".lexi-save-"), std::string::npos) << name;
    }
  }
}

// The text being rewritten is a link to a file in another folder: the link stays, the file it
// points at is rewritten, and the backup beside the link holds the old text.
TEST(OutputFile, BackupOfATextReachedByASymbolicLink) {
  TempDir dir;
  std::filesystem::create_directory("real");
  dir.Write("real/target.txt", "old");
  std::filesystem::create_symlink("real/target.txt", "text.txt");
  OutputFile out;
  out.Create("text.txt", "TEXT.BAK");
  out.Write("new");
  out.Commit();
  EXPECT_TRUE(std::filesystem::is_symlink("text.txt"));
  EXPECT_EQ(dir.Read("real/target.txt"), "new");
  EXPECT_FALSE(std::filesystem::is_symlink("TEXT.BAK"));
  EXPECT_EQ(dir.Read("TEXT.BAK"), "old");
}

// A symbolic link stays a link to the rewritten file; hard links all see the new contents.
TEST(OutputFile, LinksKeepPointingAtTheRewrittenFile) {
  TempDir dir;
  std::filesystem::create_directory("real");
  dir.Write("real/target.txt", "old");
  std::filesystem::create_symlink("real/target.txt", "link.txt");
  dir.Write("one.txt", "old");
  std::filesystem::create_hard_link("one.txt", "two.txt");
  WriteWholeFile("link.txt", "via the link");
  WriteWholeFile("one.txt", "via one name");
  EXPECT_TRUE(std::filesystem::is_symlink("link.txt"));
  EXPECT_EQ(dir.Read("real/target.txt"), "via the link");
  EXPECT_EQ(dir.Read("two.txt"), "via one name");
  EXPECT_EQ(std::filesystem::hard_link_count("one.txt"), 2u);
  EXPECT_EQ(Sorted(AllEntries()),
            (std::vector<std::string>{"link.txt", "one.txt", "real", "two.txt"}));
}

// Temporary files of a killed save are removed at the next save into the folder: only names of
// exactly our pattern, only when older than a minute. They are never listed.
TEST(OutputFile, LeftoverTemporaryFilesGoAtTheNextSave) {
  TempDir dir;
  struct Case {
    const char* name;
    bool old;
    bool removed;
  };
  const Case cases[] = {
      {".lexi-save-a1B2c3", true, true}, {".lexi-save-a1B2c4", false, false},
      {".lexi-save-a1B2c", true, false}, {".lexi-save-a1B2c34", true, false},
      {"lexi-save-a1B2c3", true, false}, {".lexi-save-a1-2c3", true, false},
  };
  std::filesystem::create_directory("sub");
  for (const Case& c : cases) {
    for (const std::string folder : {"", "sub/"}) {
      dir.Write(folder + c.name, "left over");
      if (c.old) {
        const auto past = std::filesystem::file_time_type::clock::now() - std::chrono::minutes(2);
        std::filesystem::last_write_time(folder + c.name, past);
      }
    }
  }
  EXPECT_EQ(List("*.*"), (std::vector<std::string>{"lexi-save-a1B2c3"}));
  WriteWholeFile("sub/DOC.LXF", "saved");
  for (const Case& c : cases) {
    EXPECT_EQ(std::filesystem::exists(std::string("sub/") + c.name), !c.removed) << c.name;
    EXPECT_TRUE(std::filesystem::exists(c.name)) << c.name << " is in another folder";
  }
}

// A file size limit makes the write fail part-way, as a full disk would.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &old_);
    previous_handler_ = ::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = old_;
    limit.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &old_);
    ::signal(SIGXFSZ, previous_handler_);
  }

 private:
  rlimit old_;
  sighandler_t previous_handler_;
};

TEST(OutputFile, AWriteFailingPartWayLeavesTheOldFile) {
  TempDir dir;
  dir.Write("DOC.ETF", "old");
  int code = 0;
  {
    FileSizeLimit limit(100000);
    try {
      OutputFile out("doc.etf");
      for (int i = 0; i < 10; ++i) out.Write(std::string(50000, 'x'));
      out.Commit();
    } catch (const FileError& e) {
      code = e.Code();
    }
  }
  EXPECT_EQ(code, error::kDiskFull);
  EXPECT_EQ(dir.Read("DOC.ETF"), "old");
  EXPECT_EQ(AllEntries(), std::vector<std::string>{"DOC.ETF"});
}

// Formed names are upper case, directories included; a new file still goes into the directory
// that exists under another case.
TEST(FileHelpers, NewFilesGoIntoTheDirectoryOfAnotherCase) {
  TempDir dir;
  std::filesystem::create_directory("docs");
  dir.Write("docs/guide.txt", "text");
  WriteWholeFile("DOCS/GUIDE.ETF", "encoded");
  EXPECT_EQ(dir.Read("docs/GUIDE.ETF"), "encoded");
  Rename("DOCS/GUIDE.TXT", "DOCS/GUIDE.bfx");
  EXPECT_EQ(dir.Read("docs/GUIDE.bfx"), "text");
  Copy("DOCS/GUIDE.BFX", "DOCS/GUIDE.BAK");
  EXPECT_EQ(dir.Read("docs/GUIDE.BAK"), "text");
  EXPECT_EQ(AllEntries(), std::vector<std::string>{"docs"});
}

TEST(FileHelpers, RemoveRenameAndCopy) {
  TempDir dir;
  dir.Write("text.txt", "abc");
  Copy("TEXT.TXT", "TEXT.bfx");
  EXPECT_EQ(dir.Read("TEXT.bfx"), "abc");
  Rename("TEXT.TXT", "moved.txt");
  EXPECT_FALSE(dir.Exists("text.txt"));
  EXPECT_EQ(dir.Read("moved.txt"), "abc");
  Remove("MOVED.TXT");
  EXPECT_FALSE(dir.Exists("moved.txt"));
  EXPECT_NO_THROW(Remove("MOVED.TXT"));  // missing is no error
  try {
    Rename("MISSING", "other");
    FAIL();
  } catch (const FileError& e) {
    EXPECT_EQ(e.Code(), error::kFileNotFound);
  }
}

}  // namespace
}  // namespace lexi::files

namespace lexi::files {
namespace {

using testing::FileCall;
using testing::FileFaults;
using testing::TempDir;

constexpr FileCall kEveryCallButReads[] = {
    FileCall::kOpen,      FileCall::kMkostemp,  FileCall::kWrite,  FileCall::kFstat,
    FileCall::kFtruncate, FileCall::kFsync,     FileCall::kClose,  FileCall::kRename,
    FileCall::kLink,      FileCall::kFdatasync, FileCall::kFchmod, FileCall::kFchown,
    FileCall::kFallocate, FileCall::kLseek};

// The folder's sync comes after the new file took the old one's place: a failure there is
// reported (the new name may not survive a crash) with the new file whole.
bool FolderSyncFailed(const FileFaults& faults) {
  return faults.StruckName().ends_with("/");
}

// Every call a save makes, failed in turn: each failure leaves the old file whole and no temporary
// file behind, and is reported with its error number; a save that goes through has the new bytes.
// Both ways of writing are swept: by a temporary file and rename, and in place (no temporary file
// may be made in the folder).
TEST(OutputFileFaults, EveryFailingCallLeavesTheOldFileAndIsReported) {
  const std::string old_bytes(70000, 'o');  // more than one write chunk either way
  const std::string new_bytes = std::string(90000, 'n');
  for (const bool in_place : {false, true}) {
    for (const FileCall call : kEveryCallButReads) {
      if (call == FileCall::kMkostemp || call == FileCall::kOpen) continue;
      for (int nth = 0;; ++nth) {
        SCOPED_TRACE(std::string(in_place ? "in place, " : "by rename, ") +
                     testing::FileCallName(call) + " #" + std::to_string(nth));
        TempDir dir;
        dir.Write("DOC.LXF", old_bytes);
        FileFaults faults;
        if (in_place) faults.Fail(FileCall::kMkostemp, EACCES);
        faults.Fail(call, ENOSPC, nth);
        int code = 0;
        try {
          WriteWholeFile("doc.lxf", new_bytes);
        } catch (const FileError& e) {
          code = e.Code();
        }
        const bool struck = faults.AllStruck();
        if (!struck) {
          EXPECT_EQ(code, 0);
          EXPECT_EQ(dir.Read("DOC.LXF"), new_bytes);
          break;  // no nth call of this kind: every one has been tried
        }
        EXPECT_EQ(AllEntries(), std::vector<std::string>{"DOC.LXF"});
        if (code != 0) {
          EXPECT_EQ(code, error::kDiskFull);
          EXPECT_EQ(dir.Read("DOC.LXF"), FolderSyncFailed(faults) ? new_bytes : old_bytes);
        } else {
          // Only a close after the bytes are on the disk, a look at the file's size and mode, or
          // giving the file to its old owner (which only root may), may fail without harm.
          EXPECT_TRUE(call == FileCall::kClose || call == FileCall::kFstat ||
                      call == FileCall::kFchown)
              << "a failure went unreported";
          EXPECT_EQ(dir.Read("DOC.LXF"), new_bytes);
        }
      }
    }
  }
}

// Every call a save with a backup makes, failed in turn, with the backup made before the writing
// and at the commit: a reported failure leaves the old file whole and no temporary name behind
// (a backup made already holds the old bytes); a save that goes through has the new bytes and the
// old ones in its backup, whether as a second name or, when that fails, as a copy.
TEST(OutputFileFaults, EveryFailingCallKeepsTheBackupWholeOrReportsIt) {
  for (const bool at_commit : {false, true}) {
    for (const FileCall call : kEveryCallButReads) {
      for (int nth = 0;; ++nth) {
        SCOPED_TRACE(std::string(at_commit ? "at the commit, " : "before writing, ") +
                     testing::FileCallName(call) + " #" + std::to_string(nth));
        TempDir dir;
        dir.Write("text.txt", "old");
        FileFaults faults;
        faults.Fail(call, ENOSPC, nth);
        int code = 0;
        try {
          OutputFile out;
          if (at_commit) {
            out.Create("text.txt");
            out.KeepReplacedAs("TEXT.BAK");
          } else {
            out.Create("text.txt", "TEXT.BAK");
          }
          out.Write("new");
          out.Commit();
        } catch (const FileError& e) {
          code = e.Code();
        }
        const bool struck = faults.AllStruck();
        for (const std::string& name : AllEntries()) {
          EXPECT_EQ(name.find(".lexi-save-"), std::string::npos) << name;
        }
        if (std::filesystem::exists("TEXT.BAK")) {
          EXPECT_EQ(dir.Read("TEXT.BAK"), "old");
        }
        if (code != 0) {
          EXPECT_EQ(dir.Read("text.txt"), FolderSyncFailed(faults) ? "new" : "old");
        } else {
          EXPECT_EQ(dir.Read("text.txt"), "new");
          EXPECT_TRUE(std::filesystem::exists("TEXT.BAK")) << "the backup went missing";
        }
        if (!struck) break;  // no nth call of this kind: every one has been tried
      }
    }
  }
}

// In place, a write failing half-way through the new bytes has already overwritten part of the
// file: the old bytes are put back before the failure is reported.
TEST(OutputFileFaults, AFailedWriteInPlacePutsTheOldBytesBack) {
  TempDir dir;
  const std::string old_bytes = "old text\r\n";
  dir.Write("DOC.LXF", old_bytes);
  FileFaults faults;
  faults.Fail(FileCall::kMkostemp, EACCES).Fail(FileCall::kFsync, EIO);
  EXPECT_THROW(WriteWholeFile("DOC.LXF", std::string(5000, 'n')), FileError);
  EXPECT_TRUE(faults.AllStruck());
  EXPECT_EQ(dir.Read("DOC.LXF"), old_bytes);
}

// Reads: an I/O error is a FileError with its number, and short reads lose nothing.
TEST(InputFileFaults, ReadErrorsAreReportedAndShortReadsLoseNothing) {
  TempDir dir;
  std::string bytes;
  for (int i = 0; i < 20000; ++i) bytes += static_cast<char>('a' + i % 26);
  dir.Write("TEXT", bytes);
  {
    FileFaults faults;
    faults.ShortReads(7);
    InputFile file("TEXT");
    EXPECT_EQ(file.ReadAll(), bytes);
    std::string middle(5000, '\0');
    EXPECT_EQ(file.ReadAt(3000, middle.data(), middle.size()), middle.size());
    EXPECT_EQ(middle, bytes.substr(3000, 5000));
    EXPECT_EQ(ReadWholeFile("TEXT"), bytes);
  }
  for (const FileCall call : {FileCall::kRead, FileCall::kPread}) {
    FileFaults faults;
    faults.Fail(call, EIO, 1);
    InputFile file("TEXT");
    char buffer[4096];
    int code = 0;
    try {
      for (int i = 0; i < 3; ++i) {
        if (call == FileCall::kRead) {
          file.Read(buffer, sizeof buffer);
        } else {
          file.ReadAt(i * 4096, buffer, sizeof buffer);
        }
      }
    } catch (const FileError& e) {
      code = e.Code();
    }
    EXPECT_EQ(code, error::kDeviceIo) << testing::FileCallName(call);
  }
}

}  // namespace
}  // namespace lexi::files

namespace lexi::files {
namespace {

// What a signal handler that ends the program at once removes: the temporary files of the writes
// under way, nothing that was committed, and never the files being replaced.
TEST(OutputFile, UnfinishedFilesAreRemovedForASignalThatEndsTheProgram) {
  testing::TempDir dir;
  dir.Write("A.LXF", "old a");
  dir.Write("B.LXF", "old b");
  OutputFile committed("B.LXF");
  committed.Write("new b");
  committed.Commit();
  OutputFile a("A.LXF");
  a.Write(std::string(100000, 'a'));
  OutputFile c("C.LXF");
  c.Write("c");
  ASSERT_EQ(AllEntries().size(), 4u);  // A, B and two temporary files
  RemoveUnfinishedFiles();
  EXPECT_EQ(AllEntries(), (std::vector<std::string>{"A.LXF", "B.LXF"}));
  EXPECT_EQ(dir.Read("A.LXF"), "old a");
  EXPECT_EQ(dir.Read("B.LXF"), "new b");
  a.Abandon();
  c.Abandon();
  // Abandoned writes are forgotten: a later clean-up touches nothing.
  OutputFile later("D.LXF");
  later.Write("d");
  later.Commit();
  RemoveUnfinishedFiles();
  EXPECT_EQ(dir.Read("D.LXF"), "d");
}

}  // namespace
}  // namespace lexi::files
