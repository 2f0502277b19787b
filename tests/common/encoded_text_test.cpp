/*
 * Tests the link-mark text format from both ends: EncodeLine and LineEncoder put start, end and
 * destination marks into plain lines from a LinkTable, and DecodeEncodedLines and
 * EncodedTextDecoder read such lines back into text and a table. Each Link reads {line, first
 * column, last column, target}, with target counting lines from zero, and a link's number is its
 * place in the table counted from one. The streaming decoder needs two passes in order,
 * NoteDestinations over every line and then DecodeLine over each, so a destination mark may stand
 * below its link word. Edited, damaged and oversized inputs show where decoding stops and which
 * Failure it reports.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "common/document.hpp"

namespace lexi {
namespace {

// A start mark followed by the two code bytes of link n, as it stands in a line just before the
// link word.
std::string Start(std::int32_t n) {
  return std::string(1, kStartMark) + LinkCode(n);
}
// The destination mark carries the same two code bytes; only that shared code pairs it with its
// start mark.
std::string Dest(std::int32_t n) {
  return std::string(1, kDestinationMark) + LinkCode(n);
}
const std::string kEnd(1, kEndMark);

// Builds bytes from numbers so the expected marks can be written as values above 127, which a
// plain char literal would make negative.
std::string Bytes(std::initializer_list<int> values) {
  std::string bytes;
  for (int v : values) bytes += static_cast<char>(v);
  return bytes;
}

// The five cases fit low = 131 + n mod 100 and high = 131 + n / 100: link 250 gives 131 + 50 = 181
// and 131 + 2 = 133, and link 2000 gives 131 and 151.
TEST(LinkCode, TwoBytesFromTheLinkNumber) {
  struct Case {
    std::int32_t n;
    int low, high;
  };
  for (Case c : {Case{1, 132, 131}, Case{99, 230, 131}, Case{100, 131, 132}, Case{250, 181, 133},
                 Case{2000, 131, 151}})
    EXPECT_EQ(LinkCode(c.n), Bytes({c.low, c.high})) << "link " << c.n;
}

TEST(EncodeLine, MarksTheLinkWordAndItsDestination) {
  const Link links[] = {{5, 9, 15, 40}};
  EXPECT_EQ(EncodeLine("See the chapter on printers.", 5, links),
            "See the " + Bytes({1, 132, 131}) + "chapter" + Bytes({127}) + " on printers.");
  EXPECT_EQ(EncodeLine("Printers", 41, links), Bytes({2, 132, 131}) + "Printers");
  EXPECT_EQ(EncodeLine("See the chapter on printers.", 6, links), "See the chapter on printers.");
}

TEST(EncodeLine, DestinationMarksStandHighestNumberFirst) {
  std::vector<Link> links(7, Link{1, 1, 1, 0});
  links[2].target = 9;  // link 3
  links[6].target = 9;  // link 7
  EXPECT_EQ(EncodeLine("Ten", 10, links), Dest(7) + Dest(3) + "Ten");
}

TEST(EncodeLine, LinkTargetZeroMarksLineOne) {
  const Link links[] = {{3, 1, 2, 0}};
  EXPECT_EQ(EncodeLine("one", 1, links), Dest(1) + "one");
}

// Every case encodes the same ten-letter line, so only the order and places of the marks differ
// between cases.
TEST(EncodeLine, PlacementWhereMarksMeet) {
  struct Case {
    const char* what;
    std::vector<Link> links;
    std::string encoded;
  };
  // In the first case link 1 ends and link 2 starts at the boundary after column 7; the end mark
  // goes first, so the two words stay apart. Link numbers follow table order, not column order, as
  // the second case shows.
  const Case cases[] = {
      {"end before start, left link first",
       {{1, 5, 7, 5}, {1, 8, 9, 5}},
       "abcd" + Start(1) + "efg" + kEnd + Start(2) + "hi" + kEnd + "j"},
      {"end before start, right link first",
       {{1, 8, 9, 5}, {1, 5, 7, 5}},
       "abcd" + Start(2) + "efg" + kEnd + Start(1) + "hi" + kEnd + "j"},
      {"words one blank apart, right one first",
       {{1, 6, 10, 5}, {1, 1, 4, 5}},
       Start(2) + "abcd" + kEnd + "e" + Start(1) + "fghij" + kEnd},
      {"the same word twice: starts in increasing number",
       {{1, 3, 4, 5}, {1, 3, 4, 5}},
       "ab" + Start(1) + Start(2) + "cd" + kEnd + kEnd + "efghij"},
      {"a one-character word", {{1, 10, 10, 5}}, "abcdefghi" + Start(1) + "j" + kEnd},
      {"a word inside another",
       {{1, 2, 9, 5}, {1, 4, 5, 5}},
       "a" + Start(1) + "bc" + Start(2) + "de" + kEnd + "fghi" + kEnd + "j"},
      {"a word at column 1 of its own destination line",
       {{1, 1, 2, 0}},
       Dest(1) + Start(1) + "ab" + kEnd + "cdefghij"},
      {"a start at column 1 placed after the destination marks already there",
       {{2, 1, 1, 0}, {1, 1, 3, 5}, {9, 1, 1, 0}},
       Dest(3) + Dest(1) + Start(2) + "abc" + kEnd + "defghij"},
      {"a word running past the line ends after its last character",
       {{1, 8, 20, 5}},
       "abcdefg" + Start(1) + "hij" + kEnd},
      {"a word beyond the line is not marked", {{1, 11, 12, 5}}, "abcdefghij"},
  };
  // Both encoders must give the same bytes: EncodeLine works from the table per call, while a
  // LineEncoder is built once from the table and reused.
  for (const Case& c : cases) {
    EXPECT_EQ(EncodeLine("abcdefghij", 1, c.links), c.encoded) << c.what;
    EXPECT_EQ(LineEncoder(c.links).Encode("abcdefghij", 1), c.encoded) << c.what;
  }
}

TEST(StripMarks, TakesOutEveryMark) {
  // Destination marks, start marks with their two codes and end marks are all removed; a high byte
  // outside any mark, such as 0x84 below, is ordinary text.
  EXPECT_EQ(StripMarks(Dest(7) + "See " + Start(12) + "it" + kEnd + "."), "See it.");
  EXPECT_EQ(StripMarks("ab" + std::string(1, kStartMark) + "c"), "ab");  // a cut-off mark
  EXPECT_EQ(StripMarks("plain \x84 text"), "plain \x84 text");
}

// A small document whose links are in no particular order.
struct Document {
  // The text of each line without any marks.
  std::vector<std::string> lines;
  // Links for the lines above; the order of entries fixes each link's number.
  LinkTable links;
};

Document Sample() {
  return {{"Contents", "See the chapter on printers.", "and the index.", "", "Printers",
           "Plug it in. Index"},
          {{3, 9, 13, 5},   // "index" -> line 6
           {2, 9, 15, 4},   // "chapter" -> line 5
           {6, 13, 17, 0},  // "Index" -> line 1
           {2, 20, 27, 4},  // "printers" -> line 5 as well
           {1, 1, 8, 1}}};  // "Contents" -> line 2
}

// Encodes every line both ways, checks that the two agree, and returns the EncodeLine results as
// input for the decoding tests.
std::vector<std::string> EncodeAll(const Document& doc) {
  std::vector<std::string> encoded;
  LineEncoder encoder(doc.links);
  for (std::size_t k = 0; k < doc.lines.size(); ++k) {
    // Line numbers passed to the encoders count from 1.
    auto line = static_cast<std::int32_t>(k + 1);
    encoded.push_back(EncodeLine(doc.lines[k], line, doc.links));
    EXPECT_EQ(encoder.Encode(doc.lines[k], line), encoded.back()) << "line " << line;
  }
  return encoded;
}

TEST(DecodeEncodedLines, ReadsBackTheTableInStartMarkOrder) {
  Document doc = Sample();
  DecodedText decoded = DecodeEncodedLines(EncodeAll(doc));
  ASSERT_EQ(decoded.failure, DecodedText::Failure::kNone) << decoded.failed_text;
  EXPECT_EQ(decoded.lines, doc.lines);
  // The decoder returns links sorted by line, then by first column, which is the order it meets
  // their start marks; sorting the input table the same way gives the expected result.
  LinkTable expected = doc.links;
  std::sort(expected.begin(), expected.end(), [](const Link& a, const Link& b) {
    return a.line != b.line ? a.line < b.line : a.first_col < b.first_col;
  });
  EXPECT_EQ(decoded.links, expected);
}

TEST(DecodeEncodedLines, DocumentWithoutLinksIsItsText) {
  // A byte such as 0x84 outside any mark does not disturb decoding: the lines come back as they
  // were and the table is empty.
  std::vector<std::string> lines = {"one", "", "three \x84"};
  DecodedText decoded = DecodeEncodedLines(lines);
  EXPECT_EQ(decoded.failure, DecodedText::Failure::kNone);
  EXPECT_EQ(decoded.lines, lines);
  EXPECT_TRUE(decoded.links.empty());
}

TEST(DecodeEncodedLines, EditedFiles) {
  struct Case {
    const char* what;
    std::vector<std::string> encoded;
    std::vector<std::string> lines;
    LinkTable links;
  };
  const Case cases[] = {
      {"a link word split over two lines continues on the next",
       {"ab" + Start(1) + "cd", "ef" + kEnd + "gh", Dest(1) + "target"},
       {"abcd", "efgh", "target"},
       {{1, 3, 4, 2}, {2, 1, 2, 2}}},
      {"after the continued part, a stray end mark is a character",
       {"ab" + Start(1) + "cd", "ef" + kEnd + "gh" + kEnd, Dest(1) + "target"},
       {"abcd", "efgh" + kEnd, "target"},
       {{1, 3, 4, 2}, {2, 1, 2, 2}}},
      {"an open link does not continue past a start mark",
       {Start(1) + "ab", "c" + Start(2) + "d" + kEnd + "e" + kEnd, Dest(1) + Dest(2)},
       {"ab", "cde" + kEnd, ""},
       {{1, 1, 2, 2}, {2, 2, 2, 2}}},
      {"an open link does not continue two lines on",
       {Start(1) + "ab", "c", "d" + kEnd, Dest(1)},
       {"ab", "c", "d" + kEnd, ""},
       {{1, 1, 2, 3}}},
      {"an end mark without a start stays in the line",
       {"a" + kEnd + "b", Dest(1) + "x" + Start(1) + "y" + kEnd},
       {"a" + kEnd + "b", "xy"},
       {{2, 2, 2, 1}}},
      {"the first line holding a destination mark is the destination",
       {"a", Dest(1) + "b", "c", Dest(1) + "d", Start(1) + "e" + kEnd},
       {"a", "b", "c", "d", "e"},
       {{5, 1, 1, 1}}},
      {"a link whose destination mark is nowhere is dropped",
       {Start(1) + "a" + kEnd + " " + Start(2) + "b" + kEnd, Dest(2) + "c"},
       {"a b", "c"},
       {{1, 3, 3, 1}}},
      {"codes pair the marks, not the numbers in the file",
       {Start(250) + "a" + kEnd + Start(7) + "b" + kEnd, Dest(7) + Dest(250) + "c"},
       {"ab", "c"},
       {{1, 1, 1, 1}, {1, 2, 2, 1}}},
      {"a start inside a link word is not one of its columns",
       {Start(1) + "a" + Start(2) + "b" + kEnd + "c" + kEnd, Dest(1) + Dest(2)},
       {"abc", ""},
       {{1, 1, 2, 1}, {1, 2, 3, 1}}},
      {"each link takes the first end mark no link before it took",
       {Start(1) + "ab" + Start(2) + "cd" + kEnd + "ef" + kEnd, Dest(1) + Dest(2)},
       {"abcdef", ""},
       {{1, 1, 4, 1}, {1, 3, 6, 1}}},
      {"a destination mark takes the two bytes after it, even a code no link has",
       {Dest(1) + "x" + Dest(55) + Start(1) + "w" + kEnd},
       {"xw"},
       {{1, 2, 2, 0}}},
  };
  // Every edit here is one the decoder tolerates, so failure stays kNone while text and links
  // change.
  for (const Case& c : cases) {
    DecodedText decoded = DecodeEncodedLines(c.encoded);
    EXPECT_EQ(decoded.failure, DecodedText::Failure::kNone) << c.what;
    EXPECT_EQ(decoded.lines, c.lines) << c.what;
    EXPECT_EQ(decoded.links, c.links) << c.what;
  }
}

TEST(DecodeEncodedLines, MarksThatMakeNoSenseAbandonTheConversion) {
  using F = DecodedText::Failure;
  struct Case {
    const char* what;
    std::vector<std::string> encoded;
    F failure;
    std::int32_t line;
    std::string text;  // the line as it stood
  };
  // The text field holds the line as far as decoding took it: marks and codes removed, while an
  // end mark that closed nothing stays as text, as in "a" + kEnd + "b".
  const Case cases[] = {
      {"an empty link word",
       {"ok", "a" + Start(1) + kEnd + "b", Dest(1)},
       F::kStartWithoutEnd,
       2,
       "a" + kEnd + "b"},
      {"an end mark before the start mark",
       {"a" + kEnd + "b" + Start(1) + "c" + kEnd, Dest(1)},
       F::kStartWithoutEnd,
       1,
       "a" + kEnd + "bc" + kEnd},
      {"a start mark that ends the line",
       {"abc" + Start(1), Dest(1)},
       F::kStartWithoutEnd,
       1,
       "abc"},
      {"a start mark cut off at the line end",
       {"abc" + std::string(1, kStartMark) + "\x84"},
       F::kStartWithoutEnd,
       1,
       "abc"},
      {"a continued link ending at once",
       {Start(1) + "ab", kEnd + "c", Dest(1)},
       F::kStartWithoutEnd,
       2,
       kEnd + "c"},
      {"a line longer than 79 characters once the marks are out",
       {"x", Dest(1) + Start(1) + std::string(80, 'a') + kEnd},
       F::kLineTooLong,
       2,
       std::string(80, 'a')},
  };
  for (const Case& c : cases) {
    DecodedText decoded = DecodeEncodedLines(c.encoded);
    EXPECT_EQ(decoded.failure, c.failure) << c.what;
    EXPECT_EQ(decoded.failed_line, c.line) << c.what;
    EXPECT_EQ(decoded.failed_text, c.text) << c.what;
    EXPECT_EQ(decoded.lines.size(), static_cast<std::size_t>(c.line - 1)) << c.what;
  }
  // 79 characters are still a line.
  std::vector<std::string> fits = {Dest(1) + Start(1) + std::string(79, 'a') + kEnd};
  // A 79-character line is the longest that passes.
  EXPECT_EQ(DecodeEncodedLines(fits).failure, F::kNone);
}

// One destination line holding `count` destination marks, then one link word a line.
std::vector<std::string> LinksOnEveryLine(std::int32_t count) {
  std::vector<std::string> encoded(1);
  for (std::int32_t n = 1; n <= count; ++n) {
    encoded[0] += Dest(n);
    encoded.push_back(Start(n) + "w" + kEnd);
  }
  return encoded;
}

TEST(DecodeEncodedLines, MoreThan2000StartMarksOverflowTheTable) {
  DecodedText full = DecodeEncodedLines(LinksOnEveryLine(2000));
  EXPECT_EQ(full.failure, DecodedText::Failure::kNone);
  EXPECT_EQ(full.links.size(), 2000u);
  EXPECT_EQ(full.links.back(), (Link{2001, 1, 1, 0}));
  DecodedText over = DecodeEncodedLines(LinksOnEveryLine(2001));
  EXPECT_EQ(over.failure, DecodedText::Failure::kTooManyLinks);
  EXPECT_EQ(over.failed_line, 2002);
}

// Code bytes that an editor changed: replaced by U+FFFD, or the whole file re-encoded as UTF-8.
// The conversion stops at the first such line; genuine codes, even those whose bytes could start a
// UTF-8 character, pass.
TEST(DecodeEncodedLines, CodeBytesChangedByAnEditorAreDamage) {
  // Each byte of a genuine line read as Latin-1 and written as UTF-8.
  const auto reencode = [](const std::string& line) {
    std::string out;
    for (char c : line) {
      const auto byte = static_cast<unsigned char>(c);
      if (byte < 0x80) {
        out += c;
      } else {
        // A byte of 0x80 or above becomes two bytes, 0xC0 with its top two bits and 0x80 with its
        // low six: code 132 (0x84) becomes 0xC2 0x84.
        out += static_cast<char>(0xC0 | (byte >> 6));
        out += static_cast<char>(0x80 | (byte & 0x3F));
      }
    }
    return out;
  };
  // The three bytes of U+FFFD in UTF-8, as an editor writes it in place of bytes it cannot read.
  const std::string fffd = "\xEF\xBF\xBD";
  struct Case {
    const char* what;
    std::vector<std::string> lines;
    std::int32_t damaged_line;  // 0: converts
  };
  const Case cases[] = {
      {"genuine codes, one of them a UTF-8 lead byte",
       {Start(1) + "a" + kEnd + " " + Start(63) + "b" + kEnd, Dest(63) + Dest(1) + "c"},
       0},
      {"start mark codes replaced by U+FFFD",
       {"plain", "x " + std::string(1, kStartMark) + fffd + fffd + "w" + kEnd, Dest(1)},
       2},
      {"a destination mark cut short", {"x", "y" + std::string(1, kDestinationMark) + fffd}, 2},
      {"the whole file re-encoded",
       {reencode("plain"), reencode(Start(1) + "a" + kEnd), reencode(Dest(1) + "c")},
       2},
      {"re-encoded text but genuine marks",
       {reencode("caf\xE9 " + Start(1) + "a" + kEnd), Dest(1)},
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const DecodedText decoded = DecodeEncodedLines(c.lines);
    if (c.damaged_line == 0) {
      EXPECT_EQ(decoded.failure, DecodedText::Failure::kNone) << decoded.failed_text;
      EXPECT_EQ(decoded.lines.size(), c.lines.size());
    } else {
      EXPECT_EQ(decoded.failure, DecodedText::Failure::kDamagedCode);
      EXPECT_EQ(decoded.failed_line, c.damaged_line);
      // On damage the table is left empty, even when links were read on lines before the damaged
      // one.
      EXPECT_TRUE(decoded.links.empty());
    }
  }
}

// A line of any length, with marks by the thousand, is taken apart in one pass: 2000 links on a
// line of 4 MB are found at their columns, and the line is then refused as too long. In a UTF-8
// line the columns stay right past the bytes 16 bits can count.
TEST(EncodedTextDecoder, LongLinesKeepEveryMarkInPlace) {
  std::vector<std::string> encoded(2);
  std::string text;
  for (std::int32_t n = 1; n <= 2000; ++n) {
    // Each of the 2000 pieces is 2000 x's plus "word", 2004 characters, so the line is 4,008,000
    // characters long once its marks are out.
    encoded[0] += std::string(2000, 'x') + Start(n) + "word" + kEnd;
    text += std::string(2000, 'x') + "word";
    encoded[1] += Dest(n);
  }
  EncodedTextDecoder decoder;
  for (const auto& line : encoded) decoder.NoteDestinations(line);
  std::string decoded;
  // The length check fails only after the line is taken apart, so all 2000 links are still in
  // Links().
  EXPECT_FALSE(decoder.DecodeLine(encoded[0], decoded));
  EXPECT_EQ(decoder.Failure(), DecodedText::Failure::kLineTooLong);
  EXPECT_EQ(decoder.FailedText(), text);
  ASSERT_EQ(decoder.Links().size(), 2000u);
  // Link 2000's word is the last four characters, columns 2000 * 2004 - 3 = 4,007,997 to
  // 4,008,000, and it targets index 1, the second line.
  EXPECT_EQ(decoder.Links()[1999], (Link{1, 2000 * 2004 - 3, 2000 * 2004, 1}));

  // The code bytes of a UTF-8 file are written as the characters U+0083 and up.
  const auto as_characters = [](const std::string& line) {
    std::string out;
    for (char c : line) {
      const auto byte = static_cast<unsigned char>(c);
      if (byte < 0x80) {
        out += c;
      } else {
        out += static_cast<char>(0xC0 | (byte >> 6));
        out += static_cast<char>(0x80 | (byte & 0x3F));
      }
    }
    return out;
  };
  std::string accents;
  // 40000 two-byte characters after the "e" make 80,000 bytes, beyond the 65,535 a 16-bit count
  // can hold.
  for (int i = 0; i < 40000; ++i) accents += "\xCC\x81";
  EncodedTextDecoder utf8(TextEncoding::kUtf8);
  const std::vector<std::string> lines = {
      "e" + accents + as_characters(" " + Start(1) + "word" + kEnd + " " + Start(2) + "w" + kEnd),
      as_characters(Dest(1) + Dest(2) + "target")};
  for (const auto& line : lines) utf8.NoteDestinations(line);
  for (const auto& line : lines) ASSERT_TRUE(utf8.DecodeLine(line, decoded)) << utf8.FailedLine();
  // The expected columns show the "e" and all 40000 following characters take column 1 alone, so
  // "word" is columns 3 to 6 and "w" is column 8.
  EXPECT_EQ(utf8.Links(), (LinkTable{{1, 3, 6, 1}, {1, 8, 8, 1}}));
}

// In a UTF-8 file the codes are characters. An editor that took the two after a start mark out
// leaves text there; the text's first character may be one a code is written as ("É" is U+00C9),
// and is refused all the same, as an ASCII one is.
TEST(EncodedTextDecoder, Utf8CodesTakenOutAreDamageBeforeAnyCharacter) {
  // The code byte as the character with its number, as a UTF-8 file holds it.
  const auto code_character = [](char byte) {
    // Writes a byte value as the two-byte UTF-8 character of that number, the form a code byte has
    // in a UTF-8 file.
    const auto code = static_cast<unsigned char>(byte);
    return std::string{static_cast<char>(0xC0 | (code >> 6)),
                       static_cast<char>(0x80 | (code & 0x3F))};
  };
  const std::string codes = LinkCode(1);
  const std::string start =
      std::string(1, kStartMark) + code_character(codes[0]) + code_character(codes[1]);
  const std::string dest =
      std::string(1, kDestinationMark) + code_character(codes[0]) + code_character(codes[1]);
  struct Case {
    const char* what;
    std::string first_line;
    bool damaged;
  };
  const Case cases[] = {
      {"genuine codes before \"\xC3\x89tape\"", start + "\xC3\x89tape" + kEnd, false},
      {"codes gone before \"\xC3\x89tape\"", std::string(1, kStartMark) + "\xC3\x89tape" + kEnd,
       true},
      {"codes gone before \"tape\"", std::string(1, kStartMark) + "tape" + kEnd, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<std::string> lines = {c.first_line, dest + "Target"};
    EncodedTextDecoder decoder(TextEncoding::kUtf8);
    for (const auto& line : lines) decoder.NoteDestinations(line);
    // Damage is known after the NoteDestinations pass alone, before any DecodeLine call.
    EXPECT_EQ(decoder.FirstDamagedLine(), c.damaged ? 1 : 0);
    std::string text;
    EXPECT_EQ(decoder.DecodeLine(lines[0], text), !c.damaged);
    if (!c.damaged) {
      // With genuine codes both code characters are consumed, and "Étape" spans columns 1 to 5
      // with the two-byte É counting as one column.
      EXPECT_EQ(text, "\xC3\x89tape");
      EXPECT_EQ(decoder.Links(), (LinkTable{{1, 1, 5, 1}}));
    }
  }
}

// A start mark whose end mark an editor took out: the link runs to its line's end, and is named at
// its word, unless the next line goes on with it (its first mark an end mark) or the link is left
// out anyway (its destination is gone, which Dropped() names).
TEST(EncodedTextDecoder, NamesALinkWithoutItsEndMark) {
  struct Case {
    const char* what;
    std::vector<std::string> encoded;
    // Each unended link is given by the line and the column of its word's first character: "See "
    // puts the word at column 5.
    std::vector<std::pair<std::int32_t, std::int32_t>> unended;  // line, column
    std::vector<std::string> words;
  } const cases[] = {
      {"no end mark on its line",
       {"See " + Start(1) + "the end", Dest(1) + "x"},
       {{1, 5}},
       {"the end"}},
      {"on the last line", {Dest(1) + "x", "a " + Start(1) + "b"}, {{2, 3}}, {"b"}},
      {"the next line's first mark is not an end mark",
       {Start(1) + "ab", "c" + Start(2) + "d" + kEnd + "e" + kEnd, Dest(1) + Dest(2)},
       {{1, 1}},
       {"ab"}},
      {"the next line goes on with it",
       {"ab" + Start(1) + "cd", "ef" + kEnd + "gh", Dest(1)},
       {},
       {}},
      {"its destination is gone: dropped, not named twice",
       {"a " + Start(9) + "b", Dest(1)},
       {},
       {}},
      {"every link ended", {Start(1) + "a" + kEnd, Dest(1)}, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EncodedTextDecoder decoder;
    for (const std::string& line : c.encoded) decoder.NoteDestinations(line);
    std::string text;
    // A missing end mark never fails a line; the link only shows up in Unended().
    for (const std::string& line : c.encoded) ASSERT_TRUE(decoder.DecodeLine(line, text));
    std::vector<std::pair<std::int32_t, std::int32_t>> places;
    std::vector<std::string> words;
    for (const auto& link : decoder.Unended()) {
      places.emplace_back(link.line, link.column);
      words.push_back(link.word);
    }
    EXPECT_EQ(places, c.unended);
    EXPECT_EQ(words, c.words);
  }
}

TEST(EncodedTextDecoder, StreamsTheSameResult) {
  std::vector<std::string> encoded = EncodeAll(Sample());
  EncodedTextDecoder decoder;
  // The NoteDestinations pass must cover every line before the first DecodeLine, since a
  // destination may lie below its link word.
  for (const auto& line : encoded) decoder.NoteDestinations(line);
  std::vector<std::string> lines;
  std::string text;
  for (const auto& line : encoded) {
    ASSERT_TRUE(decoder.DecodeLine(line, text));
    lines.push_back(text);
  }
  // Streaming line by line must give the same text and the same table as the one-call decoder.
  DecodedText whole = DecodeEncodedLines(encoded);
  EXPECT_EQ(lines, whole.lines);
  EXPECT_EQ(decoder.Links(), whole.links);
}

TEST(IsEndTextMarker, ExactOrWithTrailingBlanks) {
  // The second argument allows trailing blanks; with or without it, a leading blank, any other
  // character after, or lowercase never matches.
  EXPECT_TRUE(IsEndTextMarker("***END TEXT SECTION***", false));
  EXPECT_FALSE(IsEndTextMarker("***END TEXT SECTION*** ", false));
  EXPECT_TRUE(IsEndTextMarker("***END TEXT SECTION***  ", true));
  EXPECT_FALSE(IsEndTextMarker(" ***END TEXT SECTION***", true));
  EXPECT_FALSE(IsEndTextMarker("***END TEXT SECTION***x", true));
  EXPECT_FALSE(IsEndTextMarker("***end text section***", true));
}

}  // namespace
}  // namespace lexi
