#include <gtest/gtest.h>

#include "generator/steps.hpp"
#include "generator_harness.hpp"
#include "support/pcx_writer.hpp"

namespace lexi::testing {
namespace {

// The message the Jump key leaves on row 25, from column 9, when the cursor is beside every link.
constexpr std::string_view kNotOnLink =
    "The cursor is not on a link word. Press space bar to continue.";

// A document of 100 numbered lines with the links given as {line, first, last, target}, opened
// from the command line.
struct Document {
  explicit Document(std::initializer_list<std::array<int, 4>> links, int lines = 100,
                    std::string text = "") {
    // A non-empty text replaces the numbered lines, and `lines` must still match its line count,
    // since the control file states it.
    dir.Write("doc.txt", text.empty() ? NumberedLines(lines) : text);
    dir.Write("DOC.LXF", ControlFileText("doc.txt", lines, links));
    AcceptColours(platform);
  }
  const TextScreen& Run() {
    // The "doc" argument opens DOC.LXF directly, skipping the menu, and the run must end while
    // lxgen waits.
    EXPECT_TRUE(RunGen(platform, "doc").exhausted);
    return platform.Screen();
  }
  VirtualPlatform& Ext(std::uint8_t code, int times = 1) {
    for (int i = 0; i < times; ++i) platform.PressExtended(code);
    return platform;
  }

  TempDir dir;
  VirtualPlatform platform;
};

TEST(GeneratorJump, JumpFromEitherEndOfTheWordAndBackAgain) {
  for (int col : {2, 4}) {
    Document doc({{1, 2, 4, 49}});
    // The cursor starts at column 1, so col - 1 Right presses reach columns 2 and 4, the first and
    // last columns of the link 2..4.
    doc.Ext(scan::kRight, col - 1).Type("j");
    const TextScreen& screen = doc.Run();
    EXPECT_EQ(screen.RowTrimmed(1), "Line 50");
    EXPECT_EQ(screen.Cursor().row, 1);
    EXPECT_EQ(screen.Cursor().col, 1);
    // Column 39 of row 25 is the "<" of "<B>ack" in kCommandLine: foreground 14 once a page is
    // remembered, 7 when there is nothing to go back to.
    EXPECT_EQ(AttrForeground(screen.At(25, 39).attr), 14);  // <B>ack no longer grey
  }
  Document back({{1, 2, 4, 49}});
  back.Ext(scan::kRight).Type("jb");
  const TextScreen& screen = back.Run();
  EXPECT_EQ(screen.RowTrimmed(1), "Line 1");
  EXPECT_EQ(AttrForeground(screen.At(25, 39).attr), 7);
}

TEST(GeneratorJump, BesideTheWordTheKeyGetsAMessageAndTheClickNothing) {
  for (int col : {1, 5}) {
    Document doc({{1, 2, 4, 49}});
    doc.Ext(scan::kRight, col - 1).Type("j");
    const TextScreen& screen = doc.Run();
    EXPECT_EQ(ColumnOf(screen, 25, kNotOnLink), 9);
    EXPECT_EQ(screen.RowTrimmed(1), "Line 1");
  }
  Document after({{1, 2, 4, 49}});
  // The message waits for the space bar; after it the command line returns and the cursor is still
  // at column 1.
  after.platform.Type("jx ");
  const TextScreen& screen = after.Run();
  EXPECT_EQ(screen.RowTrimmed(25), kCommandLine);
  EXPECT_EQ(screen.Cursor().col, 1);

  Document click({{1, 2, 4, 49}});
  // A click beside the word only moves the cursor there, with no message, while a click inside the
  // word jumps.
  click.platform.Click(1, 5);
  const TextScreen& clicked = click.Run();
  EXPECT_EQ(clicked.RowTrimmed(25), kCommandLine);
  EXPECT_EQ(clicked.Cursor().col, 5);
  Document on_word({{1, 2, 4, 49}});
  on_word.platform.Click(1, 3);
  EXPECT_EQ(on_word.Run().RowTrimmed(1), "Line 50");
}

// lxgen's loader never takes such a link, but the editor's Jump is the reader's (one page session),
// which refuses a page outside the document instead of showing blank rows from nowhere.
TEST(GeneratorJump, ATargetOutsideTheTextIsRefusedAndNotRemembered) {
  // Runs the editor's page on doc.txt (100 lines) with one link on "Line" of line 1.
  auto run_page = [](VirtualPlatform& platform, std::int32_t target, std::string_view keys) {
    // The state is built directly: the text name and line count are set before LoadText, and the
    // links are replaced after it, so no loader check sees the bad target.
    gen::GeneratorState g(platform);
    g.TextFileName = "doc.txt";
    g.LineCount = 100;
    EXPECT_EQ(gen::LoadText(g), gen::Entry::kShowFirstPage);
    g.links = {{1, 1, 4, target}};
    platform.Type(keys);
    gen::Entry entry = gen::Entry::kShowFirstPage;
    // Each RunPage returns the entry for the next page, which PageEntryOf maps back to a page
    // entry; the loop ends only when the script runs out.
    EXPECT_THROW(for (;;) entry = gen::RunPage(g, *gen::PageEntryOf(entry)), ScriptExhausted);
  };
  // -1 lies before the first line, 100 is one past the last offset (99) of 100 lines, and 5000 is
  // far beyond it.
  for (const std::int32_t target : {-1, 100, 5000}) {
    SCOPED_TRACE(target);
    TempDir dir;
    dir.Write("doc.txt", NumberedLines(100));
    VirtualPlatform refused;
    run_page(refused, target, "j");
    EXPECT_NE(ColumnOf(refused.Screen(), 25, "This link leads outside the document. Press"), 0);
    VirtualPlatform after;
    // The space clears the refusal and "b" then finds nothing to go back to, so the first page
    // stays.
    run_page(after, target, "j b");
    EXPECT_EQ(after.Screen().RowTrimmed(1), "Line 1");
    EXPECT_EQ(after.Screen().RowTrimmed(25), kCommandLine);
    EXPECT_EQ(AttrForeground(after.Screen().At(25, 39).attr), 7);  // nothing was remembered
  }
  TempDir dir;
  dir.Write("doc.txt", NumberedLines(100));
  VirtualPlatform last_line;
  run_page(last_line, 99, "j");
  EXPECT_EQ(last_line.Screen().RowTrimmed(1), "Line 100");
}

TEST(GeneratorJump, TheLowerTablePositionWins) {
  Document doc({{3, 1, 6, 9}, {3, 1, 4, 19}});
  doc.Ext(scan::kDown, 2).Type("j");
  EXPECT_EQ(doc.Run().RowTrimmed(1), "Line 10");
}

TEST(GeneratorJump, ProgramLinksRunOnlyWhenTheyLeadToTheirOwnLine) {
  // The link 4..18 spans "tool.com /x" with blanks around it; the command recorded is "tool.com
  // /x" without them.
  const std::string text = CrLf({"Run  tool.com /x  now", "second"});
  Document own({{1, 4, 18, 0}}, 2, text);
  // Five Right presses put the cursor on column 6, the "t" of "tool.com"; target 0 is the link's
  // own line, which makes it a program link, and "y" runs it.
  own.Ext(scan::kRight, 5).Type("jy");
  const TextScreen& screen = own.Run();
  ASSERT_EQ(own.platform.Commands().size(), 1u);
  EXPECT_EQ(own.platform.Commands()[0], "tool.com /x");
  EXPECT_EQ(screen.RowTrimmed(1), "Run  tool.com /x  now");

  Document asking({{1, 4, 18, 0}}, 2, text);
  asking.Ext(scan::kRight, 5).Type("j");
  EXPECT_NE(ColumnOf(asking.Run(), 25, "Run tool.com /x (Y/N)?"), 0);
  EXPECT_TRUE(asking.platform.Commands().empty());

  // Any key but Y leaves the page with the cursor on the word.
  Document declined({{1, 4, 18, 0}}, 2, text);
  declined.Ext(scan::kRight, 5).Type("jn");
  const TextScreen& same = declined.Run();
  EXPECT_TRUE(declined.platform.Commands().empty());
  EXPECT_EQ(same.RowTrimmed(25), kCommandLine);
  EXPECT_EQ(same.Cursor().row, 1);
  EXPECT_EQ(same.Cursor().col, 6);

  // With target 1 the same word is an ordinary link, so "y" is just a key on the new page and
  // nothing runs.
  Document elsewhere({{1, 4, 18, 1}}, 2, text);
  elsewhere.Ext(scan::kRight, 5).Type("jy");
  EXPECT_EQ(elsewhere.Run().RowTrimmed(1), "second");
  EXPECT_TRUE(elsewhere.platform.Commands().empty());
}

TEST(GeneratorJump, PictureLinksShowThePictureAndComeBackToTheSamePage) {
  const std::string text = CrLf({"see  pic.pcx  here", "second"});
  // The link 4..14 spans "pic.pcx" while the file on disk is PIC.PCX; "k" is the key that leaves
  // the picture.
  Document doc({{1, 4, 14, 1}}, 2, text);
  PixelImage image{8, 2, std::vector<std::uint8_t>(16, 3)};
  std::array<RgbTriple, 16> colours{};
  colours[3] = {255, 0, 0};
  doc.dir.Write("PIC.PCX", PlanarPcx(image, colours));
  doc.Ext(scan::kRight, 6).Type("j").Type("k");
  const TextScreen& screen = doc.Run();
  EXPECT_EQ(doc.platform.Pictures().size(), 1u);
  EXPECT_FALSE(doc.platform.PictureShowing());
  EXPECT_EQ(screen.RowTrimmed(1), "see  pic.pcx  here");
  EXPECT_EQ(screen.RowTrimmed(25), kCommandLine);
  EXPECT_EQ(AttrForeground(screen.At(25, 39).attr), 7);  // nothing added to go back to
}

TEST(GeneratorJump, MissingPictureAndAdapterWithoutItsMode) {
  const std::string text = CrLf({"see  pic.pcx  here", "second"});
  Document missing({{1, 4, 14, 1}}, 2, text);
  missing.Ext(scan::kRight, 6).Type("j");
  const TextScreen& screen = missing.Run();
  EXPECT_NE(ColumnOf(screen, 10, "File PIC.PCX not found."), 0);
  EXPECT_NE(ColumnOf(screen, 11, "Press any key to continue."), 0);
  EXPECT_EQ(missing.platform.BellCount(), 1);

  Document mono({{1, 4, 14, 1}}, 2, text);
  PixelImage image{8, 2, std::vector<std::uint8_t>(16, 3)};
  mono.dir.Write("PIC.PCX", PlanarPcx(image, {}));
  // Adapter class 1 is set so that the picture is refused for lack of hardware.
  mono.platform.SetAdapterClass(1);
  mono.Ext(scan::kRight, 6).Type("j");
  const TextScreen& refused = mono.Run();
  EXPECT_NE(ColumnOf(refused, 10, "You do not have necessary hardware to do this."), 0);
  EXPECT_NE(RowOf(refused, "Press space bar to continue."), 0);
  mono.platform.Type(" ");
}

TEST(GeneratorBack, ThreeJumpsThreeBacksAndAFourthDoesNothing) {
  // Line 1 leads to line 30, line 30 to line 60, line 60 to line 90.
  Document doc({{1, 1, 4, 29}, {30, 1, 4, 59}, {60, 1, 4, 89}});
  doc.platform.Type("jjjbbbb");
  EXPECT_EQ(doc.Run().RowTrimmed(1), "Line 1");
  Document two({{1, 1, 4, 29}, {30, 1, 4, 59}, {60, 1, 4, 89}});
  two.platform.Type("jjjbb");
  EXPECT_EQ(two.Run().RowTrimmed(1), "Line 30");
  Document click({{1, 1, 4, 29}});
  click.platform.Type("j").Click(5, 5, 2);
  EXPECT_EQ(click.Run().RowTrimmed(1), "Line 1");
}

TEST(GeneratorBack, TwoThousandOneJumpsKeepTheNewestTwoThousand) {
  // Line 1 leads to line 2 and line 2 to line 1: the pages alternate, TopOffset 0, 1, 0, ...
  Document doc({{1, 1, 4, 1}, {2, 1, 4, 0}});
  // Before jump k the top offset is (k - 1) % 2, so the 2001 jumps remember 0, 1, 0, ..., 0;
  // keeping 2000 drops the first 0, and the oldest one kept is 1.
  for (int i = 0; i < 2001; ++i) doc.platform.Type("j");
  for (int i = 0; i < 2000; ++i) doc.platform.Type("b");
  // Without the oldest (0), the last Back ends on the second remembered page: line 2 on top.
  const TextScreen& screen = doc.Run();
  EXPECT_EQ(screen.RowTrimmed(1), "Line 2");
  EXPECT_EQ(AttrForeground(screen.At(25, 39).attr), 7);
}

TEST(GeneratorSearch, FindsAfterTheCursorLineCaseBlindWithTheDefault) {
  Document doc({});
  doc.platform.Type("s").Type("line 5\r");
  const TextScreen& screen = doc.Run();
  EXPECT_EQ(screen.RowTrimmed(1), "Line 5");
  EXPECT_EQ(screen.Cursor().col, 1);
  EXPECT_EQ(screen.Cursor().row, 1);
  Document again({});
  again.platform.Type("sine 5\r").Type("s\r");  // from line 5: the next is line 50
  const TextScreen& next = again.Run();
  EXPECT_EQ(next.RowTrimmed(1), "Line 50");
  EXPECT_EQ(next.Cursor().col, 2);
}

TEST(GeneratorSearch, PromptShowsTheDefaultInItsColours) {
  Document doc({});
  doc.platform.Type("s7\rs");
  const TextScreen& screen = doc.Run();
  // "Word or phrase to search for (default=" is 38 characters, so the default "7" stands at column
  // 39 in colour 14 and the ")" at column 40 goes back to 13.
  EXPECT_EQ(screen.RowTrimmed(25), "Word or phrase to search for (default=7)?");
  EXPECT_EQ(screen.At(25, 1).attr, MakeAttr(13, 0));
  EXPECT_EQ(screen.At(25, 39).attr, MakeAttr(14, 0));
  EXPECT_EQ(screen.At(25, 40).attr, MakeAttr(13, 0));
  Document empty({});
  // No search has run yet, so there is no default and an empty answer brings the question back
  // without one.
  empty.platform.Type("s\r");  // nothing to search for: asked again
  EXPECT_EQ(empty.Run().RowTrimmed(25), "Word or phrase to search for?");
}

TEST(GeneratorSearch, NotFoundKeepsThePage) {
  Document doc({});
  doc.Ext(scan::kPgDn)
      .Type("sline 24\r");  // "Line 24" is on row 1, above the line after the cursor
  const TextScreen& screen = doc.Run();
  EXPECT_NE(RowOf(screen, "String not found. Press space bar to continue."), 0);
  Document after({});
  after.Ext(scan::kPgDn);
  after.Ext(scan::kDown, 4).Type("sno such words\r ");
  const TextScreen& page = after.Run();
  EXPECT_EQ(page.RowTrimmed(1), "Line 24");
  EXPECT_EQ(page.Cursor().row, 1);
  EXPECT_EQ(page.RowTrimmed(25), kCommandLine);
  Document last({});
  last.Ext(scan::kEnd).PressExtended(scan::kDown);
  // End, then Down presses until the cursor is on the last line, so no line follows it to search.
  for (int i = 0; i < 23; ++i) last.platform.PressExtended(scan::kDown);
  last.platform.Type("sline\r");  // on the last line nothing is after the cursor
  EXPECT_NE(RowOf(last.Run(), "String not found. "), 0);
}

TEST(GeneratorSearch, MatchesBeyondTheWindowAreShown) {
  Document doc({}, 2000);
  doc.platform.Type("sline 1500\r");
  const TextScreen& screen = doc.Run();
  EXPECT_EQ(screen.RowTrimmed(1), "Line 1500");
  EXPECT_EQ(screen.RowTrimmed(24), "Line 1523");
}

TEST(GeneratorPending, JumpBackAndSearchWorkWhileADestinationIsPending) {
  Document doc({{5, 1, 4, 79}});
  doc.Ext(scan::kDown, 1).Type("m\r");  // pending on line 2
  doc.Ext(scan::kDown, 3).Type("j");    // jump to line 80
  doc.platform.Type("sline 90\r");      // search from there
  doc.Ext(scan::kDown, 2).Type("m");    // destination: line 92
  doc.platform.Type("dn");
  const TextScreen& screen = doc.Run();
  EXPECT_EQ(screen.RowTrimmed(1), "Line 1");  // back where marking began
  EXPECT_EQ(doc.dir.Read("DOC.LXF"),
            CrLf({"doc.txt", "100", "2", "5", "1", "4", "79", "2", "1", "1", "91"}));
}

}  // namespace
}  // namespace lexi::testing
