// A long text goes on being read while its first page is shown: the screens, whatever keys follow,
// are those of a text read whole before its first page.
#include <gtest/gtest.h>

#include <cerrno>

#include "reader/reader_session.hpp"
#include "support/file_faults.hpp"

namespace lexi::testing {
namespace {

constexpr int kLines = 3000;

// What a user sees: each row's characters and every cell's colours.
std::vector<std::string> Seen(ReaderSession& session) {
  std::vector<std::string> rows;
  const TextScreen& screen = session.Machine().Screen();
  for (int row = 1; row <= screen.Rows(); ++row) {
    std::string attrs;
    for (int col = 1; col <= kScreenCols; ++col)
      attrs += static_cast<char>(screen.At(row, col).attr);
    rows.push_back(screen.RowUtf8Trimmed(row));
    rows.push_back(attrs);
  }
  return rows;
}

// Numbered lines, a link on line 3 to line 2600, the end-of-text marker on line 2900, and the
// lines the case changes.
std::vector<std::string> Lines(const std::vector<std::pair<int, std::string>>& changed) {
  std::vector<std::string> lines = NumberedLines(kLines);
  lines[2] = "Line 3 leads far away";
  lines[2899] = std::string(kEndTextMarker);
  for (const auto& [n, text] : changed) lines[static_cast<std::size_t>(n - 1)] = text;
  return lines;
}

// The cursor onto "far" on line 3.
std::vector<std::uint8_t> ToTheLink() {
  std::vector<std::uint8_t> keys = {scan::kDown, scan::kDown};
  keys.insert(keys.end(), 13, scan::kRight);
  return keys;
}

TEST(ReaderBackgroundReading, ScreensAreThoseOfATextReadWholeFirst) {
  const std::string box_lines =
      "\xC9\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD"
      "\xCD\xCD\xCD\xBB";
  const struct {
    const char* name;
    std::vector<std::pair<int, std::string>> changed;
  } documents[] = {
      {"printable ASCII", {}},
      // Only the lines past the first window say UTF-8: the first page is the same either way.
      {"ASCII first, UTF-8 later",
       {{2599, "Caf\xC3\xA9 cr\xC3\xA8me"}, {2600, "\xE6\x97\xA5 wide"}}},
      // Enough bytes that break the UTF-8 rules: code page 437, whatever follows.
      {"code page 437 box drawing", {{1, box_lines}, {2600, "caf\xC3\xA9"}}},
      // UTF-8 from the first page on: the encoding waits for the whole text.
      {"UTF-8 from the start", {{1, "Caf\xC3\xA9"}, {2600, "\xE6\x97\xA5"}}},
      // UTF-8 whatever follows, even bytes that break its rules.
      {"a byte-order mark", {{1, "\xEF\xBB\xBFTitle \xC3\xA9t\xC3\xA9"}, {2600, box_lines}}},
      {"a tab on the first page", {{5, "a\tb"}}},
  };
  const struct {
    const char* name;
    std::vector<std::uint8_t> extended;
    std::string keys;
  } scripts[] = {
      {"the first page", {}, ""},
      {"End", {scan::kEnd}, ""},
      {"End, then Home after the marker", {scan::kEnd, scan::kPgDn, scan::kHome}, ""},
      {"pages past the first window", std::vector<std::uint8_t>(40, scan::kPgDn), ""},
      {"a link to a far line", ToTheLink(), "j"},
      {"a search far into the text", {}, "s2890\r"},
      {"a search for an accented word", {}, "scr\xC3\xA8me\r"},
  };
  for (const auto& document : documents) {
    for (const auto& script : scripts) {
      SCOPED_TRACE(std::string(document.name) + ", " + script.name);
      std::vector<std::string> seen[2];
      std::optional<ProgramEnd> ends[2];
      for (const bool background : {false, true}) {
        ReaderSession session;
        WriteDocument(session.Dir(), "T", Lines(document.changed), {Link{3, 14, 16, 2600}});
        if (background) session.IndexInBackgroundFrom(0);
        for (const std::uint8_t scan_code : script.extended) session.Ext(scan_code);
        session.Keys(script.keys);
        ends[background] = session.Run("t");
        seen[background] = Seen(session);
      }
      EXPECT_EQ(seen[true], seen[false]);
      EXPECT_EQ(ends[true].has_value(), ends[false].has_value());
    }
  }
}

// The first page comes before the whole text is counted: a line count unlike the control file's is
// said at the first command, which it replaces, with what a text read whole says before its page.
TEST(ReaderBackgroundReading, ALineCountUnlikeTheControlFilesIsSaidAtTheFirstCommand) {
  ReaderSession first_page;
  first_page.IndexInBackgroundFrom(0);
  WriteDocument(first_page.Dir(), "T", NumberedLines(kLines), {}, kLines - 1);
  EXPECT_FALSE(first_page.Run("t"));
  EXPECT_EQ(first_page.Row(1), "Line 1");
  EXPECT_EQ(first_page.Row(12), "Line 12");

  ReaderSession pressed;
  pressed.IndexInBackgroundFrom(0);
  WriteDocument(pressed.Dir(), "T", NumberedLines(kLines), {}, kLines - 1);
  pressed.Ext(scan::kPgDn);
  EXPECT_FALSE(pressed.Run("t"));
  EXPECT_NE(pressed.Row(12).find("The text file has 3000 lines; the control file says 2999."),
            std::string::npos);
  EXPECT_NE(pressed.Row(13).find("Links may be out of place."), std::string::npos);

  ReaderSession answered;
  answered.IndexInBackgroundFrom(0);
  WriteDocument(answered.Dir(), "T", NumberedLines(kLines), {}, kLines - 1);
  answered.Ext(scan::kPgDn).Keys(" ");
  EXPECT_FALSE(answered.Run("t"));
  EXPECT_EQ(answered.Row(1), "Line 1");  // the PgDn that brought the message is dropped
  EXPECT_EQ(answered.Row(12), "Line 12");
  EXPECT_NE(answered.Row(25).find("PgUp"), std::string::npos);
  answered.Ext(scan::kPgDn);
  EXPECT_FALSE(answered.Run("t"));
}

// A read error past the first page ends the reader at the next command, on the screen a text
// that cannot be read has at loading; Q before it ends as always.
TEST(ReaderBackgroundReading, AReadErrorPastTheFirstPageEndsTheReaderAtTheNextCommand) {
  // Long lines: the first window's lines lie in the first chunk read, the error in a later one.
  std::vector<std::string> lines;
  for (int i = 1; i <= kLines; ++i)
    lines.push_back("Line " + std::to_string(i) + std::string(60, '.'));
  for (const bool quit : {false, true}) {
    SCOPED_TRACE(quit ? "Q" : "PgDn");
    ReaderSession session;
    session.IndexInBackgroundFrom(0);
    WriteDocument(session.Dir(), "T", lines);
    FileFaults faults;
    // A look for a byte-order mark, the window's lines and the reading's first chunk are one read
    // each; the chunk after them fails.
    faults.FailFrom(FileCall::kPread, EIO, 3, "T.TXT");
    if (quit) {
      session.Keys("q");
    } else {
      session.Ext(scan::kPgDn);
    }
    const auto end = session.Run("t");
    ASSERT_TRUE(end);
    if (quit) {
      EXPECT_EQ(end->status, 0);
      continue;
    }
    EXPECT_TRUE(faults.AllStruck());
    EXPECT_EQ(end->status, 1);
    EXPECT_NE(session.Row(10).find("Loading data. Please wait."), std::string::npos);
    EXPECT_NE(session.Row(11).find("File T.TXT cannot be read. Program aborting."),
              std::string::npos);
  }
}

}  // namespace
}  // namespace lexi::testing
