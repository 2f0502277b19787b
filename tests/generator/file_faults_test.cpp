// Every save path under every failing write, flush, truncation and rename: the files on disk are
// each either as they were or as the finished save leaves them, never half-written, and the author
// is told on the bottom line. And a read error while the text is read for the page.
#include <gtest/gtest.h>

#include "common/text_snapshot.hpp"
#include "generator/recovery_file.hpp"

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>

#include "generator_harness.hpp"
#include "support/file_faults.hpp"

namespace lexi::testing {
namespace {

using Files = std::map<std::string, std::string>;

Files Snapshot(const TempDir& dir) {
  Files files;
  for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) {
    const std::string name = entry.path().filename().string();
    files[name] = dir.Read(name);
  }
  return files;
}

struct SaveCase {
  const char* what;
  Files files;
  std::function<void(VirtualPlatform&)> keys;
  std::string argument;
  bool in_place = false;  // no temporary file may be made in the folder
  // A file made five minutes newer than the rest: files written one after the other may fall on
  // either side of a tick of the file system's clock, and a conversion asks before it throws
  // away a text or control file newer than the encoded one.
  const char* newer = nullptr;
  // The keys up to the save, when the links are changed before it.
  std::function<void(VirtualPlatform&)> before_save = nullptr;
};

std::vector<SaveCase> SaveCases() {
  const std::string control = CrLf({"doc.txt", "30", "0"});
  const auto mark_and_save = [](const char* answer) {
    return [answer](VirtualPlatform& p) { AcceptColours(p).Type("m\rm").Type("d").Type(answer); };
  };
  const auto mark = [](VirtualPlatform& p) { AcceptColours(p).Type("m\rm"); };
  return {
      {"control file",
       {{"doc.txt", NumberedLines(30)}, {"DOC.LXF", control}},
       mark_and_save(""),
       "doc",
       false,
       nullptr,
       mark},
      {"encoded text file",
       {{"doc.txt", NumberedLines(30)}, {"DOC.LXF", control}, {"DOC.ETF", "old\r\n"}},
       mark_and_save("y"),
       "doc",
       false,
       nullptr,
       mark},
      {"control file in place",
       {{"doc.txt", NumberedLines(30)}, {"DOC.LXF", control}},
       mark_and_save(""),
       "doc",
       true,
       nullptr,
       mark},
      {"reformatting",
       {{"notes.txt", "a\tb\r\n"}},
       [](VirtualPlatform& p) { OpenNewText(p, "notes.txt").Type("y\r\r\r"); },
       ""},
      {"conversion",
       {{"DOC.LXF", CrLf({"doc.txt", "1", "0"})}, {"doc.txt", "old\r\n"}, {"DOC.ETF", "new\r\n"}},
       [](VirtualPlatform& p) { AcceptColours(p).Type("3"); },
       "",
       false,
       "DOC.ETF"},
  };
}

// Runs the case with the faults in place; returns the files and the screen it left.
std::pair<Files, TextScreen> RunSave(const SaveCase& c, FileFaults& faults) {
  TempDir dir;
  for (const auto& [name, bytes] : c.files) dir.Write(name, bytes);
  if (c.newer != nullptr) {
    std::filesystem::last_write_time(
        c.newer, std::filesystem::last_write_time(c.newer) + std::chrono::minutes(5));
  }
  if (c.in_place) faults.FailFrom(FileCall::kMkostemp, EACCES);
  VirtualPlatform platform;
  c.keys(platform);
  const GenOutcome outcome = RunGen(platform, c.argument);
  EXPECT_TRUE(outcome.exhausted);
  return {Snapshot(dir), platform.Screen()};
}

TEST(GeneratorSaveFaults, EveryFailingCallLeavesEachFileWholeAndTellsTheAuthor) {
  for (const SaveCase& c : SaveCases()) {
    SCOPED_TRACE(c.what);
    const FileCall calls[] = {FileCall::kWrite, FileCall::kFsync, FileCall::kFtruncate,
                              FileCall::kRename};
    std::map<FileCall, int> counts;
    Files saved;
    {
      FileFaults counting;
      const auto [files, screen] = RunSave(c, counting);
      ASSERT_NE(files, c.files) << "the save wrote nothing";
      ASSERT_EQ(RowOf(screen, "Disk full"), 0);
      saved = files;
      for (const FileCall call : calls) counts[call] = counting.Count(call);
    }
    // The calls made before the save: keeping the unsaved links beside the document.
    std::map<FileCall, int> before_save;
    if (c.before_save) {
      SaveCase marking = c;
      marking.keys = c.before_save;
      FileFaults counting;
      RunSave(marking, counting);
      for (const FileCall call : calls) before_save[call] = counting.Count(call);
    }
    for (const FileCall call : calls) {
      for (int nth = 0; nth < counts[call]; ++nth) {
        SCOPED_TRACE(std::string(FileCallName(call)) + " #" + std::to_string(nth));
        FileFaults faults;
        faults.Fail(call, ENOSPC, nth);
        const auto [files, screen] = RunSave(c, faults);
        ASSERT_TRUE(faults.AllStruck());
        // A fault before the save struck the file that keeps the unsaved links beside the
        // document; the save after it goes through and removes that file.
        const bool keeping_links = nth < before_save[call];
        if (keeping_links) {
          EXPECT_FALSE(files.contains("DOC.LXR"));
        } else {
          EXPECT_EQ(RowOf(screen, "No space left on device."), 24);
          EXPECT_EQ(RowOf(screen, "Press space bar to try again, Esc to go back."), 25);
        }
        for (const auto& [name, bytes] : files) {
          if (name.ends_with(".LXR")) {
            // A failed save leaves the links kept as they were made, whole.
            const auto recovery = gen::ParseRecovery(bytes);
            EXPECT_TRUE(recovery && recovery->control == saved.at("DOC.LXF"))
                << name << " is not the unsaved links";
            continue;
          }
          const auto old = c.files.find(name);
          const auto now = saved.find(name);
          // A snapshot's header records the text file's inode and times, which differ from run
          // to run: its text is compared, and its header must read.
          const bool snapshot = name.ends_with(".LXS");
          const auto content = [&](const std::string& whole) {
            return snapshot ? whole.substr(std::min(whole.size(), kSnapshotHeaderSize)) : whole;
          };
          if (snapshot) {
            EXPECT_TRUE(ParseSnapshotHeader(bytes)) << name << "'s header is damaged";
          }
          EXPECT_TRUE((old != c.files.end() && content(old->second) == content(bytes)) ||
                      (now != saved.end() && content(now->second) == content(bytes)))
              << name << " is neither as it was nor as saved";
        }
        for (const auto& [name, bytes] : c.files) {
          EXPECT_TRUE(files.contains(name)) << name << " is gone";
        }
      }
    }
  }
}

// An I/O error while the text is read, at the start or for a later page, asks for the disk to be
// fixed; the space bar reads again.
TEST(GeneratorReadFaults, AReadErrorAsksForTheDiskAndTheSpaceBarReadsAgain) {
  struct Case {
    const char* what;
    FileCall call;
    int nth;            // which read of doc.txt fails
    bool end;           // End pressed on the first page
    const char* shown;  // on the page after the space bar
  };
  // A text that keeps the rules is examined and indexed in one positioned reading, its first
  // window is then read from the index, and End refills the window.
  const Case cases[] = {{"examining", FileCall::kPread, 0, false, "Line 1"},
                        {"the first window", FileCall::kPread, 1, false, "Line 1"},
                        {"the last page", FileCall::kPread, 2, true, "Line 2000"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const bool retry : {false, true}) {
      TempDir dir;
      dir.Write("doc.txt", NumberedLines(2000));
      FileFaults faults;
      faults.Fail(c.call, EIO, c.nth, "doc.txt");
      VirtualPlatform platform;
      AcceptColours(platform).Type("1doc.txt\r");
      if (c.end) platform.PressExtended(scan::kEnd);
      if (retry) platform.Type(" ");
      EXPECT_TRUE(RunGen(platform).exhausted);
      EXPECT_TRUE(faults.AllStruck());
      if (!retry) {
        EXPECT_EQ(RowOf(platform.Screen(), "Cannot read doc.txt: Input/output error."), 24);
      } else {
        EXPECT_EQ(RowOf(platform.Screen(), "Input/output error"), 0);
        EXPECT_NE(RowOf(platform.Screen(), c.shown), 0);
      }
    }
  }
}

}  // namespace
}  // namespace lexi::testing
