// The files lxgen writes on inputs like those of the benchmarks (long lines of words to reformat, a
// document of many lines and links to encode and decode) against reference files kept in
// tests/generator/golden. The references were written by an earlier, simpler implementation of the
// same steps; the fast paths must give the same bytes.
//
// LEXI_WRITE_GOLDEN=1 rewrites the references from the current code instead of comparing.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "common/document.hpp"
#include "generator_harness.hpp"

namespace lexi::testing {
namespace {

namespace fs = std::filesystem;

fs::path GoldenDir() {
  const char* source = std::getenv("LEXI_SOURCE_DIR");
  return fs::path(source == nullptr ? "." : source) / "tests" / "generator" / "golden";
}

// Compares `bytes` with the reference file, or writes it there when asked to.
void ExpectGolden(const std::string& name, const std::string& bytes) {
  const fs::path path = GoldenDir() / name;
  if (std::getenv("LEXI_WRITE_GOLDEN") != nullptr) {
    std::ofstream(path, std::ios::binary) << bytes;
    return;
  }
  std::ifstream in(path, std::ios::binary);
  ASSERT_TRUE(in) << "missing reference " << path;
  std::stringstream expected;
  expected << in.rdbuf();
  const std::string want = expected.str();
  ASSERT_EQ(bytes.size(), want.size()) << name;
  for (std::size_t i = 0; i < want.size(); ++i) {
    ASSERT_EQ(bytes[i], want[i]) << name << " differs first at byte " << i;
  }
}

// A small deterministic generator, so that the inputs are the same on every machine.
struct Random {
  std::uint64_t state;
  unsigned Next(unsigned below) {
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<unsigned>((state >> 33) % below);
  }
};

// The benchmark's text (lines of 100 characters of words, CR LF) mixed with lines that break every
// rule: tabs, control characters, form feeds, bytes above 127, lone CR and LF ends, a byte-order
// mark, blank runs, words longer than a line, and no line end after the last line.
std::string TextToReformat() {
  Random random{17};
  std::string text = "\xEF\xBB\xBF";
  for (int i = 1; i <= 400; ++i) {
    std::string line;
    if (i % 3 != 0) {
      line = "Line " + std::to_string(i) + " of the benchmark text, made of plain words";
      while (line.size() < 100) line += " and more words";
      line.resize(100);
    } else {
      const unsigned length = random.Next(260);
      while (line.size() < length) {
        switch (random.Next(14)) {
          case 0:
            line += '\t';
            break;
          case 1:
            line += static_cast<char>(1 + random.Next(31));  // any control character
            break;
          case 2:
            line += '\f';
            break;
          case 3:
            line += static_cast<char>(0x80 + random.Next(128));
            break;
          case 4:
            line.append(1 + random.Next(6), ' ');
            break;
          case 5:
            line.append(80 + random.Next(40), 'x');  // no blank to break at
            break;
          default:
            line.append(1 + random.Next(11), static_cast<char>('a' + random.Next(26)));
            line += ' ';
        }
      }
    }
    text += line;
    static const char* const kEnds[] = {"\r\n", "\r\n", "\r\n", "\n", "\r"};
    if (i < 400) text += kEnds[random.Next(5)];
  }
  return text;
}

struct ReformatCase {
  const char* answers;  // tab width, left margin, right margin
  const char* golden;
};

TEST(GeneratorFileBytes, ReformattedTextMatchesTheReference) {
  const std::string original = TextToReformat();
  for (const ReformatCase& c : {ReformatCase{"\r\r\r", "reformat_defaults.txt"},
                                ReformatCase{"4\r6\r12\r", "reformat_margins.txt"},
                                ReformatCase{"0\r0\r0\r", "reformat_no_margins.txt"}}) {
    SCOPED_TRACE(c.golden);
    TempDir dir;
    dir.Write("big.txt", original);
    VirtualPlatform platform;
    OpenNewText(platform, "big.txt").Type("y").Type(c.answers);
    EXPECT_TRUE(RunGen(platform).exhausted);
    EXPECT_EQ(dir.Read("BIG.BAK"), original);
    ExpectGolden(c.golden, dir.Read("big.txt"));
  }
}

// The benchmark's document: lines of 60 characters, links spread over the text leading 500 lines
// on, plus links that meet: two on one line, one on the line another leads to, several to one
// line, one to the first line, one to the last, one whose word runs past its line's end.
constexpr int kDocLines = 1500;

std::string DocumentText() {
  std::string text;
  for (int i = 1; i <= kDocLines; ++i) {
    std::string line = "Line " + std::to_string(i) + " of the document, with a link word";
    line.resize(60, '.');
    text += line + "\r\n";
  }
  return text;
}

std::string DocumentControl() {
  std::string links;
  int count = 0;
  auto add = [&](int line, int first, int last, int target) {
    links += std::to_string(line) + "\r\n" + std::to_string(first) + "\r\n" + std::to_string(last) +
             "\r\n" + std::to_string(target) + "\r\n";
    ++count;
  };
  for (int k = 0; k < 20; ++k) add(1 + k * 45, 1, 4, 1 + k * 45 + 498);
  add(7, 1, 4, 20);
  add(7, 6, 9, 20);    // same line, same destination
  add(21, 10, 12, 6);  // on the line link 21 leads to, back to the line of the two above
  add(40, 55, 70, 0);  // runs past the line's end, to the first line
  add(41, 44, 47, kDocLines - 1);
  add(41, 46, 50, 2);  // overlaps the word before
  add(kDocLines, 1, 60, 100);
  return "doc.txt\r\n" + std::to_string(kDocLines) + "\r\n" + std::to_string(count) + "\r\n" +
         links;
}

TEST(GeneratorFileBytes, EncodedFileAndConversionMatchTheReference) {
  TempDir dir;
  const std::string text = DocumentText();
  dir.Write("doc.txt", text);
  dir.Write("DOC.LXF", DocumentControl());
  VirtualPlatform saving;
  saving.Type("yy dy");  // the blank answers the warning about the word past its line
  EXPECT_TRUE(RunGen(saving, "doc").exhausted);
  const std::string encoded = dir.Read("DOC.ETF");
  ExpectGolden("doc.etf", encoded);
  ExpectGolden("doc_saved.lxf", dir.Read("DOC.LXF"));

  fs::remove("DOC.LXF");
  dir.Write("DOC.LXF", "doc.txt\r\n0\r\n0\r\n");
  VirtualPlatform converting;
  // The control file changed after the encoded file: replacing it is asked first.
  converting.Type("yy3y");
  EXPECT_TRUE(RunGen(converting).exhausted);
  EXPECT_EQ(dir.Read("doc.txt"), text);
  EXPECT_EQ(dir.Read("doc.bfx"), text);
  EXPECT_EQ(dir.Read("DOC.ETF"), encoded);
  ExpectGolden("doc_converted.lxf", dir.Read("DOC.LXF"));
}

// A UTF-8 document whose text holds the first byte of a mark on a line no link touches: the
// encoded file could not carry it (the bytes after it would be read as a link's code), so the
// editor's save refuses it and writes nothing.
TEST(GeneratorFileBytes, Utf8LineWithAMarkByteIsNotEncoded) {
  TempDir dir;
  const std::string lines[] = {"caf\xC3\xA9 link word", "raw \x01\xC3\xA9x byte", "target"};
  dir.Write("doc.txt", CrLf({lines[0], lines[1], lines[2]}));
  dir.Write("DOC.LXF", ControlFileText("doc.txt", 3, {{1, 6, 9, 2}}));
  VirtualPlatform saving;
  saving.Type("yydy");
  EXPECT_TRUE(RunGen(saving, "doc").exhausted);
  EXPECT_NE(saving.Screen().RowTrimmed(25).find("Line 2 holds byte 1, a link mark: not encoded."),
            std::string::npos);
  EXPECT_FALSE(dir.Exists("DOC.ETF"));
}

}  // namespace
}  // namespace lexi::testing
