/*
 * Tests how the reader draws and moves its page: 24 text rows of up to 79 columns with link
 * colours, and the command line on row 25. Each case writes a numbered document, queues extended
 * keys, runs the session and checks the top offset, cursor and rows. A line reading exactly
 * "***END TEXT SECTION***" ends a section. Paging stops there and rows past it stay blank. A
 * section reached through a link keeps its first line as its top limit.
 */
#include <gtest/gtest.h>

#include "reader/reader_session.hpp"

namespace lexi::testing {
namespace {

// The command line exactly as row 25 shows it; columns 41–51 hold "<B>acktrack".
constexpr const char* kCommandLine =
    " PgUp Home  <H>elp <L>oad <Q>uit <J>ump <B>acktrack <S>earch  <P>rint  End PgDn";

TEST(ReaderPage, RowsLinkColoursFormFeedAndCommandLine) {
  ReaderSession session;
  std::string long_line(85, 'L');
  WriteDocument(session.Dir(), "T", {"Go to the index\fpage now", long_line, "x"},
                {{1, 11, 21, 1}, {3, 1, 90, 0}});
  EXPECT_FALSE(session.Run());
  EXPECT_EQ(session.Row(1), "Go to the index page now");
  EXPECT_EQ(session.Attr(1, 10), kNormalAttr);
  for (int col = 11; col <= 21; ++col) EXPECT_EQ(session.Attr(1, col), kLinkAttr) << col;
  EXPECT_EQ(session.Text(1, 16, 1), " ");  // the form feed inside the link word
  EXPECT_EQ(session.Attr(1, 22), kNormalAttr);
  EXPECT_EQ(session.Row(2), std::string(79, 'L'));  // column 80 stays blank
  EXPECT_EQ(session.Attr(3, 79), kLinkAttr);        // link columns past 79 draw nothing
  EXPECT_EQ(session.Attr(3, 80), kNormalAttr);
  EXPECT_EQ(session.Row(25), kCommandLine);
  EXPECT_EQ(session.Attr(25, 2), kMessageAttr);
  // <B>acktrack is drawn grey in this session, which has only just opened a document.
  for (int col = 41; col <= 51; ++col) EXPECT_EQ(session.Attr(25, col), kGreyAttr) << col;
  EXPECT_EQ(session.Attr(25, 53), kMessageAttr);
}

// One movement case: document length, optional marker line, the keys sent and the top offset and
// cursor row expected afterwards.
struct MoveCase {
  const char* name;
  int lines;
  int marker;                      // line holding the end-of-text marker, 0 for none
  std::vector<std::uint8_t> keys;  // extended scan codes
  int top_offset;
  int cursor_row;
};

TEST(ReaderPage, PageAndLineMovementStaysInsideSections) {
  using namespace scan;
  const MoveCase cases[] = {
      {"10 lines: PgDn does nothing", 10, 0, {kPgDn}, 0, 1},
      {"10 lines: Ctrl+PgDn does nothing", 10, 0, {kCtrlPgDn}, 0, 1},
      {"10 lines: End stays", 10, 0, {kEnd}, 0, 1},
      {"10 lines: Down stops on line 10", 10, 0, std::vector<std::uint8_t>(12, kDown), 0, 10},
      {"Up, PgUp, Ctrl+PgUp on the first page", 100, 0, {kUp, kPgUp, kCtrlPgUp}, 0, 1},
      {"30 lines: PgDn", 30, 0, {kPgDn}, 6, 1},
      {"30 lines: a second PgDn does nothing", 30, 0, {kPgDn, kPgDn}, 6, 1},
      {"PgDn twice then PgUp", 100, 0, {kPgDn, kPgDn, kPgUp}, 23, 1},
      {"PgUp near the top stops at 0", 100, 0, {kCtrlPgDn, kCtrlPgDn, kPgUp}, 0, 1},
      {"End then Home", 100, 0, {kEnd, kHome}, 0, 1},
      {"Ctrl+End", 100, 0, {kCtrlEnd}, 76, 1},
      {"Ctrl+Home", 100, 0, {kEnd, kCtrlHome}, 0, 1},
      {"Down on row 24 scrolls", 100, 0, std::vector<std::uint8_t>(25, kDown), 2, 24},
      {"Up on row 1 scrolls back", 100, 0, {kCtrlPgDn, kCtrlPgDn, kUp}, 1, 1},
      {"marker 30: PgDn", 100, 30, {kPgDn}, 23, 1},
      {"marker 30: no further PgDn", 100, 30, {kPgDn, kPgDn}, 23, 1},
      {"marker 30: no Ctrl+PgDn at the end", 100, 30, {kPgDn, kCtrlPgDn}, 23, 1},
      {"marker 30: End", 100, 30, {kEnd}, 6, 1},
      {"marker 30: Down on row 24 stays", 100, 30,
       [] {
         // End sets offset 6 with the cursor on row 1. Of the 30 Downs, 23 reach row 24 and the
         // remaining 7 neither move the cursor nor scroll past the marker.
         std::vector<std::uint8_t> keys{kEnd};
         keys.insert(keys.end(), 30, kDown);
         return keys;
       }(),
       6, 24},
  };
  for (const MoveCase& c : cases) {
    ReaderSession session;
    std::vector<std::string> lines = NumberedLines(c.lines);
    // The marker replaces line c.marker, which sits at index c.marker − 1.
    if (c.marker > 0) lines[static_cast<std::size_t>(c.marker - 1)] = "***END TEXT SECTION***";
    WriteDocument(session.Dir(), "T", lines);
    for (std::uint8_t key : c.keys) session.Ext(key);
    EXPECT_FALSE(session.Run()) << c.name;
    EXPECT_EQ(session.TopOffset(), c.top_offset) << c.name;
    EXPECT_EQ(session.Cursor().row, c.cursor_row) << c.name;
  }
}

TEST(ReaderPage, SectionEndLeavesTheRestOfThePageBlank) {
  ReaderSession session;
  std::vector<std::string> lines = NumberedLines(100);
  lines[29] = "***END TEXT SECTION***";
  WriteDocument(session.Dir(), "T", lines);
  session.Ext(scan::kPgDn);
  EXPECT_FALSE(session.Run());
  EXPECT_EQ(session.Row(1), "Line 24");
  EXPECT_EQ(session.Row(6), "Line 29");
  for (int row = 7; row <= 24; ++row) EXPECT_EQ(session.Row(row), "") << row;

  ReaderSession end;
  WriteDocument(end.Dir(), "T", lines);
  end.Ext(scan::kEnd);
  EXPECT_FALSE(end.Run());
  EXPECT_EQ(end.Row(1), "Line 7");
  EXPECT_EQ(end.Row(23), "Line 29");
  EXPECT_EQ(end.Row(24), "");
}

TEST(ReaderPage, LaterSectionKeepsItsOwnFirstPage) {
  // A link puts line 51, the first line after the marker on line 50, on row 1.
  using namespace scan;
  const struct {
    const char* name;
    std::vector<std::uint8_t> keys;
    const char* row1;
  } cases[] = {
      {"PgUp", {kPgUp}, "Line 51"},
      {"Ctrl+PgUp", {kCtrlPgUp}, "Line 51"},
      {"Home", {kHome}, "Line 51"},
      {"End", {kEnd}, "Line 51"},
      {"PgDn", {kPgDn}, "Line 74"},
      {"PgDn then Home", {kPgDn, kHome}, "Line 51"},
      {"PgDn then PgUp", {kPgDn, kPgUp}, "Line 51"},
      {"Up on row 1", {kUp}, "Line 51"},
  };
  for (const auto& c : cases) {
    ReaderSession session;
    std::vector<std::string> lines = NumberedLines(200);
    lines[49] = "***END TEXT SECTION***";
    lines[0] = "Line 1 jump";
    WriteDocument(session.Dir(), "T", lines, {{1, 8, 11, 50}});
    // Eight Rights move the cursor from column 1 to column 9, inside "jump", so the following j
    // takes the link.
    session.Keys("").Ext(kRight, 8);
    session.Keys("j");
    for (std::uint8_t key : c.keys) session.Ext(key);
    EXPECT_FALSE(session.Run()) << c.name;
    EXPECT_EQ(session.Row(1), c.row1) << c.name;
    EXPECT_EQ(session.Cursor().row, 1) << c.name;
    EXPECT_EQ(session.Cursor().col, 1) << c.name;
  }
}

TEST(ReaderPage, MarkerWithTrailingBlankStopsDrawingButIsNoSectionEnd) {
  ReaderSession session;
  std::vector<std::string> lines = NumberedLines(60);
  lines[9] = "***END TEXT SECTION*** ";
  WriteDocument(session.Dir(), "T", lines);
  EXPECT_FALSE(session.Run());
  EXPECT_EQ(session.Row(9), "Line 9");
  EXPECT_EQ(session.Row(10), "");
  ReaderSession end;
  WriteDocument(end.Dir(), "T", lines);
  end.Ext(scan::kEnd);  // the main text runs to the end of the file
  EXPECT_FALSE(end.Run());
  EXPECT_EQ(end.Row(1), "Line 37");
}

TEST(ReaderPage, OneLineScrollMovesTheRowsAndDrawsOneNewRow) {
  ReaderSession session;
  WriteDocument(session.Dir(), "T", NumberedLines(100), {{30, 1, 4, 0}});
  session.Ext(scan::kCtrlPgDn, 6);
  EXPECT_FALSE(session.Run());
  for (int row = 1; row <= 24; ++row) {
    EXPECT_EQ(session.Row(row), "Line " + std::to_string(row + 6)) << row;
  }
  EXPECT_EQ(session.Attr(24, 1), kLinkAttr);  // line 30 drawn with its link
  EXPECT_EQ(session.Row(25), kCommandLine);
}

TEST(ReaderPage, CursorWrapsAtTheRowEnds) {
  const struct {
    std::vector<std::uint8_t> keys;
    int col;
  } cases[] = {
      {{scan::kLeft}, 80},
      {{scan::kLeft, scan::kRight}, 1},
      {std::vector<std::uint8_t>(80, scan::kRight), 1},
      {{scan::kRight, scan::kRight}, 3},
  };
  for (const auto& c : cases) {
    ReaderSession session;
    WriteDocument(session.Dir(), "T", NumberedLines(5));
    for (auto key : c.keys) session.Ext(key);
    EXPECT_FALSE(session.Run());
    EXPECT_EQ(session.Cursor().col, c.col);
    EXPECT_EQ(session.Cursor().row, 1);
  }
}

TEST(ReaderPage, LongDocumentRefillsTheWindowWhereverThePageGoes) {
  ReaderSession session;
  std::vector<std::string> lines;
  // 5000 lines of uneven length make paging go far beyond any fixed window of text.
  for (int i = 1; i <= 5000; ++i) {
    // Lines of different lengths, some longer than 79, so the positions are not regular.
    lines.push_back("Line " + std::to_string(i) + " " +
                    std::string(static_cast<std::size_t>(i % 97), '-'));
  }
  WriteDocument(session.Dir(), "T", lines);
  session.Ext(scan::kEnd);
  EXPECT_FALSE(session.Run());
  // End sets the offset to 5000 − 24 = 4976; each row shows only the first 79 characters of its
  // line.
  EXPECT_EQ(session.Row(1), lines[4976].substr(0, 79));
  EXPECT_EQ(session.Row(24), lines[4999].substr(0, 79));

  ReaderSession paging;
  WriteDocument(paging.Dir(), "T", lines);
  // 40 PgDn of 23 lines give 920, and three one-line steps back give 917, so rows 1–24 show
  // lines[917] to lines[940].
  paging.Ext(scan::kPgDn, 40).Ext(scan::kCtrlPgUp, 3);  // 920 lines down, 3 back up
  EXPECT_FALSE(paging.Run());
  EXPECT_EQ(paging.Row(1), lines[917].substr(0, 79));
  EXPECT_EQ(paging.Row(24), lines[940].substr(0, 79));
}

TEST(ReaderPage, KeysWithoutCommandsDoNothing) {
  ReaderSession session;
  WriteDocument(session.Dir(), "T", NumberedLines(50));
  // Enter, Esc, three other characters and F2 (scan code 60, one past F1's 59) are sent after a
  // PgDn. None of them moves the page from 23 or changes row 25.
  session.Ext(scan::kPgDn).Keys("\r\x1bxz9").Ext(59 + 1);  // F2
  EXPECT_FALSE(session.Run());
  EXPECT_EQ(session.TopOffset(), 23);
  EXPECT_EQ(session.Row(25), kCommandLine);
}

TEST(ReaderPage, QuitClearsTheScreenInGreyWithAThinCursor) {
  // q, Q and Ctrl+Q each quit with status 0; Alt+Q is checked after the loop.
  for (const char* key : {"q", "Q", "\x11"}) {
    ReaderSession session;
    WriteDocument(session.Dir(), "T", NumberedLines(5));
    session.Keys(key);
    const auto end = session.Run();
    ASSERT_TRUE(end) << key;
    EXPECT_EQ(end->status, 0);
    EXPECT_FALSE(end->show_last_screen);
    for (int row = 1; row <= 25; ++row) EXPECT_EQ(session.Row(row), "") << row;
    EXPECT_EQ(session.Attr(1, 1), 0x07);
    EXPECT_EQ(session.Cursor().shape_start, 7);
    EXPECT_EQ(session.Cursor().shape_end, 7);
    EXPECT_TRUE(session.Cursor().visible);
  }
  ReaderSession alt;
  WriteDocument(alt.Dir(), "T", NumberedLines(5));
  alt.Ext(scan::kAltQ);
  EXPECT_TRUE(alt.Run());
}

}  // namespace
}  // namespace lexi::testing
