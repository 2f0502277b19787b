/*
 * Tests the snapshot kept beside a document's control file: a header line of fixed size holding
 * hashes of the text and of the control file, followed by a copy of the text. KeepSnapshot writes
 * it, and StandAgainstSnapshot compares the current text and control contents with that header to
 * tell whether the text, the links or neither moved on. NotePendingRelink records the hashes of a
 * relinking whose writes may be stopped partway. RelinkDocument uses the kept text, or a given old
 * text, to move links onto an edited text. The tests that touch files each start in a fresh
 * TempDir, so NOTES.LXS is absent at first.
 */
#include "common/text_snapshot.hpp"

#include <gtest/gtest.h>

#include "common/content_hash.hpp"
#include "common/document_relink.hpp"
#include "support/temp_dir.hpp"

namespace lexi {
namespace {

using testing::CrLf;
using testing::TempDir;

// The formatted header must be exactly kSnapshotHeaderSize bytes, and parsing a buffer that has
// text after the header must give back every field. Flipping one digit at offset 30 between '0'
// and '1', cutting the header to 100 bytes, or passing a control file's contents must all be
// refused.
TEST(SnapshotHeader, ReadsBackWhatWasWrittenAndRefusesDamage) {
  SnapshotHeader header;
  header.text_hash = 0x0123456789abcdefULL;
  header.text_size = 42;
  header.control_hash = 7;
  header.stamp = {1, 2, 42, 3, 4};
  header.pending_control_hash = 5;
  header.pending_text_hash = 6;
  const std::string line = FormatSnapshotHeader(header);
  EXPECT_EQ(line.size(), kSnapshotHeaderSize);
  EXPECT_EQ(ParseSnapshotHeader(line + "text\r\n"), header);
  std::string damaged = line;
  damaged[30] = damaged[30] == '0' ? '1' : '0';
  EXPECT_FALSE(ParseSnapshotHeader(damaged));
  EXPECT_FALSE(ParseSnapshotHeader(line.substr(0, 100)));
  EXPECT_FALSE(ParseSnapshotHeader("NOTES.TXT\r\n13\r\n"));
}

// The snapshot name only swaps the extension and keeps the case of the control file's name and its
// directory part.
TEST(SnapshotName, BesideTheControlFileInItsCase) {
  EXPECT_EQ(SnapshotNameOf("NOTES.LXF"), "NOTES.LXS");
  EXPECT_EQ(SnapshotNameOf("docs/notes.lxf"), "docs/notes.lxs");
}

const std::string kControl = CrLf({"NOTES.TXT", "2", "1", "2", "1", "3", "0"});

// The kept file is the header followed by a byte-for-byte copy of the text, and a snapshot that
// was just kept stands in step.
TEST(KeepSnapshot, CopiesTheTextAndThenRewritesOnlyTheHeaderForNewLinks) {
  TempDir dir;
  dir.Write("NOTES.TXT", CrLf({"First", "See also"}));
  KeepSnapshot("NOTES.LXF", kControl, "NOTES.TXT");
  const std::string snapshot = dir.Read("NOTES.LXS");
  EXPECT_EQ(snapshot.substr(kSnapshotHeaderSize), CrLf({"First", "See also"}));
  const auto header = ParseSnapshotHeader(snapshot);
  ASSERT_TRUE(header);
  EXPECT_EQ(header->text_hash, HashBytes(CrLf({"First", "See also"})));
  EXPECT_EQ(header->control_hash, HashBytes(kControl));
  EXPECT_EQ(StandAgainstSnapshot("NOTES.LXF", kControl, "NOTES.TXT").standing,
            TextStanding::kInStep);
  // New links on the same text: the same file, a new header.
  const auto inode = files::StampOf("NOTES.LXS")->inode;
  const std::string other = CrLf({"NOTES.TXT", "2", "0"});
  KeepSnapshot("NOTES.LXF", other, "NOTES.TXT");
  EXPECT_EQ(files::StampOf("NOTES.LXS")->inode, inode);
  EXPECT_EQ(ParseSnapshotHeader(dir.Read("NOTES.LXS"))->control_hash, HashBytes(other));
}

TEST(StandAgainstSnapshot, TellsWhetherTheTextOrTheLinksMovedOn) {
  TempDir dir;
  // With no NOTES.LXS at all, the standing is kNoSnapshot rather than a damaged snapshot.
  EXPECT_EQ(StandAgainstSnapshot("NOTES.LXF", kControl, "NOTES.TXT").standing,
            TextStanding::kNoSnapshot);
  dir.Write("NOTES.TXT", CrLf({"First", "See also"}));
  KeepSnapshot("NOTES.LXF", kControl, "NOTES.TXT");
  // Edited in another editor: same size, so only the content tells.
  dir.Write("NOTES.TXT", CrLf({"First", "See alsO"}));
  EXPECT_EQ(StandAgainstSnapshot("NOTES.LXF", kControl, "NOTES.TXT").standing,
            TextStanding::kTextChanged);
  // Links saved by other means on the edited text: not from the text kept.
  EXPECT_EQ(StandAgainstSnapshot("NOTES.LXF", CrLf({"NOTES.TXT", "2", "0"}), "NOTES.TXT").standing,
            TextStanding::kLinksFromElsewhere);
  // ... but on the text kept they are its own.
  dir.Write("NOTES.TXT", CrLf({"First", "See also"}));
  EXPECT_EQ(StandAgainstSnapshot("NOTES.LXF", CrLf({"NOTES.TXT", "2", "0"}), "NOTES.TXT").standing,
            TextStanding::kInStep);
  // A snapshot whose header cannot be parsed is reported as damaged, whichever control contents
  // are given.
  dir.Write("NOTES.LXS", "garbage");
  EXPECT_EQ(StandAgainstSnapshot("NOTES.LXF", kControl, "NOTES.TXT").standing,
            TextStanding::kDamagedSnapshot);
}

// NotePendingRelink stores the hash of the new control contents and of the edited text as the
// pending pair, so either side of the interrupted relinking is recognised.
TEST(StandAgainstSnapshot, ARelinkingStoppedBetweenItsWritesIsKnown) {
  TempDir dir;
  dir.Write("NOTES.TXT", CrLf({"First", "See also"}));
  KeepSnapshot("NOTES.LXF", kControl, "NOTES.TXT");
  const std::string edited = CrLf({"New first", "First", "See also"});
  dir.Write("NOTES.TXT", edited);
  const std::string moved = CrLf({"NOTES.TXT", "3", "1", "3", "1", "3", "1"});
  NotePendingRelink("NOTES.LXF", moved, HashBytes(edited));
  // The control file was written, the snapshot not yet refreshed.
  EXPECT_EQ(StandAgainstSnapshot("NOTES.LXF", moved, "NOTES.TXT").standing, TextStanding::kInStep);
  // Stopped before the control file was written: the old links still wait to move.
  EXPECT_EQ(StandAgainstSnapshot("NOTES.LXF", kControl, "NOTES.TXT").standing,
            TextStanding::kTextChanged);
}

// The snapshot holds the old two lines; inserting "Intro" at the top moves link {1,5,8,1} down one
// line, and its destination moves from 1 to 2, while the columns stay the same, giving {2,5,8,2}
// and 3 lines.
TEST(RelinkDocument, MovesTheLinksFromTheSnapshotOrAGivenOldText) {
  TempDir dir;
  dir.Write("NOTES.TXT", CrLf({"See also", "Chapter"}));
  const std::string control = CrLf({"NOTES.TXT", "2", "1", "1", "5", "8", "1"});
  KeepSnapshot("NOTES.LXF", control, "NOTES.TXT");
  dir.Write("NOTES.TXT", CrLf({"Intro", "See also", "Chapter"}));
  const LinkTable links = {{1, 5, 8, 1}};
  DocumentRelink relink = RelinkDocument("NOTES.LXF", control, links, "NOTES.TXT", "NOTES.TXT");
  EXPECT_EQ(relink.outcome, DocumentRelink::Outcome::kMoved);
  EXPECT_EQ(relink.result.links, (LinkTable{{2, 5, 8, 2}}));
  EXPECT_EQ(relink.line_count, 3);
  dir.Write("OLD.TXT", CrLf({"See also", "Chapter"}));
  // With the snapshot emptied, the given OLD.TXT supplies the old text instead, and it must give
  // the same moved links.
  dir.Write("NOTES.LXS", "");
  relink = RelinkDocument("NOTES.LXF", control, links, "NOTES.TXT", "NOTES.TXT", "OLD.TXT");
  EXPECT_EQ(relink.result.links, (LinkTable{{2, 5, 8, 2}}));
  // A snapshot whose text was edited is not trusted.
  KeepSnapshot("NOTES.LXF", control, "OLD.TXT");
  std::string snapshot = dir.Read("NOTES.LXS");
  // Changing the last copied byte leaves the header intact but the text no longer matching its
  // hash, which RelinkDocument reports as kDamagedSnapshot rather than relinking from it.
  snapshot.back() = 'x';
  dir.Write("NOTES.LXS", snapshot);
  EXPECT_EQ(RelinkDocument("NOTES.LXF", control, links, "NOTES.TXT", "NOTES.TXT").outcome,
            DocumentRelink::Outcome::kDamagedSnapshot);
}

}  // namespace
}  // namespace lexi
