#include <gtest/gtest.h>

#include "generator/steps.hpp"
#include "generator_harness.hpp"
#include "platform/files.hpp"

namespace lexi::testing {
namespace {

using gen::Entry;

struct Recovery {
  Recovery() : g(platform) {}
  VirtualPlatform platform;
  gen::GeneratorState g;
};

TEST(GeneratorErrorRecovery, DiskAndDeviceTroubleWaitsForTheSpaceBarThenRetries) {
  struct Case {
    int code;
    const char* message;
  };
  const Case cases[] = {
      {24, "Device not ready. Fix and"}, {25, "Device not ready. Fix and"},
      {27, "Device not ready. Fix and"}, {57, "Device not ready. Fix and"},
      {72, "Bad disk. Replace"},         {61, "Disk full. Replace"},
      {67, "Disk full. Replace"},        {70, "Disk write protected. Change disk"},
      {71, "Disk not ready. Fix"},
  };
  for (const Case& c : cases) {
    Recovery r;
    r.g.FileErrorContext = gen::context::kOpenControl;
    r.platform.Type("nx\r ");  // other keys are ignored
    EXPECT_EQ(gen::ErrorRecovery(r.g, c.code, Entry::kSaveEncoded), Entry::kSaveEncoded);
    EXPECT_EQ(r.platform.Screen().RowTrimmed(25).substr(
                  r.platform.Screen().RowTrimmed(25).find_first_not_of(' ')),
              std::string(c.message) + " and press space bar.")
        << c.code;
    EXPECT_TRUE(r.platform.ScriptDone());
    EXPECT_EQ(r.platform.BellCount(), 1);
    EXPECT_EQ(r.g.FileErrorContext, gen::context::kNone);
  }
}

// A failure of a named file says which file and why on the row above the keys' line; a long path
// gives way from its start. The row comes back as it was once Space tries again.
TEST(GeneratorErrorRecovery, AFailedFileIsNamedWithItsReason) {
  const std::string deep = "/home/ann/" + std::string(60, 'd') + "/NOTES.LXF";
  struct Case {
    std::string name;
    std::string shown;
  };
  const Case cases[] = {
      {"NOTES.LXF", "Cannot write NOTES.LXF: Permission denied."},
      {deep, "Cannot write .../NOTES.LXF: Permission denied."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const files::FileError error(files::error::kPermissionDenied, c.name, "cannot write",
                                 "Permission denied");
    for (const bool space : {false, true}) {
      Recovery r;
      r.g.console.Locate(24, 1);
      r.g.console.Print("a row of the page");
      r.g.FileErrorContext = gen::context::kSave;
      if (space) {
        r.platform.Type("x ");
        EXPECT_EQ(gen::ErrorRecovery(r.g, error, Entry::kSave), Entry::kSave);
        EXPECT_EQ(r.platform.Screen().RowTrimmed(24), "a row of the page");
        continue;
      }
      EXPECT_THROW(gen::ErrorRecovery(r.g, error, Entry::kSave), ScriptExhausted);
      const TextScreen& screen = r.platform.Screen();
      EXPECT_EQ(screen.RowTrimmed(24).substr(screen.RowTrimmed(24).find_first_not_of(' ')),
                c.shown);
      EXPECT_EQ(screen.RowTrimmed(25).substr(screen.RowTrimmed(25).find_first_not_of(' ')),
                "Press space bar to try again, Esc to go back.");
    }
  }
}

TEST(GeneratorErrorRecovery, MissingFilesByTheStepUnderWay) {
  struct Case {
    int context;
    int code;
    Entry next;  // kAbort: the program ends with the message on screen
    const char* message;
    int row;  // 0: on the row the cursor was on (here 5)
  };
  const Case cases[] = {
      {gen::context::kOpenNewText, 53, Entry::kAskTextFileName, "File notes.txt not found.", 0},
      {gen::context::kOpenNewText, 76, Entry::kAskTextFileName, "File notes.txt not found.", 0},
      {gen::context::kOpenControl, 64, Entry::kAskDocumentName, "File DOC.LXF not found.", 0},
      {gen::context::kOpenControl, 75, Entry::kAskDocumentName, "File DOC.LXF not found.", 0},
      {gen::context::kListAll, 53, Entry::kAbort, "No files found. Program aborting.", 10},
      {gen::context::kNone, 53, Entry::kAbort, "Undefined file not found. Program aborting.", 1},
      {gen::context::kConvert, 53, Entry::kAbort, "Undefined file not found. Program aborting.", 1},
      {gen::context::kOpenDocumentText, 76, Entry::kAbort,
       "The file notes.txt specified by DOC.LXF", 0},
  };
  for (const Case& c : cases) {
    Recovery r;
    r.g.TextFileName = "notes.txt";
    r.g.DocumentName = "DOC.LXF";
    r.g.FileErrorContext = c.context;
    r.g.console.Locate(5, 1);
    EXPECT_EQ(gen::ErrorRecovery(r.g, c.code, Entry::kExamineText), c.next) << c.message;
    const int row = c.row == 0 ? 5 : c.row;
    EXPECT_NE(ColumnOf(r.platform.Screen(), row, c.message), 0) << c.message;
    EXPECT_EQ(r.platform.BellCount(), 1);
  }
}

TEST(GeneratorErrorRecovery, MissingHardwareAndUnexpectedErrorsGoBackToThePage) {
  struct Case {
    int code;
    int row;
    const char* message;
  };
  const Case cases[] = {{5, 10, "You do not have necessary hardware to do this."},
                        {68, 10, "You do not have necessary hardware to do this."},
                        {52, 12, "Error # 52. Inform Marrowfield."}};
  for (const Case& c : cases) {
    for (bool loaded : {true, false}) {
      Recovery r;
      r.g.document_loaded = loaded;
      r.platform.Type("x ");
      EXPECT_EQ(gen::ErrorRecovery(r.g, c.code, Entry::kSave),
                loaded ? Entry::kShowPage : Entry::kSelectInput);
      EXPECT_NE(ColumnOf(r.platform.Screen(), c.row, c.message), 0);
      EXPECT_TRUE(r.platform.ScriptDone());
    }
  }
  Recovery esc;
  esc.platform.Type("\x1b");
  EXPECT_THROW(gen::ErrorRecovery(esc.g, 52, Entry::kSave), LeaveRequested);
}

// A name that cannot be written while saving (a directory in the way) does not end the program:
// the links stay in memory, unsaved.
TEST(GeneratorErrorRecovery, UnwritableControlFileKeepsTheDocument) {
  TempDir dir;
  dir.Write("doc.txt", NumberedLines(10));
  std::filesystem::create_directory("doc.LXF");
  VirtualPlatform platform;
  OpenNewText(platform, "doc.txt").Type("m\rm").Type("d");
  EXPECT_TRUE(RunGen(platform).exhausted);
  EXPECT_NE(RowOf(platform.Screen(), "Cannot write doc.LXF: Is a directory."), 0);
  platform.Type(" q");
  // The links the failed save could not write are kept beside the text: the next start offers
  // them; these runs decline.
  EXPECT_TRUE(std::filesystem::exists("doc.LXR"));
  VirtualPlatform again;
  OpenNewText(again, "doc.txt").Type("n").Type("m\rm").Type("d q");
  EXPECT_TRUE(RunGen(again).exhausted);
  EXPECT_NE(
      RowOf(again.Screen(), "File has been changed since last save. Save modified file (Y/N)?"), 0);
  // Esc at the message leaves as Esc at any wait does: the unsaved links are asked about first.
  VirtualPlatform leaving;
  OpenNewText(leaving, "doc.txt").Type("n").Type("m\rm").Type("d\x1b");
  EXPECT_TRUE(RunGen(leaving).exhausted);
  EXPECT_EQ(RowOf(leaving.Screen(), "File has been changed since last save. Save modified file"),
            25);
  VirtualPlatform left;
  OpenNewText(left, "doc.txt").Type("n").Type("m\rm").Type("d\x1bn");
  const GenOutcome outcome = RunGen(left);
  EXPECT_TRUE(outcome.ended);
  EXPECT_EQ(outcome.status, 0);
  EXPECT_FALSE(std::filesystem::exists("doc.LXR"));  // left on purpose: nothing to offer
}

}  // namespace
}  // namespace lexi::testing
