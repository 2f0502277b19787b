#include "platform/too_small.hpp"

#include <optional>

#include "platform/text_screen.hpp"

namespace lexi {

namespace {

// A blank that does not break: "80 x 25" stays together.
constexpr char kJoin = '\x01';

std::string Size(int cols, int rows) {
  return std::to_string(cols) + kJoin + 'x' + kJoin + std::to_string(rows);
}

// The text wrapped into lines of at most `cols` characters, or nothing when a word is longer
// than that or more than `rows` lines are needed.
std::optional<std::vector<std::string>> Wrap(const std::string& text, int cols, int rows) {
  std::vector<std::string> lines;
  std::string line;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find(' ', start);
    if (end == std::string::npos) end = text.size();
    std::string word = text.substr(start, end - start);
    start = end + 1;
    if (static_cast<int>(word.size()) > cols) return std::nullopt;
    if (!line.empty() && static_cast<int>(line.size() + 1 + word.size()) > cols) {
      lines.push_back(line);
      line.clear();
    }
    line += line.empty() ? word : " " + word;
  }
  if (!line.empty()) lines.push_back(line);
  if (static_cast<int>(lines.size()) > rows) return std::nullopt;
  for (std::string& shown : lines)
    for (char& c : shown)
      if (c == kJoin) c = ' ';
  return lines;
}

}  // namespace

std::vector<std::string> TooSmallMessage(int cols, int rows, bool unsaved) {
  const std::string need = Size(kScreenCols, kScreenRows);
  const std::string have = Size(cols, rows);
  // From the whole sentence down to the bare size.
  const std::string forms[] = {
      "Lexitrail needs a terminal of " + need + "; this one is " + have + ". " +
          (unsaved ? "Please enlarge it first: there are unsaved changes."
                   : "Please enlarge it, or press Q to quit."),
      "Needs " + need + ", not " + have + ". " +
          (unsaved ? "Enlarge it first: unsaved changes." : "Enlarge it or press Q."),
      unsaved ? "Enlarge first: unsaved changes" : "Enlarge to " + need + " or press Q",
      unsaved ? "Unsaved: enlarge" : "Needs " + need,
      unsaved ? "Enlarge" : need,
  };
  for (const std::string& form : forms)
    if (auto lines = Wrap(form, cols, rows)) return *lines;
  return {};
}

}  // namespace lexi
