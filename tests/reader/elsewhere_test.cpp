// Documents opened from another directory than their own: the text, pictures and programs they
// name are found beside the control file first, and in the current directory only when the
// document's folder does not hold them.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "platform/files.hpp"
#include "reader/reader_session.hpp"
#include "support/pcx_writer.hpp"

namespace lexi::testing {
namespace {

// Writes folder/STEM.LXF naming `text_name` and folder/text file holding the lines.
void WriteDocumentIn(const TempDir& dir, const std::string& folder, const std::string& stem,
                     const std::string& text_name, const std::vector<std::string>& lines,
                     const LinkTable& links = {}) {
  std::filesystem::create_directories(dir.Path() / folder);
  std::string text;
  for (const auto& line : lines) text += line + "\r\n";
  dir.Write(folder + "/" + std::filesystem::path(text_name).filename().string(), text);
  ControlFile control;
  control.text_file_name = text_name;
  control.line_count = static_cast<std::int32_t>(lines.size());
  control.links = links;
  dir.Write(folder + "/" + stem + ".LXF", FormatControlFile(control));
}

// A one-colour 16 x 8 picture.
std::string Picture(RgbTriple colour) {
  std::array<RgbTriple, 16> colours{};
  colours[1] = colour;
  return PlanarPcx(PixelImage{16, 8, std::vector<std::uint8_t>(128, 1)}, colours);
}

// The folder makes the paths of the files in it longer than a picture's name may be.
const std::string kBook = "a-book-in-a-folder-whose-name-is-longer-than-a-picture-name-may-be";

// kBook/DOC: 1000 lines; line 1 links to the picture beside it and to the program beside it.
std::vector<std::string> BookLines() {
  std::vector<std::string> lines = NumberedLines(1000);
  lines[0] = "See pic.pcx and run tool.bat";
  return lines;
}
const LinkTable kBookLinks = {{1, 5, 11, 500}, {1, 21, 28, 0}};

void WriteBook(const TempDir& dir) {
  WriteDocumentIn(dir, kBook, "DOC", "DOC.TXT", BookLines(), kBookLinks);
  dir.Write(kBook + "/PIC.PCX", Picture({170, 0, 0}));
  dir.Write(kBook + "/tool.bat", "echo\n");
}

TEST(ReaderElsewhere, TheTextPicturesAndProgramsBesideTheControlFile) {
  struct Case {
    const char* what;
    std::function<void(ReaderSession&)> script;
    std::function<void(ReaderSession&)> check;
  };
  const Case cases[] = {
      {"first page", [](ReaderSession&) {},
       [](ReaderSession& s) {
         EXPECT_EQ(s.Row(1), BookLines()[0]);
         EXPECT_EQ(s.Row(24), "Line 24");
       }},
      {"window refill", [](ReaderSession& s) { s.Ext(scan::kEnd); },
       [](ReaderSession& s) { EXPECT_EQ(s.Row(24), "Line 1000"); }},
      {"search", [](ReaderSession& s) { s.Keys("sline 990\r"); },
       [](ReaderSession& s) { EXPECT_EQ(s.TopOffset(), 989); }},
      {"printing", [](ReaderSession& s) { s.Keys("p "); },
       [](ReaderSession& s) {
         EXPECT_NE(s.Machine().PrinterBytes().find("Line 1000"), std::string::npos);
       }},
      {"picture", [](ReaderSession& s) { s.Ext(scan::kRight, 5).Keys("j"); },
       [](ReaderSession& s) { EXPECT_EQ(s.Machine().Pictures().size(), 1u); }},
      {"program", [](ReaderSession& s) { s.Ext(scan::kRight, 21).Keys("jy"); },
       [](ReaderSession& s) {
         EXPECT_EQ(s.Machine().Commands(), std::vector<std::string>{"./tool.bat"});
         EXPECT_EQ(s.Machine().CommandDirectories(), std::vector<std::string>{kBook + "/"});
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ReaderSession session;
    WriteBook(session.Dir());
    c.script(session);
    EXPECT_FALSE(session.Run(kBook + "/doc"));
    c.check(session);
  }
}

// Files of the same names where the reader was started never stand in for the document's own.
TEST(ReaderElsewhere, TheDocumentsOwnFilesComeFirst) {
  ReaderSession session;
  WriteBook(session.Dir());
  session.Dir().Write("DOC.TXT", "Not the book\r\n");
  session.Dir().Write("PIC.PCX", Picture({0, 0, 170}));
  session.Dir().Write("TOOL.BAT", "echo\n");
  session.Ext(scan::kRight, 5).Keys("j ").Ext(scan::kRight, 20).Keys("jy");
  EXPECT_FALSE(session.Run(kBook + "/doc"));
  EXPECT_EQ(session.Row(1), BookLines()[0]);
  ASSERT_EQ(session.Machine().Pictures().size(), 1u);
  const RgbImage& shown = session.Machine().Pictures()[0];
  EXPECT_GT(shown.pixels[0], shown.pixels[2]) << "the red picture beside the document";
  EXPECT_EQ(session.Machine().Commands(), std::vector<std::string>{"./tool.bat"});
  EXPECT_EQ(session.Machine().CommandDirectories(), std::vector<std::string>{kBook + "/"});
}

TEST(ReaderElsewhere, TheLoadCommandOpensATypedPath) {
  ReaderSession session;
  WriteDocument(session.Dir(), "A", {"Document A"});
  WriteDocument(session.Dir(), "B", {"Document B"});
  WriteBook(session.Dir());
  session.Keys("l" + kBook + "/doc\r");
  EXPECT_FALSE(session.Run("a"));
  EXPECT_EQ(session.Row(1), BookLines()[0]);
}

// lxgen run in the parent folder on docs/sub.txt writes docs/SUB.LXF naming "DOCS/SUB.TXT": the
// document opens from the parent, from its own folder and from anywhere else.
TEST(ReaderElsewhere, AControlFileNamingItsTextWithAFolder) {
  struct Case {
    const char* cwd;
    const char* name;
  } const cases[] = {
      {"", "docs/sub"},
      {"docs", "sub"},
      {"other", "../docs/sub"},
      {"other", "ABSOLUTE"},
  };
  for (const Case& c : cases) {
    ReaderSession session;
    const TempDir& dir = session.Dir();
    WriteDocumentIn(dir, "docs", "SUB", "DOCS/SUB.TXT", {"The sub document"});
    std::filesystem::create_directory(dir.Path() / "other");
    std::filesystem::current_path(dir.Path() / c.cwd);
    const std::string name =
        std::string(c.name) == "ABSOLUTE" ? (dir.Path() / "docs" / "sub").string() : c.name;
    EXPECT_FALSE(session.Run(name)) << c.cwd << " " << name;
    EXPECT_EQ(session.Row(1), "The sub document") << c.cwd << " " << name;
  }
}

// The name is cut at its first "."; where that lies in a folder (~/.local/share/...) and names no
// file, the name cut in its last part is opened. A name found neither way is reported as before.
TEST(ReaderElsewhere, AFolderWithADotInItsName) {
  ReaderSession session;
  WriteDocumentIn(session.Dir(), ".local/v1.2", "GUIDE", "GUIDE.TXT", {"The guide"});
  EXPECT_FALSE(session.Run(".local/v1.2/guide.txt"));
  EXPECT_EQ(session.Row(1), "The guide");

  ReaderSession missing;
  WriteDocumentIn(missing.Dir(), ".local/v1.2", "GUIDE", "GUIDE.TXT", {"The guide"});
  EXPECT_FALSE(missing.Run(".local/v1.2/other"));
  EXPECT_NE(missing.Row(25).find("File .LXF not found. Press space bar to continue."),
            std::string::npos);
}

TEST(ReaderElsewhere, FilesFoundNowhereGetTheirMessagesAsBefore) {
  ReaderSession text;
  WriteDocumentIn(text.Dir(), "book", "DOC", "GONE.TXT", {"x"});
  std::filesystem::remove(text.Dir().Path() / "book" / "GONE.TXT");
  const auto end = text.Run("book/doc");
  ASSERT_TRUE(end);
  EXPECT_NE(end->status, 0);
  EXPECT_EQ(text.Row(11), std::string(20, ' ') + "File GONE.TXT missing. Program aborting.");

  ReaderSession picture;
  WriteDocumentIn(picture.Dir(), "book", "DOC", "DOC.TXT", {"See gone.pcx"}, {{1, 5, 12, 0}});
  picture.Ext(scan::kRight, 5).Keys("j");
  EXPECT_FALSE(picture.Run("book/doc"));
  EXPECT_EQ(picture.Row(10), std::string(28, ' ') + "File GONE.PCX not found.");

  ReaderSession program;
  WriteDocumentIn(program.Dir(), "book", "DOC", "DOC.TXT", {"Run gone.bat"}, {{1, 5, 12, 0}});
  program.Ext(scan::kRight, 5).Keys("jy");
  EXPECT_FALSE(program.Run("book/doc"));
  EXPECT_EQ(program.Machine().Commands(), std::vector<std::string>{"gone.bat"});
  EXPECT_EQ(program.Machine().CommandDirectories(), std::vector<std::string>{""});
}

// A code page 437 document in the current directory: the same cells, files and commands as
// before documents could be opened from elsewhere.
TEST(ReaderElsewhere, AClassicDocumentInItsOwnFolderIsUnchanged) {
  ReaderSession session;
  const std::string box = "\xC9\xCD\xCD\xBB caf\x82 \x9C";
  WriteDocument(session.Dir(), "CLASSIC", {box, "See pic.pcx, run setup.bat"},
                {{2, 5, 11, 0}, {2, 18, 26, 1}});
  session.Dir().Write("pic.pcx", Picture({0, 170, 0}));
  session.Dir().Write("setup.bat", "echo\n");
  session.Ext(scan::kDown).Ext(scan::kRight, 5).Keys("j ").Ext(scan::kDown).Ext(scan::kRight, 18);
  session.Keys("jy");
  EXPECT_FALSE(session.Run("classic"));
  EXPECT_EQ(session.Row(1), box);
  EXPECT_EQ(session.Attr(2, 5), kLinkAttr);
  EXPECT_EQ(session.Machine().Pictures().size(), 1u);
  EXPECT_EQ(session.Machine().Commands(), std::vector<std::string>{"./setup.bat"});
  EXPECT_EQ(session.Machine().CommandDirectories(), std::vector<std::string>{""});
}

}  // namespace
}  // namespace lexi::testing
