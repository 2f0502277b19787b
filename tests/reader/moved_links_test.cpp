// A text edited since its links were saved: the reader moves the links in memory by the snapshot
// kept beside the control file and says what it could not keep, or, with nothing to move them
// by, says they may be out of place and names the command that repairs them. It writes nothing.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "common/text_snapshot.hpp"
#include "reader/print_command.hpp"
#include "reader_session.hpp"

namespace lexi::testing {
namespace {

const std::string kText =
    CrLf({"Notes", "See the chapter on printers.", "Also the index.", "Printers", "Paper."});
// "chapter" (line 2) and "index" (line 3) lead to line 4.
const std::string kControl =
    CrLf({"NOTES.TXT", "5", "2", "2", "9", "15", "3", "3", "10", "14", "3"});

// A document as lxgen saved it, then its text edited in another editor.
void EditedDocument(const TempDir& dir, const std::string& edited, bool snapshot = true) {
  dir.Write("NOTES.TXT", kText);
  dir.Write("NOTES.LXF", kControl);
  if (snapshot) KeepSnapshot("NOTES.LXF", kControl, "NOTES.TXT");
  dir.Write("NOTES.TXT", edited);
}

std::vector<std::string> FileNames(const TempDir& dir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// A line added above both links: they follow their words, and the page says so.
TEST(ReaderMovedLinks, LinksFollowTheirWordsAndTheBottomLineSaysHowToSaveThem) {
  ReaderSession session;
  EditedDocument(session.Dir(), CrLf({"Notes", "A line added.", "See the chapter on printers.",
                                      "Also the index.", "Printers", "Paper."}));
  EXPECT_FALSE(session.Run());
  EXPECT_EQ(session.Row(3), "See the chapter on printers.");
  EXPECT_EQ(session.Attr(3, 9), kLinkAttr);
  EXPECT_EQ(session.Attr(3, 15), kLinkAttr);
  EXPECT_EQ(session.Attr(2, 9), kNormalAttr);
  EXPECT_EQ(session.Attr(4, 10), kLinkAttr);
  EXPECT_NE(
      session.Row(25).find("Links moved to the edited text. lxgen --relink NOTES.LXF saves them."),
      std::string::npos);
  // Following "chapter" leads to "Printers", now line 5.
  ReaderSession follow;
  EditedDocument(follow.Dir(), session.Dir().Read("NOTES.TXT"));
  follow.Ext(scan::kDown, 2).Ext(scan::kRight, 9).Keys("j");
  EXPECT_FALSE(follow.Run());
  EXPECT_EQ(follow.Row(1), "Printers");
  EXPECT_EQ(follow.Dir().Read("NOTES.LXF"), kControl);
  EXPECT_EQ(FileNames(follow.Dir()),
            (std::vector<std::string>{"NOTES.LXF", "NOTES.LXS", "NOTES.TXT"}));
}

// A link whose word is gone is named before the page, and no other word takes its colour.
TEST(ReaderMovedLinks, WhatCouldNotBeKeptIsListedFirst) {
  const std::string edited = CrLf({"Notes", "A line added.", "See the chapter on printers.",
                                   "Also the contents.", "Printers", "Paper."});
  ReaderSession session;
  EditedDocument(session.Dir(), edited);
  EXPECT_FALSE(session.Run());
  EXPECT_EQ(session.Row(1), "The text file has changed since the links were saved.");
  EXPECT_EQ(session.Row(2) + " " + session.Row(3),
            "The links were moved to it for this reading: 1 kept, 0 kept with a doubt, 1 "
            "dropped.");
  EXPECT_EQ(session.Row(4), "lxgen --relink NOTES.LXF saves them.");
  EXPECT_EQ(session.Row(6), "Line 4: link \"index\" (was line 3) dropped: its word is gone.");

  ReaderSession page;
  EditedDocument(page.Dir(), edited);
  page.Keys(" ");
  EXPECT_FALSE(page.Run());
  EXPECT_EQ(page.Row(4), "Also the contents.");
  for (int col = 1; col <= 18; ++col) EXPECT_EQ(page.Attr(4, col), kNormalAttr) << col;
  EXPECT_EQ(page.Attr(3, 9), kLinkAttr);
}

// Without a snapshot only a line count that differs can tell: it is said, with the command.
TEST(ReaderMovedLinks, WithoutASnapshotADifferentLineCountIsSaid) {
  ReaderSession session;
  EditedDocument(session.Dir(),
                 CrLf({"Notes", "A line added.", "See the chapter on printers.", "Also the index.",
                       "Printers", "Paper."}),
                 false);
  EXPECT_FALSE(session.Run());
  EXPECT_NE(session.Row(12).find("The text file has 6 lines; the control file says 5."),
            std::string::npos);
  EXPECT_NE(session.Row(13).find("Links may be out of place."), std::string::npos);
  EXPECT_NE(session.Row(14).find("lxgen --relink NOTES.LXF OLD-TEXT moves them."),
            std::string::npos);
  // The same count: nothing can tell, and nothing is said.
  ReaderSession same;
  EditedDocument(same.Dir(), kText, false);
  EXPECT_FALSE(same.Run());
  EXPECT_EQ(same.Row(1), "Notes");
  EXPECT_EQ(same.Attr(2, 9), kLinkAttr);
}

// The printout has the moved links, and the error output names what was dropped.
TEST(ReaderMovedLinks, ThePrintCommandNamesWhatWasDropped) {
  TempDir dir;
  EditedDocument(dir, CrLf({"Notes", "See the chapter on printers.", "Also the contents.",
                            "Printers", "Paper."}));
  ::testing::internal::CaptureStderr();
  std::FILE* out = std::tmpfile();
  const int status = reader::PrintCommand("notes", out, "out");
  std::fclose(out);
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(status, 0);
  EXPECT_EQ(err, "NOTES.TXT:3:10: link \"index\" (was line 3) dropped: its word is gone\n");
}

}  // namespace
}  // namespace lexi::testing
