// The author's links follow the text and outlive the program: a text edited in another editor is
// offered to have its links moved, and links not yet saved are kept beside the document and
// offered again after a hang-up, a kill or a crash.
#include <gtest/gtest.h>

#include <filesystem>

#include "common/text_snapshot.hpp"
#include "generator/recovery_file.hpp"
#include "generator_harness.hpp"

namespace lexi::testing {
namespace {

constexpr std::string_view kMoveQuestion = "Move the links to the new text (Y/N)?";
constexpr std::string_view kRestoreQuestion = " were found. Restore them (Y/N)?";

const std::string kText =
    CrLf({"Notes", "See the chapter on printers.", "Also the index.", "Printers", "Paper."});
// "chapter" (line 2) and "index" (line 3) lead to line 4.
const std::string kControl =
    CrLf({"NOTES.TXT", "5", "2", "2", "9", "15", "3", "3", "10", "14", "3"});

// A document as lxgen saves it: text, control file and the snapshot of the text.
void SavedDocument(const TempDir& dir) {
  dir.Write("NOTES.TXT", kText);
  dir.Write("NOTES.LXF", kControl);
  KeepSnapshot("NOTES.LXF", kControl, "NOTES.TXT");
}

// The text edited elsewhere: a line above, "index" gone.
const std::string kEdited = CrLf({"Notes", "A line added.", "See the chapter on printers.",
                                  "Also the contents.", "Printers", "Paper."});

TEST(GeneratorRelinkOffer, AnEditedTextIsNamedAndItsLinksMovedOnRequest) {
  TempDir dir;
  SavedDocument(dir);
  dir.Write("NOTES.TXT", kEdited);
  VirtualPlatform asked;
  AcceptColours(asked);
  EXPECT_TRUE(RunGen(asked, "notes").exhausted);
  EXPECT_NE(RowOf(asked.Screen(), "The text file has changed since the links were saved."), 0);
  EXPECT_NE(RowOf(asked.Screen(), kMoveQuestion), 0);

  // Y: what could not be kept is listed; the moved links are unsaved until D.
  VirtualPlatform moved;
  AcceptColours(moved).Type("y");
  EXPECT_TRUE(RunGen(moved, "notes").exhausted);
  const TextScreen& list = moved.Screen();
  EXPECT_NE(RowOf(list, "1 kept, 0 kept with a doubt, 1 dropped."), 0);
  EXPECT_NE(RowOf(list, "Line 4: link \"index\" (was line 3) dropped: its word is gone."), 0);
  EXPECT_EQ(dir.Read("NOTES.LXF"), kControl);
  VirtualPlatform saved;
  AcceptColours(saved).Type("y").Type(" ").Type("d").Type("n");
  EXPECT_TRUE(RunGen(saved, "notes").exhausted);
  EXPECT_EQ(dir.Read("NOTES.LXF"), CrLf({"NOTES.TXT", "6", "1", "3", "9", "15", "4"}));
  // Saved, the links are in step with the text: the next start asks nothing.
  VirtualPlatform again;
  AcceptColours(again);
  EXPECT_TRUE(RunGen(again, "notes").exhausted);
  EXPECT_EQ(again.Screen().RowTrimmed(1), "Notes");
  EXPECT_EQ(again.Screen().RowTrimmed(25), kCommandLine);
}

TEST(GeneratorRelinkOffer, NoLeavesTheLinksAndSaysTheyMayBeOutOfPlace) {
  TempDir dir;
  SavedDocument(dir);
  dir.Write("NOTES.TXT", kEdited);
  VirtualPlatform platform;
  AcceptColours(platform).Type("n");
  // The line count differs too: that warning waits for the space bar.
  platform.Type(" ");
  EXPECT_TRUE(RunGen(platform, "notes").exhausted);
  EXPECT_EQ(platform.Screen().RowTrimmed(1), "Notes");
  EXPECT_NE(RowOf(platform.Screen(), "The links were not moved: they may be out of place."), 0);
  EXPECT_EQ(dir.Read("NOTES.LXF"), kControl);
}

TEST(GeneratorRelinkOffer, ATextInStepOrWithoutASnapshotIsNotAsked) {
  for (const bool snapshot : {true, false}) {
    SCOPED_TRACE(snapshot ? "in step" : "no snapshot");
    TempDir dir;
    SavedDocument(dir);
    if (!snapshot) std::filesystem::remove("NOTES.LXS");
    VirtualPlatform platform;
    AcceptColours(platform);
    EXPECT_TRUE(RunGen(platform, "notes").exhausted);
    EXPECT_EQ(RowOf(platform.Screen(), kMoveQuestion), 0);
    EXPECT_EQ(platform.Screen().RowTrimmed(1), "Notes");
  }
}

// A run that ends without a save (the script runs out as a hang-up would end it) leaves its links
// beside the document; the next start offers them.
TEST(GeneratorRecovery, UnsavedLinksAreOfferedAtTheNextStart) {
  struct Case {
    const char* name;
    const char* answer;
    bool restored;
  };
  const Case cases[] = {{"Y restores them, D saves them", "y", true},
                        {"N lets them go", "n", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    dir.Write("doc.txt", NumberedLines(30));
    VirtualPlatform first;
    OpenNewText(first, "doc.txt").Type("m\rm");  // a link on the "L" of line 1, to line 1
    EXPECT_TRUE(RunGen(first).exhausted);
    const auto recovery = gen::ParseRecovery(dir.Read("doc.LXR"));
    ASSERT_TRUE(recovery);
    EXPECT_EQ(recovery->control, CrLf({"doc.txt", "30", "1", "1", "1", "1", "0"}));

    VirtualPlatform asked;
    OpenNewText(asked, "doc.txt");
    EXPECT_TRUE(RunGen(asked).exhausted);
    EXPECT_NE(RowOf(asked.Screen(), kRestoreQuestion), 0);
    EXPECT_NE(RowOf(asked.Screen(), "Unsaved links from "), 0);

    VirtualPlatform second;
    OpenNewText(second, "doc.txt").Type(c.answer).Type("d").Type("n");
    EXPECT_TRUE(RunGen(second).exhausted);
    EXPECT_FALSE(std::filesystem::exists("doc.LXR"));
    EXPECT_EQ(dir.Read("doc.LXF"), c.restored ? recovery->control : CrLf({"doc.txt", "30", "0"}));
  }
}

// Every change rewrites the kept links; unmarking the last one keeps an empty table (the control
// file on disk may still hold it).
TEST(GeneratorRecovery, EveryChangeIsKeptAndASaveRemovesTheFile) {
  TempDir dir;
  dir.Write("doc.txt", NumberedLines(30));
  VirtualPlatform marked;
  OpenNewText(marked, "doc.txt").Type("m\rm").Type("u\r");
  EXPECT_TRUE(RunGen(marked).exhausted);
  const auto recovery = gen::ParseRecovery(dir.Read("doc.LXR"));
  ASSERT_TRUE(recovery);
  EXPECT_EQ(recovery->control, CrLf({"doc.txt", "30", "0"}));
  VirtualPlatform saved;
  OpenNewText(saved, "doc.txt").Type("n").Type("m\rm").Type("d").Type("n");
  EXPECT_TRUE(RunGen(saved).exhausted);
  EXPECT_FALSE(std::filesystem::exists("doc.LXR"));
}

// A damaged recovery file is named and left alone; the document opens with its saved links.
TEST(GeneratorRecovery, ADamagedFileIsNamedAndLeftAlone) {
  TempDir dir;
  SavedDocument(dir);
  gen::RecoveryFile kept{1700000000, 0, CrLf({"NOTES.TXT", "5", "0"})};
  std::string bytes = gen::FormatRecovery(kept);
  bytes.back() = 'x';
  dir.Write("NOTES.LXR", bytes);
  VirtualPlatform named;
  AcceptColours(named);
  EXPECT_TRUE(RunGen(named, "notes").exhausted);
  EXPECT_NE(RowOf(named.Screen(), "The unsaved links kept in NOTES.LXR cannot be read."), 0);
  VirtualPlatform opened;
  AcceptColours(opened).Type(" ");
  EXPECT_TRUE(RunGen(opened, "notes").exhausted);
  EXPECT_EQ(opened.Screen().RowTrimmed(1), "Notes");
  EXPECT_EQ(dir.Read("NOTES.LXR"), bytes);
}

// A text chosen as new (choice 1, or its name on the command line) whose control file holds links
// is not started afresh unasked: N opens the document with its links, Y starts with none.
TEST(GeneratorSavedLinks, ATextWithLinkedControlFileAsksBeforeStartingWithNone) {
  struct Case {
    const char* name;
    const char* argument;
    const char* menu_keys;
    const char* answer;
    std::string saved;  // the control file after marking a link and D
  };
  const std::string marked = CrLf({"notes.txt", "5", "1", "1", "1", "1", "0"});
  const std::string kept_and_marked =
      CrLf({"NOTES.TXT", "5", "3", "2", "9", "15", "3", "3", "10", "14", "3", "1", "1", "1", "0"});
  const Case cases[] = {
      {"command line, N opens the document", "notes.txt", "", "n", kept_and_marked},
      {"choice 1, N opens the document", "", "1notes.txt\r", "n", kept_and_marked},
      {"command line, Y starts with none", "notes.txt", "", "y", marked},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    dir.Write("notes.txt", kText);
    dir.Write("NOTES.LXF", kControl);
    VirtualPlatform asked;
    AcceptColours(asked).Type(c.menu_keys);
    EXPECT_TRUE(RunGen(asked, c.argument).exhausted);
    EXPECT_NE(RowOf(asked.Screen(), "NOTES.LXF holds 2 links. Start with no links (Y/N)?"), 0);
    VirtualPlatform saved;
    AcceptColours(saved).Type(c.menu_keys).Type(c.answer).Type("m\rm").Type("d").Type("n");
    EXPECT_TRUE(RunGen(saved, c.argument).exhausted);
    EXPECT_EQ(dir.Read("NOTES.LXF"), c.saved);
  }
  // A control file without links has nothing to lose: nothing is asked.
  TempDir dir;
  dir.Write("notes.txt", kText);
  dir.Write("NOTES.LXF", CrLf({"notes.txt", "5", "0"}));
  VirtualPlatform platform;
  AcceptColours(platform);
  EXPECT_TRUE(RunGen(platform, "notes.txt").exhausted);
  EXPECT_EQ(platform.Screen().RowTrimmed(1), "Notes");
}

TEST(RecoveryFile, ReadsBackWhatItWroteAndRefusesDamage) {
  const gen::RecoveryFile kept{1700000000, 0x1234abcd, CrLf({"NOTES.TXT", "5", "0"})};
  const std::string bytes = gen::FormatRecovery(kept);
  EXPECT_EQ(gen::ParseRecovery(bytes), kept);
  for (std::size_t at : {std::size_t{0}, std::size_t{30}, bytes.size() - 1}) {
    std::string damaged = bytes;
    damaged[at] ^= 1;
    EXPECT_FALSE(gen::ParseRecovery(damaged)) << "byte " << at;
  }
  EXPECT_FALSE(gen::ParseRecovery(bytes.substr(0, bytes.size() - 3)));
  EXPECT_EQ(gen::RecoveryNameOf("NOTES.LXF"), "NOTES.LXR");
  EXPECT_EQ(gen::RecoveryNameOf("docs/notes.lxf"), "docs/notes.lxr");
}

}  // namespace
}  // namespace lexi::testing
