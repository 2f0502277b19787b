// Links moved across real edits: two versions of this project's own README and manual page, from
// far apart in its history (rewrapped paragraphs, sections inserted and moved, sentences edited).
// Every word of the old text that occurs once in it carries a link to a heading. Where a word also
// occurs once in the new text, that is where its link belongs; a word gone from the new text must
// lose its link. Words that the new text repeats are left out of the reckoning.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "common/relink.hpp"
#include "common/relink_text.hpp"

namespace lexi {
namespace {

std::string Fixture(const std::string& name) {
  const char* source = std::getenv("LEXI_SOURCE_DIR");
  std::ifstream in(std::string(source != nullptr ? source : ".") + "/tests/common/relink/" + name,
                   std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

struct Place {
  std::int32_t line = 0;
  std::int32_t first = 0;
  std::int32_t last = 0;
};

bool IsWordChar(char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

// Every word of at least four characters, with its places.
std::map<std::string, std::vector<Place>> Words(const std::vector<std::string>& lines) {
  std::map<std::string, std::vector<Place>> words;
  for (std::size_t n = 0; n < lines.size(); ++n) {
    const std::string& line = lines[n];
    for (std::size_t p = 0; p < line.size();) {
      if (!IsWordChar(line[p])) {
        ++p;
        continue;
      }
      std::size_t q = p;
      while (q < line.size() && IsWordChar(line[q])) ++q;
      if (q - p >= 4) {
        words[line.substr(p, q - p)].push_back({static_cast<std::int32_t>(n + 1),
                                                static_cast<std::int32_t>(p + 1),
                                                static_cast<std::int32_t>(q)});
      }
      p = q;
    }
  }
  return words;
}

struct Tally {
  int links = 0;
  int kept = 0;       // on the same word where the new text has it
  int dropped = 0;    // dropped, the word being gone
  int lost = 0;       // dropped though the word is there
  int misplaced = 0;  // put anywhere but on its word
  int destinations_right = 0;
  int destinations_wrong = 0;
};

Tally RelinkVersions(const std::string& old_name, const std::string& new_name,
                     bool (*is_heading)(const std::string&)) {
  const std::string old_bytes = Fixture(old_name);
  const std::string new_bytes = Fixture(new_name);
  const std::vector<std::string> old_lines = Lines(old_bytes);
  const std::vector<std::string> new_lines = Lines(new_bytes);
  EXPECT_GT(old_lines.size(), 100u) << old_name;
  // Headings that occur once in the old text, and where each is in the new one (0: gone).
  std::vector<std::pair<std::int32_t, std::int32_t>> headings;
  for (std::size_t n = 0; n < old_lines.size(); ++n) {
    if (!is_heading(old_lines[n])) continue;
    std::int32_t in_new = 0;
    int copies = 0;
    for (std::size_t m = 0; m < new_lines.size(); ++m) {
      if (new_lines[m] == old_lines[n]) {
        in_new = static_cast<std::int32_t>(m + 1);
        ++copies;
      }
    }
    if (copies <= 1) headings.push_back({static_cast<std::int32_t>(n + 1), in_new});
  }
  EXPECT_GT(headings.size(), 3u);
  const auto old_words = Words(old_lines);
  const auto new_words = Words(new_lines);
  LinkTable links;
  std::vector<std::string> link_words;
  std::vector<std::int32_t> expected_destination;
  for (const auto& [word, places] : old_words) {
    if (places.size() != 1 || places[0].last > kMaxLineLength) continue;
    const auto in_new = new_words.find(word);
    if (in_new != new_words.end() && in_new->second.size() > 1) continue;
    const auto& heading = headings[links.size() % headings.size()];
    links.push_back({places[0].line, static_cast<std::int16_t>(places[0].first),
                     static_cast<std::int16_t>(places[0].last), heading.first - 1});
    link_words.push_back(word);
    expected_destination.push_back(heading.second);
  }
  const RelinkResult result =
      Relink(TextVersionOfBytes(old_bytes).text, TextVersionOfBytes(new_bytes).text, links);
  Tally tally;
  tally.links = static_cast<int>(links.size());
  std::vector<bool> placed(links.size(), false);
  for (std::size_t n = 0; n < result.links.size(); ++n) {
    const auto k = static_cast<std::size_t>(result.origins[n] - 1);
    placed[k] = true;
    const Link& link = result.links[n];
    const auto in_new = new_words.find(link_words[k]);
    const bool on_its_word = in_new != new_words.end() && in_new->second[0].line == link.line &&
                             in_new->second[0].first == link.first_col &&
                             in_new->second[0].last == link.last_col;
    ++(on_its_word ? tally.kept : tally.misplaced);
    if (expected_destination[k] > 0)
      ++(link.target + 1 == expected_destination[k] ? tally.destinations_right
                                                    : tally.destinations_wrong);
  }
  for (std::size_t k = 0; k < links.size(); ++k) {
    if (placed[k]) continue;
    const auto in_new = new_words.find(link_words[k]);
    const bool gone = in_new == new_words.end() || in_new->second[0].last > kMaxLineLength;
    ++(gone ? tally.dropped : tally.lost);
  }
  std::printf(
      "%s -> %s: %d links, %d kept, %d dropped (word gone), %d lost, %d misplaced; "
      "destinations %d right, %d wrong\n",
      old_name.c_str(), new_name.c_str(), tally.links, tally.kept, tally.dropped, tally.lost,
      tally.misplaced, tally.destinations_right, tally.destinations_wrong);
  return tally;
}

TEST(RelinkRealText, ManualPageAcrossItsHistory) {
  const Tally tally = RelinkVersions("lxgen.1.old", "lxgen.1.new", [](const std::string& line) {
    return line.starts_with(".SH") || line.starts_with(".SS");
  });
  EXPECT_GT(tally.links, 50);
  EXPECT_EQ(tally.misplaced, 0);
  EXPECT_EQ(tally.destinations_wrong, 0);
  EXPECT_LE(tally.lost * 50, tally.links);  // at most 2% lost
}

TEST(RelinkRealText, ReadmeAcrossItsHistory) {
  const Tally tally = RelinkVersions("README.md.old", "README.md.new",
                                     [](const std::string& line) { return line.starts_with("#"); });
  EXPECT_GT(tally.links, 100);
  EXPECT_EQ(tally.misplaced, 0);
  EXPECT_EQ(tally.destinations_wrong, 0);
  EXPECT_LE(tally.lost * 50, tally.links);
}

}  // namespace
}  // namespace lexi
