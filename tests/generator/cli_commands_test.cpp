#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <vector>

#include "common/document.hpp"
#include "common/problem.hpp"
#include "common/text_snapshot.hpp"
#include "generator/cli.hpp"
#include "generator/cli_check.hpp"
#include "generator_harness.hpp"

namespace lexi::testing {
namespace {

// A document whose links stand in the order of their start marks (so that a conversion numbers
// them the same), with a link word at the start of a destination line and two links meeting.
const std::vector<std::string> kText = {
    "First line with a word.", "Second line",    "Third: one two",
    "\xB0 fourth \x82t\xE9",   "Fifth and last",
};
const LinkTable kLinks = {{1, 19, 22, 3}, {3, 8, 10, 0}, {3, 11, 14, 4}, {4, 1, 1, 2}};

void WriteDoc(const TempDir& dir) {
  std::string text;
  for (const std::string& line : kText) text += line + "\r\n";
  dir.Write("doc.txt", text);
  dir.Write("DOC.LXF", FormatControlFile({"doc.txt", 5, kLinks}));
}

// What the editor writes with D and Y on the document.
std::string EditorEncodedFile() {
  TempDir dir;
  WriteDoc(dir);
  VirtualPlatform platform;
  AcceptColours(platform).Type("dy");
  EXPECT_TRUE(RunGen(platform, "doc").exhausted);
  return dir.Read("DOC.ETF");
}

// Choice 3 on the document with DOC.ETF holding `encoded`: the screen the conversion leaves.
TextScreen ConvertedByChoice3(const TempDir& dir, const std::string& encoded) {
  WriteDoc(dir);
  dir.Write("DOC.ETF", encoded);
  VirtualPlatform platform;
  AcceptColours(platform).Type("3");
  EXPECT_TRUE(RunGen(platform).exhausted);
  return platform.Screen();
}

TEST(EncodeCommand, WritesWhatTheEditorWrites) {
  const std::string expected = EditorEncodedFile();
  ASSERT_NE(expected.find('\x01'), std::string::npos);
  TempDir dir;
  WriteDoc(dir);
  EXPECT_EQ(gen::EncodeCommand("doc"), 0);
  EXPECT_EQ(dir.Read("DOC.ETF"), expected);
}

// Saved with its snapshot and unchanged since, the document encodes; edited since, the refusal
// says what to run.
TEST(EncodeCommand, ATextEditedSinceItsLinksIsRefusedNamingTheRelink) {
  TempDir dir;
  WriteDoc(dir);
  KeepSnapshot("DOC.LXF", dir.Read("DOC.LXF"), "doc.txt");
  EXPECT_EQ(gen::EncodeCommand("doc"), 0);
  dir.Write("doc.txt", "New first line\r\n" + dir.Read("doc.txt"));
  std::filesystem::remove(dir.Path() / "DOC.ETF");
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(gen::EncodeCommand("doc"), 1);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "doc.txt: changed since the links in DOC.LXF were saved: they would be encoded on "
            "other words (lxgen --relink DOC.LXF moves them first)\n");
  EXPECT_FALSE(dir.Exists("DOC.ETF"));
}

TEST(EncodeCommand, FailsWithoutLeavingAFile) {
  struct Case {
    const char* what;
    std::function<void(const TempDir&)> change;
  } cases[] = {
      {"no control file",
       [](const TempDir& dir) { std::filesystem::remove(dir.Path() / "DOC.LXF"); }},
      {"text shorter than the control file says",
       [](const TempDir& dir) { dir.Write("doc.txt", CrLf({"only one line"})); }},
      {"damaged control file",
       [](const TempDir& dir) {
         dir.Write("DOC.LXF", CrLf({"doc.txt", "5", "1", "1", "x"}));
       }},
      {"text edited since the links were saved (same line count)",
       [](const TempDir& dir) {
         KeepSnapshot("DOC.LXF", dir.Read("DOC.LXF"), "doc.txt");
         std::string text = dir.Read("doc.txt");
         text.replace(text.find("First line"), 10, "Line one, ");
         dir.Write("doc.txt", text);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    WriteDoc(dir);
    c.change(dir);
    EXPECT_EQ(gen::EncodeCommand("doc"), 1);
    EXPECT_FALSE(dir.Exists("DOC.ETF"));
  }
}

// A byte the marks are made of (1, 2, 127: the PC's smileys and house) would come back as a mark
// or as a damaged one: --encode and the editor's D refuse the text, naming the place, and leave
// the old encoded file as it was.
TEST(EncodeCommand, RefusesBytesThatStandForMarks) {
  struct Case {
    std::string line;
    std::string_view message;
  } cases[] = {
      {"smile \x01 here", "doc.txt:2:7: byte 1 stands for a link mark"},
      {"\x02 two", "doc.txt:2:1: byte 2 stands for a link mark"},
      {"house \x7F", "doc.txt:2:7: byte 127 stands for a link mark"},
      {"w\xC3\xB6rd \x01", "doc.txt:2:6: byte 1 stands for a link mark"},  // UTF-8: columns
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    TempDir dir;
    dir.Write("doc.txt", CrLf({"First line", c.line, "Third line"}));
    dir.Write("DOC.LXF", FormatControlFile({"doc.txt", 3, {{1, 1, 5, 2}}}));
    dir.Write("DOC.ETF", "older\r\n");
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(gen::EncodeCommand("doc"), 1);
    EXPECT_NE(::testing::internal::GetCapturedStderr().find(c.message), std::string::npos);
    EXPECT_EQ(dir.Read("DOC.ETF"), "older\r\n");
  }
  TempDir dir;
  dir.Write("doc.txt", CrLf({"First line", "smile \x01 here", "Third line"}));
  dir.Write("DOC.LXF", FormatControlFile({"doc.txt", 3, {{1, 1, 5, 2}}}));
  VirtualPlatform platform;
  AcceptColours(platform).Type("dy");
  EXPECT_TRUE(RunGen(platform, "doc").exhausted);
  EXPECT_NE(platform.Screen().RowTrimmed(25).find(
                "Line 2 holds byte 1, a link mark: not encoded. Press space bar to continue."),
            std::string::npos);
  EXPECT_FALSE(dir.Exists("DOC.ETF"));
}

// The encoded file back to the text and the control file, as menu choice 3 does it.
TEST(DecodeCommand, RebuildsTheDocumentAsTheMenuConversionDoes) {
  const std::string encoded = EditorEncodedFile();
  // The editor's conversion of an edited file.
  std::string edited = encoded;
  edited.replace(edited.find("Fifth"), 5, "Last ");
  std::string editor_text, editor_control;
  {
    TempDir dir;
    WriteDoc(dir);
    dir.Write("DOC.ETF", edited);
    VirtualPlatform platform;
    AcceptColours(platform).Type("3").Type("DOC.ETF\r");
    EXPECT_TRUE(RunGen(platform).exhausted);
    editor_text = dir.Read("doc.txt");
    editor_control = dir.Read("DOC.LXF");
  }
  ASSERT_NE(editor_text.find("Last  and last"), std::string::npos);
  TempDir dir;
  WriteDoc(dir);
  const std::string original_text = dir.Read("doc.txt");
  const std::string original_control = dir.Read("DOC.LXF");
  // Unchanged, the round trip gives the document back byte for byte.
  dir.Write("DOC.ETF", encoded);
  EXPECT_EQ(gen::DecodeCommand("DOC.ETF", false), 0);
  EXPECT_EQ(dir.Read("doc.txt"), original_text);
  EXPECT_EQ(dir.Read("DOC.LXF"), original_control);
  dir.Write("DOC.ETF", edited);
  EXPECT_EQ(gen::DecodeCommand("doc.etf", false), 0);
  EXPECT_EQ(dir.Read("doc.txt"), editor_text);
  EXPECT_EQ(dir.Read("DOC.LXF"), editor_control);
}

TEST(DecodeCommand, NewerTextIsRefusedUnlessForced) {
  TempDir dir;
  WriteDoc(dir);
  dir.Write("DOC.ETF", CrLf({"a", "b"}));
  const auto text_time = std::filesystem::last_write_time(dir.Path() / "doc.txt");
  std::filesystem::last_write_time(dir.Path() / "DOC.ETF", text_time - std::chrono::hours(1));
  const std::string text = dir.Read("doc.txt");
  EXPECT_EQ(gen::DecodeCommand("DOC.ETF", false), 1);
  EXPECT_EQ(dir.Read("doc.txt"), text);
  EXPECT_EQ(gen::DecodeCommand("DOC.ETF", true), 0);
  EXPECT_EQ(dir.Read("doc.txt"), CrLf({"a", "b"}));
  EXPECT_EQ(dir.Read("DOC.LXF"), CrLf({"doc.txt", "2", "0"}));
}

// Each refusal changes nothing and names the file and line to mend.
TEST(DecodeCommand, DamagedOrOrphanEncodedFileChangesNothing) {
  struct Case {
    const char* what;
    bool control_file;
    std::string encoded;
    const char* typed;
    const char* message;
  } cases[] = {
      {"start mark without end", true, CrLf({"ok", "bad \x01\x84\x83"}), "DOC.ETF",
       "DOC.ETF:2:1: link start mark without an end mark after it\n"},
      {"line too long after the marks are gone", true, CrLf({std::string(80, 'x')}), "DOC.ETF",
       "DOC.ETF:1:1: line longer than 79 characters without its marks (80)\n"},
      {"no control file", false, CrLf({"text"}), "doc.etf",
       "DOC.ETF: its control file doc.lxf is missing (it names the text file)\n"},
      {"no such file", true, CrLf({"text"}), "nosuch.ETF", "nosuch.ETF: no such file\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    WriteDoc(dir);
    if (!c.control_file) std::filesystem::remove(dir.Path() / "DOC.LXF");
    dir.Write("DOC.ETF", c.encoded);
    const std::string text = dir.Read("doc.txt");
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(gen::DecodeCommand(c.typed, true), 1);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), c.message);
    EXPECT_EQ(dir.Read("doc.txt"), text);
    EXPECT_EQ(dir.Exists("DOC.LXF"), c.control_file);
    if (c.control_file) {
      EXPECT_EQ(dir.Read("DOC.LXF"), FormatControlFile({"doc.txt", 5, kLinks}));
    }
  }
}

// A link whose destination line was deleted in the encoded file is left out, and named: by the
// command (exit 1, the rest written) and by the editor's choice 3 before its page.
TEST(DecodeCommand, ALinkLeftOutIsNamed) {
  std::string edited = EditorEncodedFile();
  const std::string mark = "\x02" + LinkCode(2);  // link 2, "one" on line 3, leads to line 1
  ASSERT_NE(edited.find(mark), std::string::npos);
  edited.erase(edited.find(mark), mark.size());
  const LinkTable kept = {kLinks[0], kLinks[2], kLinks[3]};
  {
    TempDir dir;
    WriteDoc(dir);
    dir.Write("DOC.ETF", edited);
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(gen::DecodeCommand("DOC.ETF", true), 1);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(),
              "DOC.ETF:3:8: link \"one\" dropped: no line holds its destination mark\n");
    EXPECT_EQ(dir.Read("DOC.LXF"), FormatControlFile({"doc.txt", 5, kept}));
  }
  TempDir dir;
  const TextScreen screen = ConvertedByChoice3(dir, edited);
  EXPECT_NE(RowOf(screen, "Converted. 1 link was left out: no line holds its destination mark."),
            0);
  EXPECT_NE(RowOf(screen, "Line 3: link \"one\" dropped: no line holds its destination mark."), 0);
  EXPECT_EQ(dir.Read("DOC.LXF"), FormatControlFile({"doc.txt", 5, kept}));
}

// A link whose end mark an editor took out runs to its line's end, and is named: by the command
// (exit 1, also when the file decodes to the document as it stands) and by choice 3.
TEST(DecodeCommand, ALinkWithoutItsEndMarkIsNamed) {
  struct Case {
    const char* what;
    std::string before;  // the end mark taken out is the first after this text
    std::string message;
    LinkTable links;  // the control file after the decode
  } const cases[] = {
      {"the link ended its line: in step", "two",
       "DOC.ETF:3:11: link \" two\" has no end mark on its line: it runs to the line's end\n",
       kLinks},
      {"the link now takes the rest of its line",
       "word",
       "DOC.ETF:1:19: link \"word.\" has no end mark on its line: it runs to the line's end\n",
       {{1, 19, 23, 3}, kLinks[1], kLinks[2], kLinks[3]}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string edited = EditorEncodedFile();
    const std::size_t end_mark = edited.find('\x7f', edited.find(c.before));
    ASSERT_NE(end_mark, std::string::npos);
    edited.erase(end_mark, 1);
    TempDir dir;
    WriteDoc(dir);
    dir.Write("DOC.ETF", edited);
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(gen::DecodeCommand("DOC.ETF", true), 1);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), c.message);
    EXPECT_EQ(dir.Read("DOC.LXF"), FormatControlFile({"doc.txt", 5, c.links}));
  }
  std::string edited = EditorEncodedFile();
  edited.erase(edited.find('\x7f', edited.find("two")), 1);
  TempDir dir;
  const TextScreen screen = ConvertedByChoice3(dir, edited);
  EXPECT_NE(RowOf(screen, "1 link has no end mark on its line: kept to the line's end."), 0);
  EXPECT_NE(RowOf(screen,
                  "Line 3: link \" two\" has no end mark on its line: it runs to the line's end."),
            0);
}

// After a conversion the document is in step, whatever the files' dates say: the check is clean,
// and converting the same file again changes nothing and needs no --force. An edit of the text
// made after that is work the conversion would lose, and is kept unless --force is given.
TEST(DecodeCommand, AfterADecodeTheDocumentIsInStep) {
  TempDir dir;
  WriteDoc(dir);
  ASSERT_EQ(gen::EncodeCommand("doc"), 0);
  std::string edited = dir.Read("DOC.ETF");
  edited.replace(edited.find("Fifth"), 5, "Last ");
  dir.Write("DOC.ETF", edited);
  ASSERT_EQ(gen::DecodeCommand("DOC.ETF", false), 0);
  const auto text_time = std::filesystem::last_write_time(dir.Path() / "doc.txt");
  std::filesystem::last_write_time(dir.Path() / "DOC.ETF", text_time - std::chrono::hours(1));
  EXPECT_EQ(gen::CheckDocument("doc"), Problems{});
  const std::string text = dir.Read("doc.txt");
  const std::string control = dir.Read("DOC.LXF");
  EXPECT_EQ(gen::DecodeCommand("DOC.ETF", false), 0);
  EXPECT_EQ(dir.Read("doc.txt"), text);
  EXPECT_EQ(dir.Read("DOC.LXF"), control);
  EXPECT_EQ(std::filesystem::last_write_time(dir.Path() / "doc.txt"), text_time);

  dir.Write("doc.txt", text + "Added in another editor\r\n");
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(gen::DecodeCommand("DOC.ETF", false), 1);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "DOC.ETF: doc.txt or DOC.LXF holds changes that the encoded text file lacks (--force "
            "converts it all the same)\n");
  EXPECT_NE(dir.Read("doc.txt").find("another editor"), std::string::npos);
}

TEST(GeneratorCommandLine, OptionsOperandsAndExitStatus) {
  struct Case {
    std::vector<const char*> arguments;
    std::optional<int> status;  // nothing: the full-screen program starts
    std::string document;
  } cases[] = {
      {{}, std::nullopt, ""},
      {{"doc"}, std::nullopt, "doc"},
      {{"my", "doc"}, std::nullopt, "my doc"},
      {{"--", "--check"}, std::nullopt, "--check"},
      {{"--help"}, 0, ""},
      {{"-h"}, 0, ""},
      {{"--version"}, 0, ""},
      {{"--bogus"}, 2, ""},
      {{"-x", "doc"}, 2, ""},
      {{"--check"}, 2, ""},
      {{"--encode", "a", "b"}, 2, ""},
      {{"--check", "--encode", "doc"}, 2, ""},
      {{"--force", "doc"}, 2, ""},
      {{"--html", "doc", "dir", "more"}, 2, ""},
      {{"--check", "missing"}, 1, ""},
      {{"--check", "doc"}, 0, ""},
      {{"doc", "--check"}, 0, ""},
      {{"--check", "doc", "missing"}, 1, ""},
  };
  for (const Case& c : cases) {
    std::vector<const char*> argv = {"lxgen"};
    argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
    SCOPED_TRACE(argv.size() > 1 ? argv[1] : "(none)");
    TempDir dir;
    WriteDoc(dir);
    std::string document = "unset";
    const auto status =
        gen::RunCommandLine(static_cast<int>(argv.size()), argv.data(), "usage\n", document);
    EXPECT_EQ(status, c.status);
    if (!c.status) {
      EXPECT_EQ(document, c.document);
    }
  }
}

}  // namespace
}  // namespace lexi::testing
