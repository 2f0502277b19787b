// Opening a saved document from its control file, and converting an edited encoded text file back
// into the text file and the control file.
#include <string>
#include <vector>

#include "common/document_lookup.hpp"
#include "common/names.hpp"
#include "common/sentence_pages.hpp"
#include "common/text_snapshot.hpp"
#include "generator/encoded_conversion.hpp"
#include "generator/file_steps.hpp"
#include "generator/new_file_name.hpp"
#include "generator/steps.hpp"
#include "platform/files.hpp"

namespace lexi::gen {

namespace {

void EmptyBackStack(GeneratorState& g) {
  g.page.ForgetPages();
}

// Ends a conversion that found the encoded text damaged. The text file was never touched.
Entry AbandonConversion(GeneratorState& g) {
  Console& console = g.console;
  console.NewLine();
  console.PrintCentered("You must edit the ETF file so that it conforms to Lexitrail standards.");
  console.PrintCentered("Program aborting to allow correction of file.");
  return Entry::kAbort;
}

std::string Where(const GeneratorState& g, std::int32_t line) {
  // The file as it is named on disk, which the author will open to mend it.
  return "line " + std::to_string(line) + " of " + files::Resolve(g.EncodedFileName);
}

Entry ReportDamage(GeneratorState& g, const ConversionResult& result) {
  Console& console = g.console;
  g.platform.Bell();
  switch (result.failure) {
    case DecodedText::Failure::kLineTooLong:
      console.ClearScreen();
      console.PrintCentered("This file now has lines that are longer than 79 characters.");
      console.PrintCentered("The first is " + Where(g, result.failed_line) + ".");
      break;
    case DecodedText::Failure::kTooManyLinks:
      console.PrintCentered("The file " + g.EncodedFileName + " holds more than 2000 links.");
      console.PrintCentered("Link 2001 starts on " + Where(g, result.failed_line) + ".");
      break;
    case DecodedText::Failure::kDamagedCode:
      console.PrintCentered("The link marks on " + Where(g, result.failed_line) + " are damaged:");
      console.PrintCentered("an editor changed their code bytes (saved it as UTF-8?).");
      break;
    default:
      console.PrintCentered(std::string("Warning! Link start (") + kStartMark +
                            ") without link end (" + kEndMark + ") in the line");
      console.PrintLine(result.failed_text);
      console.PrintCentered("It is " + Where(g, result.failed_line) + ".");
      break;
  }
  return AbandonConversion(g);
}

// Asks on the screen whether a text file edited after its encoded text file may be replaced.
bool AskConvertNewerText(GeneratorState& g) {
  Console& console = g.console;
  g.platform.Bell();
  console.Locate(12, 1);
  console.SelectPrompt();
  const bool yes =
      console.AskYesNo("The text file is newer than the encoded text file. Convert anyway");
  console.SelectNormal();
  return yes;
}

// A name in the control file leads the new text (or its backup) out of the document's folder.
bool AskWriteOutside(GeneratorState& g, const std::string& where) {
  Console& console = g.console;
  g.platform.Bell();
  console.Locate(12, 1);
  console.SelectPrompt();
  const bool yes = console.AskYesNo(where + " is outside the document's folder. Write it anyway");
  console.SelectNormal();
  return yes;
}

}  // namespace

Entry LoadControlFile(GeneratorState& g) {
  g.DocumentName = KeepTypedTwin(g.DocumentName, names::ControlForGenerator(g.DocumentName));
  g.DocumentFolder = DocumentFolder(g.DocumentName);
  g.FileErrorContext = context::kOpenControl;
  const std::string bytes = files::ReadWholeFile(g.DocumentName);
  g.FileErrorContext = context::kNone;
  const std::string on_disk = files::Resolve(g.DocumentName);
  ControlFileReading reading = ReadControlFile(bytes, on_disk, ControlTolerance::kGenerator);
  if (reading.refused) {
    // Nothing has been changed: say what is wrong and ask for another name.
    g.platform.Bell();
    g.console.PrintCentered("File " + on_disk + " cannot be used.");
    g.console.PrintCentered(ProblemSentence(reading.problems.front()));
    return Entry::kAskDocumentName;
  }
  EmptyBackStack(g);
  ControlFile& control = reading.control;
  g.TextFileName = control.text_file_name;
  g.own_names = files::ExactNames();
  g.own_names = KeepOwnNamesExact(on_disk, TextFilePath(g));
  // Its own files are named from the control file as it is spelt on disk.
  if (g.own_names.Active()) g.DocumentName = on_disk;
  g.LineCount = control.line_count;
  g.links = std::move(control.links);
  g.window.SetRange(1, g.LineCount);
  g.loaded_control = bytes;
  return Entry::kOfferRecovery;
}

Entry ConvertEncoded(GeneratorState& g) {
  Console& console = g.console;
  DecodePlan plan = PlanDecode(g.EncodedFileName);
  g.EncodedFileName = plan.typed;
  g.DocumentName = plan.control;
  g.DocumentFolder = plan.folder;
  console.Locate(10, 1);
  if (!files::Exists(g.DocumentName)) {
    g.platform.Bell();
    console.PrintCentered("Lexitrail control file " + g.DocumentName +
                          " missing. Program aborting.");
    return Entry::kAbort;
  }
  console.PrintCentered("Loading data. Please wait.");
  if (!plan.problems.empty()) throw AsFileError(plan.problems.front());
  if (!plan.outside.empty() && !AskWriteOutside(g, plan.outside)) {
    // Nothing was written; the document that was open, if any, is no longer the one named.
    g.document_loaded = false;
    return Entry::kFileMenu;
  }
  g.TextFileName = plan.text_name;
  g.EncodedFileName = plan.encoded;
  g.own_names = std::move(plan.own_names);
  if (g.own_names.Active()) g.DocumentName = files::Resolve(plan.control);
  g.conversion = ConversionFilesOf(plan);
  g.links.clear();
  g.PendingLink.reset();
  g.loaded_control.clear();  // the conversion's links are made on the text it writes
  EmptyBackStack(g);
  return Entry::kRunConversion;
}

// Nothing on disk changes until the whole encoded text has converted; the replaced text file is
// kept as its backup.
Entry RunConversion(GeneratorState& g) {
  g.FileErrorContext = context::kConvert;
  const ConversionResult result =
      ConvertEncodedText(g.conversion, [&g] { return AskConvertNewerText(g); });
  g.FileErrorContext = context::kNone;
  switch (result.outcome) {
    case ConversionResult::Outcome::kDamaged:
      return ReportDamage(g, result);
    case ConversionResult::Outcome::kDeclined:
      // The document that was open has lost its links to the conversion: the menu comes back.
      g.document_loaded = false;
      return Entry::kSelectInput;
    case ConversionResult::Outcome::kInStep:
      // The text and the control file are what the encoded file holds: nothing to save.
      g.LineCount = result.line_count;
      g.links = g.conversion.links;
      g.conversion_dropped = result.dropped;
      return Entry::kFinishConversion;
    case ConversionResult::Outcome::kConverted:
      break;
  }
  // The conversion wrote the control file with the text.
  g.LineCount = result.line_count;
  g.links = result.links;
  g.conversion_dropped = result.dropped;
  g.DocumentChanged = false;
  g.loaded_text = files::StampOf(TextFilePath(g));  // the links were decoded from this text
  return Entry::kKeepConversionSnapshot;
}

Entry KeepConversionSnapshot(GeneratorState& g) {
  g.FileErrorContext = context::kSave;
  try {
    KeepSnapshot(NewFileName(g.DocumentName),
                 FormatControlFile({g.TextFileName, g.LineCount, g.links}), TextFilePath(g));
  } catch (const files::FileError& error) {
    return ErrorRecovery(g, error, Entry::kKeepConversionSnapshot);
  }
  g.FileErrorContext = context::kNone;
  return Entry::kFinishConversion;
}

Entry FinishConversion(GeneratorState& g) {
  g.window.SetRange(1, g.LineCount);
  g.conversion = {};
  if (!g.conversion_dropped.empty()) {
    std::size_t left_out = 0;
    std::size_t unended = 0;
    for (const Problem& problem : g.conversion_dropped)
      ++(problem.kind == ProblemKind::kDecodedLinkDropped ? left_out : unended);
    std::vector<std::string> heading;
    if (left_out != 0) {
      heading.push_back("Converted. " + std::to_string(left_out) +
                        (left_out == 1 ? " link was" : " links were") +
                        " left out: no line holds its destination mark.");
    }
    if (unended != 0) {
      heading.push_back(std::to_string(unended) +
                        (unended == 1 ? " link has no end mark on its line"
                                      : " links have no end mark on their line") +
                        ": kept to the line's end.");
    }
    g.platform.Bell();
    ShowProblemPages(g.console, heading, g.conversion_dropped);
    g.conversion_dropped.clear();
  }
  return Entry::kOfferRecovery;
}

}  // namespace lexi::gen
