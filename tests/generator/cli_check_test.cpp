/*
 * Tests gen::CheckDocument, which examines a document's control file, text, pictures, programs and
 * encoded text file and returns problems, each formatted as "file:line:column: message". Each case
 * writes a valid Doc into a fresh TempDir with WriteDoc. It may first change the Doc, or change
 * the written files afterwards. It then compares the whole formatted list, in order, with the
 * expected strings. Encoded builds a DOC.ETF from EncodeLine so the tests can check it against the
 * text and the links.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>

#include "common/document.hpp"
#include "generator/cli_check.hpp"
#include "support/pcx_writer.hpp"
#include "support/temp_dir.hpp"

namespace lexi::testing {
namespace {

// A small document that keeps every rule: a link, a picture link, a program link, and a section
// after the end marker reached by a link.
struct Doc {
  std::vector<std::string> text = {
      "See the chapter here.",   // link 1: "chapter", to line 3
      "Picture PIC.PCX shown.",  // link 2: the picture
      "Destination line.",       // link 4: "Destination", to line 6 in the section
      "Run TOOL.EXE now.",       // link 3: a program link (it leads to its own line)
      "***END TEXT SECTION***", "Section text.",
  };
  LinkTable links = {{1, 9, 15, 2}, {2, 9, 15, 0}, {4, 5, 12, 3}, {3, 1, 11, 5}};
  // Written as the control file's line count; the "line count differs" case drops a text line but
  // keeps this at 6.
  std::int32_t line_count = 6;
};

// Lines are joined with CR LF so a written Doc passes the line-end checks. The picture is a real
// PCX so the "cannot be shown" check passes, while TOOL.EXE only has to exist.
void WriteDoc(const TempDir& dir, const Doc& doc) {
  std::string text;
  for (const std::string& line : doc.text) text += line + "\r\n";
  dir.Write("doc.txt", text);
  dir.Write("DOC.LXF", FormatControlFile({"doc.txt", doc.line_count, doc.links}));
  dir.Write("PIC.PCX", PlanarPcx(PatternImage(64, 40, 16), {}));
  dir.Write("TOOL.EXE", "#!/bin/sh\n");
}

// The encoded text file of the document, as the editor writes it.
std::string Encoded(const Doc& doc) {
  std::string encoded;
  for (std::size_t k = 0; k < doc.text.size(); ++k)
    encoded += EncodeLine(doc.text[k], static_cast<std::int32_t>(k + 1), doc.links) + "\r\n";
  return encoded;
}

// Comparing the formatted strings checks each problem's file, position and wording at once.
std::vector<std::string> Checked(const std::string& document) {
  std::vector<std::string> shown;
  for (const Problem& problem : gen::CheckDocument(document)) {
    shown.push_back(FormatProblem(problem));
  }
  return shown;
}

// Each of these spellings, with or without the extension and in either case, must resolve to the
// same DOC.LXF and doc.txt.
TEST(CheckCommand, CleanDocumentHasNoProblemInAnySpellingOfItsName) {
  for (const char* name : {"doc", "DOC", "DOC.LXF", "doc.lxf"}) {
    SCOPED_TRACE(name);
    TempDir dir;
    WriteDoc(dir, Doc{});
    EXPECT_EQ(Checked(name), std::vector<std::string>{});
  }
}

// A document checked from another directory finds its text, pictures and programs beside its
// control file, as the programs do; the problems name the files by the path that reaches them.
TEST(CheckCommand, ADocumentElsewhereFindsTheFilesBesideIt) {
  TempDir dir;
  WriteDoc(dir, Doc{});
  std::filesystem::create_directory(dir.Path() / "away");
  // The check runs from a subdirectory; the working directory is restored at the end, because
  // EXPECT failures do not leave the test early.
  std::filesystem::current_path(dir.Path() / "away");
  EXPECT_EQ(Checked("../doc"), std::vector<std::string>{});
  std::filesystem::remove(dir.Path() / "PIC.PCX");
  std::filesystem::remove(dir.Path() / "TOOL.EXE");
  EXPECT_EQ(Checked("../doc"),
            (std::vector<std::string>{"../doc.txt:2:9: link 2: picture PIC.PCX not found",
                                      "../doc.txt:4:5: link 3: program TOOL.EXE not found"}));
  std::filesystem::current_path(dir.Path());
}

// Replaces the first occurrence of `from` in the written file with `to`.
void Rewrite(const TempDir& dir, const std::string& name, std::string_view from,
             std::string_view to) {
  std::string bytes = dir.Read(name);
  bytes.replace(bytes.find(from), from.size(), to);
  dir.Write(name, bytes);
}

TEST(CheckCommand, EachProblemIsNamedWhereItLies) {
  struct Case {
    const char* what;
    std::function<void(Doc&)> change;
    std::function<void(const TempDir&)> after;  // changes to the written files
    std::vector<std::string> expected;
  };
  auto no_files = [](const TempDir&) {};
  auto no_change = [](Doc&) {};
  const Case cases[] = {
      {"text file missing",
       no_change,
       [](const TempDir& dir) { std::filesystem::remove(dir.Path() / "doc.txt"); },
       {"DOC.LXF:1:1: text file doc.txt is missing"}},
      {"line count differs",
       [](Doc& d) { d.text.pop_back(); },
       no_files,
       {"DOC.LXF:2:1: the text file has 5 lines, the control file says 6",
        "doc.txt:5:1: section reached by no link"}},
      {"line count not a number",
       no_change,
       [](const TempDir& dir) {
         std::string control = dir.Read("DOC.LXF");
         const std::size_t count = control.find("\r\n") + 2;
         // The count is the line between the first and second CR LF; 20 nines exceed any 64-bit
         // integer, so the check must report it as not a number rather than read a wrapped value.
         control.replace(count, control.find("\r\n", count) - count, "99999999999999999999");
         dir.Write("DOC.LXF", control);
       },
       {"DOC.LXF:2:1: the line count '99999999999999999999' is not a number"}},
      {"link beyond the last line",
       [](Doc& d) {
         d.links.push_back({9, 1, 2, 0});
       },
       no_files,
       {"DOC.LXF:20:1: link 5: line 9 is past the end (6 lines)"}},
      {"link past column 79",
       [](Doc& d) {
         d.links.push_back({6, 1, 80, 0});
       },
       no_files,
       {"DOC.LXF:22:1: link 5: last column 80 is past column 79"}},
      {"destination beyond the text",
       [](Doc& d) {
         d.links.push_back({6, 1, 2, 6});
       },
       no_files,
       {"DOC.LXF:23:1: link 5: destination line 7 is past the end (6 lines)"}},
      {"link past its line's end",
       [](Doc& d) {
         d.links.push_back({6, 10, 30, 0});
       },
       no_files,
       {"doc.txt:6:10: link 5: last column 30 is past the end of its line (13 columns)"}},
      {"overlapping links",
       [](Doc& d) {
         // Columns 12 to 18 share columns 12 to 15 with link 1 (9 to 15), so it is an overlap and
         // not a duplicate.
         d.links.push_back({1, 12, 18, 0});
       },
       no_files,
       {"doc.txt:1:12: link 5 overlaps link 1"}},
      {"duplicate links",
       [](Doc& d) {
         d.links.push_back({1, 9, 15, 0});
       },
       no_files,
       {"doc.txt:1:9: link 5 duplicates link 1"}},
      {"picture missing",
       no_change,
       [](const TempDir& dir) { std::filesystem::remove(dir.Path() / "PIC.PCX"); },
       {"doc.txt:2:9: link 2: picture PIC.PCX not found"}},
      {"picture damaged",
       no_change,
       [](const TempDir& dir) { dir.Write("PIC.PCX", "no"); },
       {"doc.txt:2:9: link 2: picture PIC.PCX cannot be shown"}},
      {"program missing",
       no_change,
       [](const TempDir& dir) { std::filesystem::remove(dir.Path() / "TOOL.EXE"); },
       {"doc.txt:4:5: link 3: program TOOL.EXE not found"}},
      {"tab in a line",
       [](Doc& d) { d.text[5] = "Section\ttext."; },
       no_files,
       {"doc.txt:6:8: tab character"}},
      {"control character",
       [](Doc& d) { d.text[5] = "Sec\x1btion"; },
       no_files,
       {"doc.txt:6:4: control character 27"}},
      {"long line",
       [](Doc& d) { d.text[5] = std::string(85, 'x'); },
       no_files,
       {"doc.txt:6:80: line longer than 79 characters (85)"}},
      {"long UTF-8 line, in cells",
       [](Doc& d) {
         d.text[5].clear();
         // 45 three-byte sequences; the expected message counts them as 90 cells, two each, though
         // only 45 characters are present.
         for (int i = 0; i < 45; ++i) d.text[5] += "\xE6\x97\xA5";
       },
       no_files,
       {"doc.txt:6:80: line longer than 79 cells (90)"}},
      {"line ended by LF alone",
       no_change,
       [](const TempDir& dir) {
         Rewrite(dir, "doc.txt", "Destination line.\r\n", "Destination line.\n");
       },
       {"doc.txt:3:18: line does not end in CR LF (LF alone)"}},
      {"last line without a line end",
       no_change,
       [](const TempDir& dir) { Rewrite(dir, "doc.txt", "Section text.\r\n", "Section text."); },
       {"doc.txt:6:14: line does not end in CR LF (no line end)"}},
      // A few bytes that are not UTF-8 in a UTF-8 text are named at each line; the text is still
      // read as UTF-8 (columns in cells).
      {"stray bytes in a UTF-8 text",
       [](Doc& d) {
         // "Destination line " is 17 columns, so the stray byte is at column 18.
         d.text[2] = "Destination line \xE9.";
         d.text[5] = "Section " + std::string(8 * 2, ' ') + " caf\xE9";
         // Eight two-byte sequences replace the sixteen spaces in pairs. They keep the text valid
         // UTF-8 overall, so the lone bytes are reported rather than the text being read as
         // Latin-1. The eight sequences take columns 9 to 16, and " caf" puts the stray byte at
         // column 21.
         for (std::size_t i = 8; i < 24; i += 2) d.text[5].replace(i, 2, "\xC3\xA9");
       },
       no_files,
       {"doc.txt:3:18: byte 0xE9 is not UTF-8", "doc.txt:6:21: byte 0xE9 is not UTF-8"}},
      {"a Latin-1 text",
       [](Doc& d) { d.text[5] = "Section S\xF8ren."; },
       no_files,
       {"doc.txt:6:10: read as code page 437, where byte 0xF8 is \xC2\xB0; the text looks like "
        "Latin-1 or Windows-1252, where it is \xC3\xB8 (lxgen offers to convert it to UTF-8 when "
        "it examines it as a new text)"}},
      {"unreached section",
       [](Doc& d) { d.links.pop_back(); },
       no_files,
       {"doc.txt:5:1: section reached by no link"}},
      // The encoded text file is judged by what it holds, whatever its date.
      {"encoded file in step, older than the text",
       no_change,
       [](const TempDir& dir) {
         // DOC.ETF matches the text and the links exactly, so pushing its date an hour before the
         // text must add no problem.
         dir.Write("DOC.ETF", Encoded(Doc{}));
         std::filesystem::last_write_time(
             dir.Path() / "DOC.ETF",
             std::filesystem::last_write_time(dir.Path() / "doc.txt") - std::chrono::hours(1));
       },
       {}},
      {"encoded file with a line the text lacks",
       no_change,
       [](const TempDir& dir) {
         Doc edited;
         edited.text[2] = "Destination line, edited.";
         dir.Write("DOC.ETF", Encoded(edited));
       },
       {"DOC.ETF:3:1: the encoded text file is out of step with doc.txt: this line differs "
        "(--encode or --decode puts them in step)"}},
      {"encoded file with other links",
       no_change,
       [](const TempDir& dir) {
         Doc edited;
         // The text lines still match but one link is gone, so the mismatch is named against
         // DOC.LXF with no line number.
         edited.links.pop_back();
         dir.Write("DOC.ETF", Encoded(edited));
       },
       {"DOC.ETF: the encoded text file is out of step with DOC.LXF: the links differ "
        "(--encode or --decode puts them in step)"}},
      {"damaged encoded file",
       no_change,
       [](const TempDir& dir) {
         dir.Write("DOC.ETF", CrLf({"ok", "bad \x01\x84\x83"}));
       },
       {"DOC.ETF:2:1: link start mark without an end mark after it"}},
      {"damaged number",
       no_change,
       [](const TempDir& dir) { Rewrite(dir, "DOC.LXF", "\r\n9\r\n", "\r\n9x\r\n"); },
       {"DOC.LXF:5:1: link 1's first column '9x' is not a number"}},
      {"more than 2000 links",
       no_change,
       [](const TempDir& dir) { Rewrite(dir, "DOC.LXF", "\r\n6\r\n4\r\n", "\r\n6\r\n2001\r\n"); },
       {"DOC.LXF:3:1: the link count 2001 is more than the 2000 a document can hold",
        "DOC.LXF:20:1: the control file ends before link 5's line"}},
      {"control file cut short",
       no_change,
       [](const TempDir& dir) { Rewrite(dir, "DOC.LXF", "3\r\n1\r\n11\r\n5\r\n", "3\r\n1\r\n"); },
       {"DOC.LXF:18:1: the control file ends before link 4's last column",
        "doc.txt:5:1: section reached by no link"}},
  };
  // Every case starts from a default Doc in its own TempDir, so no change or file carries over to
  // the next case.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    Doc doc;
    c.change(doc);
    WriteDoc(dir, doc);
    c.after(dir);
    EXPECT_EQ(Checked("doc"), c.expected);
  }
}

}  // namespace
}  // namespace lexi::testing
