// Following the link under the cursor (pages, pictures, programs), going back, and searching.
#include <string>

#include "common/names.hpp"
#include "common/program_link.hpp"
#include "generator/editor_text.hpp"
#include "generator/steps.hpp"
#include "pictures/picture_viewing.hpp"

namespace lexi::gen {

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
  const std::string word = LinkWord(LineText(g, link.line), link);
  if (names::EndsWith(word, ".PCX")) {
    g.picture_name = word;
    return Entry::kShowPicture;
  }
  if (link.target == link.line - 1 && NamesProgram(word)) {
    g.console.ClearScreen();
    const ProgramCommand command = ProgramLinkCommand(word, g.DocumentFolder);
    g.platform.RunCommand(command.line, command.directory);
    return Entry::kShowPage;
  }
  g.BackStack.Push(g.TopOffset);
  g.TopOffset = link.target;
  return Entry::kShowPage;
}

Entry ShowLinkedPicture(GeneratorState& g) {
  const FoundFile picture = LocateInDocument(g, g.picture_name);
  pictures::ShowPictureAndWait(g.console, picture.name, picture.directory);
  return Entry::kShowPage;
}

Entry GoBack(GeneratorState& g) {
  const auto top_offset = g.BackStack.Pop();
  if (!top_offset) return Entry::kWaitForCommand;
  g.TopOffset = *top_offset;
  return Entry::kShowPage;
}

Entry FindText(GeneratorState& g) {
  // A long default is cut and the answer kept to the line, so that the question and the typing
  // always fit the one bottom line.
  g.SearchText = AskSearchText(g.console, g.SearchText, kGeneratorSearchPrompt);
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
