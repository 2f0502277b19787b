// A document is outside input: the text name on line 1 of its control file decides nothing outside
// the document's folder, no file made from a text takes the text's place, and a conversion leaves
// the text and the control file in step whatever fails.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <map>

#include "common/document.hpp"
#include "common/names.hpp"
#include "generator/cli.hpp"
#include "generator_harness.hpp"
#include "support/file_faults.hpp"

namespace lexi::testing {
namespace {

namespace fs = std::filesystem;

const std::string kVictim = "#!/bin/sh\necho mine\n";

// The rows one after the other, so that a question that runs over a row's end reads whole.
std::string ScreenText(const TextScreen& screen) {
  std::string text;
  for (int row = 1; row <= screen.Rows(); ++row) text += screen.Row(row);
  return text;
}

// The folder "doc" holds the document X: its control file names `text_name`, and the encoded file
// the conversion reads (named after the text, as the naming rules form it) holds two new lines.
// The current directory holds victim.sh and a folder "elsewhere".
void WriteHostileDoc(const TempDir& dir, const std::string& text_name, const std::string& encoded) {
  fs::create_directories(dir.Path() / "doc" / "sub");
  fs::create_directories(dir.Path() / "elsewhere");
  dir.Write("victim.sh", kVictim);
  fs::permissions(dir.Path() / "victim.sh", fs::perms::owner_all);
  dir.Write("doc/X.LXF", CrLf({text_name, "1", "0"}));
  dir.Write("doc/" + encoded, CrLf({"new one", "new two"}));
  fs::last_write_time(dir.Path() / "doc" / encoded,
                      fs::last_write_time(dir.Path() / "doc" / "X.LXF") + std::chrono::hours(1));
}

TEST(DecodeCommand, ATextNameLeadingOutOfTheFolderIsRefusedUnlessAllowed) {
  struct Case {
    const char* what;
    std::string text_name;  // "@" stands for the absolute path of the current directory
    std::string encoded;    // in doc/
    std::string written;    // where the text lands, from the current directory
    bool outside;
  } const cases[] = {
      {"up through a folder of the document", "sub/../../victim.sh", "sub/.ETF", "victim.sh", true},
      {"an absolute name", "@/victim.sh", "victim.ETF", "victim.sh", true},
      {"a folder that is a link out", "away/T.TXT", "away/T.ETF", "elsewhere/T.TXT", true},
      {"a folder of the document", "sub/T.TXT", "sub/T.ETF", "doc/sub/T.TXT", false},
      {"up and down again", "sub/../T.TXT", "sub/.ETF", "doc/T.TXT", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const bool allowed : {false, true}) {
      TempDir dir;
      std::string name = c.text_name;
      if (name[0] == '@') name = dir.Path().string() + name.substr(1);
      fs::create_directories(dir.Path() / "doc");
      fs::create_directories(dir.Path() / "elsewhere");
      fs::create_directory_symlink("../elsewhere", dir.Path() / "doc" / "away");
      WriteHostileDoc(dir, name, c.encoded);
      const std::string before = dir.Exists(c.written) ? dir.Read(c.written) : "";
      ::testing::internal::CaptureStderr();
      const int status = gen::DecodeCommand("doc/X.ETF", false, allowed);
      const std::string said = ::testing::internal::GetCapturedStderr();
      if (c.outside && !allowed) {
        EXPECT_EQ(status, 1);
        const std::string where = fs::weakly_canonical(dir.Path() / c.written).string();
        EXPECT_EQ(said, "doc/X.LXF:1:1: " + where +
                            " is outside the document's folder: not written without --outside\n");
        EXPECT_EQ(dir.Exists(c.written) ? dir.Read(c.written) : "", before);
        EXPECT_EQ(dir.Read("doc/X.LXF"), CrLf({name, "1", "0"}));
      } else {
        EXPECT_EQ(status, 0) << said;
        EXPECT_EQ(dir.Read(c.written), CrLf({"new one", "new two"}));
        EXPECT_EQ(dir.Read("doc/X.LXF"), CrLf({name, "2", "0"}));
      }
      EXPECT_EQ(dir.Read("victim.sh") == kVictim, c.written != "victim.sh" || !allowed);
    }
  }
}

// Choice 3 asks before it writes outside the folder: N leaves everything as it was and goes back
// to the file menu, Y converts.
TEST(ConvertEncoded, AsksBeforeWritingOutsideTheFolder) {
  for (const char* answer : {"", "n", "y"}) {
    SCOPED_TRACE(answer);
    TempDir dir;
    WriteHostileDoc(dir, "../victim.sh", "victim.ETF");
    dir.Write("doc/X.ETF", CrLf({"listed"}));
    fs::current_path(dir.Path() / "doc");
    VirtualPlatform platform;
    AcceptColours(platform).Type("3X.ETF\r").Type(answer);
    EXPECT_TRUE(RunGen(platform).exhausted);
    fs::current_path(dir.Path());
    const std::string screen = ScreenText(platform.Screen());
    if (*answer == '\0') {
      EXPECT_NE(screen.find(dir.Path().string() +
                            "/victim.sh is outside the document's folder. Write it anyway (Y/N)?"),
                std::string::npos)
          << screen;
    }
    if (*answer == 'y') {
      EXPECT_EQ(dir.Read("victim.sh"), CrLf({"new one", "new two"}));
      EXPECT_EQ(dir.Read("doc/X.LXF"), CrLf({"../victim.sh", "2", "0"}));
    } else {
      EXPECT_EQ(dir.Read("victim.sh"), kVictim);
      EXPECT_EQ(dir.Read("doc/X.LXF"), CrLf({"../victim.sh", "1", "0"}));
    }
    if (*answer == 'n') {
      EXPECT_NE(screen.find("Select file type to load:"), std::string::npos) << screen;
    }
  }
}

// A text whose name is also the name of a file the document makes from it (its control file, its
// encoded file, its snapshot) is never overwritten by that file, whatever the case of the names.
TEST(OwnFiles, NoFileMadeFromATextTakesItsPlace) {
  const std::string text = CrLf({"the text", "line two"});
  struct Case {
    const char* what;
    const char* text_name;  // as the control file DOC.LXF names it
    std::function<int()> run;
  } const cases[] = {
      {"--encode DOC of a text named DOC.ETF", "DOC.ETF", [] { return gen::EncodeCommand("DOC"); }},
      {"--encode DOC of a text named doc.etf", "doc.etf", [] { return gen::EncodeCommand("DOC"); }},
      {"--decode of a text named after its control file", "DOC.LXF",
       [] { return gen::DecodeCommand("DOC.ETF", true); }},
      {"--decode of a text named DOC.ETF", "DOC.ETF",
       [] { return gen::DecodeCommand("DOC.ETF", true); }},
      {"--decode of a text named like the snapshot", "DOC.LXS",
       [] { return gen::DecodeCommand("DOC.ETF", true); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    // One line fewer than the text has: no conversion finds the files already in step.
    dir.Write("DOC.LXF", CrLf({c.text_name, "1", "0"}));
    if (names::Upper(c.text_name) != "DOC.LXF") dir.Write(c.text_name, text);
    if (names::Upper(c.text_name) != "DOC.ETF") dir.Write("DOC.ETF", CrLf({"encoded", "lines"}));
    std::map<std::string, std::string> before;
    for (const auto& entry : fs::directory_iterator(dir.Path()))
      before[entry.path().filename()] = dir.Read(entry.path().filename());
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(c.run(), 1);
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("cannot write"), std::string::npos);
    std::map<std::string, std::string> after;
    for (const auto& entry : fs::directory_iterator(dir.Path()))
      after[entry.path().filename()] = dir.Read(entry.path().filename());
    EXPECT_EQ(after, before);
  }
}

// Choice 1 on a text named notes.lxf, then D: the control file would take the text's name.
TEST(OwnFiles, TheEditorsSaveNeverWritesTheControlFileOverTheText) {
  TempDir dir;
  const std::string text = CrLf({"Some words here", "and more"});
  dir.Write("notes.lxf", text);
  VirtualPlatform platform;
  OpenNewText(platform, "notes.lxf").Type("d");
  EXPECT_TRUE(RunGen(platform).exhausted);
  EXPECT_EQ(dir.Read("notes.lxf"), text);
  EXPECT_EQ(FileNames(dir.Path()), "notes.lxf ");
  EXPECT_NE(ScreenText(platform.Screen()).find("Cannot write notes.LXF: it is the text file."),
            std::string::npos)
      << ScreenText(platform.Screen());
}

// Choice 3 on a document whose control file names itself as the text: refused with the reason,
// nothing changed, and the menu comes back.
TEST(OwnFiles, TheEditorsConversionNeverWritesTheTextOverTheControlFile) {
  for (const char* keys : {"", " "}) {
    TempDir dir;
    const std::string control = CrLf({"DOC.LXF", "1", "0"});
    dir.Write("DOC.LXF", control);
    dir.Write("DOC.ETF", CrLf({"encoded", "lines"}));
    VirtualPlatform platform;
    AcceptColours(platform).Type("3").Type(keys);
    EXPECT_TRUE(RunGen(platform).exhausted);
    EXPECT_EQ(dir.Read("DOC.LXF"), control);
    EXPECT_EQ(FileNames(dir.Path()), "DOC.ETF DOC.LXF ");
    const std::string screen = ScreenText(platform.Screen());
    EXPECT_NE(screen.find(*keys == '\0' ? "Cannot write DOC.LXF: it is the control file."
                                        : "Select file type to load:"),
              std::string::npos)
        << screen;
  }
}

// A conversion writes the text and the control file; whichever call fails on the way, the two are
// left both as they were or both as converted, never one of each.
TEST(DecodeCommand, EveryFailingCallLeavesTheTextAndTheControlFileInStep) {
  const std::string old_text = CrLf({"old one", "old two"});
  const std::string old_control = CrLf({"doc.txt", "2", "0"});
  const auto prepare = [&](const TempDir& dir) {
    dir.Write("doc.txt", old_text);
    dir.Write("DOC.LXF", old_control);
    dir.Write("DOC.ETF", CrLf({"new \x01\x84\x83one\x7F", "\x02\x84\x83new two", "three"}));
  };
  std::map<FileCall, int> counts;
  std::string new_text, new_control;
  {
    TempDir dir;
    prepare(dir);
    FileFaults counting;
    ASSERT_EQ(gen::DecodeCommand("DOC.ETF", true), 0);
    for (const FileCall call : kEveryFileCall) counts[call] = counting.Count(call);
    new_text = dir.Read("doc.txt");
    new_control = dir.Read("DOC.LXF");
    ASSERT_NE(new_control, old_control);
  }
  for (const FileCall call : kEveryFileCall) {
    for (int nth = 0; nth < counts[call]; ++nth) {
      SCOPED_TRACE(std::string(FileCallName(call)) + " #" + std::to_string(nth));
      TempDir dir;
      prepare(dir);
      FileFaults faults;
      faults.Fail(call, call == FileCall::kRead || call == FileCall::kPread ? EIO : ENOSPC, nth);
      ::testing::internal::CaptureStderr();
      const int status = gen::DecodeCommand("DOC.ETF", true);
      ::testing::internal::GetCapturedStderr();
      const std::string text = dir.Read("doc.txt");
      const std::string control = dir.Read("DOC.LXF");
      const bool as_before = text == old_text && control == old_control;
      const bool converted = text == new_text && control == new_control;
      EXPECT_TRUE(as_before || converted) << "text:\n" << text << "control:\n" << control;
      if (as_before) {
        EXPECT_EQ(status, 1);
      }
      if (call == FileCall::kRename || call == FileCall::kWrite || call == FileCall::kFsync) {
        EXPECT_EQ(FileNames(dir.Path()).find(".lexi-save-"), std::string::npos);
      }
    }
  }
}

}  // namespace
}  // namespace lexi::testing
