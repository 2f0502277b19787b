#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <map>

#include "common/document.hpp"
#include "generator/cli.hpp"
#include "generator/web_edition.hpp"
#include "support/file_faults.hpp"
#include "support/pcx_writer.hpp"
#include "support/temp_dir.hpp"

namespace lexi::testing {
namespace {

// Width and height from a PNG's header chunk.
std::pair<int, int> PngSize(const std::string& png) {
  EXPECT_EQ(png.substr(0, 8), "\x89PNG\r\n\x1a\n");
  auto word = [&](std::size_t at) {
    int value = 0;
    for (std::size_t i = 0; i < 4; ++i)
      value = value * 256 + static_cast<unsigned char>(png[at + i]);
    return value;
  };
  return {word(16), word(20)};
}

class WebEdition : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_.Write("doc.txt", CrLf({
                              "See the chapter & <more>.",       // 1: link to line 5, escaped text
                              "Look: PIC.PCX or GONE.PCX",       // 2: a picture and a missing one
                              "Run TOOL.EXE now",                // 3: a program link
                              "\x82t\xE9 \xB0\xDB page\fbreak",  // 4: code page 437, a form feed
                              "***END TEXT SECTION***",          // 5: a section begins
                              "In the section overlap",          // 6: overlapping links
                          }));
    const LinkTable links = {{1, 9, 15, 4}, {2, 7, 13, 0}, {2, 18, 25, 0},
                             {3, 5, 12, 2}, {6, 8, 14, 0}, {6, 12, 22, 1}};
    dir_.Write("DOC.LXF", FormatControlFile({"doc.txt", 6, links}));
    dir_.Write("PIC.PCX", PlanarPcx(PatternImage(64, 40, 16), {}));
    dir_.Write("TOOL.EXE", "#!/bin/sh\n");
  }

  TempDir dir_;
};

TEST_F(WebEdition, LinesLinksPicturesProgramsAndSections) {
  EXPECT_EQ(gen::HtmlCommand("doc", "out"), 1);  // GONE.PCX is reported
  const std::string page = dir_.Read("out/index.html");
  for (const char* expected : {
           "<meta charset=\"utf-8\">",
           "<span id=\"L1\">See the <a href=\"#L5\">chapter</a> &amp; &lt;more&gt;.</span>\n",
           // A missing picture is a bad link: plain text.
           "<a class=\"picture\" href=\"pictures/pic.png\">PIC.PCX</a> or GONE.PCX</span>",
           "<span id=\"L3\">Run <code class=\"program\">TOOL.EXE</code> now</span>",
           "<span id=\"L4\">\xC3\xA9t\xCE\x98 \xE2\x96\x91\xE2\x96\x88 page break</span>",
           "</pre></section>\n<section id=\"section-1\"",
           "<span id=\"L5\">***END TEXT SECTION***</span>",
           // The second link overlaps the first and is left out.
           "<span id=\"L6\">In the <a href=\"#L1\">section</a> overlap</span>",
       }) {
    EXPECT_NE(page.find(expected), std::string::npos) << expected;
  }
  // A 16-colour picture of 40 rows is shown in the 640 x 350 mode.
  EXPECT_EQ(PngSize(dir_.Read("out/pictures/pic.png")), std::make_pair(640, 350));
}

// Made from another directory, the edition still finds the text and the pictures beside the
// control file.
TEST_F(WebEdition, ADocumentElsewhereFindsItsTextAndPictures) {
  std::filesystem::create_directory(dir_.Path() / "away");
  std::filesystem::current_path(dir_.Path() / "away");
  EXPECT_EQ(gen::HtmlCommand("../doc", "out"), 1);  // GONE.PCX is reported
  std::filesystem::current_path(dir_.Path());
  const std::string page = dir_.Read("away/out/index.html");
  EXPECT_NE(page.find("<span id=\"L6\">In the"), std::string::npos);
  EXPECT_EQ(PngSize(dir_.Read("away/out/pictures/pic.png")), std::make_pair(640, 350));
}

TEST_F(WebEdition, DefaultDirectoryAndUnpublishableControlFiles) {
  EXPECT_EQ(gen::WebEditionDirectory("DOC"), "DOC-html");
  EXPECT_EQ(gen::WebEditionDirectory("docs/guide.lxf"), "docs/guide-html");
  for (const std::string& control :
       {CrLf({"doc.txt", "6x", "0"}), CrLf({"", "6", "0"}), CrLf({"nosuch.txt", "6", "0"})}) {
    dir_.Write("BAD.LXF", control);
    EXPECT_EQ(gen::HtmlCommand("bad", "bad-out"), 1) << control;
    EXPECT_FALSE(dir_.Exists("bad-out/index.html")) << control;
  }
}

// A directory that cannot be made is named with its reason, and nothing is written.
TEST_F(WebEdition, ADirectoryThatCannotBeMadeIsNamedWithItsReason) {
  dir_.Write("taken", "a file where the directory should go");
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(gen::HtmlCommand("doc", "taken/out"), 1);
  const std::string said = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(said.find("taken/out: cannot make the folder: taken is a file\n"), std::string::npos)
      << said;
  EXPECT_EQ(dir_.Read("taken"), "a file where the directory should go");
}

// Every bad link is handled one way: named at its place, shown as plain text, and the rest of the
// site written.
TEST_F(WebEdition, BadLinksAreNamedAndShownAsPlainText) {
  const LinkTable links = {{1, 9, 15, 40},   // destination past the end
                           {3, 5, 30, 0},    // past its line's end
                           {2, 7, 13, 0},    // a good picture link
                           {2, 18, 25, 0},   // a missing picture
                           {1, 19, 24, 0}};  // a good page link
  dir_.Write("DOC.LXF", FormatControlFile({"doc.txt", 6, links}));
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(gen::HtmlCommand("doc", "out"), 1);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "DOC.LXF:7:1: link 1: destination line 41 is past the end (6 lines)\n"
            "doc.txt:2:18: link 4: picture GONE.PCX not found\n"
            "doc.txt:3:5: link 2: last column 30 is past the end of its line (16 columns)\n");
  const std::string page = dir_.Read("out/index.html");
  for (const char* expected : {
           "<span id=\"L1\">See the chapter &amp; <a href=\"#L1\">&lt;more&gt;</a>.</span>",
           "<a class=\"picture\" href=\"pictures/pic.png\">PIC.PCX</a> or GONE.PCX</span>",
           "<span id=\"L3\">Run TOOL.EXE now</span>",
       }) {
    EXPECT_NE(page.find(expected), std::string::npos) << expected;
  }
}

// A true-colour picture is exported at its own size, as the reader shows it.
TEST_F(WebEdition, TrueColourPicturesAreExported) {
  dir_.Write("photo.txt", CrLf({"See PHOTO.PCX here"}));
  dir_.Write("PHOTO.LXF", FormatControlFile({"photo.txt", 1, {{1, 5, 13, 0}}}));
  dir_.Write("PHOTO.PCX", TrueColourPcx());
  EXPECT_EQ(gen::HtmlCommand("photo", "out"), 0);
  EXPECT_NE(dir_.Read("out/index.html").find("<a class=\"picture\" href=\"pictures/photo.png\">"),
            std::string::npos);
  EXPECT_EQ(PngSize(dir_.Read("out/pictures/photo.png")), std::make_pair(3, 2));
}

// A document is outside input: a text or a picture found outside its folder is published only
// with --outside; a file of the same name where lxgen runs never stands in for the document's own.
TEST_F(WebEdition, NothingFromOutsideTheDocumentsFolderIsPublishedUnlessAllowed) {
  namespace fs = std::filesystem;
  dir_.Write("secret.txt", CrLf({"private words"}));
  dir_.Write("SECRET.PCX", PlanarPcx(PatternImage(64, 40, 16), {}));
  fs::create_directories(dir_.Path() / "book");
  dir_.Write("book/ABS.LXF", FormatControlFile({(dir_.Path() / "secret.txt").string(), 1, {}}));
  dir_.Write("book/UP.LXF", FormatControlFile({"../secret.txt", 1, {}}));
  dir_.Write("book/pic.txt", CrLf({"../SECRET.PCX"}));
  dir_.Write("book/PIC.LXF", FormatControlFile({"pic.txt", 1, {{1, 1, 13, 0}}}));
  dir_.Write("book/doc.txt", CrLf({"the book's own text"}));
  dir_.Write("book/OWN.LXF", FormatControlFile({"doc.txt", 1, {}}));
  for (const bool outside : {false, true}) {
    SCOPED_TRACE(outside ? "with --outside" : "without");
    for (const char* document : {"book/ABS", "book/UP"}) {
      fs::remove_all(dir_.Path() / "out");
      EXPECT_EQ(gen::HtmlCommand(document, "out", outside), outside ? 0 : 1) << document;
      EXPECT_EQ(dir_.Exists("out/index.html") &&
                    dir_.Read("out/index.html").find("private words") != std::string::npos,
                outside)
          << document;
    }
    fs::remove_all(dir_.Path() / "out");
    EXPECT_EQ(gen::HtmlCommand("book/PIC", "out", outside), outside ? 0 : 1);
    EXPECT_EQ(dir_.Exists("out/pictures/secret.png"), outside);
  }
  // doc.txt here is not book/doc.txt.
  EXPECT_EQ(gen::HtmlCommand("book/OWN", "out"), 0);
  EXPECT_NE(dir_.Read("out/index.html").find("the book's own text"), std::string::npos);
}

// Every call the edition's writing makes, failed in turn (a full disk): the failure is reported,
// and no file is left half-written nor a temporary file behind.
TEST_F(WebEdition, EveryFailingCallIsReportedAndLeavesNoHalfFile) {
  namespace fs = std::filesystem;
  std::map<testing::FileCall, int> counts;
  std::map<std::string, std::string> whole;
  {
    testing::FileFaults counting;
    EXPECT_EQ(gen::HtmlCommand("doc", "out"), 1);  // GONE.PCX is reported
    for (const testing::FileCall call : testing::kEveryFileCall)
      counts[call] = counting.Count(call);
    for (const auto& entry : fs::recursive_directory_iterator(dir_.Path() / "out")) {
      const std::string name = entry.path().lexically_relative(dir_.Path());
      if (entry.is_regular_file()) whole[name] = dir_.Read(name);
    }
  }
  ASSERT_GT(counts[testing::FileCall::kMkdir], 0);
  for (const testing::FileCall call :
       {testing::FileCall::kMkdir, testing::FileCall::kMkostemp, testing::FileCall::kWrite,
        testing::FileCall::kFsync, testing::FileCall::kRename, testing::FileCall::kFchmod}) {
    for (int nth = 0; nth < counts[call]; ++nth) {
      SCOPED_TRACE(std::string(testing::FileCallName(call)) + " #" + std::to_string(nth));
      fs::remove_all(dir_.Path() / "out");
      testing::FileFaults faults;
      faults.Fail(call, ENOSPC, nth);
      ::testing::internal::CaptureStderr();
      EXPECT_EQ(gen::HtmlCommand("doc", "out"), 1);
      EXPECT_NE(::testing::internal::GetCapturedStderr().find("No space left on device"),
                std::string::npos);
      if (!fs::exists(dir_.Path() / "out")) continue;
      for (const auto& entry : fs::recursive_directory_iterator(dir_.Path() / "out")) {
        const std::string name = entry.path().lexically_relative(dir_.Path());
        EXPECT_EQ(name.find(".lexi-save-"), std::string::npos) << name;
        if (entry.is_regular_file()) {
          EXPECT_EQ(dir_.Read(name), whole[name]) << name;
        }
      }
    }
  }
}

// Links planted in the edition's directory are replaced, never written through; the edition is no
// more readable than its text.
TEST_F(WebEdition, PlantedLinksAreReplacedAndAPrivateTextMakesAPrivateEdition) {
  namespace fs = std::filesystem;
  dir_.Write("victim.html", "victim");
  fs::create_directories(dir_.Path() / "out");
  fs::create_directories(dir_.Path() / "elsewhere");
  fs::create_symlink("../victim.html", dir_.Path() / "out" / "index.html");
  fs::create_directory_symlink("../elsewhere", dir_.Path() / "out" / "pictures");
  fs::permissions(dir_.Path() / "doc.txt", fs::perms::owner_read | fs::perms::owner_write);
  const mode_t old_mask = ::umask(022);
  EXPECT_EQ(gen::HtmlCommand("doc", "out"), 1);  // GONE.PCX is reported
  EXPECT_EQ(gen::HtmlCommand("doc", "private"), 1);
  ::umask(old_mask);
  EXPECT_EQ(dir_.Read("victim.html"), "victim");
  EXPECT_TRUE(fs::is_empty(dir_.Path() / "elsewhere"));
  EXPECT_FALSE(fs::is_symlink(dir_.Path() / "out" / "index.html"));
  EXPECT_FALSE(fs::is_symlink(dir_.Path() / "out" / "pictures"));
  EXPECT_NE(dir_.Read("out/index.html").find("chapter"), std::string::npos);
  const auto others = fs::perms::group_all | fs::perms::others_all;
  for (const char* made : {"out/index.html", "out/pictures/pic.png", "private",
                           "private/index.html", "private/pictures", "private/pictures/pic.png"}) {
    EXPECT_EQ(fs::status(dir_.Path() / made).permissions() & others, fs::perms::none) << made;
  }
}

// The lines of a page, by its ids: every line from `first` to `last` and none around them.
void ExpectLinesOnPage(const std::string& page, int first, int last, const std::string& name) {
  EXPECT_NE(page.find("<span id=\"L" + std::to_string(first) + "\">"), std::string::npos) << name;
  EXPECT_NE(page.find("<span id=\"L" + std::to_string(last) + "\">"), std::string::npos) << name;
  EXPECT_EQ(page.find("<span id=\"L" + std::to_string(first - 1) + "\">"), std::string::npos)
      << name;
  EXPECT_EQ(page.find("<span id=\"L" + std::to_string(last + 1) + "\">"), std::string::npos)
      << name;
}

// A large document is split into pages of the same number of lines, so that line L is on page
// ceil(L / lines a page); link words lead across pages, each page has the contents and its
// neighbours, index.html lists the pages, and a section beginning inside a page is marked there.
TEST_F(WebEdition, ALargeDocumentIsSplitIntoPagesALineCanBeFoundOn) {
  std::vector<std::string> lines;
  for (int i = 1; i <= 12'001; ++i) lines.push_back("Line " + std::to_string(i) + " of the text");
  lines[0] = "Go to the far line now";
  lines[7000 - 1] = std::string(kEndTextMarker);
  lines[10'002 - 1] = "Back to the start";
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  dir_.Write("big.txt", text);
  // Line 1 leads to line 10500 (page 3), line 10002 to line 10001 (its own page), line 12001 to
  // line 1 (page 1).
  dir_.Write("BIG.LXF",
             FormatControlFile({"big.txt", 12'001, {{1, 11, 13, 10'499}, {10'002, 1, 4, 10'000}}}));
  EXPECT_EQ(gen::HtmlCommand("big", "out"), 0);
  EXPECT_FALSE(dir_.Exists("out/p0004.html"));
  const std::string p1 = dir_.Read("out/p0001.html");
  const std::string p2 = dir_.Read("out/p0002.html");
  const std::string p3 = dir_.Read("out/p0003.html");
  ExpectLinesOnPage(p1, 1, 5000, "p0001");
  ExpectLinesOnPage(p2, 5001, 10'000, "p0002");
  ExpectLinesOnPage(p3, 10'001, 12'001, "p0003");
  EXPECT_NE(p1.find("Go to the <a href=\"p0003.html#L10500\">far</a> line"), std::string::npos);
  EXPECT_NE(p3.find("<a href=\"#L10001\">Back</a> to"), std::string::npos);
  // Previous and next, and the contents with the current page marked.
  EXPECT_EQ(p1.find("rel=\"prev\""), std::string::npos);
  EXPECT_NE(p1.find("<a href=\"p0002.html\" rel=\"next\">"), std::string::npos);
  EXPECT_NE(p2.find("<a href=\"p0001.html\" rel=\"prev\">"), std::string::npos);
  EXPECT_EQ(p3.find("rel=\"next\""), std::string::npos);
  EXPECT_NE(p2.find("<li aria-current=\"page\"><a href=\"p0002.html\">Page 2</a>, line 5001"),
            std::string::npos);
  EXPECT_NE(p3.find("<li><a href=\"p0001.html\">Page 1</a>, line 1</li>"), std::string::npos);
  // The section begins on page 2 and goes on at the top of page 3.
  EXPECT_NE(p2.find("<section id=\"section-1\""), std::string::npos);
  EXPECT_NE(p3.find("<section aria-label=\"Section 1, continued\"><pre><span id=\"L10001\">"),
            std::string::npos);
  const std::string index = dir_.Read("out/index.html");
  EXPECT_NE(index.find("<a href=\"p0002.html#section-1\">section 1</a> at line 7000"),
            std::string::npos);
  EXPECT_NE(index.find("<li><a href=\"p0003.html\">Page 3</a>, line 10001"), std::string::npos);
  EXPECT_EQ(index.find("<span id=\"L"), std::string::npos);
}

// Lines so long that 5000 of them would make a page of more than about 1 MB make smaller pages,
// the same number of lines on each.
TEST_F(WebEdition, LongLinesMakePagesOfFewerLines) {
  struct Case {
    int lines;
    std::size_t length;
    int lines_a_page;  // 0: a single index.html
  };
  const Case cases[] = {
      {5000, 150, 0},     // 5000 lines of 150 bytes: 0.9 MB, one page
      {5001, 10, 5000},   // one line too many for one page
      {3000, 600, 1000},  // 2000 lines would be 1.25 MB
      {3, 900'000, 1},    // a line of its own per page, however large
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.lines) + " lines of " + std::to_string(c.length));
    std::string text;
    for (int i = 1; i <= c.lines; ++i) text += std::string(c.length, 'x') + "\r\n";
    dir_.Write("long.txt", text);
    dir_.Write("LONG.LXF", FormatControlFile({"long.txt", c.lines, {}}));
    std::filesystem::remove_all(dir_.Path() / "out");
    EXPECT_EQ(gen::HtmlCommand("long", "out"), 0);
    if (c.lines_a_page == 0) {
      EXPECT_FALSE(dir_.Exists("out/p0001.html"));
      ExpectLinesOnPage(dir_.Read("out/index.html"), 1, c.lines, "index");
      continue;
    }
    const int pages = (c.lines + c.lines_a_page - 1) / c.lines_a_page;
    for (int page = 1; page <= pages; ++page) {
      std::string name = std::to_string(page);
      name = "out/p" + std::string(4 - name.size(), '0') + name + ".html";
      const int first = (page - 1) * c.lines_a_page + 1;
      ExpectLinesOnPage(dir_.Read(name), first, std::min(c.lines, first + c.lines_a_page - 1),
                        name);
    }
    std::string after = std::to_string(pages + 1);
    EXPECT_FALSE(dir_.Exists("out/p" + std::string(4 - after.size(), '0') + after + ".html"));
  }
}

}  // namespace
}  // namespace lexi::testing
