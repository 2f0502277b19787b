/*
 * Covers opening documents: the list of control-file stems shown when no name is given, and how a
 * typed name becomes a control-file name. It checks the messages for missing control or text
 * files, case-blind lookup, and the two layouts of control-file values. It also covers text-file
 * oddities such as lone CR or LF, Ctrl+Z and over-long lines, the 2000-link limit and damaged line
 * counts. A control file holds the text file's name, a line count and a link count, followed by
 * four values for each link.
 */
#include <gtest/gtest.h>

#include <set>

#include "reader/reader_session.hpp"

namespace lexi::testing {
namespace {

TEST(ReaderDocumentList, ShowsStemsInZonesAndLoadsTheTypedName) {
  ReaderSession session;
  WriteDocument(session.Dir(), "A", {"Document A"});
  WriteDocument(session.Dir(), "BOOK", {"The book"});
  // With no name given, the reader shows every stem it finds, then asks for a file name below the
  // list.
  EXPECT_FALSE(session.Run());
  EXPECT_EQ(session.Row(2), std::string(23, ' ') + "Lexitrail files found on disk are:");
  // Directory order decides which comes first; each takes a zone of 14 columns.
  const std::set<std::string> names = {session.Text(4, 1, 14), session.Text(4, 15, 14)};
  EXPECT_EQ(names,
            (std::set<std::string>{"A" + std::string(13, ' '), "BOOK" + std::string(10, ' ')}));
  EXPECT_EQ(session.Row(6), "File name?");
  EXPECT_EQ(session.Cursor().row, 6);
  EXPECT_EQ(session.Cursor().col, 11);
}

TEST(ReaderDocumentList, TypedNamesFormTheControlFileName) {
  const struct {
    const char* typed;
    const char* first_row;
  } cases[] = {
      {"book\r", "The book"},   {"book.txt\r", "The book"},
      {" book\r", "The book"},  {"book,other\r", "The book"},
      {"\rbook\r", "The book"}, {"\"book, the\"\r", "The book with a comma"},
  };
  for (const auto& c : cases) {
    ReaderSession session;
    WriteDocument(session.Dir(), "A", {"Document A"});
    WriteDocument(session.Dir(), "BOOK", {"The book"});
    WriteDocument(session.Dir(), "BOOK, THE", {"The book with a comma"});
    session.Keys(c.typed);
    EXPECT_FALSE(session.Run());
    EXPECT_EQ(session.Row(1), c.first_row) << c.typed;
  }
}

TEST(ReaderDocumentList, NamesWrapOnceMoreThan69ColumnsAreUsed) {
  ReaderSession session;
  for (const char* stem : {"ALPHA", "BETA", "GAMMA", "DELTA", "EPSILON", "ZETA", "ETA"}) {
    WriteDocument(session.Dir(), stem, {stem});
  }
  EXPECT_FALSE(session.Run());
  // Six names fit on a line (the sixth starts at column 71); the seventh starts the next one.
  for (int col : {1, 15, 29, 43, 57, 71}) {
    EXPECT_NE(session.Text(4, col, 1), " ") << col;
    EXPECT_EQ(session.Text(4, col - 1, 1), " ") << col;
  }
  EXPECT_NE(session.Text(5, 1, 1), " ");
  EXPECT_EQ(session.Row(6), "");
  EXPECT_EQ(session.Row(7), "File name?");
}

TEST(ReaderDocumentList, MissingDocumentIsReportedAndTheListFollows) {
  ReaderSession session;
  WriteDocument(session.Dir(), "A", {"Document A"});
  WriteDocument(session.Dir(), "B", {"Document B"});
  // The typed extension is replaced by .LXF and the name upper-cased. The message starts after 12
  // blanks, at column 13, in the message attribute.
  EXPECT_FALSE(session.Run("nothere.doc"));
  EXPECT_EQ(session.Machine().BellCount(), 1);
  EXPECT_EQ(session.Row(25),
            "            File NOTHERE.LXF not found. Press space bar to continue.");
  EXPECT_EQ(session.Attr(25, 13), kMessageAttr);

  ReaderSession go_on;
  WriteDocument(go_on.Dir(), "A", {"Document A"});
  WriteDocument(go_on.Dir(), "B", {"Document B"});
  // Space dismisses the message, then the list appears and b loads document B.
  go_on.Keys(" b\r");
  EXPECT_FALSE(go_on.Run("nothere"));
  EXPECT_EQ(go_on.Row(1), "Document B");
}

TEST(ReaderDocumentList, EscAtTheNotFoundWaitEndsTheProgram) {
  ReaderSession session;
  WriteDocument(session.Dir(), "A", {"Document A"});
  session.Keys("\x1b");
  const auto end = session.Run("nothere");
  ASSERT_TRUE(end);
  // Esc ends the run and asks that the last screen be kept.
  EXPECT_TRUE(end->show_last_screen);
}

TEST(ReaderLoading, MissingTextFileEndsTheProgramUnderTheLoadingMessage) {
  ReaderSession session;
  // The control file names a text file that does not exist: 10 lines, 0 links. The run ends with a
  // non-zero status and the error under the loading message.
  session.Dir().Write("GONE.LXF", CrLf({"GONE.TXT", "10", "0"}));
  const auto end = session.Run();
  ASSERT_TRUE(end);
  EXPECT_NE(end->status, 0);
  EXPECT_EQ(session.Row(10), std::string(27, ' ') + "Loading data. Please wait.");
  EXPECT_EQ(session.Row(11), std::string(20, ' ') + "File GONE.TXT missing. Program aborting.");
  EXPECT_EQ(session.Machine().BellCount(), 1);
}

TEST(ReaderLoading, CaseBlindLookupOfControlAndTextFiles) {
  ReaderSession session;
  // Neither the typed name nor the name inside the control file matches the case of the files on
  // disk.
  session.Dir().Write("chap1.LXF", CrLf({"Chap1.txt", "1", "0"}));
  session.Dir().Write("chap1.txt", CrLf({"Chapter one"}));
  EXPECT_FALSE(session.Run("chap1"));
  EXPECT_EQ(session.Row(1), "Chapter one");
}

TEST(ReaderLoading, ControlFileValuesOnePerLineOrCommaSeparatedLoadTheSameLinks) {
  const std::string controls[] = {
      CrLf({"T.TXT", "2", "2", "1", "1", "4", "1", "2", "6", "9", "0"}),
      CrLf({"T.TXT", "2, 2", "1, 1, 4, 1", " 2,6,9,0"}),
  };
  for (const auto& control : controls) {
    ReaderSession session;
    session.Dir().Write("T.TXT", CrLf({"Over there", "Back home"}));
    session.Dir().Write("T.LXF", control);
    EXPECT_FALSE(session.Run());
    EXPECT_EQ(session.Attr(1, 1), kLinkAttr);
    EXPECT_EQ(session.Attr(1, 4), kLinkAttr);
    EXPECT_EQ(session.Attr(1, 5), kNormalAttr);
    EXPECT_EQ(session.Attr(2, 6), kLinkAttr);
    EXPECT_EQ(session.Attr(2, 9), kLinkAttr);
    EXPECT_EQ(session.Attr(2, 5), kNormalAttr);
  }
}

TEST(ReaderLoading, TextFileEdgeCases) {
  struct Case {
    const char* name;
    std::string bytes;
    std::int32_t line_count;
    std::vector<std::string> rows;  // rows 1.. as shown
    bool counts_differ = false;     // said before the page: the links may be out of place
  };
  std::string long_first(100, 'x');
  // An unterminated last line is not shown. A lone CR or LF stays inside its line. Only 79 of 100
  // characters are shown. Fewer lines than announced leaves blank rows after a notice. A form feed
  // shows as a blank, and a mid-text Ctrl+Z is ordinary text.
  const Case cases[] = {
      {"last line without CR LF", "one\r\ntwo\r\nthree", 3, {"one", "two", ""}},
      {"lone CR and LF stay in the line", "a\rb\nc\r\nd\r\n", 2, {"a\rb\nc", "d"}},
      {"a long line shows 79 characters",
       long_first + "\r\nnext\r\n",
       2,
       {std::string(79, 'x'), "next"}},
      {"fewer lines than announced", "only\r\n", 3, {"only", "", ""}, true},
      {"form feed shows as a blank", "page\fbreak\r\n", 1, {"page break"}},
      {"Ctrl+Z elsewhere is text",
       "a\x1a"
       "b\r\nc\r\n",
       2,
       {"a\x1a"
        "b",
        "c"}},
  };
  for (const Case& c : cases) {
    ReaderSession session;
    session.Dir().Write("T.TXT", c.bytes);
    session.Dir().Write("T.LXF", CrLf({"T.TXT", std::to_string(c.line_count), "0"}));
    // The notice about differing counts comes before the page, and space dismisses it.
    if (c.counts_differ) session.Keys(" ");
    EXPECT_FALSE(session.Run()) << c.name;
    for (std::size_t i = 0; i < c.rows.size(); ++i) {
      EXPECT_EQ(session.Row(static_cast<int>(i) + 1), c.rows[i]) << c.name << " row " << i + 1;
    }
  }
}

TEST(ReaderLoading, CtrlZAtTheFirstByteOfTheSecondBlockEndsTheText) {
  // 41 lines fill the first block exactly; line 42 would start the second one.
  std::string bytes;
  for (int i = 1; i <= 40; ++i) {
    std::string text = "Line " + std::to_string(i);
    text.resize(98, '.');
    bytes += text + "\r\n";
  }
  bytes += std::string(94, 'b') + "\r\n";
  ASSERT_EQ(bytes.size(), 4096u);
  for (bool ctrl_z : {true, false}) {
    ReaderSession session;
    session.Dir().Write("T.TXT", bytes + (ctrl_z ? "\x1a" : "Z") + "tail line\r\n");
    session.Dir().Write("T.LXF", CrLf({"T.TXT", "42", "0"}));
    session.Ext(scan::kEnd);
    EXPECT_FALSE(session.Run());
    EXPECT_EQ(session.Row(24), ctrl_z ? "" : "Ztail line") << ctrl_z;
  }
}

TEST(ReaderLoading, MoreThan2000LinksKeepsTheFirst2000AndSaysSo) {
  ReaderSession session;
  std::vector<std::string> lines = NumberedLines(30);
  LinkTable links;
  for (int i = 0; i < 2001; ++i) links.push_back({2, 1, 4, 20});
  links[1999] = {1, 1, 4, 9};   // the 2000th link, kept
  links[2000] = {3, 1, 4, 25};  // the 2001st, dropped
  session.Dir().Write("T.TXT", [&] {
    std::string text;
    for (const auto& line : lines) text += line + "\r\n";
    return text;
  }());
  ControlFile control{"T.TXT", 30, links};
  session.Dir().Write("T.LXF", FormatControlFile(control));
  EXPECT_FALSE(session.Run());
  EXPECT_EQ(session.Row(25),
            "         Only 2000 of 2001 links are used. Press space bar to continue.");

  ReaderSession go_on;
  // Fresh sessions reuse the same two files, read back from the first session's directory.
  go_on.Dir().Write("T.TXT", session.Dir().Read("T.TXT"));
  go_on.Dir().Write("T.LXF", session.Dir().Read("T.LXF"));
  go_on.Keys(" ");
  EXPECT_FALSE(go_on.Run());
  EXPECT_EQ(go_on.Attr(1, 1), kLinkAttr);
  EXPECT_EQ(go_on.Attr(3, 1), kNormalAttr);  // the dropped link is not drawn

  ReaderSession follow;
  follow.Dir().Write("T.TXT", session.Dir().Read("T.TXT"));
  follow.Dir().Write("T.LXF", session.Dir().Read("T.LXF"));
  // The cursor starts on row 1, column 1, inside the kept link, so j goes to offset 9.
  follow.Keys(" j");
  EXPECT_FALSE(follow.Run());
  EXPECT_EQ(follow.TopOffset(), 9);
}

}  // namespace
}  // namespace lexi::testing

namespace lexi::testing {
namespace {

TEST(ReaderLoading, DamagedLineCountsLeaveTheReaderWorking) {
  const struct {
    const char* count;
    const char* first_row;
  } cases[] = {{"-5", ""}, {"0", ""}, {"2147483647", "Line 1"}};
  for (const auto& c : cases) {
    ReaderSession session;
    std::string text;
    for (const auto& line : NumberedLines(30)) text += line + "\r\n";
    session.Dir().Write("T.TXT", text);
    session.Dir().Write("T.LXF", CrLf({"T.TXT", c.count, "0"}));
    session.Keys(" ");  // past the line counts that differ
    EXPECT_FALSE(session.Run()) << c.count;
    EXPECT_EQ(session.Row(1), c.first_row) << c.count;

    ReaderSession moving;
    moving.Dir().Write("T.TXT", text);
    moving.Dir().Write("T.LXF", CrLf({"T.TXT", c.count, "0"}));
    // End, PgUp, thirty rows down, Ctrl+PgDn, a search for "line" and Home must all leave the
    // reader on its page with the status bar, whatever the damaged count.
    moving.Keys(" ").Ext(scan::kEnd).Ext(scan::kPgUp).Ext(scan::kDown, 30).Ext(scan::kCtrlPgDn);
    moving.Keys("sline\r ").Ext(scan::kHome);
    EXPECT_FALSE(moving.Run()) << c.count;
    EXPECT_EQ(moving.Row(1), c.first_row) << c.count;
    EXPECT_EQ(moving.Row(25).substr(1, 4), "PgUp") << c.count;
  }
}

}  // namespace
}  // namespace lexi::testing
