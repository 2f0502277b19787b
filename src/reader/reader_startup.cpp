/*
 * Shows the title screen, runs the colour dialogue, resets the mouse and then picks the first
 * entry from the command line. The order matters: the notice's last line says the colours come
 * next, so SetUpColors must follow ShowTitleScreen.
 */
#include "reader/reader_startup.hpp"

#include <array>

#include "common/version.hpp"

namespace lexi::reader {

namespace {

// Rows 5 to 22 of the title screen.
constexpr std::array<std::string_view, 18> kNotice = {
    "Hypertext reader",
    "",
    "Lexitrail shows a document made with the Lexitrail Generator",
    "a page of 24 lines at a time. Link words stand out in their own colour.",
    "",
    "Put the cursor on a link word and press J, or click it with the left",
    "mouse button, to go to the page the link leads to. B, or the right",
    "button, goes back the way you came.",
    "",
    "S searches the text, P prints it, L opens another document.",
    "H or F1 shows all keys and mouse actions; Q ends the program.",
    "",
    "A link word that names a .PCX picture shows the picture;",
    "any key or mouse button brings the text back.",
    "",
    "",
    "The colours are chosen next.",
    "",
};

void ShowTitleScreen(Console& console) {
  console.SelectWhite();
  console.ClearScreen();
  console.SelectLink();
  // The bar is as wide as the title, so the three framed rows line up when centred.
  const std::string title = std::string(" Lexitrail ") + kVersion + " ";
  const std::string bar(title.size(), '\xCD');
  console.PrintCentered("\xC9" + bar + "\xBB");
  console.PrintCentered("\xBA" + title + "\xBA");
  console.PrintCentered("\xC8" + bar + "\xBC");
  console.NewLine();
  console.SelectWhite();
  for (std::string_view line : kNotice) console.PrintCentered(line);
}

}  // namespace

Entry StartUp(ReaderState& state, const std::string& command_line) {
  ShowTitleScreen(state.console);
  state.console.SetUpColors();
  state.page.mouse_present = state.platform.MouseReset();
  // Only leading blanks and tabs are dropped; the rest is kept whole, so "  A.LXF" loads "A.LXF",
  // and a line of blanks only selects a document.
  const auto start = command_line.find_first_not_of(" \t");
  if (start == std::string::npos) return Entry::kSelectDocument;
  state.RequestedName = command_line.substr(start);
  return Entry::kLoadDocument;
}

}  // namespace lexi::reader
