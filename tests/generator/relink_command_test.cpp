/*
 * Tests lxgen's relink command, which moves a control file's links after its text has been edited.
 * Each test writes a document into a temporary directory and edits the text. It then runs
 * RelinkCommand through Relink and checks the control file, the snapshot and the exit status. The
 * old text comes from the snapshot saved with the document or, when there is none, from a file the
 * caller names.
 */
#include "generator/relink_command.hpp"

#include <gtest/gtest.h>

#include "common/text_snapshot.hpp"
#include "generator/cli.hpp"
#include "support/temp_dir.hpp"

namespace lexi::gen {
namespace {

using lexi::testing::CrLf;
using lexi::testing::TempDir;

const std::string kText = CrLf({"Notes", "See the chapter on printers.", "", "Printers", "Paper."});
// "chapter" on line 2 leads to line 4.
const std::string kControl = CrLf({"NOTES.TXT", "5", "1", "2", "9", "15", "3"});

struct Outcome {
  int status = 0;
  std::string out;
  std::string err;
};

// Captures stdout and stderr only around the call, so each Outcome holds just what this one run
// printed.
Outcome Relink(const std::string& document, const std::string& old_text = "") {
  ::testing::internal::CaptureStdout();
  ::testing::internal::CaptureStderr();
  Outcome run;
  run.status = RelinkCommand(document, old_text);
  run.out = ::testing::internal::GetCapturedStdout();
  run.err = ::testing::internal::GetCapturedStderr();
  return run;
}

// A document saved by lxgen: text, control file and snapshot.
void SavedDocument(const TempDir& dir) {
  dir.Write("NOTES.TXT", kText);
  dir.Write("NOTES.LXF", kControl);
  KeepSnapshot("NOTES.LXF", kControl, "NOTES.TXT");
}

TEST(RelinkCommand, MovesTheLinksAndRefreshesTheSnapshot) {
  TempDir dir;
  SavedDocument(dir);
  const std::string edited = CrLf(
      {"Notes", "Added above.", "See the long chapter on printers.", "", "Printers", "Paper."});
  dir.Write("NOTES.TXT", edited);
  const Outcome run = Relink("notes");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(dir.Read("NOTES.LXF"), CrLf({"NOTES.TXT", "6", "1", "3", "14", "20", "4"}));
  EXPECT_EQ(dir.Read("NOTES.LXS").substr(kSnapshotHeaderSize), edited);
  // Relinked once, the document is in step: nothing changes the second time.
  const Outcome again = Relink("NOTES.LXF");
  EXPECT_EQ(again.status, 0);
  EXPECT_EQ(dir.Read("NOTES.LXF"), CrLf({"NOTES.TXT", "6", "1", "3", "14", "20", "4"}));
}

TEST(RelinkCommand, NamesADroppedLinkAndEndsWithStatus1) {
  TempDir dir;
  SavedDocument(dir);
  dir.Write("NOTES.TXT", CrLf({"Notes", "See the section on printers.", "", "Printers", "Paper."}));
  const Outcome run = Relink("NOTES");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "NOTES.TXT:2:9: link \"chapter\" (was line 2) dropped: its word is gone\n");
  // The dropped link is removed, leaving a link count of 0, while the line count stays 5.
  EXPECT_EQ(dir.Read("NOTES.LXF"), CrLf({"NOTES.TXT", "5", "0"}));
}

TEST(RelinkCommand, WithoutASnapshotSaysWhatToGiveAndTakesAnOldText) {
  TempDir dir;
  dir.Write("NOTES.LXF", kControl);
  dir.Write("OLD.TXT", kText);
  dir.Write("NOTES.TXT", CrLf({"New first line", "Notes", "See the chapter on printers.", "",
                               "Printers", "Paper."}));
  const Outcome refused = Relink("NOTES");
  EXPECT_EQ(refused.status, 1);
  EXPECT_NE(refused.err.find("no snapshot NOTES.LXS"), std::string::npos) << refused.err;
  EXPECT_NE(refused.err.find("lxgen --relink NOTES.LXF OLD-TEXT"), std::string::npos);
  EXPECT_EQ(dir.Read("NOTES.LXF"), kControl);
  const Outcome run = Relink("NOTES", "OLD.TXT");
  EXPECT_EQ(run.status, 0) << run.err;
  // Compared with OLD.TXT only a first line was added, so each line number rises by one and the
  // columns stay 9-15.
  EXPECT_EQ(dir.Read("NOTES.LXF"), CrLf({"NOTES.TXT", "6", "1", "3", "9", "15", "4"}));
  EXPECT_TRUE(dir.Exists("NOTES.LXS"));
}

// A missing document, one argument too many, and --check given with --relink each end with status
// 2.
TEST(RelinkCommand, UsageErrors) {
  TempDir dir;
  for (const std::vector<const char*>& argv :
       {std::vector<const char*>{"lxgen", "--relink"},
        std::vector<const char*>{"lxgen", "--relink", "A", "B", "C"},
        std::vector<const char*>{"lxgen", "--relink", "--check", "A"}}) {
    std::string document;
    ::testing::internal::CaptureStderr();
    const std::optional<int> status =
        RunCommandLine(static_cast<int>(argv.size()), argv.data(), "Usage: lxgen\n", document);
    ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, 2) << argv.size();
  }
}

}  // namespace
}  // namespace lexi::gen
