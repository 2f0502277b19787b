#include "common/relink.hpp"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <unordered_map>

#include "common/content_hash.hpp"
#include "common/sequence_alignment.hpp"
#include "platform/cp437.hpp"

namespace lexi {

namespace {

// A changed stretch this short (in both versions) is read and aligned whole; in a longer one each
// link is looked for among this many lines either side of where its line would now be.
constexpr std::int32_t kWholeStretchLines = 400;
constexpr std::int32_t kWindowLines = 150;
// Lines compared either side of a line found moved whole, to choose among several copies of it.
constexpr std::int32_t kContextLines = 8;

// Lines a0..a1 of the old text against b0..b1 of the new (0-based, half-open).
struct Stretch {
  std::int32_t a0 = 0, a1 = 0, b0 = 0, b1 = 0;
};

// Which old lines stayed, and where they are now.
class LineMap {
 public:
  LineMap(std::vector<MatchRun> runs, std::int32_t old_count, std::int32_t new_count)
      : runs_(std::move(runs)), old_count_(old_count), new_count_(new_count) {}

  // The new line of old line i, -1 when it did not stay.
  std::int32_t NewOf(std::int32_t i) const {
    const std::ptrdiff_t r = RunBefore(i);
    if (r < 0) return -1;
    const MatchRun& run = runs_[static_cast<std::size_t>(r)];
    return i < run.old_first + run.length ? run.new_first + (i - run.old_first) : -1;
  }

  // The changed stretch that holds old line i (a line that did not stay).
  Stretch StretchOf(std::int32_t i) const {
    const std::ptrdiff_t r = RunBefore(i);
    Stretch s{0, old_count_, 0, new_count_};
    if (r >= 0) {
      const MatchRun& run = runs_[static_cast<std::size_t>(r)];
      s.a0 = run.old_first + run.length;
      s.b0 = run.new_first + run.length;
    }
    const auto next = static_cast<std::size_t>(r + 1);
    if (next < runs_.size()) {
      s.a1 = runs_[next].old_first;
      s.b1 = runs_[next].new_first;
    }
    return s;
  }

  // Calls visit(j) for every new line that is no old line kept.
  template <typename Visit>
  void ForEachNewLineAdded(Visit&& visit) const {
    std::int32_t j = 0;
    for (const MatchRun& run : runs_) {
      for (; j < run.new_first; ++j) visit(j);
      j = run.new_first + run.length;
    }
    for (; j < new_count_; ++j) visit(j);
  }

 private:
  std::ptrdiff_t RunBefore(std::int32_t i) const {
    const auto after =
        std::upper_bound(runs_.begin(), runs_.end(), i,
                         [](std::int32_t x, const MatchRun& run) { return x < run.old_first; });
    return (after - runs_.begin()) - 1;
  }

  std::vector<MatchRun> runs_;
  std::int32_t old_count_;
  std::int32_t new_count_;
};

// A word of a line: a run of letters and digits (every byte beyond ASCII counts as a letter), or a
// single other character that is not a blank.
struct Token {
  std::int32_t line = 0;  // 0-based line of the text
  std::int32_t begin = 0;
  std::int32_t end = 0;
  std::uint64_t hash = 0;
};

bool IsWordByte(unsigned char c) {
  return c >= 0x80 || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
         c == '_';
}

bool IsBlank(unsigned char c) {
  return c == ' ' || c == '\f' || c == '\t';
}

void Tokenize(std::string_view line, std::int32_t line_number, std::vector<Token>& out) {
  std::size_t p = line.starts_with(kUtf8ByteOrderMark) ? kUtf8ByteOrderMark.size() : 0;
  while (p < line.size()) {
    const auto c = static_cast<unsigned char>(line[p]);
    if (IsBlank(c)) {
      ++p;
      continue;
    }
    std::size_t q = p + 1;
    if (IsWordByte(c)) {
      while (q < line.size() && IsWordByte(static_cast<unsigned char>(line[q]))) ++q;
    }
    out.push_back({line_number, static_cast<std::int32_t>(p), static_cast<std::int32_t>(q),
                   HashBytes(line.substr(p, q - p))});
    p = q;
  }
}

// Some lines of one version, with their words.
struct LinesRead {
  std::int32_t first = 0;  // 0-based line of lines[0]
  std::vector<std::string> lines;
  std::vector<Token> tokens;
  std::vector<std::int32_t> line_tokens;  // the first token of each line, and the end

  void Read(const RelinkText& text, std::int32_t from, std::int32_t to) {
    first = from;
    lines.clear();
    if (to > from) text.read_lines(from + 1, to, lines);
    lines.resize(static_cast<std::size_t>(std::max(0, to - from)));
    tokens.clear();
    line_tokens.clear();
    for (std::size_t k = 0; k < lines.size(); ++k) {
      line_tokens.push_back(static_cast<std::int32_t>(tokens.size()));
      Tokenize(lines[k], from + static_cast<std::int32_t>(k), tokens);
    }
    line_tokens.push_back(static_cast<std::int32_t>(tokens.size()));
  }
  bool Holds(std::int32_t line) const {
    return line >= first && line < first + static_cast<std::int32_t>(lines.size());
  }
  const std::string& Line(std::int32_t line) const {
    return lines[static_cast<std::size_t>(line - first)];
  }
  std::int32_t TokensFrom(std::int32_t line) const {
    return line_tokens[static_cast<std::size_t>(line - first)];
  }
  std::int32_t TokensTo(std::int32_t line) const {
    return line_tokens[static_cast<std::size_t>(line - first + 1)];
  }
  const Token& At(std::int32_t t) const { return tokens[static_cast<std::size_t>(t)]; }
};

// Columns of the bytes begin..end of a line: the first and the last column they cover.
std::pair<std::int32_t, std::int32_t> ColumnsOf(std::string_view line, std::size_t begin,
                                                std::size_t end, TextEncoding encoding) {
  const int first = TextColumns(line.substr(0, begin), encoding) + 1;
  const int last = TextColumns(line.substr(0, end), encoding);
  return {first, last};
}

// Where the link word stands in its line, as bytes.
struct WordBytes {
  std::size_t begin = 0;
  std::size_t end = 0;
  bool Empty() const { return end <= begin; }
};

WordBytes BytesOfLink(std::string_view line, const Link& link, TextEncoding encoding) {
  const std::string_view word = ColumnRange(line, link.first_col, link.last_col, encoding);
  if (word.empty()) return {};
  const auto begin = static_cast<std::size_t>(word.data() - line.data());
  return {begin, begin + word.size()};
}

// What became of one link.
struct Placement {
  bool done = false;
  std::vector<Link> parts;  // where it stands now (target filled in at the end); none: dropped
  std::optional<RelinkFinding> finding;
};

// What became of one destination line.
struct Destination {
  bool done = false;
  std::int32_t new_line = -1;  // 0-based
  bool gone = false;           // new_line is the nearest line that remains
};

class Relinker {
 public:
  Relinker(const RelinkText& old_text, const RelinkText& new_text, const LinkTable& links)
      : old_(old_text),
        new_(new_text),
        links_(links),
        map_(AlignSequences(old_text.line_hashes, new_text.line_hashes), old_text.LineCount(),
             new_text.LineCount()),
        placements_(links.size()) {}

  RelinkResult Run() {
    PlaceOnLinesKept();
    FindMovedLines();
    WorkThroughChangedStretches();
    return Result();
  }

 private:
  std::int32_t OldCount() const { return old_.LineCount(); }
  std::int32_t NewCount() const { return new_.LineCount(); }
  // The old line a link leads to (0-based); a destination past the old text is its last line.
  std::int32_t TargetOf(const Link& link) const {
    return std::clamp(link.target, 0, std::max(0, OldCount() - 1));
  }

  // Links on lines that stayed keep their columns; destinations that stayed move with them.
  void PlaceOnLinesKept() {
    for (std::size_t k = 0; k < links_.size(); ++k) {
      const Link& link = links_[k];
      const std::int32_t i = link.line - 1;
      if (i < 0 || i >= OldCount()) {
        Drop(k, RelinkFinding::Kind::kDropped, {}, -1, -1);
        continue;
      }
      const std::int32_t j = map_.NewOf(i);
      if (j < 0) {
        waiting_[i].push_back(k);
      } else if (old_.encoding == new_.encoding) {
        Place(k, {Link{j + 1, link.first_col, link.last_col, 0}}, std::nullopt);
      } else {
        // The same bytes, counted in the new text's columns.
        std::vector<std::string> old_line, new_line;
        old_.read_lines(i + 1, i + 1, old_line);
        new_.read_lines(j + 1, j + 1, new_line);
        const WordBytes word = BytesOfLink(old_line.at(0), link, old_.encoding);
        PlaceBytes(k, new_line.at(0), j, word.begin, word.end, std::nullopt);
      }
    }
    if (OldCount() == 0) return;
    for (const Link& link : links_) {
      const std::int32_t t = TargetOf(link);
      if (destinations_.contains(t)) continue;
      const std::int32_t j = map_.NewOf(t);
      destinations_[t] = Destination{j >= 0, j, false};
      if (j < 0) waiting_[t];  // its stretch is read too
    }
  }

  // Old lines still waiting that stand whole among the new text's added lines: moved there.
  void FindMovedLines() {
    std::unordered_map<std::uint64_t, std::vector<std::int32_t>> copies;
    for (const auto& [i, unused] : waiting_) copies[Old(i)];
    map_.ForEachNewLineAdded([&](std::int32_t j) {
      const auto at = copies.find(New(j));
      if (at != copies.end()) at->second.push_back(j);
    });
    for (const auto& [i, unused] : waiting_) {
      const std::vector<std::int32_t>& candidates = copies[Old(i)];
      std::int32_t best = -1;
      int best_score = -1;
      bool tied = false;
      for (const std::int32_t j : candidates) {
        const int score = ContextAlike(i, j);
        if (score > best_score) {
          best = j;
          best_score = score;
          tied = false;
        } else if (score == best_score) {
          tied = true;
        }
      }
      if (best >= 0 && !tied) moved_[i] = best;
    }
  }

  std::uint64_t Old(std::int32_t i) const { return old_.line_hashes[static_cast<std::size_t>(i)]; }
  std::uint64_t New(std::int32_t j) const { return new_.line_hashes[static_cast<std::size_t>(j)]; }

  // How many lines around old line i and new line j are alike, going outwards from them.
  int ContextAlike(std::int32_t i, std::int32_t j) const {
    int score = 0;
    for (std::int32_t d = 1; d <= kContextLines; ++d) {
      if (i - d < 0 || j - d < 0 || Old(i - d) != New(j - d)) break;
      ++score;
    }
    for (std::int32_t d = 1; d <= kContextLines; ++d) {
      if (i + d >= OldCount() || j + d >= NewCount() || Old(i + d) != New(j + d)) break;
      ++score;
    }
    return score;
  }

  // The lines still waiting, stretch by stretch, in windows read whole.
  void WorkThroughChangedStretches() {
    auto it = waiting_.begin();
    while (it != waiting_.end()) {
      const Stretch stretch = map_.StretchOf(it->first);
      std::vector<std::int32_t> lines;
      for (; it != waiting_.end() && it->first < stretch.a1; ++it) lines.push_back(it->first);
      for (const Stretch& window : WindowsOf(stretch, lines)) WorkThrough(stretch, window);
    }
  }

  std::vector<Stretch> WindowsOf(const Stretch& s, const std::vector<std::int32_t>& lines) const {
    if (s.a1 - s.a0 <= kWholeStretchLines && s.b1 - s.b0 <= kWholeStretchLines) return {s};
    // Where each line would stand if the stretch had changed evenly; windows that meet are one.
    const double ratio =
        static_cast<double>(s.b1 - s.b0) / static_cast<double>(std::max(1, s.a1 - s.a0));
    const auto reach_new = static_cast<std::int32_t>(kWindowLines * std::max(1.0, ratio)) + 1;
    std::vector<Stretch> windows;
    for (const std::int32_t i : lines) {
      const auto centre = s.b0 + static_cast<std::int32_t>((i - s.a0) * ratio);
      Stretch w{std::max(s.a0, i - kWindowLines), std::min(s.a1, i + kWindowLines + 1),
                std::max(s.b0, centre - reach_new), std::min(s.b1, centre + reach_new + 1)};
      if (!windows.empty() && windows.back().a1 >= w.a0) {
        windows.back().a1 = std::max(windows.back().a1, w.a1);
        windows.back().b1 = std::max(windows.back().b1, w.b1);
      } else {
        windows.push_back(w);
      }
    }
    return windows;
  }

  // Aligns the words of a window and places the links and destinations on its old lines.
  void WorkThrough(const Stretch& stretch, const Stretch& window) {
    old_lines_.Read(old_, window.a0, window.a1);
    new_lines_.Read(new_, window.b0, window.b1);
    std::vector<std::uint64_t> old_words, new_words;
    for (const Token& t : old_lines_.tokens) old_words.push_back(t.hash);
    for (const Token& t : new_lines_.tokens) new_words.push_back(t.hash);
    word_to_new_.assign(old_words.size(), -1);
    new_word_taken_.assign(new_words.size(), false);
    for (const MatchRun& run : AlignSequences(old_words, new_words)) {
      for (std::int32_t q = 0; q < run.length; ++q) {
        word_to_new_[static_cast<std::size_t>(run.old_first + q)] = run.new_first + q;
        new_word_taken_[static_cast<std::size_t>(run.new_first + q)] = true;
      }
    }
    for (std::int32_t i = window.a0; i < window.a1; ++i) {
      const auto at = waiting_.find(i);
      if (at == waiting_.end()) continue;
      for (const std::size_t k : at->second) {
        if (!placements_[k].done) PlaceByWords(k);
      }
    }
    for (std::int32_t i = window.a0; i < window.a1; ++i) {
      const auto at = destinations_.find(i);
      if (at != destinations_.end() && !at->second.done) at->second = DestinationOf(i, stretch);
    }
  }

  // The new word where old word t went, -1 when it did not stay.
  std::int32_t NewWord(std::int32_t t) const { return word_to_new_[static_cast<std::size_t>(t)]; }

  void PlaceByWords(std::size_t k) {
    const Link& link = links_[k];
    const std::int32_t i = link.line - 1;
    const std::string& line = old_lines_.Line(i);
    const WordBytes word = BytesOfLink(line, link, old_.encoding);
    // The link's words: those of its line that it covers, wholly or in part.
    std::vector<std::int32_t> words;
    for (std::int32_t t = old_lines_.TokensFrom(i); t < old_lines_.TokensTo(i); ++t) {
      const Token& token = old_lines_.At(t);
      if (token.begin < static_cast<std::int32_t>(word.end) &&
          token.end > static_cast<std::int32_t>(word.begin))
        words.push_back(t);
    }
    if (word.Empty() || words.empty()) return Drop(k, RelinkFinding::Kind::kDropped, line, i, -1);
    bool aligned = true;
    for (std::size_t q = 0; q < words.size() && aligned; ++q) {
      const std::int32_t n = NewWord(words[q]);
      aligned = n >= 0 && (q == 0 || n == NewWord(words[q - 1]) + 1);
    }
    if (aligned) return PlaceOnWords(k, line, word, words, NewWord(words[0]), false);
    const auto moved = moved_.find(i);
    if (moved != moved_.end()) {
      std::vector<std::string> copy;
      new_.read_lines(moved->second + 1, moved->second + 1, copy);
      return PlaceBytes(k, copy.at(0), moved->second, word.begin, word.end, std::nullopt);
    }
    const std::int32_t expected = ExpectedNewWord(words.front());
    const std::int32_t found = SearchWords(words, expected);
    if (found >= 0) return PlaceOnWords(k, line, word, words, found, true);
    Drop(k, RelinkFinding::Kind::kDropped, line, i, expected);
  }

  // Where old word t would be in the new window: after the new place of the nearest old word
  // before it that stayed, or else at the place of the nearest one after it.
  std::int32_t ExpectedNewWord(std::int32_t t) const {
    for (std::int32_t before = t - 1; before >= 0; --before) {
      if (NewWord(before) >= 0) return NewWord(before) + 1;
    }
    for (auto after = static_cast<std::size_t>(t) + 1; after < word_to_new_.size(); ++after) {
      if (word_to_new_[after] >= 0) return word_to_new_[after];
    }
    return 0;
  }

  // The start of a run of new words, none of them aligned with another old word, that repeats
  // the link's words on one line; the nearest to `expected`. -1 when there is none.
  std::int32_t SearchWords(const std::vector<std::int32_t>& words, std::int32_t expected) const {
    const auto count = static_cast<std::int32_t>(new_lines_.tokens.size());
    const auto length = static_cast<std::int32_t>(words.size());
    std::int32_t best = -1;
    for (std::int32_t s = 0; s + length <= count; ++s) {
      bool same = true;
      for (std::int32_t q = 0; q < length && same; ++q) {
        const Token& n = new_lines_.At(s + q);
        same = !new_word_taken_[static_cast<std::size_t>(s + q)] &&
               n.hash == old_lines_.At(words[static_cast<std::size_t>(q)]).hash &&
               n.line == new_lines_.At(s).line;
      }
      if (same && (best < 0 || std::abs(s - expected) < std::abs(best - expected))) best = s;
    }
    return best;
  }

  // Places link k on the new words from `first_new` on that stand for its old words; a link whose
  // words now run over several lines gets a part on each.
  void PlaceOnWords(std::size_t k, const std::string& line, const WordBytes& word,
                    const std::vector<std::int32_t>& words, std::int32_t first_new,
                    bool by_search) {
    const Token& first_old = old_lines_.At(words.front());
    const Token& last_old = old_lines_.At(words.back());
    const auto last_new = first_new + static_cast<std::int32_t>(words.size()) - 1;
    // Blanks or parts of words the link covers beyond its first and last word.
    const std::string_view lead = std::string_view(line).substr(
        std::min<std::size_t>(word.begin, static_cast<std::size_t>(first_old.begin)),
        static_cast<std::size_t>(
            std::max<std::int64_t>(0, first_old.begin - static_cast<std::int64_t>(word.begin))));
    const std::int64_t inside_first = static_cast<std::int64_t>(word.begin) - first_old.begin;
    const std::int64_t inside_last = last_old.end - static_cast<std::int64_t>(word.end);
    std::vector<Link> parts;
    std::int32_t q = first_new;
    while (q <= last_new) {
      const std::int32_t j = new_lines_.At(q).line;
      std::int32_t r = q;
      while (r + 1 <= last_new && new_lines_.At(r + 1).line == j) ++r;
      const std::string& text = new_lines_.Line(j);
      std::int64_t begin = new_lines_.At(q).begin;
      std::int64_t end = new_lines_.At(r).end;
      if (q == first_new) {
        if (inside_first >= 0) {
          begin += inside_first;
        } else if (begin >= static_cast<std::int64_t>(lead.size()) &&
                   std::string_view(text).substr(static_cast<std::size_t>(begin) - lead.size(),
                                                 lead.size()) == lead) {
          begin -= static_cast<std::int64_t>(lead.size());
        }
      }
      if (r == last_new) {
        if (inside_last >= 0) {
          end -= inside_last;
        } else {
          const std::string_view trail = std::string_view(line).substr(
              static_cast<std::size_t>(last_old.end), static_cast<std::size_t>(-inside_last));
          if (std::string_view(text).substr(static_cast<std::size_t>(end)).starts_with(trail))
            end += static_cast<std::int64_t>(trail.size());
        }
      }
      const auto [first_col, last_col] = ColumnsOf(text, static_cast<std::size_t>(begin),
                                                   static_cast<std::size_t>(end), new_.encoding);
      if (last_col > kMaxLineLength || first_col > last_col) {
        return Drop(k, RelinkFinding::Kind::kPastLastColumn, line, links_[k].line - 1, q);
      }
      parts.push_back(Link{j + 1, static_cast<std::int16_t>(first_col),
                           static_cast<std::int16_t>(last_col), 0});
      q = r + 1;
    }
    std::optional<RelinkFinding> finding;
    if (by_search || parts.size() > 1) {
      finding =
          Finding(by_search ? RelinkFinding::Kind::kPlacedBySearch : RelinkFinding::Kind::kSplit, k,
                  line, parts.front().line, parts.front().first_col);
      finding->last_line = parts.back().line;
    }
    for (std::int32_t w = first_new; w <= last_new; ++w)
      new_word_taken_[static_cast<std::size_t>(w)] = true;
    Place(k, std::move(parts), std::move(finding));
  }

  // Places link k on bytes begin..end of new line j (0-based).
  void PlaceBytes(std::size_t k, std::string_view text, std::int32_t j, std::size_t begin,
                  std::size_t end, std::optional<RelinkFinding> finding) {
    const auto [first_col, last_col] = ColumnsOf(text, begin, end, new_.encoding);
    if (end <= begin || last_col > kMaxLineLength || first_col > last_col) {
      placements_[k].done = true;
      placements_[k].finding = Finding(
          end <= begin ? RelinkFinding::Kind::kDropped : RelinkFinding::Kind::kPastLastColumn, k,
          {}, j + 1, first_col);
      return;
    }
    Place(
        k,
        {Link{j + 1, static_cast<std::int16_t>(first_col), static_cast<std::int16_t>(last_col), 0}},
        std::move(finding));
  }

  void Place(std::size_t k, std::vector<Link> parts, std::optional<RelinkFinding> finding) {
    placements_[k] = Placement{true, std::move(parts), std::move(finding)};
  }

  RelinkFinding Finding(RelinkFinding::Kind kind, std::size_t k, std::string_view line,
                        std::int32_t new_line, std::int32_t column) const {
    RelinkFinding finding;
    finding.kind = kind;
    finding.link = static_cast<std::int32_t>(k + 1);
    finding.old_line = links_[k].line;
    finding.line = new_line;
    finding.column = column;
    if (!line.empty()) {
      finding.word =
          std::string(ColumnRange(line, links_[k].first_col, links_[k].last_col, old_.encoding));
    }
    finding.old_destination = links_[k].target + 1;
    return finding;
  }

  // Drops link k, naming the place in the new text where its words stood: before new word
  // `new_word` of the window when it is given (>= 0), else where old line i's stretch now is.
  void Drop(std::size_t k, RelinkFinding::Kind kind, std::string_view line, std::int32_t i,
            std::int32_t new_word) {
    std::int32_t at_line = 1;
    std::int32_t at_column = 1;
    if (new_word >= 0 && new_word < static_cast<std::int32_t>(new_lines_.tokens.size())) {
      const Token& token = new_lines_.At(new_word);
      at_line = token.line + 1;
      at_column = ColumnsOf(new_lines_.Line(token.line), static_cast<std::size_t>(token.begin),
                            static_cast<std::size_t>(token.end), new_.encoding)
                      .first;
    } else if (i >= 0 && NewCount() > 0) {
      const Stretch s = map_.StretchOf(i);
      at_line = std::min(s.b0, NewCount() - 1) + 1;
    }
    placements_[k] = Placement{true, {}, Finding(kind, k, line, at_line, at_column)};
  }

  // Where old line i, a destination in the window, went: to the new line of its first word that
  // stayed, when at least half its words stayed; a line without words to the same line among the
  // new lines between its neighbours' new places; a line moved whole to its copy. Otherwise the
  // nearest line that remains.
  Destination DestinationOf(std::int32_t i, const Stretch& stretch) const {
    const std::optional<std::int32_t> j = NewLineOfOldLine(i);
    if (j) return Destination{true, *j, false};
    const auto moved = moved_.find(i);
    if (moved != moved_.end()) return Destination{true, moved->second, false};
    // The nearest old line that remains, the later one of two as near.
    std::int32_t best_old = -1;
    std::int32_t best_new = -1;
    auto consider = [&](std::int32_t old_line, std::int32_t new_line) {
      if (new_line < 0) return;
      const std::int32_t d = std::abs(old_line - i);
      const std::int32_t best_d = std::abs(best_old - i);
      if (best_old < 0 || d < best_d || (d == best_d && old_line > best_old)) {
        best_old = old_line;
        best_new = new_line;
      }
    };
    for (std::int32_t other = old_lines_.first;
         other < old_lines_.first + static_cast<std::int32_t>(old_lines_.lines.size()); ++other) {
      if (other != i) consider(other, NewLineOfOldLine(other).value_or(-1));
    }
    if (stretch.a0 > 0) consider(stretch.a0 - 1, map_.NewOf(stretch.a0 - 1));
    if (stretch.a1 < OldCount()) consider(stretch.a1, map_.NewOf(stretch.a1));
    if (best_new < 0) best_new = std::clamp(stretch.b0, 0, std::max(0, NewCount() - 1));
    return Destination{true, best_new, true};
  }

  std::optional<std::int32_t> NewLineOfOldLine(std::int32_t i) const {
    const std::int32_t from = old_lines_.TokensFrom(i);
    const std::int32_t to = old_lines_.TokensTo(i);
    if (to > from) {
      std::int32_t kept = 0;
      std::int32_t first_kept = -1;
      for (std::int32_t t = from; t < to; ++t) {
        if (NewWord(t) < 0) continue;
        ++kept;
        if (first_kept < 0) first_kept = NewWord(t);
      }
      if (kept * 2 >= to - from) return new_lines_.At(first_kept).line;
      return std::nullopt;
    }
    // A line without words: the same line between the new places of the words around it.
    std::int32_t low = new_lines_.first - 1;
    for (std::int32_t t = from - 1; t >= 0; --t) {
      if (NewWord(t) >= 0) {
        low = new_lines_.At(NewWord(t)).line;
        break;
      }
    }
    std::int32_t high = new_lines_.first + static_cast<std::int32_t>(new_lines_.lines.size());
    for (std::int32_t t = to; t < static_cast<std::int32_t>(old_lines_.tokens.size()); ++t) {
      if (NewWord(t) >= 0) {
        high = new_lines_.At(NewWord(t)).line;
        break;
      }
    }
    for (std::int32_t j = low + 1; j < high; ++j) {
      if (new_lines_.Holds(j) && new_lines_.Line(j) == old_lines_.Line(i)) return j;
    }
    return std::nullopt;
  }

  RelinkResult Result() {
    RelinkResult result;
    for (std::size_t k = 0; k < links_.size(); ++k) {
      Placement& placement = placements_[k];
      if (!placement.done || placement.parts.empty()) {
        if (!placement.finding) {
          placement.finding = Finding(RelinkFinding::Kind::kDropped, k, {}, 1, 1);
        }
        ++result.dropped;
        result.findings.push_back(*placement.finding);
        continue;
      }
      bool doubtful = placement.finding.has_value();
      if (placement.finding) result.findings.push_back(*placement.finding);
      const std::int32_t t = TargetOf(links_[k]);
      Destination destination = destinations_.at(t);
      if (!destination.done) destination = Destination{true, 0, true};
      if (destination.gone) {
        RelinkFinding gone =
            Finding(RelinkFinding::Kind::kDestinationGone, k, {}, placement.parts.front().line,
                    placement.parts.front().first_col);
        gone.word = WordOf(k);
        gone.new_destination = destination.new_line + 1;
        result.findings.push_back(gone);
        doubtful = true;
      }
      for (Link part : placement.parts) {
        if (static_cast<std::int32_t>(result.links.size()) >= kMaxLinks) break;
        part.target = destination.new_line;
        result.links.push_back(part);
        result.origins.push_back(static_cast<std::int32_t>(k + 1));
      }
      ++(doubtful ? result.doubtful : result.kept);
    }
    std::stable_sort(result.findings.begin(), result.findings.end(),
                     [](const RelinkFinding& a, const RelinkFinding& b) {
                       return a.line != b.line ? a.line < b.line : a.column < b.column;
                     });
    return result;
  }

  // The word of link k as the old text has it.
  std::string WordOf(std::size_t k) const {
    const std::int32_t i = links_[k].line - 1;
    std::vector<std::string> line;
    old_.read_lines(i + 1, i + 1, line);
    return std::string(
        ColumnRange(line.at(0), links_[k].first_col, links_[k].last_col, old_.encoding));
  }

  const RelinkText& old_;
  const RelinkText& new_;
  const LinkTable& links_;
  LineMap map_;
  std::vector<Placement> placements_;
  // Old lines still to be worked on: the links on each (their indices); destination lines too.
  std::map<std::int32_t, std::vector<std::size_t>> waiting_;
  std::map<std::int32_t, Destination> destinations_;
  std::unordered_map<std::int32_t, std::int32_t> moved_;  // old line -> its whole copy
  // The window being worked on.
  LinesRead old_lines_;
  LinesRead new_lines_;
  std::vector<std::int32_t> word_to_new_;
  std::vector<bool> new_word_taken_;
};

}  // namespace

RelinkText TextOfLines(std::vector<std::string> lines, TextEncoding encoding) {
  auto held = std::make_shared<std::vector<std::string>>(std::move(lines));
  RelinkText text;
  text.encoding = encoding;
  text.line_hashes.reserve(held->size());
  for (const std::string& line : *held) text.line_hashes.push_back(HashBytes(line));
  text.read_lines = [held](std::int32_t first, std::int32_t last, std::vector<std::string>& out) {
    out.assign(held->begin() + (first - 1), held->begin() + last);
  };
  return text;
}

RelinkResult Relink(const RelinkText& old_text, const RelinkText& new_text,
                    const LinkTable& links) {
  return Relinker(old_text, new_text, links).Run();
}

Problems RelinkProblems(const RelinkResult& result, const std::string& text_file,
                        TextEncoding old_encoding) {
  Problems problems;
  for (const RelinkFinding& finding : result.findings) {
    Problem problem;
    problem.file = text_file;
    problem.line = finding.line;
    problem.column = finding.column;
    problem.link = finding.link;
    problem.text = old_encoding == TextEncoding::kUtf8 ? finding.word : Cp437ToUtf8(finding.word);
    problem.value = finding.old_line;
    switch (finding.kind) {
      case RelinkFinding::Kind::kDropped:
        problem.kind = ProblemKind::kLinkDropped;
        break;
      case RelinkFinding::Kind::kPastLastColumn:
        problem.kind = ProblemKind::kLinkPastLastColumn;
        break;
      case RelinkFinding::Kind::kPlacedBySearch:
        problem.kind = ProblemKind::kLinkFoundElsewhere;
        break;
      case RelinkFinding::Kind::kSplit:
        problem.kind = ProblemKind::kLinkSplit;
        problem.other = finding.last_line;
        break;
      case RelinkFinding::Kind::kDestinationGone:
        problem.kind = ProblemKind::kDestinationGone;
        problem.value = finding.old_destination;
        problem.other = finding.new_destination;
        break;
    }
    problems.push_back(std::move(problem));
  }
  return problems;
}

}  // namespace lexi
