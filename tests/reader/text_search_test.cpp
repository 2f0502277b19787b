/*
 * Checks the file scanner against a plain line-by-line model, then checks FindInLineText on single
 * lines. The model takes each line's first 79 characters, fills them out with blanks, upper-cases
 * only a to z, and gives the first hit as its line and 1-based column. ScanTextFile must agree
 * with it for every text, line range and chunk size, down to chunks of one byte.
 */
#include "reader/text_search.hpp"

#include <gtest/gtest.h>

#include <random>

#include "support/temp_dir.hpp"

namespace lexi::reader {
namespace {

// The plain rule: each line's first 79 characters, filled with blanks, upper-cased (a to z).
std::optional<SearchHit> LineByLine(const std::vector<std::string>& lines, std::int32_t from,
                                    std::int32_t to, const std::string& text) {
  for (std::int32_t n = from; n <= to; ++n) {
    std::string slot = lines[static_cast<std::size_t>(n - 1)].substr(0, 79);
    slot.resize(79, ' ');
    for (char& c : slot) {
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    }
    const auto at = slot.find(text);
    // The find offset is 0-based, so a match at the start of the line gives column 1.
    if (at != std::string::npos) return SearchHit{n, static_cast<std::int32_t>(at + 1)};
  }
  return std::nullopt;
}

TEST(TextSearch, ScanningTheFileGivesTheLineByLineResult) {
  // The fixed seed gives the same lines on every run. Form feed and lone CR and LF are in the
  // alphabet, so the scanner must not take them as line ends.
  std::mt19937 random(7);
  const std::string alphabet = "abcAB C\f\r\n.";
  std::vector<std::string> lines;
  for (int i = 0; i < 3000; ++i) {
    std::string line;
    const int length = static_cast<int>(random() % 120);
    for (int k = 0; k < length; ++k) line.push_back(alphabet[random() % alphabet.size()]);
    // Lone CRs and LFs belong to a line, but a CR LF pair would end it.
    for (std::size_t k = 1; k < line.size(); ++k) {
      if (line[k - 1] == '\r' && line[k] == '\n') line[k] = 'b';
    }
    while (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  testing::TempDir dir;
  std::string bytes;
  LineIndex index;
  for (const auto& line : lines) {
    if (line.find("\r\n") != std::string::npos) FAIL() << "a line holds CR LF";
    // Each entry is the byte offset where its line starts, taken before the line and its CR LF are
    // appended.
    index.Add(static_cast<std::int64_t>(bytes.size()));
    bytes += line + "\r\n";
  }
  dir.Write("T.TXT", bytes);
  files::InputFile file("T.TXT");
  const std::string texts[] = {"ABCAB", "C A",    "CBA ", "A  ",    "B.C",
                               "\fA",   "ABC   ", "  ",   "BBBBBB", std::string(79, ' '),
                               "Q"};
  const std::pair<int, int> ranges[] = {{1, 3000}, {17, 2500}, {2999, 3000}, {1, 1}};
  ASSERT_TRUE(LineByLine(lines, 1000, 3000, "ABCAB"));  // the fixture holds hits to find
  // A one-byte chunk makes every match and every CR LF straddle chunk boundaries.
  for (std::size_t chunk : {kScanChunkSize, std::size_t{4096}, std::size_t{1}}) {
    for (const auto& text : texts) {
      for (auto [from, to] : ranges) {
        EXPECT_EQ(ScanTextFile(file, index, from, to, text, chunk),
                  LineByLine(lines, from, to, text))
            << '"' << text << "\" " << from << ".." << to << " in chunks of " << chunk;
      }
    }
  }
}

TEST(TextSearch, FindInLineTextUsesTheFirst79ColumnsFilledWithBlanks) {
  const struct {
    std::string line;
    std::string text;
    std::int32_t col;
  } cases[] = {
      {"a Cat here", "CAT", 3},
      {"concatenate", "CAT", 4},
      {std::string(78, '.') + "cat", "CAT", 0},
      {std::string(77, '.') + "ca", "CA", 78},
      {"short", "T  ", 5},
      {"x", std::string(78, ' '), 2},
      {"\xe4"
       "a",
       "\xe4"
       "A",
       1},  // only a to z change case
      {"\xc4"
       "a",
       "\xe4"
       "A",
       0},
  };
  // 78 dots leave only column 79 for "cat", so the search fails (0), while "ca" after 77 dots fits
  // at 78. After "x", 78 blanks of fill match from column 2. Bytes outside a to z are compared
  // unchanged, so the last case finds nothing.
  for (const auto& c : cases) EXPECT_EQ(FindInLineText(c.line, c.text), c.col) << c.line;
}

}  // namespace
}  // namespace lexi::reader
