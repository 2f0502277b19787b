// Following the link under the cursor (pages, pictures, programs), going back, and searching.
#include <string>

#include "common/link_words.hpp"
#include "common/names.hpp"
#include "common/program_link.hpp"
#include "common/search_prompt.hpp"
#include "generator/editor_text.hpp"
#include "generator/steps.hpp"
#include "pictures/picture_viewing.hpp"

namespace lexi::gen {

Entry JumpToLink(GeneratorState& g, bool from_key) {
  if (g.links.empty()) return Entry::kWaitForCommand;
  const auto k = LinkAtCursor(g.view, g.links);
  if (!k) {
    if (!from_key) return Entry::kWaitForCommand;
    return EntryAfter(
        RefuseAtCursor(g.console, g.view, "The cursor is not on a link word. ", g.CommandLineText));
  }
  const Link& link = g.links[*k];
  const std::string_view line_text = LineText(g, link.line);
  const Link in_bytes = InBytes(link, line_text, g.encoding);
  const std::string word = LinkWord(line_text, in_bytes);
  switch (KindOfLink(link, word)) {
    case LinkKind::kPicture:
      g.picture_name = word;
      return Entry::kShowPicture;
    case LinkKind::kProgram:
      return RunProgramLink(g.console, line_text, in_bytes, g.CommandLineText, g.DocumentFolder,
                            g.encoding)
                 ? Entry::kShowPage
                 : Entry::kWaitForCommand;
    case LinkKind::kPage:
      break;
  }
  FollowPageLink(g.view, g.BackStack, link);
  return Entry::kShowPage;
}

Entry ShowLinkedPicture(GeneratorState& g) {
  const FoundFile picture = LocateInDocument(g, g.picture_name);
  pictures::ShowPictureAndWait(g.console, picture.name, picture.directory);
  return Entry::kShowPage;
}

Entry GoBack(GeneratorState& g) {
  return lexi::GoBack(g.view, g.BackStack) ? Entry::kShowPage : Entry::kWaitForCommand;
}

Entry FindText(GeneratorState& g) {
  // A long default is cut and the answer kept to the line, so that the question and the typing
  // always fit the one bottom line.
  g.SearchText = AskSearchText(g.console, g.SearchText, kGeneratorSearchPrompt, &g.search_typed);
  g.search_start_line = g.view.TopOffset + g.view.CursorRow + 1;
  g.search_saved_top = g.view.TopOffset;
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
      g.view.TopOffset = line + kWindowLines / 2 - 3;  // the window then starts two lines before
      ReloadLineWindow(g);
      g.view.TopOffset = line;
    }
    if (g.encoding == TextEncoding::kUtf8) {
      if (const int col = FindInUtf8Line(LineText(g, line), pattern, 0)) {
        g.view.TopOffset = line - 1;
        g.view.CursorCol = col;
        return Entry::kRedrawScreen;
      }
      continue;
    }
    const std::size_t found = names::Upper(LineText(g, line)).find(g.SearchText);
    if (found != std::string::npos) {
      g.view.TopOffset = line - 1;
      g.view.CursorCol = static_cast<std::int32_t>(found) + 1;
      return Entry::kRedrawScreen;
    }
  }
  g.console.WaitForSpace("String not found. ");
  g.view.TopOffset = g.search_saved_top;
  if (g.MousePresent) g.platform.MouseShow();
  return Entry::kShowPage;
}

}  // namespace lexi::gen
