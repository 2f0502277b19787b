/*
 * Wraps sentences at blanks into rows measured in screen columns, and shows a heading with problem
 * sentences a page at a time. ShowProblemPages wraps everything first, then clears the screen for
 * each page and waits for the space bar after it.
 */
#include "common/sentence_pages.hpp"

#include "platform/text_screen.hpp"
#include "platform/unicode_text.hpp"

namespace lexi {

std::vector<std::string> WrapSentence(std::string_view sentence) {
  std::vector<std::string> rows;
  std::string row;
  int row_columns = 0;
  while (!sentence.empty()) {
    const std::size_t blank = sentence.find(' ');
    const std::string_view word = sentence.substr(0, blank);
    sentence.remove_prefix(blank == std::string_view::npos ? sentence.size() : blank + 1);
    // Runs of blanks give empty words, which are skipped so a row never holds doubled blanks.
    if (word.empty()) continue;
    const int columns = Utf8Columns(word);
    // A word starts a new row only when the current row already holds something, so a word wider
    // than the screen sits alone on its row.
    if (row_columns > 0 && row_columns + 1 + columns > kScreenCols) {
      rows.push_back(std::move(row));
      row.clear();
      row_columns = 0;
    }
    if (row_columns > 0) {
      row += ' ';
      ++row_columns;
    }
    row += word;
    row_columns += columns;
  }
  // An empty sentence still gives one empty row, so a blank heading line keeps its place.
  if (!row.empty() || rows.empty()) rows.push_back(std::move(row));
  return rows;
}

void ShowProblemPages(Console& console, const std::vector<std::string>& heading,
                      const Problems& problems) {
  std::vector<std::string> rows;
  for (const std::string& line : heading) {
    for (std::string& row : WrapSentence(line)) rows.push_back(std::move(row));
  }
  if (!heading.empty()) rows.emplace_back();
  for (const Problem& problem : problems) {
    for (std::string& row : WrapSentence(ProblemSentence(problem))) rows.push_back(std::move(row));
  }
  // The bottom row is kept for the space-bar wait: a BottomRow of 25 gives 24 rows a page.
  const std::size_t per_screen = static_cast<std::size_t>(console.BottomRow() - 1);
  for (std::size_t first = 0; first < rows.size(); first += per_screen) {
    console.SelectNormal();
    console.ClearScreen();
    for (std::size_t k = first; k < rows.size() && k < first + per_screen; ++k) {
      console.Locate(static_cast<int>(k - first) + 1, 1);
      console.PrintUtf8(rows[k], kScreenCols);
    }
    console.WaitForSpace("");
  }
}

}  // namespace lexi
