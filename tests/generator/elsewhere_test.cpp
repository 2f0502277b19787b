// Documents opened from another directory than their own: the generator finds their text, encoded
// text, pictures and programs beside the control file, and writes what it rewrites there.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>

#include "generator_harness.hpp"
#include "support/pcx_writer.hpp"

namespace lexi::testing {
namespace {

// The folder makes the paths of the files in it longer than a picture's name may be.
const std::string kBook = "a-book-in-a-folder-whose-name-is-longer-than-a-picture-name-may-be";

// kBook/DOC.LXF names doc.txt, which lies beside it: line 1 links to the picture and the program
// beside it, line 2 leads to line 30.
const std::string kFirstLine = "See pic.pcx and run tool.bat";

struct Book {
  Book() {
    std::filesystem::create_directory(dir.Path() / kBook);
    std::string text = CrLf({kFirstLine, "Go on"}) + NumberedLines(38, "Text ");
    dir.Write(kBook + "/doc.txt", text);
    dir.Write(kBook + "/DOC.LXF", CrLf({"doc.txt", "40", "3", "1", "5", "11", "30", "1", "21", "28",
                                        "0", "2", "1", "2", "29"}));
    std::array<RgbTriple, 16> colours{};
    colours[1] = {170, 0, 0};
    dir.Write(kBook + "/PIC.PCX",
              PlanarPcx(PixelImage{8, 2, std::vector<std::uint8_t>(16, 1)}, colours));
    dir.Write(kBook + "/tool.bat", "echo\n");
    AcceptColours(platform);
  }
  TempDir dir;
  VirtualPlatform platform;
};

TEST(GeneratorElsewhere, TheTextPicturesAndProgramsBesideTheControlFile) {
  struct Case {
    const char* what;
    std::function<void(VirtualPlatform&)> script;
    std::function<void(const Book&)> check;
  };
  const Case cases[] = {
      {"text", [](VirtualPlatform&) {},
       [](const Book& b) {
         EXPECT_EQ(b.platform.Screen().RowTrimmed(1), kFirstLine);
         EXPECT_EQ(b.platform.Screen().RowTrimmed(24), "Text 22");
       }},
      {"picture",
       [](VirtualPlatform& p) {
         for (int i = 0; i < 5; ++i) p.PressExtended(scan::kRight);
         p.Type("j");
       },
       [](const Book& b) { EXPECT_EQ(b.platform.Pictures().size(), 1u); }},
      {"program",
       [](VirtualPlatform& p) {
         for (int i = 0; i < 21; ++i) p.PressExtended(scan::kRight);
         p.Type("jy");
       },
       [](const Book& b) {
         EXPECT_EQ(b.platform.Commands(), std::vector<std::string>{"./tool.bat"});
         EXPECT_EQ(b.platform.CommandDirectories(), std::vector<std::string>{kBook + "/"});
       }},
      // The encoded text file is written from the text beside the control file, and beside it.
      {"save", [](VirtualPlatform& p) { p.Type("dy"); },
       [](const Book& b) {
         const std::string first = "\x02\x85\x83See \x01\x84\x83pic.pcx\x7f";  // link 2 leads here
         EXPECT_EQ(b.dir.Read(kBook + "/DOC.ETF").substr(0, first.size()), first);
         EXPECT_EQ(FileNames(b.dir.Path()), kBook + " ");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Book book;
    c.script(book.platform);
    EXPECT_TRUE(RunGen(book.platform, kBook + "/doc").exhausted);
    c.check(book);
  }
}

TEST(GeneratorElsewhere, ACommandLinePathWhoseFoldersHoldADot) {
  Book book;
  std::filesystem::rename(book.dir.Path() / kBook, book.dir.Path() / "my.book");
  EXPECT_TRUE(RunGen(book.platform, "my.book/doc").exhausted);
  EXPECT_EQ(book.platform.Screen().RowTrimmed(1), kFirstLine);
}

TEST(GeneratorElsewhere, ChoiceTwoOpensATypedPath) {
  Book book;
  book.dir.Write("A.LXF", CrLf({"a.txt", "1", "0"}));
  book.dir.Write("B.LXF", CrLf({"b.txt", "1", "0"}));
  book.platform.Type("2" + kBook + "/doc\r").PressExtended(scan::kDown).Type("j");
  EXPECT_TRUE(RunGen(book.platform).exhausted);
  EXPECT_EQ(book.platform.Screen().RowTrimmed(1), "Text 28");
}

// Choice 3 on kBook/DOC.ETF: the edited encoded file beside the document becomes its text again,
// in place; a damaged one leaves everything as it was. Nothing is written into the current
// directory either way.
TEST(GeneratorElsewhere, ConversionOfAnEncodedFileBesideTheDocument) {
  const std::string start = "\x01\x84\x83", dest = "\x02\x84\x83", end = "\x7f";
  struct Case {
    const char* what;
    std::string encoded;
    std::string text_after;
    // The replaced text is kept as its backup, and the new text as the links' snapshot.
    std::string files_beside;
  } const cases[] = {
      {"edited", CrLf({"New " + start + "word" + end, dest + "target"}),
       CrLf({"New word", "target"}), "DOC.ETF DOC.LXF DOC.LXS PIC.PCX doc.bfx doc.txt tool.bat "},
      {"damaged", CrLf({"New " + start + end, dest + "target"}), "",
       "DOC.ETF DOC.LXF PIC.PCX doc.txt tool.bat "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Book book;
    const std::string old_text = book.dir.Read(kBook + "/doc.txt");
    book.dir.Write(kBook + "/DOC.ETF", c.encoded);
    book.dir.Write("A.ETF", "a\r\n");
    book.dir.Write("B.ETF", "b\r\n");
    book.platform.Type("3" + kBook + "/doc.etf\r");
    RunGen(book.platform);
    if (c.text_after.empty()) {
      EXPECT_EQ(book.dir.Read(kBook + "/doc.txt"), old_text);
    } else {
      EXPECT_EQ(book.dir.Read(kBook + "/doc.txt"), c.text_after);
      EXPECT_EQ(book.dir.Read(kBook + "/DOC.LXF"), CrLf({"doc.txt", "2", "1", "1", "5", "8", "1"}));
      EXPECT_EQ(book.platform.Screen().RowTrimmed(1), "New word");
    }
    EXPECT_EQ(FileNames(book.dir.Path() / kBook), c.files_beside);
    EXPECT_EQ(FileNames(book.dir.Path()), "A.ETF B.ETF " + kBook + " ");
  }
}

}  // namespace
}  // namespace lexi::testing
