// Searching forward from the line after the cursor for a word or phrase.
#include <string>

#include "common/names.hpp"
#include "common/search_prompt.hpp"
#include "generator/editor_text.hpp"
#include "generator/steps.hpp"

namespace lexi::gen {

Entry FindText(GeneratorState& g) {
  g.SearchText = AskSearchText(g.console, g.SearchText, &g.search_typed, g.encoding);
  g.search_start_line = g.page.view.TopOffset + g.page.view.CursorRow + 1;
  g.search_saved_top = g.page.view.TopOffset;
  g.console.ShowBottomLine("Searching.");
  return Entry::kSearchForward;
}

// The scan itself is a step of its own, so that a failed window refill repeats the scan only.
Entry SearchForward(GeneratorState& g) {
  const std::string pattern =
      g.encoding == TextEncoding::kUtf8 ? Utf8SearchPattern(g.search_typed.utf8) : std::string();
  // Characters the PC character set lacks cannot stand in a code page 437 text.
  const bool unmatchable = g.encoding == TextEncoding::kCp437 && g.search_typed.beyond_cp437;
  for (std::int32_t line = g.search_start_line; !unmatchable && line <= g.LineCount; ++line) {
    if (!g.window.Holds(line)) {
      g.page.view.TopOffset =
          line + kWindowLines / 2 - 3;  // the window then starts two lines before
      ReloadLineWindow(g);
      g.page.view.TopOffset = line;
    }
    if (g.encoding == TextEncoding::kUtf8) {
      if (const int col = FindInUtf8Line(LineText(g, line), pattern, 0)) {
        g.page.view.TopOffset = line - 1;
        g.page.view.CursorCol = col;
        return Entry::kRedrawScreen;
      }
      continue;
    }
    const std::size_t found = names::Upper(LineText(g, line)).find(g.SearchText);
    if (found != std::string::npos) {
      g.page.view.TopOffset = line - 1;
      g.page.view.CursorCol = static_cast<std::int32_t>(found) + 1;
      return Entry::kRedrawScreen;
    }
  }
  g.console.WaitForSpace("String not found. ");
  g.page.view.TopOffset = g.search_saved_top;
  if (g.page.mouse_present) g.platform.MouseShow();
  return Entry::kShowPage;
}

}  // namespace lexi::gen
