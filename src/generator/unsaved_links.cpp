// Unsaved links survive a hang-up, a kill or a crash: every change of the link table is written
// beside the document at once (NOTES.LXR), as a save writes the control file, and a program made to
// end by a signal writes it once more on its way out. A save, or leaving the document without
// saving on purpose, removes it; otherwise the next start offers it.
#include <string>

#include "common/text_snapshot.hpp"
#include "generator/new_file_name.hpp"
#include "generator/recovery_file.hpp"
#include "generator/steps.hpp"
#include "platform/clock.hpp"
#include "platform/files.hpp"

namespace lexi::gen {

namespace {

std::string RecoveryName(const GeneratorState& g) {
  return NewFileName(RecoveryNameOf(g.DocumentName));
}

// The hash of the text the links in memory were made on: the text as it was loaded, while it is
// still that text on disk; 0 when that cannot be told.
std::uint64_t LoadedTextHash(GeneratorState& g) {
  if (!g.loaded_text) return 0;
  if (g.text_hash && g.text_hash->second == *g.loaded_text) return g.text_hash->first;
  try {
    const std::string path = TextFilePath(g);
    if (files::StampOf(path) != g.loaded_text) return 0;
    const std::uint64_t hash = HashTextFile(path);
    if (files::StampOf(path) != g.loaded_text) return 0;
    g.text_hash = std::make_pair(hash, *g.loaded_text);
    return hash;
  } catch (const files::FileError&) {
    return 0;
  }
}

}  // namespace

bool KeepUnsavedLinks(GeneratorState& g) {
  RecoveryFile recovery;
  recovery.written = platform::NowSeconds();
  recovery.text_hash = LoadedTextHash(g);
  recovery.control = FormatControlFile({g.TextFileName, g.LineCount, g.links});
  try {
    files::WriteWholeFile(RecoveryName(g), FormatRecovery(recovery));
    g.recovery_failed = false;
    return true;
  } catch (const files::FileError& error) {
    g.recovery_failed = true;
    g.page.bottom_note = "Unsaved links not kept: " + std::string(error.what());
    return false;
  }
}

void NoteLinksChanged(GeneratorState& g) {
  g.DocumentChanged = true;
  KeepUnsavedLinks(g);
}

void ForgetUnsavedLinks(GeneratorState& g) {
  g.recovery_failed = false;
  try {
    files::Remove(RecoveryName(g));
  } catch (const files::FileError&) {
    // Left behind, it is offered at the next start, and declined there it goes.
  }
}

Entry OfferRecovery(GeneratorState& g) {
  g.restored_links_text.reset();
  const std::string name = RecoveryName(g);
  if (!files::Exists(name)) return Entry::kOfferRelink;
  Console& console = g.console;
  const std::string shown = files::Resolve(name);
  std::optional<RecoveryFile> recovery;
  try {
    recovery = ParseRecovery(files::ReadWholeFile(name));
  } catch (const files::FileError&) {
  }
  ControlFileReading reading;
  if (recovery) reading = ReadControlFile(recovery->control, shown, ControlTolerance::kGenerator);
  g.platform.Bell();
  console.ClearScreen();
  console.Locate(10, 1);
  if (!recovery || reading.refused) {
    console.PrintCentered("The unsaved links kept in " + shown + " cannot be read.");
    console.PrintCentered("The file is left as it is.");
    console.WaitForSpace("");
    return Entry::kOfferRelink;
  }
  const std::size_t count = reading.control.links.size();
  console.PrintCentered(shown + ": " + std::to_string(count) + (count == 1 ? " link" : " links") +
                        " as they stood when lxgen ended without saving them.");
  console.NewLine();
  console.SelectPrompt();
  const bool restore =
      console.AskYesNo("Unsaved links from " + platform::LocalTimeText(recovery->written) +
                       " were found. Restore them");
  console.SelectNormal();
  if (!restore) {
    ForgetUnsavedLinks(g);
    return Entry::kOfferRelink;
  }
  g.links = std::move(reading.control.links);
  g.LineCount = reading.control.line_count;
  g.window.SetRange(1, g.LineCount);
  g.links_unsaved = true;
  if (recovery->text_hash != 0) g.restored_links_text = recovery->text_hash;
  return Entry::kOfferRelink;
}

}  // namespace lexi::gen
