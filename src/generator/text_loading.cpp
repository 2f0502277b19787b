// Loading the text of a document: one pass that indexes every line and keeps the first window of
// lines, and the refill of the window around the page when the editor leaves it.
#include <algorithm>
#include <string>

#include "generator/steps.hpp"
#include "platform/files.hpp"

namespace lexi::gen {

namespace {

[[noreturn]] void RefuseText(Console& console) {
  console.NewLine();
  console.PrintCentered("This file will not work with Lexitrail.");
  console.PrintCentered("Program ending to allow you to modify the file.");
  throw ProgramEnd{1, true};
}

void CheckLoadedLine(GeneratorState& g, std::string_view line) {
  Console& console = g.console;
  const bool too_long = line.size() > static_cast<std::size_t>(kMaxLineLength);
  const bool has_tab = line.find('\t') != std::string_view::npos;
  if (!too_long && !has_tab) return;
  console.ClearScreen();
  console.Locate(10, 1);
  if (has_tab) {
    console.PrintCentered("The line");
    console.PrintLine(line);
    console.PrintCentered("contains tab characters.");
  } else {
    console.PrintCentered("The file " + g.TextFileName + " contains lines that are too long.");
  }
  RefuseText(console);
}

}  // namespace

Entry LoadText(GeneratorState& g) {
  Console& console = g.console;
  g.FileErrorContext = context::kOpenDocumentText;
  files::InputFile file(g.TextFileName);
  g.FileErrorContext = context::kNone;
  console.ClearScreen();
  console.Locate(10, 1);
  console.PrintCentered("Loading data. Please wait.");
  const std::int32_t line_count = std::max(0, g.LineCount);
  g.window.EmptySlots();
  g.window.SetRange(1, std::min(line_count, kWindowLines));
  g.index.Clear();
  BlockLineReader reader(file, false);
  std::string_view line;
  for (std::int32_t n = 1; n <= line_count && reader.Next(line); ++n) {
    CheckLoadedLine(g, line);
    if (n <= kWindowLines) g.window.Store(n, line);
    g.index.Add(reader.LineStart());
  }
  g.DocumentChanged = false;
  g.document_loaded = true;
  g.PendingLink.reset();
  g.CommandLineText = kStandardCommandLine;
  g.view.CursorRow = 1;
  return Entry::kShowFirstPage;
}

void ReloadLineWindow(GeneratorState& g) {
  g.window.CentreOn(g.view.TopOffset, g.LineCount);
  try {
    files::InputFile file(g.TextFileName);
    g.window.EmptySlots();
    g.window.Fill(file, g.index, false);
  } catch (...) {
    // The slots do not hold the new range: a window of no lines makes the repeated step read it
    // again instead of showing or searching the lines left from before.
    g.window.SetRange(1, 0);
    throw;
  }
}

}  // namespace lexi::gen
