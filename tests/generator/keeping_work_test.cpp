// The author's work survives: every way out of a wait or a failing save keeps the links, and
// files keep their identity, their case twins and their older versions.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>

#include "generator/recovery_file.hpp"
#include "generator_harness.hpp"
#include "support/privileges.hpp"

namespace lexi::testing {
namespace {

constexpr std::string_view kChangedQuestion =
    "File has been changed since last save. Save modified file (Y/N)?";
constexpr std::string_view kLinkOnLineOne = "\r\n30\r\n1\r\n1\r\n1\r\n1\r\n0\r\n";

mode_t ModeOf(const std::string& name) {
  struct stat info {};
  ::stat(name.c_str(), &info);
  return info.st_mode & 07777;
}

// Keeps a copy of the screen as it stands when only `left` scripted keys remain, so that one run
// can be looked at part-way.
class WatchingPlatform : public VirtualPlatform {
 public:
  void SnapWhenLeft(std::size_t left) { left_ = left; }
  const TextScreen& Shot() const { return shot_; }

 protected:
  void FetchInput(bool block) override {
    if (left_ && ScriptLeft() == *left_) {
      shot_ = Screen();
      left_.reset();
    }
    VirtualPlatform::FetchInput(block);
  }

 private:
  std::optional<std::size_t> left_;
  TextScreen shot_;
};

// "String not found." waits for the space bar; the link "Line" on line 1 is unsaved before it.
TEST(GeneratorWaysOut, EscAtAWaitAsksAboutUnsavedLinksFirst) {
  struct Case {
    const char* name;
    const char* link;  // keys that make a link, or none
    const char* after_esc;
    bool ended;
    bool saved;
  };
  const Case cases[] = {
      {"nothing unsaved: Esc ends at once", "", "", true, false},
      {"Y saves as the quit command does", "m\rm", "yn", true, true},
      {"N ends without saving", "m\rm", "n", true, false},
      {"Esc at the question goes back to the page", "m\rm", "\x1b", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    dir.Write("doc.txt", NumberedLines(30));
    VirtualPlatform platform;
    OpenNewText(platform, "doc.txt").Type(c.link).Type("szzz\r\x1b").Type(c.after_esc);
    const GenOutcome outcome = RunGen(platform);
    EXPECT_EQ(outcome.ended, c.ended);
    EXPECT_EQ(dir.Exists("doc.LXF"), c.saved);
    if (c.saved) {
      EXPECT_EQ(dir.Read("doc.LXF"), "doc.txt" + std::string(kLinkOnLineOne));
    }
    if (!c.ended) {
      EXPECT_EQ(platform.Screen().RowTrimmed(25), kCommandLine);
      EXPECT_EQ(platform.Screen().RowTrimmed(1), "Line 1");
    }
  }
}

// Esc at the question of Q and L keeps the author on the page, the links still unsaved.
TEST(GeneratorWaysOut, EscAtTheSaveQuestionKeepsThePage) {
  for (const char* leave : {"q", "l"}) {
    SCOPED_TRACE(leave);
    TempDir dir;
    dir.Write("doc.txt", NumberedLines(30));
    WatchingPlatform platform;
    // After Esc the same run goes on: the link is still there to be saved.
    OpenNewText(platform, "doc.txt").Type("m\rm").Type(leave).Type("\x1b").Type("qyn");
    platform.SnapWhenLeft(3);
    EXPECT_TRUE(RunGen(platform).ended);
    EXPECT_EQ(platform.Shot().RowTrimmed(25), kCommandLine);
    EXPECT_EQ(platform.Shot().RowTrimmed(1), "Line 1");
    EXPECT_EQ(dir.Read("doc.LXF"), "doc.txt" + std::string(kLinkOnLineOne));
  }
}

// A save on a read-only file system can be given up with Esc: the page comes back saying which
// file and why, and the links are still unsaved in memory.
TEST(GeneratorWaysOut, EscGivesUpASaveThatKeepsFailing) {
  TempDir dir;
  const std::string old_control = CrLf({"ro/doc.txt", "30", "0"});
  ReadOnlyMount mount("ro", [&] {
    dir.Write("ro/doc.txt", NumberedLines(30));
    dir.Write("ro/DOC.LXF", old_control);
  });
  if (!mount.Ok()) GTEST_SKIP() << mount.Why();
  WatchingPlatform platform;
  AcceptColours(platform).Type("m\rm").Type("d").Type("\x1b").Type("q");
  platform.SnapWhenLeft(1);
  EXPECT_TRUE(RunGen(platform, "ro/doc").exhausted);
  const TextScreen& page = platform.Shot();
  EXPECT_EQ(RowOf(page, "Cannot write ro/DOC.LXF: Read-only file system"), 25);
  EXPECT_EQ(page.RowTrimmed(1), "Line 1");
  EXPECT_EQ(page.At(1, 1).attr, MakeAttr(11, 0));  // the link is still there
  EXPECT_EQ(ColumnOf(platform.Screen(), 25, kChangedQuestion), 8);
  EXPECT_EQ(dir.Read("ro/DOC.LXF"), old_control);
}

// Giving up the rewrite of a text file leaves it untouched and goes back to the menu.
TEST(GeneratorWaysOut, EscGivesUpAReformattingThatCannotBeWritten) {
  TempDir dir;
  ReadOnlyMount mount("ro", [&] { dir.Write("ro/notes.txt", "a\tb\r\n"); });
  if (!mount.Ok()) GTEST_SKIP() << mount.Why();
  WatchingPlatform platform;
  OpenNewText(platform, "ro/notes.txt").Type("y\r\r\r").Type("\x1b").Type(" ");
  platform.SnapWhenLeft(1);
  EXPECT_TRUE(RunGen(platform).exhausted);
  EXPECT_EQ(RowOf(platform.Shot(),
                  "Cannot write ro/NOTES.BAK: Read-only file system. Press space bar to continue."),
            25);
  EXPECT_NE(RowOf(platform.Screen(), "Select file type to load:"), 0);
  EXPECT_EQ(dir.Read("ro/notes.txt"), "a\tb\r\n");
}

// As an unprivileged user in a folder it may not change: a control file it may write is saved in
// place; one it may not write is refused, and Esc gives that save up naming the reason.
TEST(GeneratorWaysOut, LockedFolderSavesAWritableControlFileInPlace) {
  struct Case {
    mode_t mode;
    const char* keys;  // after the save command
    bool saved;
  };
  const Case cases[] = {{0666, "n", true}, {0644, "\x1b", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    TempDir dir;
    const std::string old_control = CrLf({"doc.txt", "30", "0"});
    dir.Write("doc.txt", NumberedLines(30));
    dir.Write("DOC.LXF", old_control);
    ::chmod("DOC.LXF", c.mode);
    ::chmod(".", 0755);
    VirtualPlatform platform;
    AcceptColours(platform).Type("m\rm").Type("d").Type(c.keys);
    {
      Unprivileged user;
      if (!user.Ok()) GTEST_SKIP() << user.Why();
      EXPECT_TRUE(RunGen(platform, "doc").exhausted);
    }
    EXPECT_EQ(dir.Read("DOC.LXF"), c.saved ? "doc.txt" + std::string(kLinkOnLineOne) : old_control);
    if (!c.saved) {
      EXPECT_NE(RowOf(platform.Screen(), "Cannot write DOC.LXF: Permission denied"), 0);
    }
    EXPECT_EQ(FileNames(dir.Path()), "DOC.LXF doc.txt ");
  }
}

// The rewrite of a private text file keeps it and its backup private, and another name of the
// file (a hard link) sees the rewritten text.
TEST(GeneratorFileIdentity, ReformattingKeepsModeAndHardLinks) {
  TempDir dir;
  dir.Write("notes.txt", "a\tb\r\n");
  ::chmod("notes.txt", 0600);
  std::filesystem::create_hard_link("notes.txt", "other.txt");
  VirtualPlatform platform;
  OpenNewText(platform, "notes.txt").Type("y\r\r\r");
  EXPECT_TRUE(RunGen(platform).exhausted);
  EXPECT_EQ(dir.Read("notes.txt"), "a   b\r\n");
  EXPECT_EQ(dir.Read("other.txt"), "a   b\r\n");
  EXPECT_EQ(dir.Read("NOTES.BAK"), "a\tb\r\n");
  EXPECT_EQ(ModeOf("notes.txt"), 0600u);
  EXPECT_EQ(ModeOf("NOTES.BAK"), 0600u);
}

// Each kind of backup has its own name: a conversion of the encoded file after a reformatting
// keeps the text it replaced as DOC.bfx and leaves the reformatting's DOC.BAK, the original, as
// it was. Both are as private as the text.
TEST(GeneratorFileIdentity, AConversionNeverReplacesTheReformattingsBackup) {
  TempDir dir;
  dir.Write("DOC.TXT", "a\tb\r\nline two\r\n");
  ::chmod("DOC.TXT", 0600);
  VirtualPlatform reformatting;
  OpenNewText(reformatting, "DOC.TXT").Type("y\r\r\r").Type("dy");
  EXPECT_TRUE(RunGen(reformatting).exhausted);
  ASSERT_EQ(dir.Read("DOC.TXT"), "a   b\r\nline two\r\n");
  dir.Write("DOC.ETF", CrLf({"a   b", "line 2 edited"}));
  VirtualPlatform converting;
  AcceptColours(converting).Type("3DOC.ETF\r");
  EXPECT_TRUE(RunGen(converting).exhausted);
  EXPECT_EQ(dir.Read("DOC.TXT"), CrLf({"a   b", "line 2 edited"}));
  EXPECT_EQ(dir.Read("DOC.bfx"), "a   b\r\nline two\r\n");
  EXPECT_EQ(dir.Read("DOC.BAK"), "a\tb\r\nline two\r\n");
  EXPECT_EQ(ModeOf("DOC.bfx"), 0600u);
  EXPECT_EQ(ModeOf("DOC.BAK"), 0600u);
}

// Two files whose names differ only in case: the one the author chose is the one used.
TEST(GeneratorCaseTwins, TheChosenTextIsReformattedAndBackedUp) {
  TempDir dir;
  dir.Write("notes.txt", "a\tb\r\n");
  dir.Write("NOTES.TXT", "the twin\r\n");
  VirtualPlatform platform;
  OpenNewText(platform, "notes.txt").Type("y\r\r\r");
  EXPECT_TRUE(RunGen(platform).exhausted);
  EXPECT_EQ(dir.Read("notes.txt"), "a   b\r\n");
  EXPECT_EQ(dir.Read("NOTES.TXT"), "the twin\r\n");
  EXPECT_EQ(dir.Read("notes.BAK"), "a\tb\r\n");
  EXPECT_EQ(platform.Screen().RowTrimmed(1), "a   b");
}

TEST(GeneratorCaseTwins, TheChosenControlFileIsOpenedAndSaved) {
  TempDir dir;
  dir.Write("one.txt", NumberedLines(30));
  dir.Write("two.txt", NumberedLines(30, "Other "));
  const std::string twin = CrLf({"two.txt", "30", "0"});
  dir.Write("doc.lxf", CrLf({"one.txt", "30", "0"}));
  dir.Write("DOC.LXF", twin);
  VirtualPlatform platform;
  AcceptColours(platform).Type("2doc.lxf\r").Type("m\rm").Type("dn");
  EXPECT_TRUE(RunGen(platform).exhausted);
  EXPECT_EQ(platform.Screen().RowTrimmed(1), "Line 1");
  EXPECT_EQ(dir.Read("doc.lxf"), "one.txt" + std::string(kLinkOnLineOne));
  EXPECT_EQ(dir.Read("DOC.LXF"), twin);
}

TEST(GeneratorCaseTwins, TheChosenEncodedFileIsConverted) {
  TempDir dir;
  dir.Write("DOC.TXT", CrLf({"old"}));
  dir.Write("DOC.LXF", CrLf({"DOC.TXT", "1", "0"}));
  dir.Write("doc.etf", CrLf({"chosen"}));
  dir.Write("DOC.ETF", CrLf({"the twin"}));
  VirtualPlatform platform;
  AcceptColours(platform).Type("3doc.etf\r");
  EXPECT_TRUE(RunGen(platform).exhausted);
  EXPECT_EQ(dir.Read("DOC.TXT"), CrLf({"chosen"}));
}

// notes.txt is linked (notes.LXF, notes.ETF, its snapshot and unsaved links) and NOTES.TXT is
// another text beside it. Working on NOTES.TXT, whether chosen as a new text or opened by its
// control file, asks nothing about the twin's links, offers none of its unsaved ones, and saves
// under NOTES.* only: not one of the twin's files changes.
TEST(GeneratorCaseTwins, ATextsOwnFilesAreNeverItsTwins) {
  const std::string twin_control = CrLf({"notes.txt", "3", "1", "1", "1", "2", "1", "0"});
  const std::string twin_recovery =
      gen::FormatRecovery({1700000000, 0x1234abcd, CrLf({"notes.txt", "3", "0"})});
  struct Case {
    const char* argument;
    bool control_file_there;  // NOTES.LXF saved before, without its other files
  } const cases[] = {{"NOTES.TXT", false}, {"NOTES", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.argument);
    TempDir dir;
    dir.Write("notes.txt", CrLf({"twin one", "twin two", "twin three"}));
    dir.Write("notes.LXF", twin_control);
    dir.Write("notes.ETF", "the twin's encoded text");
    dir.Write("notes.LXS", "the twin's snapshot");
    dir.Write("notes.LXR", twin_recovery);
    dir.Write("NOTES.TXT", CrLf({"Own line", "Second"}));
    if (c.control_file_there) dir.Write("NOTES.LXF", CrLf({"NOTES.TXT", "2", "0"}));
    VirtualPlatform platform;
    AcceptColours(platform).Type("m\rm").Type("dy");
    EXPECT_TRUE(RunGen(platform, c.argument).exhausted);
    EXPECT_EQ(platform.Screen().RowTrimmed(1), "Own line");
    EXPECT_EQ(dir.Read("NOTES.LXF"), CrLf({"NOTES.TXT", "2", "1", "1", "1", "1", "0"}));
    EXPECT_NE(dir.Read("NOTES.ETF").find("Second"), std::string::npos);
    EXPECT_NE(dir.Read("NOTES.LXS").find("Own line"), std::string::npos);
    EXPECT_EQ(dir.Read("notes.LXF"), twin_control);
    EXPECT_EQ(dir.Read("notes.ETF"), "the twin's encoded text");
    EXPECT_EQ(dir.Read("notes.LXS"), "the twin's snapshot");
    EXPECT_EQ(dir.Read("notes.LXR"), twin_recovery);
  }
}

// A typed name spelt as neither of two twins could mean either: nothing is opened.
TEST(GeneratorCaseTwins, ANameThatCouldMeanEitherTwinIsRefused) {
  TempDir dir;
  dir.Write("notes.txt", CrLf({"one"}));
  dir.Write("NOTES.TXT", CrLf({"two"}));
  VirtualPlatform platform;
  AcceptColours(platform);
  EXPECT_TRUE(RunGen(platform, "Notes.txt").exhausted);
  EXPECT_NE(RowOf(platform.Screen(), "Notes.txt could be NOTES.TXT or notes.txt."), 0);
  EXPECT_NE(RowOf(platform.Screen(), "Type the name as it is spelt."), 0);
  EXPECT_EQ(FileNames(dir.Path()), "NOTES.TXT notes.txt ");
}

// The sample's encoded file after a UTF-8 editor re-encoded it: its code bytes are no link codes.
// The conversion is refused naming the first damaged line, and nothing changes on disk.
TEST(GeneratorConversionChecks, ReencodedSampleIsRefusedNamingTheLine) {
  const char* source = std::getenv("LEXI_SOURCE_DIR");
  ASSERT_NE(source, nullptr);
  TempDir dir;
  for (const char* name : {"GUIDE.TXT", "GUIDE.LXF"}) {
    std::filesystem::copy_file(std::filesystem::path(source) / "examples" / name, name);
  }
  VirtualPlatform saving;
  AcceptColours(saving).Type("dyq");
  EXPECT_TRUE(RunGen(saving, "guide").ended);
  const std::string encoded = dir.Read("GUIDE.ETF");
  std::string reencoded;  // each byte taken as Latin-1 and written as UTF-8
  int first_marked_line = 0;
  int line = 1;
  for (char c : encoded) {
    const auto byte = static_cast<unsigned char>(c);
    if ((byte == 1 || byte == 2) && first_marked_line == 0) first_marked_line = line;
    if (c == '\n') ++line;
    if (byte < 0x80) {
      reencoded += c;
    } else {
      reencoded += static_cast<char>(0xC0 | (byte >> 6));
      reencoded += static_cast<char>(0x80 | (byte & 0x3F));
    }
  }
  ASSERT_NE(first_marked_line, 0);
  dir.Write("GUIDE.ETF", reencoded);
  const std::string text = dir.Read("GUIDE.TXT");
  const std::string control = dir.Read("GUIDE.LXF");
  const std::string files = FileNames(dir.Path());
  VirtualPlatform platform;
  AcceptColours(platform).Type("3");
  EXPECT_TRUE(RunGen(platform).ended);
  EXPECT_NE(RowOf(platform.Screen(), "The link marks on line " + std::to_string(first_marked_line) +
                                         " of GUIDE.ETF are damaged:"),
            0);
  EXPECT_NE(RowOf(platform.Screen(), "Program aborting to allow correction of file."), 0);
  EXPECT_EQ(dir.Read("GUIDE.TXT"), text);
  EXPECT_EQ(dir.Read("GUIDE.LXF"), control);
  EXPECT_EQ(FileNames(dir.Path()), files);
}

// A text file changed after its encoded text file is replaced only when the author says so.
TEST(GeneratorConversionChecks, NewerTextFileIsReplacedOnlyOnRequest) {
  const std::string question =
      "The text file is newer than the encoded text file. Convert anyway (Y/N)?";
  for (const bool convert : {false, true}) {
    SCOPED_TRACE(convert);
    TempDir dir;
    const std::string text = CrLf({"edited since"});
    const std::string control = CrLf({"doc.txt", "1", "0"});
    dir.Write("DOC.LXF", control);
    dir.Write("DOC.ETF", CrLf({"from the encoded file"}));
    dir.Write("doc.txt", text);
    std::filesystem::last_write_time(
        "doc.txt", std::filesystem::last_write_time("DOC.ETF") + std::chrono::minutes(5));
    VirtualPlatform platform;
    AcceptColours(platform).Type("3").Type(convert ? "y" : "n");
    EXPECT_TRUE(RunGen(platform).exhausted);
    if (convert) {
      EXPECT_EQ(dir.Read("doc.txt"), CrLf({"from the encoded file"}));
      EXPECT_EQ(dir.Read("doc.bfx"), text);
      EXPECT_EQ(platform.Screen().RowTrimmed(1), "from the encoded file");
    } else {
      EXPECT_EQ(dir.Read("doc.txt"), text);
      EXPECT_EQ(dir.Read("DOC.LXF"), control);
      EXPECT_FALSE(dir.Exists("doc.bfx"));
      EXPECT_NE(RowOf(platform.Screen(), "Select file type to load:"), 0);
    }
  }
  // An older text file is replaced without a question.
  TempDir dir;
  dir.Write("DOC.LXF", CrLf({"doc.txt", "1", "0"}));
  dir.Write("doc.txt", CrLf({"old"}));
  dir.Write("DOC.ETF", CrLf({"new"}));
  std::filesystem::last_write_time(
      "doc.txt", std::filesystem::last_write_time("DOC.ETF") - std::chrono::minutes(5));
  VirtualPlatform platform;
  AcceptColours(platform).Type("3");
  EXPECT_TRUE(RunGen(platform).exhausted);
  EXPECT_EQ(dir.Read("doc.txt"), CrLf({"new"}));
  EXPECT_EQ(RowOf(platform.Screen(), question), 0);
}

// A text file edited behind the control file's back is named before the page; nothing on disk
// changes.
TEST(GeneratorStaleControlFile, IsNamedBeforeThePage) {
  struct Case {
    const char* name;
    int text_lines;
    std::string control;
    const char* warning;  // "" when the files agree
  };
  const Case cases[] = {
      {"a line added", 31, CrLf({"doc.txt", "30", "1", "2", "1", "4", "0"}),
       "The text file has 31 lines; the control file says 30. Links may be out of place."},
      {"lines removed", 20, CrLf({"doc.txt", "30", "0"}),
       "The text file has 20 lines; the control file says 30. Links may be out of place."},
      {"a link past its line's end", 30, CrLf({"doc.txt", "30", "1", "3", "1", "12", "0"}),
       "A link ends past the end of line 3. Links may be out of place."},
      {"files that agree", 30, CrLf({"doc.txt", "30", "1", "3", "1", "6", "0"}), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    dir.Write("doc.txt", NumberedLines(c.text_lines));
    dir.Write("DOC.LXF", c.control);
    const bool warned = *c.warning != '\0';
    WatchingPlatform platform;
    AcceptColours(platform).Type(warned ? " " : "");
    platform.SnapWhenLeft(warned ? 1 : 0);
    EXPECT_TRUE(RunGen(platform, "doc").exhausted);
    if (warned) {
      EXPECT_EQ(RowOf(platform.Shot(), c.warning), 12);
      EXPECT_NE(ColumnOf(platform.Shot(), 25, "Press space bar to continue."), 0);
    }
    EXPECT_EQ(platform.Screen().RowTrimmed(1), "Line 1");
    EXPECT_EQ(platform.Screen().RowTrimmed(25), kCommandLine);
    EXPECT_EQ(dir.Read("DOC.LXF"), c.control);
  }
}

std::string Repeated(std::string_view text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

// The attention screen names the first rule the text breaks and its line.
TEST(GeneratorExamination, AttentionNamesTheFirstBrokenRule) {
  struct Case {
    std::string text;
    const char* problem;
    std::string rewritten;
  };
  const Case cases[] = {
      {"ok\r\n" + std::string(80, 'x') + "\r\n", "Line 2 is 80 characters long (at most 79).", ""},
      // A UTF-8 line counts in cells: 51 wide characters are 102 of them.
      {"ok\r\n" + Repeated("\xE6\x97\xA5", 51) + "\r\n", "Line 2 is 102 cells long (at most 79).",
       ""},
      {"ok\r\na\tb\r\n", "Line 2 holds a tab.", "ok\r\na   b\r\n"},
      {"ok\r\nbell\a\r\n", "Line 2 holds the control character 7.", "ok\r\nbell\r\n"},
      {"one\ntwo\r\n", "Line 1 ends with LF alone instead of CR LF.", "one\r\ntwo\r\n"},
      {"one\rtwo\r\n", "Line 1 ends with CR alone instead of CR LF.", "one\r\ntwo\r\n"},
      {"one\r\ntwo", "Line 2, the last, has no CR LF at its end.", "one\r\ntwo\r\n"},
      {"\xEF\xBB\xBFone\r\n", "Line 1 begins with a byte-order mark.", "one\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.problem);
    TempDir dir;
    dir.Write("notes.txt", c.text);
    WatchingPlatform platform;
    OpenNewText(platform, "notes.txt").Type("y\r\r\r");
    platform.SnapWhenLeft(4);
    EXPECT_TRUE(RunGen(platform).exhausted);
    const TextScreen& screen = platform.Shot();
    EXPECT_NE(ColumnOf(screen, 4, "ATTENTION"), 0);
    EXPECT_EQ(RowOf(screen, c.problem), 8);
    if (!c.rewritten.empty()) {
      EXPECT_EQ(dir.Read("notes.txt"), c.rewritten);
    }
  }
}

}  // namespace
}  // namespace lexi::testing
