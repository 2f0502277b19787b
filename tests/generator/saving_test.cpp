#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "generator_harness.hpp"

namespace lexi::testing {
namespace {

constexpr std::string_view kChangedQuestion =
    "File has been changed since last save. Save modified file (Y/N)?";

std::string Bytes(std::initializer_list<int> codes) {
  std::string bytes;
  for (int code : codes) bytes += static_cast<char>(code);
  return bytes;
}

// Line 5 reads "See the chapter on printers."; the rest are numbered.
std::string ChapterText() {
  std::string text;
  for (int i = 1; i <= 50; ++i) {
    text += i == 5 ? "See the chapter on printers." : "Line " + std::to_string(i);
    text += "\r\n";
  }
  return text;
}

// Opens chap1.txt in dir and marks link 1: line 5, columns 9-15, to line 41.
VirtualPlatform& MarkChapterLink(const TempDir& dir, VirtualPlatform& platform) {
  dir.Write("chap1.txt", ChapterText());
  OpenNewText(platform, "chap1.txt");
  for (int i = 0; i < 4; ++i) platform.PressExtended(scan::kDown);
  for (int i = 0; i < 8; ++i) platform.PressExtended(scan::kRight);
  platform.Type("m");
  for (int i = 0; i < 6; ++i) platform.PressExtended(scan::kRight);
  platform.Type("\r").PressExtended(scan::kPgDn);  // TopOffset 23
  for (int i = 0; i < 17; ++i) platform.PressExtended(scan::kDown);
  return platform.Type("m");
}

TEST(GeneratorSaving, DiskWritesTheControlFileAndOnRequestTheEncodedFile) {
  TempDir dir;
  VirtualPlatform platform;
  MarkChapterLink(dir, platform).Type("d");
  EXPECT_TRUE(RunGen(platform).exhausted);
  EXPECT_EQ(dir.Read("chap1.LXF"), CrLf({"chap1.txt", "50", "1", "5", "9", "15", "40"}));
  const TextScreen& screen = platform.Screen();
  EXPECT_EQ(ColumnOf(screen, 25, "Control file saved. Save encoded text file also (Y/N)? "), 13);
  EXPECT_EQ(screen.At(25, 13).attr, MakeAttr(13, 0));
  // The same steps answering yes write the encoded text file with the marks in place.
  TempDir again;
  VirtualPlatform second;
  MarkChapterLink(again, second).Type("dy");
  EXPECT_TRUE(RunGen(second).exhausted);
  const std::string encoded = again.Read("chap1.ETF");
  std::string expected;
  for (int i = 1; i <= 50; ++i) {
    if (i == 5) {
      expected += "See the " + Bytes({1, 132, 131}) + "chapter" + Bytes({127}) + " on printers.";
    } else if (i == 41) {
      expected += Bytes({2, 132, 131}) + "Line 41";
    } else {
      expected += "Line " + std::to_string(i);
    }
    expected += "\r\n";
  }
  EXPECT_EQ(encoded, expected);
  EXPECT_EQ(second.Screen().RowTrimmed(25), kCommandLine);
  EXPECT_EQ(second.Screen().Cursor().row, 1);  // where the completed link left it
}

// Without links the control file has three lines; the encoded file is a copy of the text when
// asked for, and an old one stays when not.
TEST(GeneratorSaving, NoLinksGiveThreeLinesAndOnRequestAnEncodedCopyOfTheText) {
  for (const bool encoded : {true, false}) {
    SCOPED_TRACE(encoded ? "yes" : "no");
    TempDir dir;
    dir.Write("doc.txt", NumberedLines(30));
    dir.Write("doc.ETF", "old encoded file");
    VirtualPlatform platform;
    OpenNewText(platform, "doc.txt").Type(encoded ? "dy" : "dn");
    EXPECT_TRUE(RunGen(platform).exhausted);
    EXPECT_EQ(dir.Read("doc.LXF"), CrLf({"doc.txt", "30", "0"}));
    EXPECT_EQ(dir.Read("doc.ETF"), encoded ? NumberedLines(30) : "old encoded file");
  }
}

TEST(GeneratorSaving, ChangedDocumentsAskBeforeTheyAreLeft) {
  struct Case {
    const char* name;
    const char* keys;  // after a link has been made on line 1
    bool saved;
    bool ended;
  };
  const Case cases[] = {
      {"quit, other keys ignored, no", "qxzn", false, true},
      {"quit, yes, no encoded file", "qyn", true, true},
      {"load, no: the menu", "ln", false, false},
      {"saved before: quit asks nothing", "dnq", true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    dir.Write("doc.txt", NumberedLines(30));
    VirtualPlatform platform;
    OpenNewText(platform, "doc.txt").Type("m\rm").Type(c.keys);
    const GenOutcome outcome = RunGen(platform);
    EXPECT_EQ(outcome.ended, c.ended);
    EXPECT_EQ(dir.Exists("doc.LXF"), c.saved);
    if (!c.ended) {
      EXPECT_NE(RowOf(platform.Screen(), "Select file type to load:"), 0);
    }
  }
  TempDir dir;
  dir.Write("doc.txt", NumberedLines(30));
  VirtualPlatform platform;
  OpenNewText(platform, "doc.txt").Type("m\rmq");
  EXPECT_TRUE(RunGen(platform).exhausted);
  EXPECT_EQ(ColumnOf(platform.Screen(), 25, kChangedQuestion), 8);
}

// Leaving a changed document for a new text file and then giving no name must not lose the old
// links: they are still there when the question comes again.
TEST(GeneratorSaving, EmptyFileNameKeepsTheOldLinksForTheNextQuestion) {
  TempDir dir;
  dir.Write("doc.txt", NumberedLines(30));
  VirtualPlatform platform;
  OpenNewText(platform, "doc.txt").Type("m\rm");  // a link on line 1 to line 1
  platform.Type("ln1\r");                         // load, don't save, choice 1, no name
  platform.Type("yn");                            // asked again: save now
  EXPECT_TRUE(RunGen(platform).exhausted);
  EXPECT_EQ(dir.Read("doc.LXF"), CrLf({"doc.txt", "30", "1", "1", "1", "1", "0"}));
  EXPECT_NE(RowOf(platform.Screen(), "Select file type to load:"), 0);
}

TEST(GeneratorSaving, ReformattedTextIsNamedInUpperCase) {
  TempDir dir;
  dir.Write("notes.txt", CrLf({"a\tb", "second"}));
  VirtualPlatform platform;
  OpenNewText(platform, "notes.txt").Type("y\r\r\r").Type("m\rm").Type("dn");
  EXPECT_TRUE(RunGen(platform).exhausted);
  // The control and encoded names keep the typed case; the text file's name is upper case.
  EXPECT_EQ(dir.Read("notes.LXF"), CrLf({"NOTES.TXT", "2", "1", "1", "1", "1", "0"}));
}

TEST(GeneratorSavingBadInput, TextShorterThanTheLineCountKeepsTheOldEncodedFile) {
  TempDir dir;
  dir.Write("doc.txt", NumberedLines(3));
  dir.Write("DOC.LXF", CrLf({"doc.txt", "5", "0"}));
  dir.Write("DOC.ETF", "old encoded file");
  VirtualPlatform platform;
  AcceptColours(platform).Type(" dy");  // the space passes the warning about the line count
  EXPECT_TRUE(RunGen(platform, "doc").exhausted);
  EXPECT_EQ(dir.Read("DOC.ETF"), "old encoded file");
  EXPECT_NE(RowOf(platform.Screen(),
                  "Text file too short: encoded file not saved. Press space bar to continue."),
            0);
  // No temporary file left behind: the three files and the snapshot of the text saved with D.
  EXPECT_EQ(lexi::testing::FileNames("."), "DOC.ETF DOC.LXF DOC.LXS doc.txt ");
}

// A 64 KB file system mounted at "small" holding doc.txt and its control file DOC.LXF, then
// filled to the last block by "small/filler"; unmounted when the object goes.
struct SmallFullDisk {
  explicit SmallFullDisk(const TempDir& dir) {
    std::filesystem::create_directory("small");
    mounted = std::system("mount -t tmpfs -o size=64k lexitest small 2>/dev/null") == 0;
    if (!mounted) return;
    dir.Write("small/doc.txt", NumberedLines(30));
    dir.Write("small/DOC.LXF", old_control);
    std::FILE* filler = std::fopen("small/filler", "wb");
    if (filler == nullptr) return;
    const std::string block(1024, 'f');
    while (std::fwrite(block.data(), 1, block.size(), filler) == block.size() &&
           std::fflush(filler) == 0) {
    }
    std::fclose(filler);
    full = true;
  }
  ~SmallFullDisk() {
    if (mounted) (void)std::system("umount small 2>/dev/null");
  }
  SmallFullDisk(const SmallFullDisk&) = delete;
  SmallFullDisk& operator=(const SmallFullDisk&) = delete;

  const std::string old_control = CrLf({"small/doc.txt", "30", "0"});
  bool mounted = false;
  bool full = false;
};

// A full disk while saving: the old control file stays whole, the author is asked to make room,
// and the save is repeated once there is room.
class FillingPlatform : public VirtualPlatform {
 public:
  std::function<void()> before_last_key;

 protected:
  void FetchInput(bool block) override {
    if (ScriptLeft() == 1 && before_last_key) std::exchange(before_last_key, nullptr)();
    VirtualPlatform::FetchInput(block);
  }
};

TEST(GeneratorSavingSafety, FullDiskKeepsTheOldControlFileAndRetriesTheSave) {
  TempDir dir;
  SmallFullDisk disk(dir);
  if (!disk.mounted) GTEST_SKIP() << "cannot mount a small file system here";
  ASSERT_TRUE(disk.full);
  FillingPlatform platform;
  platform.before_last_key = [] { std::filesystem::remove("small/filler"); };
  AcceptColours(platform).Type("m\rm").Type("d").Type(" ");
  EXPECT_TRUE(RunGen(platform, "small/doc").exhausted);
  // The save failed, the bottom line asked for room, the space bar retried it with room made.
  EXPECT_EQ(dir.Read("small/DOC.LXF"), CrLf({"small/doc.txt", "30", "1", "1", "1", "1", "0"}));
  EXPECT_NE(RowOf(platform.Screen(), "Control file saved. Save encoded text file also"), 0);
  EXPECT_GE(platform.BellCount(), 1);
}

TEST(GeneratorSavingSafety, FullDiskMessageAndOldFileWhole) {
  TempDir dir;
  SmallFullDisk disk(dir);
  if (!disk.mounted) GTEST_SKIP() << "cannot mount a small file system here";
  ASSERT_TRUE(disk.full);
  VirtualPlatform platform;
  AcceptColours(platform).Type("m\rm").Type("d").Type("x\r");
  EXPECT_TRUE(RunGen(platform, "small/doc").exhausted);  // only space or Esc leave this wait
  // Which file and why above what the keys do.
  EXPECT_EQ(ColumnOf(platform.Screen(), 24, "Cannot write small/DOC.LXF: No space left on device."),
            14);
  EXPECT_EQ(RowOf(platform.Screen(), "Press space bar to try again, Esc to go back."), 25);
  EXPECT_EQ(dir.Read("small/DOC.LXF"), disk.old_control);
}

}  // namespace
}  // namespace lexi::testing
