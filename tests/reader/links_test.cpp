#include <gtest/gtest.h>

#include <filesystem>

#include "platform/environment_variable.hpp"
#include "reader/reader_session.hpp"
#include "reader/reader_state.hpp"
#include "support/pcx_writer.hpp"

namespace lexi::testing {
namespace {

// Line 1 links to line 40 through "forty" (columns 9 to 13).
std::vector<std::string> LinkedLines() {
  std::vector<std::string> lines = NumberedLines(100);
  lines[0] = "Line 1, forty, 1x";
  return lines;
}

TEST(ReaderLinks, JumpShowsTheDestinationAndBacktrackReturns) {
  ReaderSession session;
  WriteDocument(session.Dir(), "T", LinkedLines(), {{1, 9, 13, 39}});
  // Ten steps right from column 1 put the cursor on column 11, inside "forty". After the jump the
  // cursor is home and the backtrack item lights up.
  session.Ext(scan::kRight, 10).Keys("j");
  EXPECT_FALSE(session.Run());
  EXPECT_EQ(session.TopOffset(), 39);
  EXPECT_EQ(session.Cursor().row, 1);
  EXPECT_EQ(session.Cursor().col, 1);
  EXPECT_EQ(session.Attr(25, 41), kMessageAttr);  // something to go back to

  ReaderSession back;
  WriteDocument(back.Dir(), "T", LinkedLines(), {{1, 9, 13, 39}});
  // Down and up leave the cursor on row 1. Twelve steps right reach column 13, the last letter of
  // the link, so the end column counts as part of the word. The cursor moves after the jump do not
  // stop b from returning to offset 0 with the cursor home.
  back.Ext(scan::kDown, 2).Ext(scan::kUp, 2).Ext(scan::kRight, 12).Keys("j");
  back.Ext(scan::kDown, 5).Keys("b");
  EXPECT_FALSE(back.Run());
  EXPECT_EQ(back.TopOffset(), 0);
  EXPECT_EQ(back.Cursor().row, 1);
  EXPECT_EQ(back.Cursor().col, 1);
  EXPECT_EQ(back.Attr(25, 41), kGreyAttr);
}

// Upper-case letters, Ctrl+J and Ctrl+B (bytes 10 and 2), and Alt+J and Alt+B must each act as j
// and b. Eight steps right land on column 9, the first letter of the link.
TEST(ReaderLinks, EveryFormOfTheKeysFollowsAndGoesBack) {
  const struct {
    Key jump, back;
  } forms[] = {
      {Key::Char('J'), Key::Char('B')},
      {Key::Char(10), Key::Char(2)},
      {Key::Extended(scan::kAltJ), Key::Extended(scan::kAltB)},
  };
  for (const auto& form : forms) {
    ReaderSession session;
    WriteDocument(session.Dir(), "T", LinkedLines(), {{1, 9, 13, 39}});
    session.Ext(scan::kRight, 8);
    session.Machine().Press(form.jump);
    EXPECT_FALSE(session.Run());
    EXPECT_EQ(session.TopOffset(), 39);
    ReaderSession back;
    WriteDocument(back.Dir(), "T", LinkedLines(), {{1, 9, 13, 39}});
    back.Ext(scan::kRight, 8);
    back.Machine().Press(form.jump).Press(form.back);
    EXPECT_FALSE(back.Run());
    EXPECT_EQ(back.TopOffset(), 0);
  }
}

TEST(ReaderLinks, OverlappingLinksFollowTheEarlierEntry) {
  ReaderSession session;
  // Column 12, reached by eleven steps right, lies in both entries (11..16 and 9..13). The entry
  // listed first, with target 59, wins even though the second starts earlier.
  WriteDocument(session.Dir(), "T", LinkedLines(), {{1, 11, 16, 59}, {1, 9, 13, 39}});
  session.Ext(scan::kRight, 11).Keys("j");
  EXPECT_FALSE(session.Run());
  EXPECT_EQ(session.TopOffset(), 59);
}

TEST(ReaderLinks, CursorOffALinkWordIsToldAndPutBack) {
  ReaderSession session;
  WriteDocument(session.Dir(), "T", LinkedLines(), {{1, 9, 13, 39}});
  // Row 3, column 5 is on no link. The message is centred on row 25 until space is pressed; then
  // the status bar returns, the cursor reappears where it was and the page has not moved.
  session.Ext(scan::kDown, 2).Ext(scan::kRight, 4).Keys("j");
  EXPECT_FALSE(session.Run());
  EXPECT_EQ(session.Row(25),
            "         The cursor is not on a link word. Press space bar to continue.");

  ReaderSession after;
  WriteDocument(after.Dir(), "T", LinkedLines(), {{1, 9, 13, 39}});
  after.Ext(scan::kDown, 2).Ext(scan::kRight, 4).Keys("j ");
  EXPECT_FALSE(after.Run());
  EXPECT_EQ(after.Row(25),
            " PgUp Home  <H>elp <L>oad <Q>uit <J>ump <B>acktrack <S>earch  <P>rint  End PgDn");
  EXPECT_EQ(after.Cursor().row, 3);
  EXPECT_EQ(after.Cursor().col, 5);
  EXPECT_TRUE(after.Cursor().visible);
  EXPECT_EQ(after.TopOffset(), 0);
}

TEST(ReaderLinks, NoLinksAtAllMeansJDoesNothing) {
  ReaderSession session;
  WriteDocument(session.Dir(), "T", NumberedLines(30));
  session.Keys("j");
  EXPECT_FALSE(session.Run());
  // With no link table, j leaves the status bar as it was. The substring skips its leading blank.
  EXPECT_EQ(session.Row(25).substr(1, 4), "PgUp");
}

TEST(ReaderLinks, ProgramLinksRunOnlyWhenTheyLeadToTheirOwnLine) {
  const struct {
    const char* word;
    std::int32_t target;
    bool runs;
  } cases[] = {
      {"README.EXE.TXT", 2, true}, {"README.EXE.TXT", 10, false}, {"GAME.EXE", 10, false},
      {"setup.bat", 2, true},      {"TOOL.COM", 2, true},         {"NOTES.TXT", 2, false},
      {"deploy.sh", 2, true},      {"DEPLOY.SH", 10, false},
  };
  for (const auto& c : cases) {
    ReaderSession session;
    std::vector<std::string> lines = NumberedLines(40);
    lines[2] = std::string("Run ") + c.word + " now";
    // For "setup.bat" (9 letters) the link spans columns 4 to 13, from the blank after "Run " to
    // the word's last letter.
    const auto last = static_cast<std::int16_t>(4 + std::string(c.word).size());
    WriteDocument(session.Dir(), "T", lines, {{3, 4, last, c.target}});  // blank before the word
    // The cursor ends on row 3, column 6, inside the word. The y answers the run question; for
    // words that are simply followed it arrives after the jump.
    session.Ext(scan::kDown, 2).Ext(scan::kRight, 5).Keys("jy");
    EXPECT_FALSE(session.Run()) << c.word;
    if (c.runs) {
      EXPECT_EQ(session.Machine().Commands(), std::vector<std::string>{c.word}) << c.word;
      EXPECT_EQ(session.TopOffset(), 0) << c.word;
      EXPECT_EQ(session.Cursor().row, 1);
    } else {
      EXPECT_TRUE(session.Machine().Commands().empty()) << c.word;
      EXPECT_EQ(session.Row(1), lines[static_cast<std::size_t>(c.target)]) << c.word;
    }
  }
}

TEST(ReaderLinks, ProgramLinkRunsTheProgramFoundInTheDirectory) {
  ReaderSession session;
  session.Dir().Write("setup.bat", "echo\n");
  std::vector<std::string> lines = NumberedLines(10);
  lines[0] = "Run SETUP.BAT Hello World now";
  // Columns 5 to 25 cover "SETUP.BAT Hello World", so everything after the program name in the
  // link word is passed as arguments. The lower-case setup.bat in the directory is what runs.
  WriteDocument(session.Dir(), "T", lines, {{1, 5, 25, 0}});
  session.Ext(scan::kRight, 5).Keys("jy");
  EXPECT_FALSE(session.Run());
  // Found case-blind; the arguments as the author wrote them.
  EXPECT_EQ(session.Machine().Commands(), std::vector<std::string>{"./setup.bat Hello World"});
  EXPECT_EQ(session.Row(1), "Run SETUP.BAT Hello World now");
}

// Drops trailing blanks. For an all-blank string find_last_not_of gives npos, and npos + 1 wraps
// to 0, so the result is empty.
std::string Trimmed(std::string_view text) {
  return std::string(text.substr(0, text.find_last_not_of(' ') + 1));
}

// The question shows the command line as it will run, found case-blind, its arguments as written.
TEST(ReaderLinks, ProgramLinkQuestionShowsTheCommandLine) {
  ReaderSession session;
  session.Dir().Write("show.bat", "echo\n");
  std::vector<std::string> lines = NumberedLines(10);
  lines[0] = "Run SHOW.BAT Hello World now";
  // Columns 5 to 24 end exactly on the "d" of "World".
  WriteDocument(session.Dir(), "T", lines, {{1, 5, 24, 0}});
  session.Ext(scan::kRight, 5).Keys("j");
  EXPECT_FALSE(session.Run());
  EXPECT_NE(session.Row(25).find("Run ./show.bat Hello World (Y/N)?"), std::string::npos);
  EXPECT_TRUE(session.Machine().Commands().empty());
}

// Only Y runs the program; every other key leaves the page as it was, the cursor on the word.
TEST(ReaderLinks, ProgramLinkAsksBeforeRunning) {
  struct Case {
    const char* what;
    std::string key;
    std::optional<std::string> lxrun;
    bool runs;
  };
  const Case cases[] = {
      {"y", "y", std::nullopt, true},       {"Y", "Y", std::nullopt, true},
      {"n", "n", std::nullopt, false},      {"Esc", "\x1b", std::nullopt, false},
      {"Enter", "\r", std::nullopt, false}, {"LXRUN=yes asks nothing", "", "yes", true},
      {"LXRUN=YES", "", "YES", true},       {"LXRUN=no still asks", "n", "no", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Sets LXRUN for this case only. With "yes" in either case no question is asked, so an empty
    // key string is enough; "no" still asks.
    lexi::testing::EnvironmentVariable lxrun("LXRUN", c.lxrun);
    ReaderSession session;
    std::vector<std::string> lines = NumberedLines(40);
    lines[4] = "Try  GAME.EXE  today";
    WriteDocument(session.Dir(), "T", lines, {{5, 5, 14, 4}});
    session.Ext(scan::kDown, 4).Ext(scan::kRight, 6).Keys("j" + c.key);
    EXPECT_FALSE(session.Run());
    EXPECT_EQ(session.Machine().Commands().size(), c.runs ? 1u : 0u);
    if (c.runs) {
      EXPECT_EQ(session.Cursor().row, 1);
    } else {
      // The status bar is compared without its trailing blanks. When nothing runs, the question
      // has been replaced by the bar and the cursor is back on the word.
      EXPECT_NE(session.Row(25).find(Trimmed(reader::kReaderCommandLine)), std::string::npos);
      EXPECT_EQ(session.Cursor().row, 5);
      EXPECT_EQ(session.Cursor().col, 7);
      EXPECT_TRUE(session.Cursor().visible);
    }
  }
}

TEST(ReaderLinks, PictureLinkShowsThePictureAndTheSamePageReturns) {
  ReaderSession session;
  // Every pixel uses palette index 3, and only that entry is given a colour.
  PixelImage image{16, 8, std::vector<std::uint8_t>(128, 3)};
  std::array<RgbTriple, 16> colours{};
  colours[3] = {0, 170, 170};
  session.Dir().Write("PIC1.PCX", PlanarPcx(image, colours));
  std::vector<std::string> lines = NumberedLines(60);
  lines[0] = "See  pic1.pcx  here";
  WriteDocument(session.Dir(), "T", lines, {{1, 4, 14, 30}});
  // The key that ends the picture is dropped: Q here does not quit.
  session.Ext(scan::kPgDn).Ext(scan::kPgUp).Ext(scan::kRight, 6).Keys("jq");
  EXPECT_FALSE(session.Run());
  ASSERT_EQ(session.Machine().Pictures().size(), 1u);
  EXPECT_FALSE(session.Machine().PictureShowing());
  EXPECT_EQ(session.Row(1), lines[0]);  // the destination is not used, nothing remembered
  // Grey: showing a picture adds nothing to the backtrack chain.
  EXPECT_EQ(session.Attr(25, 41), kGreyAttr);
  EXPECT_EQ(session.Cursor().col, 1);
}

TEST(ReaderLinks, PictureInADirectoryAndATerminalWithoutColours) {
  PixelImage image{16, 8, std::vector<std::uint8_t>(128, 2)};
  std::array<RgbTriple, 16> colours{};
  colours[2] = {0, 170, 0};
  std::vector<std::string> lines = NumberedLines(30);
  // The link 5..17 covers "pics/Pic1.pcx" (13 characters). The file on disk is pics/pic1.PCX,
  // which matches neither form exactly.
  lines[0] = "See pics/Pic1.pcx now";
  // Colours: the picture, found case-blind under its upper-cased name, comes and goes.
  ReaderSession shown;
  std::filesystem::create_directory(shown.Dir().Path() / "pics");
  shown.Dir().Write("pics/pic1.PCX", PlanarPcx(image, colours));
  WriteDocument(shown.Dir(), "T", lines, {{1, 5, 17, 20}});
  shown.Ext(scan::kRight, 6).Keys("j ");
  EXPECT_FALSE(shown.Run());
  ASSERT_EQ(shown.Machine().Pictures().size(), 1u);
  EXPECT_EQ(shown.Row(1), lines[0]);
  // No colours: the display-card message, and no picture.
  ReaderSession mono;
  // Adapter class 1 is the case the expectations below treat as having no colours.
  mono.Machine().SetAdapterClass(1);
  std::filesystem::create_directory(mono.Dir().Path() / "pics");
  mono.Dir().Write("pics/pic1.PCX", PlanarPcx(image, colours));
  WriteDocument(mono.Dir(), "T", lines, {{1, 5, 17, 20}});
  mono.Ext(scan::kRight, 6).Keys("j");
  EXPECT_FALSE(mono.Run());
  EXPECT_TRUE(mono.Machine().Pictures().empty());
  EXPECT_NE(mono.Row(10).find("You do not have the necessary display card to display"),
            std::string::npos);
  EXPECT_NE(mono.Row(11).find("pictures of this resolution."), std::string::npos);
  EXPECT_NE(mono.Row(25).find("Press space bar to continue."), std::string::npos);
}

TEST(ReaderLinks, LoadingTheDocumentAgainForgetsTheWayBack) {
  ReaderSession session;
  WriteDocument(session.Dir(), "T", LinkedLines(), {{1, 9, 13, 39}});
  // Loading again resets the page to offset 0 and empties the backtrack chain.
  session.Ext(scan::kRight, 10).Keys("jl");  // the only control file is loaded without asking
  EXPECT_FALSE(session.Run());
  EXPECT_EQ(session.TopOffset(), 0);
  EXPECT_EQ(session.Attr(25, 41), kGreyAttr);
  ReaderSession back;
  WriteDocument(back.Dir(), "T", LinkedLines(), {{1, 9, 13, 39}});
  std::vector<std::string> lines = LinkedLines();
  lines[23] = "Line 24, forty";
  WriteDocument(back.Dir(), "T", lines, {{24, 9, 13, 39}});
  back.Ext(scan::kPgDn).Ext(scan::kRight, 10).Keys("jlb");  // from the page at 23 to 39, reload
  EXPECT_FALSE(back.Run());
  EXPECT_EQ(back.TopOffset(), 0);
}

TEST(ReaderLinks, MissingPictureIsReported) {
  ReaderSession session;
  std::vector<std::string> lines = NumberedLines(10);
  lines[0] = "See gone.pcx";
  WriteDocument(session.Dir(), "T", lines, {{1, 5, 12, 0}});
  session.Ext(scan::kRight, 5).Keys("j");
  EXPECT_FALSE(session.Run());
  EXPECT_EQ(session.Row(10), std::string(28, ' ') + "File GONE.PCX not found.");
  // The missing picture also rings the bell once.
  EXPECT_EQ(session.Machine().BellCount(), 1);
}

TEST(ReaderLinks, TargetOutsideTheDocumentIsRefused) {
  // 100 is one past the last offset of a 100-line document; 5000 and -3 are far outside it.
  for (std::int32_t target : {100, 5000, -3}) {
    ReaderSession session;
    WriteDocument(session.Dir(), "T", LinkedLines(), {{1, 9, 13, target}});
    session.Ext(scan::kRight, 9).Keys("j");
    EXPECT_FALSE(session.Run());
    EXPECT_EQ(session.Row(25),
              "       This link leads outside the document. Press space bar to continue.")
        << target;
    ReaderSession after;
    WriteDocument(after.Dir(), "T", LinkedLines(), {{1, 9, 13, target}});
    // Space clears the message, and b then has nothing to return to. The cursor stays on column
    // 10, where nine steps right put it.
    after.Ext(scan::kRight, 9).Keys("j b");
    EXPECT_FALSE(after.Run());
    EXPECT_EQ(after.TopOffset(), 0);
    EXPECT_EQ(after.Cursor().col, 10);
    EXPECT_EQ(after.Attr(25, 41), kGreyAttr);  // nothing was remembered
  }
}

TEST(ReaderLinks, BackChainHolds2000PositionsAndDropsTheOldest) {
  // The first link leads from line 1 to line 500; then lines 500 and 501 lead to each other.
  const LinkTable links = {{1, 1, 4, 499}, {500, 1, 4, 500}, {501, 1, 4, 499}};
  const struct {
    int backs;
    int top_offset;
    std::uint8_t back_item;
  } cases[] = {
      {2000, 499, kGreyAttr},  // back to the page shown after the first link
      {2001, 499, kGreyAttr},  // the page before it was forgotten
      {1999, 500, kMessageAttr},
  };
  for (const auto& c : cases) {
    ReaderSession session;
    WriteDocument(session.Dir(), "T", NumberedLines(1000), links);
    for (int i = 0; i < 2001; ++i) session.Keys("j");
    for (int i = 0; i < c.backs; ++i) session.Keys("b");
    EXPECT_FALSE(session.Run());
    EXPECT_EQ(session.TopOffset(), c.top_offset) << c.backs;
    EXPECT_EQ(session.Attr(25, 41), c.back_item) << c.backs;
  }
}

}  // namespace
}  // namespace lexi::testing
