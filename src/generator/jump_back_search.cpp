// Following the link under the cursor (pages, pictures, programs), going back, and searching.
#include <algorithm>
#include <string>

#include "common/names.hpp"
#include "common/program_link.hpp"
#include "generator/editor_text.hpp"
#include "generator/steps.hpp"
#include "pictures/picture_viewing.hpp"

namespace lexi::gen {

namespace {

std::string LinkWord(const GeneratorState& g, const Link& link) {
  const std::string_view text = LineText(g, link.line);
  const auto first = static_cast<std::size_t>(std::max(1, int{link.first_col}) - 1);
  if (first >= text.size() || link.last_col < link.first_col) return "";
  std::string word =
      names::Upper(text.substr(first, static_cast<std::size_t>(link.last_col) - first));
  word.erase(0, word.find_first_not_of(' '));
  word.erase(word.find_last_not_of(' ') + 1);
  return word;
}

bool NamesProgram(const std::string& word) {
  for (const char* extension : {".COM", ".EXE", ".BAT"}) {
    if (word.find(extension) != std::string::npos) return true;
  }
  return false;
}

void RememberPage(GeneratorState& g) {
  if (g.BackDepth == kBackCapacity) {
    // The oldest page makes room for the newest.
    std::copy(g.BackStack.begin() + 1, g.BackStack.end(), g.BackStack.begin());
    --g.BackDepth;
  }
  g.BackStack[static_cast<std::size_t>(g.BackDepth)] = g.TopOffset;
  ++g.BackDepth;
}

// The search prompt on the bottom line, with the last search text as its default.
void ShowSearchPrompt(GeneratorState& g) {
  Console& console = g.console;
  if (g.MousePresent) g.platform.MouseHide();
  console.ShowBottomLine("");
  console.Locate(kScreenRows, 1);
  console.ShowCursor(true);
  console.SelectPrompt();
  console.Print("Word or phrase to search for");
  if (!g.SearchText.empty()) {
    console.Print(" (default=");
    console.SelectMessage();
    // A long default is cut so that the prompt leaves room for typing on the one line.
    console.Print(std::string_view(g.SearchText).substr(0, 24));
    console.SelectPrompt();
    console.Print(")");
  }
  console.Print("? ");
  console.SelectMessage();
}

}  // namespace

Entry JumpToLink(GeneratorState& g, bool from_key) {
  if (g.links.empty()) return Entry::kWaitForCommand;
  const int k = LinkUnderCursor(g);
  if (k < 0) {
    if (!from_key) return Entry::kWaitForCommand;
    g.console.WaitForSpace("The cursor is not on a link word. ");
    g.console.ShowBottomLine(g.CommandLineText);
    g.console.Locate(g.CursorRow, g.CursorCol);
    g.console.ShowCursor(true);
    return Entry::kWaitForCommand;
  }
  const Link& link = g.links[static_cast<std::size_t>(k)];
  const std::string word = LinkWord(g, link);
  if (names::EndsWith(word, ".PCX")) {
    g.picture_name = word;
    return Entry::kShowPicture;
  }
  if (link.target == link.line - 1 && NamesProgram(word)) {
    g.console.ClearScreen();
    g.platform.RunCommand(ProgramCommandLine(word));
    return Entry::kShowPage;
  }
  RememberPage(g);
  g.TopOffset = link.target;
  return Entry::kShowPage;
}

Entry ShowLinkedPicture(GeneratorState& g) {
  pictures::ShowPictureAndWait(g.console, g.picture_name);
  return Entry::kShowPage;
}

Entry GoBack(GeneratorState& g) {
  if (g.BackDepth == 0) return Entry::kWaitForCommand;
  --g.BackDepth;
  g.TopOffset = g.BackStack[static_cast<std::size_t>(g.BackDepth)];
  return Entry::kShowPage;
}

Entry FindText(GeneratorState& g) {
  for (;;) {
    ShowSearchPrompt(g);
    const int room = std::max(1, kScreenCols - g.console.Col());
    const std::string typed = g.console.ReadLine(room);
    if (!typed.empty()) g.SearchText = typed;
    if (!g.SearchText.empty()) break;
  }
  g.SearchText = names::Upper(g.SearchText);
  g.search_start_line = g.TopOffset + g.CursorRow + 1;
  g.search_saved_top = g.TopOffset;
  g.console.ShowBottomLine("Searching.");
  return Entry::kSearchForward;
}

// The scan itself is a step of its own, so that a failed window refill repeats the scan only.
Entry SearchForward(GeneratorState& g) {
  for (std::int32_t line = g.search_start_line; line <= g.LineCount; ++line) {
    if (!g.window.Holds(line)) {
      g.TopOffset = line + kWindowLines / 2 - 3;  // the window then starts two lines before
      ReloadLineWindow(g);
      g.TopOffset = line;
    }
    const std::size_t found = names::Upper(LineText(g, line)).find(g.SearchText);
    if (found != std::string::npos) {
      g.TopOffset = line - 1;
      g.CursorCol = static_cast<std::int32_t>(found) + 1;
      return Entry::kRedrawScreen;
    }
  }
  g.console.WaitForSpace("String not found. ");
  g.TopOffset = g.search_saved_top;
  if (g.MousePresent) g.platform.MouseShow();
  return Entry::kShowPage;
}

}  // namespace lexi::gen
