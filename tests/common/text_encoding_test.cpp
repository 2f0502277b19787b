#include "common/text_encoding.hpp"

#include <gtest/gtest.h>

#include <string>

#include "common/line_source.hpp"
#include "common/text_indexing.hpp"
#include "platform/cp437.hpp"
#include "platform/unicode_text.hpp"
#include "support/temp_dir.hpp"

namespace lexi {
namespace {

using testing::TempDir;

std::string Repeated(std::string_view piece, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) text += piece;
  return text;
}

TEST(TextEncoding, DecidedByByteOrderMarkOrValidMultibyteText) {
  struct Case {
    const char* name;
    std::string text;
    TextEncoding expected;
  };
  const Case cases[] = {
      {"ASCII only", "plain words\r\n", TextEncoding::kCp437},
      {"code page 437 accent", "caf\x82\r\n", TextEncoding::kCp437},
      {"UTF-8 accent", "caf\xC3\xA9\r\n", TextEncoding::kUtf8},
      {"wide and combining", "\xE6\x97\xA5 e\xCC\x81\r\n", TextEncoding::kUtf8},
      {"byte-order mark, ASCII", "\xEF\xBB\xBFplain\r\n", TextEncoding::kUtf8},
      {"byte-order mark, then bad bytes", "\xEF\xBB\xBF\x82\r\n", TextEncoding::kUtf8},
      {"UTF-8 then a stray byte", "caf\xC3\xA9 \x82\r\n", TextEncoding::kCp437},
      {"cut at the end", "caf\xC3", TextEncoding::kCp437},
      {"lead then ASCII", "\xC3(\r\n", TextEncoding::kCp437},
      {"overlong", "\xC0\xAF\r\n", TextEncoding::kCp437},
      {"surrogate", "\xED\xA0\x80\r\n", TextEncoding::kCp437},
      {"past U+10FFFF", "\xF4\x90\x80\x80\r\n", TextEncoding::kCp437},
      {"box drawing of code page 437", "\xC9\xCD\xCD\xBB\r\n", TextEncoding::kCp437},
      {"long UTF-8",
       std::string(40, 'a') + "\xE6\x97\xA5" + std::string(40, 'b') + "\xF0\x9F\x98\x80",
       TextEncoding::kUtf8},
      {"long, a stray byte late", std::string(70, 'a') + "\xC3\xA9" + std::string(30, 'b') + "\xA9",
       TextEncoding::kCp437},
      {"long, a surrogate late", std::string(70, 'a') + "\xED\xB0\x80" + std::string(3, 'b'),
       TextEncoding::kCp437},
      // A few bytes that are not UTF-8 among enough characters that are leave it UTF-8.
      {"four characters and a stray byte",
       "\xC3\xA9t\xC3\xA9 \xE6\x97\xA5\xF0\x9F\x98\x80 caf\xE9\r\n", TextEncoding::kUtf8},
      {"three characters and a stray byte", "\xC3\xA9t\xC3\xA9 \xE6\x97\xA5 caf\xE9\r\n",
       TextEncoding::kCp437},
      {"sixteen stray bytes among many characters",
       Repeated("\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9 \xE9 ", 16), TextEncoding::kUtf8},
      {"seventeen stray bytes among many characters",
       Repeated("\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9 \xE9 ", 17), TextEncoding::kCp437},
      {"a stray lead byte cut by the end", Repeated("\xC3\xA9", 8) + "\xE6\x97",
       TextEncoding::kUtf8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(DetectEncoding(c.text), c.expected);
    for (Utf8Check check : AvailableUtf8Checks()) {
      SCOPED_TRACE(static_cast<int>(check));
      EXPECT_EQ(SurveyUtf8With(check, c.text.data(), c.text.size(), 0, true).Encoding(),
                c.expected);
      // Cut in two runs anywhere (a byte-order mark whole in the first), the second reading back
      // into the first.
      const std::size_t first_cut = c.text.starts_with(kUtf8ByteOrderMark) ? 3 : 1;
      for (std::size_t cut = first_cut; cut < c.text.size(); ++cut) {
        Utf8Survey survey = SurveyUtf8With(check, c.text.data(), cut, 0, false);
        survey.Combine(SurveyUtf8With(check, c.text.data() + cut, c.text.size() - cut, cut, true));
        EXPECT_EQ(survey.Encoding(), c.expected) << "cut at " << cut;
      }
    }
    // The loader's reading in chunks decides the same.
    TempDir dir;
    dir.Write("T.TXT", c.text);
    files::InputFile file((dir.Path() / "T.TXT").string());
    LineIndex index;
    EXPECT_EQ(IndexText(file, false, "", 100, index).utf8.Encoding(), c.expected);
    EXPECT_EQ(DetectFileEncoding(file), c.expected);
  }
}

// A character cut by the border of two chunks (read on different threads) is checked whole.
TEST(TextEncoding, CharactersAcrossChunkBordersAreCheckedWhole) {
  struct Case {
    const char* name;
    std::size_t before;  // ASCII bytes before the sequence
    std::string sequence;
    TextEncoding expected;
  };
  const Case cases[] = {
      {"two bytes across", 4095, "\xC3\xA9", TextEncoding::kUtf8},
      {"four bytes across", 4094, "\xF0\x9F\x98\x80", TextEncoding::kUtf8},
      {"lead alone at the border", 4095,
       "\xC3"
       "A",
       TextEncoding::kCp437},
      {"continuation alone after the border", 4096, "\xA9", TextEncoding::kCp437},
      {"three bytes, last one wrong", 4094,
       "\xE6\x97"
       "A",
       TextEncoding::kCp437},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string text(c.before, 'x');
    text += c.sequence;
    text += std::string(9000, 'y') + "\r\n";
    TempDir dir;
    dir.Write("T.TXT", text);
    files::InputFile file((dir.Path() / "T.TXT").string());
    LineIndex index;
    ReadingPlan plan;
    plan.chunk_blocks = 1;
    plan.threads = 2;
    EXPECT_EQ(IndexText(file, false, "", 100, index, plan).utf8.Encoding(), c.expected);
    EXPECT_EQ(DetectEncoding(text), c.expected);
  }
}

// Chunks read apart, in any order, decide together: a chunk that breaks the rules more than a few
// times (a box drawn in code page 437) makes the text code page 437 however many UTF-8 characters
// the others hold, a few stray bytes spread over chunks are counted together, a byte-order mark
// makes it UTF-8 whatever follows, and chunks of ASCII change nothing.
TEST(TextEncoding, ChunksFarApartDecideTogether) {
  const std::string ascii_block = std::string(4094, 'a') + "\r\n";
  const std::string utf8_block = std::string(4090, 'a') + "\xC3\xA9\xC3\xA9\r\n";
  const std::string cp437_block =
      std::string(4074, 'a') + "\xC9" + std::string(18, '\xCD') + "\xBB\r\n";
  const std::string stray_block = std::string(4091, 'a') + "\xE9\xE9\xE9\r\n";
  auto blocks = [](const std::string& block, int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += block;
    return text;
  };
  struct Case {
    const char* name;
    std::string text;
    TextEncoding expected;
  };
  const Case cases[] = {
      {"UTF-8 only in the last chunk", blocks(ascii_block, 40) + utf8_block, TextEncoding::kUtf8},
      {"a code page 437 chunk first, UTF-8 after it", cp437_block + blocks(utf8_block, 40),
       TextEncoding::kCp437},
      {"UTF-8 throughout but the last chunk", blocks(utf8_block, 40) + cp437_block,
       TextEncoding::kCp437},
      {"byte-order mark, then code page 437 chunks",
       std::string(kUtf8ByteOrderMark) + blocks(cp437_block, 40), TextEncoding::kUtf8},
      {"ASCII only", blocks(ascii_block, 41), TextEncoding::kCp437},
      {"five stray bytes in two chunks among UTF-8",
       stray_block + blocks(utf8_block, 20) + "\xE9\xE9" + blocks(utf8_block, 20),
       TextEncoding::kUtf8},
      {"eighteen stray bytes in six chunks among UTF-8",
       blocks(stray_block + blocks(utf8_block, 10), 6), TextEncoding::kCp437},
  };
  TempDir dir;
  for (const Case& c : cases) {
    dir.Write("T.TXT", c.text);
    files::InputFile file((dir.Path() / "T.TXT").string());
    for (std::size_t threads : {1, 2, 4}) {
      LineIndex index;
      ReadingPlan plan;
      plan.chunk_blocks = 1;
      plan.threads = threads;
      EXPECT_EQ(IndexText(file, false, "", 100, index, plan).utf8.Encoding(), c.expected)
          << c.name << ", " << threads << " threads";
    }
    EXPECT_EQ(DetectEncoding(c.text), c.expected) << c.name;
  }
}

TEST(TextEncoding, ColumnsOfUtf8CountScreenCells) {
  // "café" with a decomposed é, a wide character, then a word.
  const std::string line = "cafe\xCC\x81 \xE6\x97\xA5 word";
  EXPECT_EQ(TextColumns(line, TextEncoding::kUtf8), 12);
  EXPECT_EQ(TextColumns(line, TextEncoding::kCp437), static_cast<int>(line.size()));
  // The wide character covers columns 6 and 7; "word" is 9..12.
  EXPECT_EQ(ColumnRange(line, 9, 12, TextEncoding::kUtf8), "word");
  EXPECT_EQ(ColumnRange(line, 6, 7, TextEncoding::kUtf8), "\xE6\x97\xA5");
  EXPECT_EQ(ColumnRange(line, 4, 4, TextEncoding::kUtf8), "e\xCC\x81");
  EXPECT_EQ(ColumnOfByte(line, line.find("word"), TextEncoding::kUtf8), 9);
  // A cut never splits a character nor leaves its marks behind.
  EXPECT_EQ(FirstColumns(line, 6, TextEncoding::kUtf8), "cafe\xCC\x81 ");
  EXPECT_EQ(FirstColumns(line, 4, TextEncoding::kUtf8), "cafe\xCC\x81");
  // A byte-order mark takes no cell.
  EXPECT_EQ(TextColumns("\xEF\xBB\xBF"
                        "ab",
                        TextEncoding::kUtf8),
            2);
}

TEST(TextEncoding, Utf8SearchIsCaseBlindForEveryLetter) {
  struct Case {
    std::string typed;
    std::string line;
    int column;
  };
  const Case cases[] = {
      {"\xC3\x89", "le caf\xC3\xA9", 7},             // É finds é
      {"CAF\xC3\xA9", "Un CAF\xC3\x89 noir", 4},     // é finds É
      {"WORD", "\xE6\x97\xA5\xE6\x97\xA5 Word", 6},  // after two wide characters
      {"\xC3\x9F",
       "Stra\xC3\x9F"
       "e",
       5},                                               // ß
      {"\xE6\x97\xA5", "a \xE6\x97\xA5", 3},             // a wide character itself
      {"e\xCC\x81t\xC3\xA9", "l'\xC3\xA9t\xC3\xA9", 3},  // however the accent is written
      {"\xC3\x89", "plain ascii line", 0},
      {"nope", "le caf\xC3\xA9", 0},
      // Case-blind, not accent-blind: a match ends between whole characters.
      {"cafe", "le caf\xC3\xA9", 0},
      {"cafe", "le cafe\xCC\x81 ou cafe", 12},
      {"caf", "le caf\xC3\xA9", 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(FindInUtf8Line(c.line, Utf8SearchPattern(c.typed), 79), c.column);
  }
}

// The search compares as the screen upper-cases: a letter is found in the text written in its
// upper case, and its upper case finds it (ö and Ö, and the dotless ı, whose upper case is I).
TEST(TextEncoding, Utf8SearchMatchesEveryLetterAgainstItsUpperCase) {
  int letters = 0;
  for (char32_t ch = 0x80; ch < 0x10000; ++ch) {
    if ((ch >= 0xD800 && ch < 0xE000) || CellWidth(ch) == 0) continue;  // marks join the x
    std::string letter;
    AppendUtf8(letter, ch);
    const std::string upper = Utf8Upper(letter);
    if (upper == letter) continue;
    ++letters;
    SCOPED_TRACE(static_cast<std::uint32_t>(ch));
    EXPECT_EQ(FindInUtf8Line("x" + upper, Utf8SearchPattern(letter), 0), 2);
    EXPECT_EQ(FindInUtf8Line("x" + letter, Utf8SearchPattern(upper), 0), 2);
  }
  EXPECT_GT(letters, 1000);  // the table was there to test
  EXPECT_EQ(Utf8Upper("Dr\u00f6ge \u0131 stra\u00dfe \xff"), "DR\u00d6GE I STRA\u1e9eE \xff");
}

}  // namespace
}  // namespace lexi
