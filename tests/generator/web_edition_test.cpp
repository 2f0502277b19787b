#include <gtest/gtest.h>

#include <filesystem>

#include "common/document.hpp"
#include "generator/cli.hpp"
#include "generator/web_edition.hpp"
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
  }

  TempDir dir_;
};

TEST_F(WebEdition, LinesLinksPicturesProgramsAndSections) {
  EXPECT_EQ(gen::HtmlCommand("doc", "out"), 1);  // GONE.PCX is reported
  const std::string page = dir_.Read("out/index.html");
  for (const char* expected : {
           "<meta charset=\"utf-8\">",
           "<span id=\"L1\">See the <a href=\"#L5\">chapter</a> &amp; &lt;more&gt;.</span>\n",
           "<a class=\"picture\" href=\"pictures/pic.png\">PIC.PCX</a> or "
           "<span class=\"missing\">GONE.PCX</span>",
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

TEST_F(WebEdition, DefaultDirectoryAndRefusedControlFile) {
  EXPECT_EQ(gen::WebEditionDirectory("DOC"), "DOC-html");
  EXPECT_EQ(gen::WebEditionDirectory("docs/guide.lxf"), "docs/guide-html");
  dir_.Write("BAD.LXF", CrLf({"doc.txt", "6", "1", "1", "x"}));
  EXPECT_EQ(gen::HtmlCommand("bad", "bad-out"), 1);
  EXPECT_FALSE(dir_.Exists("bad-out/index.html"));
}

}  // namespace
}  // namespace lexi::testing
