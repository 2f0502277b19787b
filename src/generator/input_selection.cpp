// Input file selection: the file type menu, the lists of candidate files and the name questions.
#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "common/document_lookup.hpp"
#include "common/names.hpp"
#include "generator/file_list.hpp"
#include "generator/new_file_name.hpp"
#include "generator/steps.hpp"
#include "platform/files.hpp"

namespace lexi::gen {

namespace {

constexpr std::size_t kTextListCapacity = 800;
constexpr std::size_t kDocumentListCapacity = 50;

// Prints the names in 14-column zones and ends the row.
void PrintZones(Console& console, const std::vector<std::string>& shown) {
  PrintNameZones(console, shown);
  console.NewLine();
}

std::vector<std::string> Stems(const std::vector<std::string>& listed) {
  std::vector<std::string> stems;
  stems.reserve(listed.size());
  for (const std::string& name : listed) stems.push_back(names::Stem(name));
  return stems;
}

// Asks for a name under the list; the answer keeps its case. Nothing when Esc goes back.
std::optional<std::string> AskFileName(Console& console) {
  console.Locate(console.Row(), 1);
  console.ShowCursor(true);
  std::optional<std::string> answer = console.AskOrBack("File name");
  if (answer) console.NewLine();
  return answer;
}

}  // namespace

Entry SelectInput(GeneratorState& g) {
  return AskUnsavedChanges(g, Entry::kFileMenu);
}

Entry ShowFileMenu(GeneratorState& g) {
  Console& console = g.console;
  console.ShowBottomLine("");
  console.ClearScreen();
  console.Locate(8, 1);
  console.PrintCentered("Select file type to load:");
  console.Locate(10, 30);
  console.Print("1) New text file");
  console.Locate(11, 30);
  console.Print("2) Existing Lexitrail file");
  console.Locate(12, 30);
  console.Print("3) Encoded text file");
  console.Locate(14, 30);
  console.Print("File type? ");
  console.ShowCursor(true);
  Key key;
  do {
    key = g.platform.ReadKey();
    // Esc goes back: to the page where a document is open, otherwise out of the program.
    if (key.IsChar(keycode::kEsc)) return g.document_loaded ? Entry::kShowPage : Entry::kQuit;
  } while (key.IsExtended() || key.code < '1' || key.code > '3');
  console.ClearScreen();
  g.SearchText.clear();
  g.search_typed = {};
  if (key.code == '1') return Entry::kListTextFiles;
  if (key.code == '2') return Entry::kListDocuments;
  return Entry::kListEncodedFiles;
}

Entry ListTextFiles(GeneratorState& g) {
  g.FileErrorContext = context::kListAll;
  std::vector<std::string> listed = ListCandidates("*.*", kTextListCapacity);
  g.FileErrorContext = context::kNone;
  g.console.Locate(1, 1);
  g.console.PrintCentered("Files on disk are:");
  g.console.NewLine();
  PrintZones(g.console, listed);
  return Entry::kAskTextFileName;
}

Entry AskTextFileName(GeneratorState& g) {
  const std::optional<std::string> typed = AskFileName(g.console);
  if (!typed) return Entry::kFileMenu;
  const std::string& answer = *typed;
  if (answer.empty()) return Entry::kSelectInput;
  // The old document is let go only now that a new name is given: an empty answer goes back to
  // the unsaved-changes question with the old links still there to be saved.
  return OpenNewText(g, answer);
}

Entry OpenNewText(GeneratorState& g, const std::string& name) {
  if (std::vector<std::string> choices = AmbiguousName(name); !choices.empty()) {
    // Which of two texts that differ only in case is meant cannot be told: nothing is opened.
    std::sort(choices.begin(), choices.end());
    std::string listed = choices.front();
    for (std::size_t i = 1; i < choices.size(); ++i)
      listed += (i + 1 == choices.size() ? " or " : ", ") + choices[i];
    g.platform.Bell();
    g.console.ClearScreen();
    g.console.Locate(10, 1);
    g.console.PrintCentered(name + " could be " + listed + ".");
    g.console.PrintCentered("Type the name as it is spelt.");
    g.console.WaitForSpace("");
    g.console.ClearScreen();
    return g.document_loaded ? Entry::kShowPage : Entry::kSelectInput;
  }
  g.TextFileName = name;
  g.DocumentName = names::ControlForNewText(name);
  g.DocumentFolder = DocumentFolder(g.DocumentName);
  // Named from the text as it is spelt; with a twin beside it, only that spelling is its own.
  g.own_names = files::ExactNames();
  g.own_names = KeepOwnNamesExact(g.DocumentName, name);
  g.EncodedFileName = names::EncodedForNewText(name);
  g.links.clear();
  g.PendingLink.reset();
  g.loaded_control.clear();
  g.page.ForgetPages();
  g.DocumentChanged = false;
  return Entry::kAskAboutSavedLinks;
}

Entry AskAboutSavedLinks(GeneratorState& g) {
  const std::string control = NewFileName(g.DocumentName);
  if (!files::Exists(control)) return Entry::kExamineText;
  g.FileErrorContext = context::kOpenNewText;
  const std::string bytes = files::ReadWholeFile(control);
  g.FileErrorContext = context::kNone;
  const std::string shown = files::Resolve(control);
  // Counted as the reader counts them: a damaged file's links are links all the same.
  const ControlFileReading reading = ReadControlFile(bytes, shown, ControlTolerance::kReader);
  const std::size_t count = std::max<std::size_t>(
      reading.control.links.size(), static_cast<std::size_t>(std::max(0, reading.announced_links)));
  if (count == 0) return Entry::kExamineText;
  Console& console = g.console;
  g.platform.Bell();
  console.ClearScreen();
  console.Locate(10, 1);
  console.SelectPrompt();
  const bool start_empty =
      console.AskYesNo(shown + " holds " + std::to_string(count) +
                       (count == 1 ? " link" : " links") + ". Start with no links");
  console.SelectNormal();
  console.ClearScreen();
  if (start_empty) return Entry::kExamineText;
  // The document is opened with its links, as choice 2 would open it.
  g.DocumentName = shown;
  return Entry::kLoadControlFile;
}

Entry ListDocuments(GeneratorState& g) {
  Console& console = g.console;
  g.FileErrorContext = context::kListControl;
  std::vector<std::string> listed = ListCandidates("*.LXF", kDocumentListCapacity);
  if (listed.empty()) {
    console.Locate(10, 1);
    console.PrintCentered("No Lexitrail files found. Program aborting.");
    return Entry::kAbort;
  }
  if (listed.size() == 1) {
    g.FileErrorContext = context::kNone;
    g.DocumentName = listed.front();
    return Entry::kLoadControlFile;
  }
  console.Locate(2, 1);
  console.PrintCentered("Lexitrail files found on disk are:");
  console.NewLine();
  PrintZones(console, Stems(listed));
  console.NewLine();
  g.FileErrorContext = context::kNone;
  return Entry::kAskDocumentName;
}

Entry AskDocumentName(GeneratorState& g) {
  const std::optional<std::string> typed = AskFileName(g.console);
  if (!typed) return Entry::kFileMenu;
  const std::string& answer = *typed;
  if (answer.empty()) return Entry::kSelectInput;
  g.DocumentName = answer;
  return Entry::kLoadControlFile;
}

Entry ListEncodedFiles(GeneratorState& g) {
  Console& console = g.console;
  g.FileErrorContext = context::kListEncoded;
  std::vector<std::string> listed = ListCandidates("*.ETF", kDocumentListCapacity);
  if (listed.empty()) {
    console.Locate(10, 1);
    console.PrintCentered("No encoded text files found. Program aborting.");
    return Entry::kAbort;
  }
  if (listed.size() == 1) {
    g.FileErrorContext = context::kNone;
    g.EncodedFileName = listed.front();
    return Entry::kConvertEncoded;
  }
  console.Locate(2, 1);
  console.PrintCentered("Encoded text files found on disk are:");
  console.NewLine();
  PrintZones(console, Stems(listed));
  console.NewLine();
  g.FileErrorContext = context::kNone;
  return Entry::kAskEncodedName;
}

Entry AskEncodedName(GeneratorState& g) {
  const std::optional<std::string> typed = AskFileName(g.console);
  if (!typed) return Entry::kFileMenu;
  const std::string& answer = *typed;
  if (answer.empty()) return Entry::kSelectInput;
  g.EncodedFileName = answer;
  return Entry::kConvertEncoded;
}

}  // namespace lexi::gen
