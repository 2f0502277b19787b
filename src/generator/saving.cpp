// Saving the control file and the encoded text file, and the question about unsaved changes.
//
// Both files are written to a temporary file beside the old one and renamed over it when
// complete, so a failure part-way leaves the old file as it was.
#include <string>

#include "common/names.hpp"
#include "common/text_snapshot.hpp"
#include "generator/file_steps.hpp"
#include "generator/new_file_name.hpp"
#include "generator/steps.hpp"
#include "platform/files.hpp"

namespace lexi::gen {

Entry Save(GeneratorState& g) {
  Console& console = g.console;
  ControlFile control;
  control.text_file_name = g.TextFileName;
  control.line_count = g.LineCount;
  control.links = g.links;  // a link still waiting for its destination is not saved
  g.FileErrorContext = context::kSave;
  const StepResult saved = SaveControlFile(g.DocumentName, control, TextFilePath(g));
  if (!saved.done) return ErrorRecovery(g, AsFileError(saved.problems.front()), Entry::kSave);
  // The text the links were made on, for moving them after edits in another editor. A text
  // changed on disk while it was open is not the one they were made on: no snapshot of it.
  if (g.loaded_text && files::StampOf(TextFilePath(g)) == g.loaded_text) {
    try {
      KeepSnapshot(NewFileName(g.DocumentName), FormatControlFile(control), TextFilePath(g));
    } catch (const files::FileError& error) {
      return ErrorRecovery(g, error, Entry::kSave);
    }
  }
  g.FileErrorContext = context::kNone;
  g.DocumentChanged = false;
  ForgetUnsavedLinks(g);  // the links are saved
  console.ShowBottomLine("");
  console.Locate(console.BottomRow(), 1);
  console.ShowCursor(true);
  console.SelectPrompt();
  if (!console.AskYesNo("Control file saved. Save encoded text file also")) return g.after_save;
  return Entry::kSaveEncoded;
}

Entry SaveEncoded(GeneratorState& g) {
  g.EncodedFileName = names::EncodedAtSave(g.DocumentName);
  g.FileErrorContext = context::kSave;
  const StepResult written =
      WriteEncodedText(TextFilePath(g), g.EncodedFileName, g.links, g.LineCount, g.encoding);
  if (!written.done) {
    const Problem& problem = written.problems.front();
    if (problem.kind == ProblemKind::kFileFailed)
      return ErrorRecovery(g, AsFileError(problem), Entry::kSaveEncoded);
    g.FileErrorContext = context::kNone;
    if (problem.kind == ProblemKind::kMarkByte) {
      g.console.WaitForSpace(ProblemSentence(problem) + " ");
    } else {
      g.console.WaitForSpace("Text file too short: encoded file not saved. ");
    }
    return g.after_save;
  }
  g.FileErrorContext = context::kNone;
  return g.after_save;
}

Entry SaveCommandDone(GeneratorState& g) {
  g.console.ShowBottomLine(g.CommandLineText);
  return Entry::kEditorLoop;
}

Entry AskUnsavedChanges(GeneratorState& g, Entry next) {
  if (!g.DocumentChanged) return next;
  g.console.ShowBottomLine("File has been changed since last save. Save modified file (Y/N)?");
  for (;;) {
    Key key;
    try {
      key = g.platform.ReadKey();
    } catch (const LeaveRequested&) {
      // Ctrl+C: the answer now decides how the program is left.
      next = Entry::kEndProgram;
      continue;
    }
    if (key.IsChar('Y') || key.IsChar('y')) {
      g.after_save = next;
      return Entry::kSave;
    }
    if (key.IsChar('N') || key.IsChar('n')) {
      ForgetUnsavedLinks(g);  // left on purpose
      return next;
    }
    // Esc: the author would rather stay; nothing is lost.
    if (key.IsChar(keycode::kEsc) && g.document_loaded) return Entry::kShowPage;
  }
}

Entry Quit(GeneratorState& g) {
  return AskUnsavedChanges(g, Entry::kEndProgram);
}

}  // namespace lexi::gen
