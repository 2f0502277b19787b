// The one handler of failed file, device and display steps: it words a message from the error
// number and the step under way, then returns to a name question, goes back to the page, ends the
// program, or repeats the failed step once the author has fixed the disk.
#include <algorithm>
#include <string>
#include <utility>

#include "generator/steps.hpp"
#include "platform/files.hpp"

namespace lexi::gen {

namespace {

namespace error = files::error;

// A message that leaves nothing to do: the program ends with it on screen.
Entry EndWith(Console& console, int row, const std::string& message) {
  console.ClearScreen();
  console.Locate(row, 1);
  console.PrintCentered(message);
  return Entry::kAbort;
}

// Where to go on after a message: the page when there is one, the file menu otherwise.
Entry BackToWork(const GeneratorState& g) {
  return g.document_loaded ? Entry::kShowPage : Entry::kSelectInput;
}

// "Cannot write DOC.LXF: Read-only file system": the failed step and the system's reason.
std::string Reason(const files::FileError& error) {
  std::string text = error.what();
  if (text.empty()) return "The step could not be done.";
  if (text[0] >= 'a' && text[0] <= 'z') text[0] = static_cast<char>(text[0] - 'a' + 'A');
  return text;
}

// A file that cannot be written under its name (a directory in the way, a bad name, a name that
// reaches the text itself). Ending the program here would lose the links; the author is told why
// and the document stays unsaved.
Entry SaveFailed(GeneratorState& g, const files::FileError& error) {
  g.console.WaitForSpace(Reason(error) + ". ");
  return BackToWork(g);
}

Entry MissingFile(GeneratorState& g, const files::FileError& error) {
  const int code = error.Code();
  Console& console = g.console;
  switch (g.FileErrorContext) {
    case context::kListAll:
      return EndWith(console, 10, "No files found. Program aborting.");
    case context::kOpenNewText:
      console.PrintCentered("File " + g.TextFileName + " not found.");
      return Entry::kAskTextFileName;
    case context::kOpenControl:
      console.PrintCentered("File " + g.DocumentName + " not found.");
      return Entry::kAskDocumentName;
    case context::kOpenDocumentText:
      console.PrintCentered("The file " + g.TextFileName + " specified by " + g.DocumentName);
      console.PrintCentered("is missing. Program aborting.");
      return Entry::kAbort;
    case context::kRewriteText:
      // A name that cannot be written (a directory in the way, say): the text is still whole.
      console.ClearScreen();
      console.Locate(10, 1);
      console.PrintCentered("The file " + g.TextFileName + " could not be rewritten (error " +
                            std::to_string(code) + ").");
      console.PrintCentered("It is unchanged. Program aborting.");
      return Entry::kAbort;
    case context::kSave:
      return SaveFailed(g, error);
    case context::kConvert:
      if (code == error::kPathFileAccess) {
        // A conversion refused (its text would take the place of another file of the document,
        // or of something that is no regular file) has changed nothing: the menu comes back.
        g.document_loaded = false;
        console.WaitForSpace(Reason(error) + ". ");
        return Entry::kFileMenu;
      }
      return EndWith(console, 1, "Undefined file not found. Program aborting.");
    default:
      return EndWith(console, 1, "Undefined file not found. Program aborting.");
  }
}

const char* DiskTrouble(int code) {
  switch (code) {
    case 24:
    case 25:
    case 27:
    case error::kDeviceIo:
      return "Device not ready. Fix and";
    case 72:
      return "Bad disk. Replace";
    case error::kDiskFull:
    case error::kTooManyFiles:
      return "Disk full. Replace";
    case error::kPermissionDenied:
      return "Disk write protected. Change disk";
    case 71:
      return "Disk not ready. Fix";
    default:
      return nullptr;
  }
}

bool IsSaveStep(Entry step) {
  return step == Entry::kSave || step == Entry::kSaveEncoded;
}

bool IsOpeningStep(Entry step) {
  switch (step) {
    case Entry::kAskAboutSavedLinks:
    case Entry::kExamineText:
    case Entry::kConvertText:
    case Entry::kRewriteText:
    case Entry::kLoadControlFile:
    case Entry::kOfferRecovery:
    case Entry::kOfferRelink:
    case Entry::kConvertEncoded:
    case Entry::kRunConversion:
    case Entry::kFinishConversion:
    case Entry::kLoadText:
      return true;
    default:
      return false;
  }
}

// Waits for Space (true) or Esc (false) under the message on the bottom line.
bool WaitForSpaceOrEsc(Console& console) {
  console.Select(ColorPair{15, console.Current().bg});
  for (;;) {
    const Key key = console.Machine().ReadKey();
    if (key.IsChar(keycode::kSpace)) return true;
    if (key.IsChar(keycode::kEsc)) return false;
  }
}

// A failure of no named file: the message alone.
bool AskToTryAgain(Console& console, const std::string& message) {
  console.ShowBottomLine(message);
  return WaitForSpaceOrEsc(console);
}

// A failure of a named file: which file and why on the row above the bottom line ("Cannot write
// NOTES.LXF: Permission denied."), what the keys do on it. Both rows are put back afterwards.
bool AskToTryAgain(Console& console, const files::FileError& error) {
  const int bottom = console.BottomRow();
  const TextScreen before = console.Screen();
  const CursorState cursor = before.Cursor();
  // A long path gives way from its start; the reason stays whole.
  const std::string account = Reason(error);
  const std::size_t named = account.find(error.Name());
  const PathMessage message = named == std::string::npos
                                  ? PathMessage{account + ".", {}, {}}
                                  : PathMessage{account.substr(0, named), error.Name(),
                                                account.substr(named + error.Name().size()) + "."};
  console.ShowBottomLine("Press space bar to try again, Esc to go back.");
  console.ShowAboveBottomLine(message.Fitted(kScreenCols));
  const bool again = WaitForSpaceOrEsc(console);
  // The page, or whatever the step showed, comes back on the row the message took.
  if (console.BottomRow() != bottom && console.RedrawPage()) return again;
  if (console.BottomRow() == bottom) console.Screen().CopyRows(before, bottom - 1, bottom);
  console.Locate(cursor.row, cursor.col);
  console.ShowCursor(cursor.visible);
  return again;
}

// The author gave up a step that a full or write-protected disk keeps failing. A save leaves the
// document in memory as it was and goes back to the page; a step of opening a document leaves
// every file as it was and goes back to the menu; any other step (reading the text for the page)
// waits for the next command, so that the author can still save or leave.
Entry GiveUp(GeneratorState& g, const files::FileError& error, Entry failed) {
  // A conversion is whole once its two files are written: without the snapshot the document
  // still opens, and its next save keeps one.
  if (failed == Entry::kKeepConversionSnapshot) return Entry::kFinishConversion;
  if (g.document_loaded && !IsOpeningStep(failed)) {
    g.page.bottom_note = Reason(error);
    if (IsSaveStep(failed)) return Entry::kShowPage;
    g.console.ShowBottomLine(std::exchange(g.page.bottom_note, {}));
    return Entry::kEditorLoop;
  }
  // The document in memory may be half replaced by the step: it is not offered again.
  g.document_loaded = false;
  g.DocumentChanged = false;
  g.console.WaitForSpace(Reason(error) + ". ");
  return Entry::kSelectInput;
}

}  // namespace

Entry ErrorRecovery(GeneratorState& g, int code, Entry failed) {
  return ErrorRecovery(g, files::FileError(code, "", ""), failed);
}

Entry ErrorRecovery(GeneratorState& g, const files::FileError& error, Entry failed) {
  Console& console = g.console;
  const int code = error.Code();
  g.platform.Bell();
  const int step = g.FileErrorContext;
  g.FileErrorContext = context::kNone;
  if (code == error::kFileNotFound || code == error::kPathFileAccess ||
      code == error::kPathNotFound || code == error::kBadFileName) {
    g.FileErrorContext = step;
    const Entry next = MissingFile(g, error);
    g.FileErrorContext = context::kNone;
    return next;
  }
  if (code == 68 || code == error::kIllegalFunction) {
    console.ClearScreen();
    console.Locate(10, 1);
    console.PrintCentered("You do not have necessary hardware to do this.");
    console.WaitForSpace("");
    return BackToWork(g);
  }
  if (const char* trouble = DiskTrouble(code)) {
    // Space tries again; Esc gives the step up, since a read-only folder or a full disk seldom
    // mends itself and ending the program would lose the links.
    const bool again = error.Name().empty()
                           ? AskToTryAgain(console, std::string(trouble) + " and press space bar.")
                           : AskToTryAgain(console, error);
    return again ? failed : GiveUp(g, error, failed);
  }
  console.Locate(12, 1);
  console.PrintCentered("Error # " + std::to_string(code) + ". Inform Marrowfield.");
  console.WaitForSpace("");
  return BackToWork(g);
}

}  // namespace lexi::gen
