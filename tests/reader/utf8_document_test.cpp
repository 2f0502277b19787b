// A document written in UTF-8: accented, wide and combining characters on the page, in links, in
// the search and in the printout.
#include <gtest/gtest.h>

#include "reader/reader_session.hpp"

namespace lexi::testing {
namespace {

// Columns of line 1: "Café" 1..4, blank, two wide characters 6..9, blank, "link" 11..14.
const std::string kWideLine = "Caf\xC3\xA9 \xE6\x97\xA5\xE6\x97\xA5 link here";
const std::string kCombiningLine = "e\xCC\x81t\xC3\xA9 and more";

std::vector<std::string> Utf8Lines() {
  return {kWideLine, kCombiningLine, "Target line", "last"};
}

const LinkTable kLinks = {Link{1, 11, 14, 2}};

TEST(ReaderUtf8, CharactersFillTheirCellsAndTheLinkWordItsColumns) {
  ReaderSession session;
  WriteDocument(session.Dir(), "T", Utf8Lines(), kLinks);
  EXPECT_FALSE(session.Run());
  const TextScreen& screen = session.Machine().Screen();
  EXPECT_EQ(screen.RowUtf8Trimmed(1), kWideLine);
  EXPECT_EQ(screen.RowUtf8Trimmed(2), kCombiningLine);
  EXPECT_TRUE(screen.At(1, 6).wide);
  for (int col = 1; col <= 16; ++col) {
    SCOPED_TRACE(col);
    EXPECT_EQ(session.Attr(1, col), col >= 11 && col <= 14 ? kLinkAttr : kNormalAttr);
  }
  EXPECT_EQ(session.Text(1, 11, 4), "link");
}

TEST(ReaderUtf8, FollowingALinkAfterWideCharactersByKeyAndByClick) {
  ReaderSession by_key;
  WriteDocument(by_key.Dir(), "T", Utf8Lines(), kLinks);
  by_key.Ext(scan::kRight, 11).Keys("j");  // the cursor on column 12
  EXPECT_FALSE(by_key.Run());
  EXPECT_EQ(by_key.Row(1), "Target line");

  ReaderSession missed;
  WriteDocument(missed.Dir(), "T", Utf8Lines(), kLinks);
  missed.Ext(scan::kRight, 8).Keys("j");  // column 9: the second wide character
  EXPECT_FALSE(missed.Run());
  EXPECT_NE(missed.Row(25).find("The cursor is not on a link word."), std::string::npos);

  ReaderSession by_click;
  WriteDocument(by_click.Dir(), "T", Utf8Lines(), kLinks);
  by_click.Machine().SetMouseAvailable(true);
  by_click.Machine().Click(1, 14);
  EXPECT_FALSE(by_click.Run());
  EXPECT_EQ(by_click.Row(1), "Target line");
}

TEST(ReaderUtf8, SearchIsCaseBlindForAccentedLettersInTheWindowAndOnDisk) {
  // "ÉTÉ" typed arrives as code page 437 bytes (É is 0x90); it finds "été", whose first é is
  // written decomposed.
  ReaderSession session;
  WriteDocument(session.Dir(), "T", Utf8Lines(), kLinks);
  session.Keys("s\x90T\x90\r");
  EXPECT_FALSE(session.Run());
  EXPECT_EQ(session.Machine().Screen().RowUtf8Trimmed(1), kCombiningLine);
  EXPECT_EQ(session.Cursor().col, 1);

  // Past the lines held in memory the text is searched on disk; the column counts cells.
  std::vector<std::string> lines = NumberedLines(1000);
  lines[949] = "\xE6\x97\xA5 Fin du caf\xC3\xA9";
  ReaderSession far;
  WriteDocument(far.Dir(), "T", lines);
  far.Keys("sCAF\x90\r");
  EXPECT_FALSE(far.Run());
  EXPECT_EQ(far.Machine().Screen().RowUtf8Trimmed(1), lines[949]);
  EXPECT_EQ(far.Cursor().col, 11);
}

TEST(ReaderUtf8, CharactersBeyondCodePage437CanBeSearchedForInAUtf8DocumentOnly) {
  std::vector<std::string> lines = Utf8Lines();
  lines[3] = "last \xE6\x97\xA5\xE6\x9C\xAC";  // "last 日本"
  ReaderSession utf8;
  WriteDocument(utf8.Dir(), "T", lines);
  utf8.Keys("s").Machine().Press(Key::Typed(U'\u65E5')).Press(Key::Typed(U'\u672C')).Type("\r");
  EXPECT_FALSE(utf8.Run());
  EXPECT_EQ(utf8.Machine().Screen().RowUtf8Trimmed(1), lines[3]);
  EXPECT_EQ(utf8.Cursor().col, 6);

  // A code page 437 document cannot hold them: nothing is found, not even the blank typed with
  // them.
  ReaderSession classic;
  WriteDocument(classic.Dir(), "T", {"first", "a b", "c"});
  classic.Keys("s ").Machine().Press(Key::Typed(U'\u65E5')).Type("\r");
  EXPECT_FALSE(classic.Run());
  EXPECT_NE(classic.Row(25).find("String not found."), std::string::npos);
}

// The next search offers the remembered text with the characters code page 437 lacks.
TEST(ReaderUtf8, TheRememberedSearchShowsEveryTypedCharacter) {
  std::vector<std::string> lines = Utf8Lines();
  lines[3] = "last \xE6\x97\xA5\xE6\x9C\xAC";  // "last 日本"
  ReaderSession session;
  WriteDocument(session.Dir(), "T", lines);
  session.Keys("s").Machine().Press(Key::Typed(U'\u65E5')).Press(Key::Typed(U'\u672C'));
  session.Keys("\r").Ext(scan::kHome).Keys("s");
  EXPECT_FALSE(session.Run());
  EXPECT_NE(
      session.Machine().Screen().RowUtf8Trimmed(25).find("(default=\xE6\x97\xA5\xE6\x9C\xAC)?"),
      std::string::npos)
      << session.Machine().Screen().RowUtf8Trimmed(25);
}

TEST(ReaderUtf8, ProgramLinkAfterWideCharactersRunsItsWordAsWritten) {
  // "Run 日本 déploie.sh now": the word is columns 10..19, bytes 12..22.
  const std::vector<std::string> lines = {"Run \xE6\x97\xA5\xE6\x9C\xAC d\xC3\xA9ploie.sh now",
                                          "second"};
  ReaderSession asked;
  WriteDocument(asked.Dir(), "T", lines, {{1, 10, 19, 0}});
  asked.Ext(scan::kRight, 9).Keys("j");
  EXPECT_FALSE(asked.Run());
  EXPECT_NE(asked.Row(25).find("Run d\x82ploie.sh (Y/N)?"), std::string::npos) << asked.Row(25);

  ReaderSession run;
  WriteDocument(run.Dir(), "T", lines, {{1, 10, 19, 0}});
  run.Ext(scan::kRight, 9).Keys("jy");
  EXPECT_FALSE(run.Run());
  EXPECT_EQ(run.Machine().Commands(), std::vector<std::string>{"d\xC3\xA9ploie.sh"});
}

// Combining marks by the tens of thousands put a link word past byte 65,536 of its line. Counted in
// 16 bits the word's bytes wrapped round to the "RUN.SH" at the line's start, and J on a link to
// its own line ran that program (after the question, which Y answers here).
TEST(ReaderUtf8, ALinkWordPastTheSixteenBitBytesIsStillItsOwnWord) {
  std::string line = "RUN.SH x";
  for (int i = 0; i < 32764; ++i) line += "\xCC\x81";  // bytes 9..65536 join the "x"
  line += "page here";
  ASSERT_EQ(line.find("page"), 65536u);
  ReaderSession session;
  WriteDocument(session.Dir(), "T", {"first", line, "last"}, {{2, 9, 14, 1}});
  session.Ext(scan::kDown).Ext(scan::kRight, 8).Keys("jy");
  EXPECT_FALSE(session.Run());
  EXPECT_TRUE(session.Machine().Commands().empty());
  EXPECT_EQ(session.Row(1), "RUN.SH xpage here");
}

TEST(ReaderUtf8, PrintoutSendsTheUtf8BytesPaddedToColumn79) {
  ReaderSession session;
  WriteDocument(session.Dir(), "T", Utf8Lines(), kLinks);
  session.Keys("p ");
  EXPECT_FALSE(session.Run());
  auto padded = [](const std::string& line, int columns) {
    return line + std::string(static_cast<std::size_t>(79 - columns), ' ') + "\r\n";
  };
  std::string expected = "\r\n\r\n";
  expected += padded(kWideLine, 19);
  expected += padded(kCombiningLine, 12);
  expected += padded("Target line", 11);
  expected += padded("last", 4);
  for (int i = 0; i < 50; ++i) expected += "\r\n";
  expected += "\r\n" + std::string(36, ' ') + "Page 1 \r\n\f";
  EXPECT_EQ(session.Machine().PrinterBytes(), expected);
}

}  // namespace
}  // namespace lexi::testing
