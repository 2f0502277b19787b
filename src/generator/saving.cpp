// Saving the control file and the encoded text file, and the question about unsaved changes.
//
// Both files are written to a temporary file beside the old one and renamed over it when
// complete, so a failure part-way leaves the old file as it was.
#include <string>

#include "common/names.hpp"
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
  files::WriteWholeFile(NewFileName(g.DocumentName), FormatControlFile(control));
  g.FileErrorContext = context::kNone;
  g.DocumentChanged = false;
  console.ShowBottomLine("");
  console.Locate(console.BottomRow(), 1);
  console.ShowCursor(true);
  console.SelectPrompt();
  if (g.ControlFileOnly) {
    g.ControlFileOnly = false;
    return g.after_save;
  }
  if (!console.AskYesNo("Control file saved. Save encoded text file also")) return g.after_save;
  return Entry::kSaveEncoded;
}

namespace {
constexpr char kMarkStarts[] = {kStartMark, kDestinationMark, '\0'};
}  // namespace

Entry SaveEncoded(GeneratorState& g) {
  g.EncodedFileName = names::EncodedAtSave(g.DocumentName);
  g.FileErrorContext = context::kSave;
  files::InputFile text(TextFilePath(g));
  files::OutputFile encoded(NewFileName(g.EncodedFileName));
  encoded.LimitModeTo(TextFilePath(g));  // it holds the whole text
  BlockLineReader reader(text, false);
  const LineEncoder encoder(g.links, g.encoding);
  std::string_view line;
  std::string written;
  constexpr std::size_t kWriteAt = std::size_t{1} << 20;
  std::int32_t touched = encoder.NextTouchedLine(0);  // the next line with marks
  for (std::int32_t k = 1; k <= g.LineCount; ++k) {
    if (!reader.Next(line)) {
      // The text is shorter than the document says: an encoded file of it could not be converted
      // back to the same document, so the old one stays.
      encoded.Abandon();
      g.FileErrorContext = context::kNone;
      g.console.WaitForSpace("Text file too short: encoded file not saved. ");
      return g.after_save;
    }
    // A line no link touches is its own encoding, unless it is UTF-8 and holds the first byte of
    // a mark, whose two code bytes the encoding writes as characters.
    const bool as_it_stands =
        k != touched && (g.encoding == TextEncoding::kCp437 ||
                         line.find_first_of(kMarkStarts) == std::string_view::npos);
    if (as_it_stands) {
      written.append(line);
    } else {
      written.append(encoder.Encode(line, k));
      if (k == touched) touched = encoder.NextTouchedLine(k);
    }
    written.append("\r\n");
    if (written.size() >= kWriteAt) {
      encoded.Write(written);
      written.clear();
    }
  }
  encoded.Write(written);
  encoded.Commit();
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
    const Key key = g.platform.ReadKey();
    if (key.IsChar('Y') || key.IsChar('y')) {
      g.after_save = next;
      return Entry::kSave;
    }
    if (key.IsChar('N') || key.IsChar('n')) return next;
    // Esc: the author would rather stay; nothing is lost.
    if (key.IsChar(keycode::kEsc) && g.document_loaded) return Entry::kShowPage;
  }
}

Entry Quit(GeneratorState& g) {
  return AskUnsavedChanges(g, Entry::kEndProgram);
}

}  // namespace lexi::gen
