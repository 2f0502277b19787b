// Opening a saved document from its control file, and converting an edited encoded text file back
// into the text file and the control file.
#include <string>

#include "common/names.hpp"
#include "generator/new_file_name.hpp"
#include "generator/steps.hpp"
#include "generator/text_lines.hpp"
#include "platform/files.hpp"

namespace lexi::gen {

namespace {

void EmptyBackStack(GeneratorState& g) {
  g.BackStack.Clear();
}

// Ends a conversion that found the encoded text damaged. The text file was never touched: its
// backup goes back under its name all the same, so that both names are as before.
[[noreturn]] void AbandonConversion(GeneratorState& g) {
  Console& console = g.console;
  console.NewLine();
  console.PrintCentered("You must edit the ETF file so that it conforms to Lexitrail standards.");
  console.PrintCentered("Program aborting to allow correction of file.");
  if (!g.conversion_backup.empty() && files::Exists(g.conversion_backup)) {
    files::Rename(g.conversion_backup, TextFilePath(g));
  }
  throw ProgramEnd{1, true};
}

[[noreturn]] void ReportDamage(GeneratorState& g, const EncodedTextDecoder& decoder) {
  Console& console = g.console;
  g.platform.Bell();
  switch (decoder.Failure()) {
    case DecodedText::Failure::kLineTooLong:
      console.ClearScreen();
      console.PrintCentered("This file now has lines that are longer than 79 characters.");
      break;
    case DecodedText::Failure::kTooManyLinks:
      console.PrintCentered("The file " + g.EncodedFileName + " holds more than 2000 links.");
      break;
    default:
      console.PrintCentered(std::string("Warning! Link start (") + kStartMark +
                            ") without link end (" + kEndMark + ") in the line");
      console.PrintLine(decoder.FailedText());
      break;
  }
  AbandonConversion(g);
}

// Reads every line of the encoded text file through `each`.
template <typename Each>
void ReadEncodedLines(const std::string& name, Each each) {
  files::InputFile file(name);
  TextLines lines(file);
  std::string_view line;
  LineEnding ending;
  while (lines.Next(line, ending)) {
    if (!each(line)) return;
  }
}

}  // namespace

Entry LoadControlFile(GeneratorState& g) {
  g.DocumentName = names::ControlForGenerator(g.DocumentName);
  g.DocumentFolder = DocumentFolder(g.DocumentName);
  g.FileErrorContext = context::kOpenControl;
  const std::string bytes = files::ReadWholeFile(g.DocumentName);
  g.FileErrorContext = context::kNone;
  ControlFileReport report;
  std::optional<ControlFile> control = ReadControlFileStrict(bytes, &report);
  if (!control) {
    // Nothing has been changed: say what is wrong and ask for another name.
    g.platform.Bell();
    g.console.PrintCentered("File " + g.DocumentName + " cannot be used.");
    g.console.PrintCentered(report.problem);
    return Entry::kAskDocumentName;
  }
  EmptyBackStack(g);
  g.TextFileName = control->text_file_name;
  g.LineCount = control->line_count;
  g.links = std::move(control->links);
  g.window.SetRange(1, g.LineCount);
  return Entry::kLoadText;
}

Entry ConvertEncoded(GeneratorState& g) {
  Console& console = g.console;
  if (g.EncodedFileName.find('.') == std::string::npos) g.EncodedFileName += ".ETF";
  g.DocumentName = names::ControlForTypedEncoded(g.EncodedFileName);
  g.DocumentFolder = DocumentFolder(g.DocumentName);
  console.Locate(10, 1);
  if (!files::Exists(g.DocumentName)) {
    g.platform.Bell();
    console.PrintCentered("Lexitrail control file " + g.DocumentName +
                          " missing. Program aborting.");
    throw ProgramEnd{1, true};
  }
  console.PrintCentered("Loading data. Please wait.");
  std::string name = ReadControlFile(files::ReadWholeFile(g.DocumentName)).text_file_name;
  g.TextFileName = name.substr(0, name.find(','));
  g.EncodedFileName = LocateInDocument(g, names::EncodedForConversion(g.TextFileName)).Path();
  const FoundFile text = LocateInDocument(g, g.TextFileName);  // the backup goes beside it
  g.conversion_backup = NewFileName(text.directory + names::ConversionBackup(text.name));
  g.links.clear();
  g.PendingLink.reset();
  EmptyBackStack(g);
  return Entry::kRunConversion;
}

// Two passes over the encoded text: the first notes the first line of every destination mark, the
// second takes the marks out and writes the text. The old text is copied to its backup first and
// the new one replaces it only when complete; a damaged file is found before that.
Entry RunConversion(GeneratorState& g) {
  g.FileErrorContext = context::kConvert;
  EncodedTextDecoder decoder;
  ReadEncodedLines(g.EncodedFileName, [&](std::string_view line) {
    decoder.NoteDestinations(line);
    return true;
  });
  const std::string text_path = TextFilePath(g);
  if (files::Exists(text_path)) files::Copy(text_path, g.conversion_backup);
  files::OutputFile text(text_path);
  g.FileErrorContext = context::kNone;
  std::int32_t lines_written = 0;
  std::string decoded;
  bool damaged = false;
  ReadEncodedLines(g.EncodedFileName, [&](std::string_view line) {
    if (!decoder.DecodeLine(line, decoded)) {
      damaged = true;
      return false;
    }
    text.Write(decoded);
    text.Write("\r\n");
    ++lines_written;
    return true;
  });
  if (damaged) {
    text.Abandon();
    ReportDamage(g, decoder);
  }
  text.Commit();
  g.LineCount = lines_written;
  g.links = decoder.Links();
  g.ControlFileOnly = true;
  g.after_save = Entry::kFinishConversion;
  return Entry::kSave;
}

Entry FinishConversion(GeneratorState& g) {
  g.window.SetRange(1, g.LineCount);
  files::Remove(g.conversion_backup);
  g.conversion_backup.clear();
  return Entry::kLoadText;
}

}  // namespace lexi::gen
