// Loading the text of a document: one pass that indexes every line and keeps the first window of
// lines, and the refill of the window around the page when the editor leaves it.
#include <algorithm>
#include <string>
#include <unordered_map>
#include <utility>

#include "common/names.hpp"
#include "common/text_encoding.hpp"
#include "generator/file_steps.hpp"
#include "generator/steps.hpp"
#include "platform/files.hpp"
#include "platform/unicode_text.hpp"

namespace lexi::gen {

namespace {

Entry RefuseText(Console& console) {
  console.NewLine();
  console.PrintCentered("This file will not work with Lexitrail.");
  console.PrintCentered("Program ending to allow you to modify the file.");
  return Entry::kAbort;
}

Entry RefuseLine(GeneratorState& g, const TextReading& reading) {
  Console& console = g.console;
  const std::int64_t number = reading.refusal->line;
  console.ClearScreen();
  console.Locate(10, 1);
  if (reading.refusal->kind == ProblemKind::kTab) {
    console.PrintCentered("The line");
    console.PrintLine(reading.refused_line);
    console.PrintCentered("contains tab characters.");
    console.PrintCentered("It is line " + std::to_string(number) + ".");
  } else {
    console.PrintCentered("The file " + g.TextFileName + " contains lines that are too long.");
    console.PrintCentered("The first is line " + std::to_string(number) + ".");
  }
  return RefuseText(console);
}

// The text was edited since the control file was saved: the links may no longer stand on their
// words. Said before the page, so that the author does not save a misplaced table unawares.
void WarnIfStale(GeneratorState& g, const TextReading& reading) {
  if (!reading.stale) return;
  const Problem& stale = *reading.stale;
  const std::string warning =
      stale.kind == ProblemKind::kLineCountDiffers
          ? "The text file has " + std::to_string(stale.value) + " lines; the control file says " +
                std::to_string(stale.other) + "."
          : "A link ends past the end of line " + std::to_string(stale.line) + ".";
  g.platform.Bell();
  g.console.Locate(12, 1);
  g.console.PrintCentered(warning + " Links may be out of place.");
  g.console.WaitForSpace("");
}

// A document's text that reads as Latin-1 rather than as the PC's character set is named, as
// --check names it, and shown as before. It is not converted here: the links and the encoded
// text file were made on its bytes as they are, and an encoded file in that form would no longer
// convert back over a text rewritten as UTF-8.
void NoteLatin1(GeneratorState& g, const TextReading& reading) {
  // Not again for a text the author chose to keep as it is when the examination offered it.
  if (!reading.latin1 || g.kept_eight_bit == names::Upper(g.TextFileName)) return;
  const Problem& latin1 = *reading.latin1;
  g.platform.Bell();
  g.console.Locate(12, 1);
  g.console.PrintCentered("The file " + latin1.file + " looks like Latin-1 or Windows-1252 text,");
  g.console.PrintCentered("not the PC character set: line " + std::to_string(latin1.line) +
                          " shows \"" + latin1.text + "\".");
  g.console.WaitForSpace("It is read as the PC character set. ");
}

// True when the examination just indexed this very file, unchanged since, for a document without
// links: every line keeps the rules and the count is the file's, so there is nothing to check.
bool ExaminationIndexedText(GeneratorState& g, const std::string& path) {
  if (!std::exchange(g.text_indexed, false)) return false;
  return g.links.empty() && g.index.Size() == g.LineCount &&
         files::SameFile(g.indexed_text, path) && g.indexed_text_time.has_value() &&
         files::ModifiedTime(path) == g.indexed_text_time;
}

// The document is in the editor: the first page comes next.
Entry TextLoaded(GeneratorState& g) {
  g.loaded_text = files::StampOf(TextFilePath(g));
  g.loaded_control.clear();
  g.restored_links_text.reset();
  // Links restored or moved while loading are unsaved, and kept as such from the start.
  g.DocumentChanged = std::exchange(g.links_unsaved, false);
  if (g.DocumentChanged) KeepUnsavedLinks(g);
  g.document_loaded = true;
  g.PendingLink.reset();
  g.CommandLineText = kStandardCommandLine;
  g.page.view.CursorRow = 1;
  return Entry::kShowFirstPage;
}

}  // namespace

FoundFile LocateInDocument(const GeneratorState& g, std::string_view name) {
  return LocateDocumentFile(name, g.DocumentFolder);
}

std::string TextFilePath(const GeneratorState& g) {
  return LocateInDocument(g, g.TextFileName).Path();
}

Entry LoadText(GeneratorState& g) {
  Console& console = g.console;
  // The links in memory are the new document's now; a wait below must not offer to save them
  // as changes of the document left before.
  g.DocumentChanged = false;
  g.FileErrorContext = context::kOpenDocumentText;
  const std::string path = TextFilePath(g);
  files::InputFile file(path);
  g.FileErrorContext = context::kNone;
  console.ClearScreen();
  console.Locate(10, 1);
  console.PrintCentered("Loading data. Please wait.");
  if (ExaminationIndexedText(g, path)) return TextLoaded(g);
  const TextReading reading =
      ReadDocumentText(file, {files::Resolve(g.DocumentName), files::Resolve(path)}, g.LineCount,
                       g.links, g.index, g.window);
  g.encoding = reading.encoding;
  if (reading.refusal) return RefuseLine(g, reading);
  WarnIfStale(g, reading);
  NoteLatin1(g, reading);
  return TextLoaded(g);
}

void ReloadLineWindow(GeneratorState& g) {
  g.window.CentreOn(g.page.view.TopOffset, g.LineCount);
  try {
    files::InputFile file(TextFilePath(g));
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
