// Start-up: the title screen, the colour dialogue, the mouse, and the document named on the
// command line.
#include <string>

#include "common/names.hpp"
#include "common/version.hpp"
#include "generator/steps.hpp"

namespace lexi::gen {

namespace {

// Code page 437 box-drawing characters of the title box.
constexpr char kTopLeft = '\xC9', kTopRight = '\xBB', kBottomLeft = '\xC8', kBottomRight = '\xBC';
constexpr char kHorizontal = '\xCD', kVertical = '\xBA';

constexpr const char* kNotice[] = {
    "Lexitrail Generator turns a plain text file into a hypertext document.",
    "",
    "Mark any word of the text as a link and give it a destination line;",
    "the reader, lxread, then follows the links and goes back along them.",
    "",
    "A link word naming a .PCX picture shows the picture. A link word naming",
    "a .COM, .EXE, .BAT or .SH program runs it, after asking, when the link",
    "leads to its own line.",
    "",
    "Reformatting rewrites your text file; the original is kept as a .BAK file.",
    "Save the links with D; an encoded text file lets you edit text and links",
    "together in any text editor and convert the result back with choice 3.",
    "",
};

void ShowTitleScreen(Console& console) {
  console.SelectWhite();
  console.ClearScreen();
  console.PrintCentered("Presenting");
  console.NewLine();
  console.Select(ColorPair{11, 0});
  const std::string bar(21, kHorizontal);
  console.PrintCentered(std::string(1, kTopLeft) + bar + kTopRight);
  console.PrintCentered(std::string(1, kVertical) + " Lexitrail Generator " + kVertical);
  console.PrintCentered(std::string(1, kBottomLeft) + bar + kBottomRight);
  console.NewLine();
  console.PrintCentered(std::string("Version ") + kVersion);
  console.NewLine();
  console.SelectWhite();
  for (const char* line : kNotice) console.PrintCentered(line);
}

std::string Trimmed(const std::string& text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

}  // namespace

void StartUp(GeneratorState& g) {
  g.links.reserve(kMaxLinks);
  ShowTitleScreen(g.console);
  g.console.SetUpColors();
  g.CommandLineText = kStandardCommandLine;
  g.page.mouse_present = g.platform.MouseReset();
  g.platform.SetUnsavedChangesCheck([&g] { return g.DocumentChanged; });
}

Entry StartDocument(GeneratorState& g, const std::string& argument) {
  const std::string typed = Trimmed(argument);
  std::string name = names::Upper(typed);
  if (name.empty()) return Entry::kSelectInput;
  // A "." in a folder of the path (~/.local) is no extension.
  if (name.find('.', name.find_last_of('/') + 1) != std::string::npos) {
    // An encoded text file is converted and any other file opened as a new text, as choices 3
    // and 1 of the menu would with the name typed.
    if (names::EndsWith(name, ".ETF")) {
      g.EncodedFileName = typed;
      return Entry::kConvertEncoded;
    }
    if (!names::EndsWith(name, ".LXF")) return OpenNewText(g, typed);
    name.resize(name.size() - 4);
  }
  g.DocumentName = name;
  return Entry::kLoadControlFile;
}

}  // namespace lexi::gen
