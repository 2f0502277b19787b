/*
 * Picks a reader document and loads it. SelectDocument settles on a name, and LoadDocument
 * resolves the control file and calls ReadDocument. ReadDocument reads the control file, finds the
 * text, moves the links if the text was edited, and starts reading the text, possibly leaving the
 * rest to a background reading. SettleReading finishes such a reading later, and
 * TellSettledReading reports what it found once. The state of the links is gathered in
 * `doc.links_on_text` by MoveLinksToText and NoteLinesDiffer and shown by TellLinksOnText. The
 * returned Entry values choose the reader's next step.
 */
#include "reader/document_loading.hpp"

#include <algorithm>

#include "common/document_lookup.hpp"
#include "common/document_relink.hpp"
#include "common/name_zones.hpp"
#include "common/names.hpp"
#include "common/sentence_pages.hpp"
#include "common/text_snapshot.hpp"
#include "platform/files.hpp"
#include "reader/document_text.hpp"

namespace lexi::reader {

namespace {

constexpr int kLastZoneStart = 69;

// The stems of the control files, in zones of 14 columns.
void ListControlFiles(Console& console, const std::vector<std::string>& found) {
  console.NewLine();
  console.PrintCentered("Lexitrail files found on disk are:");
  console.NewLine();
  std::vector<std::string> stems;
  for (const auto& name : found) stems.push_back(names::Stem(name));
  PrintNameZones(console, stems);
  // If the names end with the cursor at column 75, 74 > 69 and the row is ended here, so the two
  // NewLines below still leave a blank line.
  if (console.Col() - 1 > kLastZoneStart) console.NewLine();  // a full row ends at once
  console.NewLine();
  console.NewLine();
}

// Returns kAbort so a caller can end with `return EndWithMessage(...)`.
Entry EndWithMessage(ReaderState& state, const std::string& message) {
  state.platform.Bell();
  state.console.PrintCentered(message);
  return Entry::kAbort;
}

// Moves the links to a text edited since they were saved, by the snapshot kept beside the control
// file (`bytes`: its content), before the text is read. Where no snapshot can tell, the line
// counts are compared once the text was read (NoteLinesDiffer).
void MoveLinksToText(Document& doc, const std::string& control_name, std::string_view bytes) {
  LinksOnText& news = doc.links_on_text;
  // Not the snapshot of a twin whose name differs only in case.
  const files::ExactNames own_names = KeepOwnNamesExact(control_name, doc.TextFilePath);
  const std::string snapshot = files::Resolve(SnapshotNameOf(control_name));
  // Relinking runs only when the snapshot says the text changed; any other standing leaves the
  // links as saved, to be checked later by line count.
  try {
    if (StandAgainstSnapshot(control_name, bytes, doc.TextFilePath).standing !=
        TextStanding::kTextChanged) {
      return;
    }
    const DocumentRelink relink =
        RelinkDocument(control_name, bytes, doc.Links, doc.TextFilePath, doc.TextFileName);
    // kInStep keeps the saved links. Any outcome other than kMoved flags the links as possibly out
    // of place and gives a repair command that needs the old text.
    switch (relink.outcome) {
      case DocumentRelink::Outcome::kInStep:
        return;
      case DocumentRelink::Outcome::kMoved:
        break;
      default:
        news.standing = LinksOnText::Standing::kMayBeOutOfPlace;
        news.why = "The text file has changed, and " + snapshot + " cannot be used.";
        news.repair = "lxgen --relink " + control_name + " OLD-TEXT";
        return;
    }
    // With the standing kMoved, NoteLinesDiffer later changes nothing, because it only acts on
    // kAsSaved.
    doc.Links = relink.result.links;
    doc.LineCount = relink.line_count;
    news.standing = LinksOnText::Standing::kMoved;
    news.kept = relink.result.kept;
    news.doubtful = relink.result.doubtful;
    news.dropped = relink.result.dropped;
    news.findings = relink.problems;
    news.repair = "lxgen --relink " + control_name;
  } catch (const files::FileError&) {
    // Reading the text says what is wrong with it; a snapshot that cannot be read moves nothing.
  }
}

// A text without a snapshot to tell (or one the links were not saved on): a line count that is not
// the control file's says the text was edited.
void NoteLinesDiffer(Document& doc, const std::string& control_name) {
  LinksOnText& news = doc.links_on_text;
  // A standing already set by the snapshot wins. Otherwise, for example 120 text lines against 118
  // in the control file, the note reads "The text file has 120 lines; the control file says 118."
  if (news.standing != LinksOnText::Standing::kAsSaved || doc.TextLines == doc.LineCount) return;
  news.standing = LinksOnText::Standing::kMayBeOutOfPlace;
  news.why = "The text file has " + std::to_string(doc.TextLines) +
             " lines; the control file says " + std::to_string(doc.LineCount) + ".";
  news.repair = "lxgen --relink " + control_name + " OLD-TEXT";
}

// Says what loading found about the links: moved ones on the bottom line of the first page, or
// with the list of what was not kept; ones that may be out of place, with the repairing command.
void TellLinksOnText(ReaderState& state) {
  const LinksOnText& news = state.doc.links_on_text;
  Console& console = state.console;
  switch (news.standing) {
    case LinksOnText::Standing::kAsSaved:
      return;
    case LinksOnText::Standing::kMoved:
      // Links moved without findings only put a note on the first page, with no bell; with
      // findings the switch falls through to the problem pages below.
      if (news.findings.empty()) {
        state.page.bottom_note = "Links moved to the edited text. " + news.repair + " saves them.";
        return;
      }
      break;
    case LinksOnText::Standing::kMayBeOutOfPlace:
      state.platform.Bell();
      console.Locate(12, 1);
      console.PrintCentered(news.why);
      console.PrintCentered("Links may be out of place.");
      console.PrintCentered(news.repair + " moves them.");
      console.WaitForSpace("");
      return;
  }
  state.platform.Bell();
  ShowProblemPages(console,
                   {"The text file has changed since the links were saved.",
                    "The links were moved to it for this reading: " + std::to_string(news.kept) +
                        " kept, " + std::to_string(news.doubtful) + " kept with a doubt, " +
                        std::to_string(news.dropped) + " dropped.",
                    news.repair + " saves them."},
                   news.findings);
}

}  // namespace

// Leading spaces are skipped. A quoted field runs to the next quote or the end; otherwise it runs
// up to the first comma, keeping trailing spaces. For example `  "MY DOC",2` gives MY DOC, `
// ABC,DEF` gives ABC, and all spaces gives "".
std::string FirstTypedField(std::string_view typed) {
  const auto start = typed.find_first_not_of(' ');
  if (start == std::string_view::npos) return {};
  typed.remove_prefix(start);
  if (typed.front() == '"') {
    typed.remove_prefix(1);
    return std::string(typed.substr(0, typed.find('"')));
  }
  return std::string(typed.substr(0, typed.find(',')));
}

// Search state is cleared first, so no search carries over to the next document.
Entry SelectDocument(ReaderState& state) {
  Console& console = state.console;
  state.SearchText.clear();
  state.SearchTyped = {};
  console.SelectNormal();
  console.ClearScreen();
  const std::vector<std::string> found = files::List("*.LXF");
  if (found.empty()) {
    console.Locate(10, 1);
    console.PrintCentered("No Lexitrail files found. Program Aborting.");
    return Entry::kAbort;
  }
  // A single control file is loaded without asking.
  if (found.size() == 1) {
    state.RequestedName = found.front();
    return Entry::kLoadDocument;
  }
  ListControlFiles(console, found);
  // Only a non-empty first field leaves the loop; an empty or all-space answer asks again.
  for (;;) {
    console.ShowCursor(true);
    const std::string typed = console.Ask("File name");
    console.NewLine();
    std::string name = FirstTypedField(typed);
    if (!name.empty()) {
      state.RequestedName = std::move(name);
      return Entry::kLoadDocument;
    }
  }
}

StepResult ReadDocument(Document& doc, std::int64_t index_in_background_from) {
  StepResult result;
  const std::string control_name = files::Resolve(doc.DocumentName);
  // Each failure returns the result with done still false and its problem as the only entry, since
  // nothing else was pushed before.
  auto fail = [&](Problem problem) {
    result.problems.push_back(std::move(problem));
    return result;
  };
  std::string bytes;
  try {
    bytes = files::ReadWholeFile(control_name);
  } catch (const files::FileError& error) {
    return fail(FileProblem(error, control_name));
  }
  ControlFileReading reading = ReadControlFile(bytes, control_name, ControlTolerance::kReader);
  ControlFile& control = reading.control;
  doc.TextFileName = std::move(control.text_file_name);
  // A negative line count from the control file is taken as 0.
  doc.LineCount = std::max<std::int32_t>(0, control.line_count);
  doc.Links = std::move(control.links);
  Problem problem;
  problem.file = control_name;
  problem.line = 1;
  problem.column = 1;
  if (doc.TextFileName.empty()) {
    problem.kind = ProblemKind::kNoTextName;
    return fail(problem);
  }
  doc.DocumentFolder = DocumentFolder(doc.DocumentName);
  doc.TextFilePath = LocateDocumentFile(doc.TextFileName, doc.DocumentFolder).Path();
  if (!files::Exists(doc.TextFilePath)) {
    problem.kind = ProblemKind::kTextMissing;
    problem.text = doc.TextFileName;
    return fail(problem);
  }
  // The link state is reset before MoveLinksToText, so nothing found for an earlier document
  // remains.
  doc.links_on_text = {};
  MoveLinksToText(doc, control_name, bytes);
  try {
    BeginReadingTextFile(doc, index_in_background_from);
  } catch (const files::FileError& error) {
    return fail(FileProblem(error, doc.TextFilePath));
  }
  // A text still being read has its lines counted when the reading ends.
  if (!doc.Reading) NoteLinesDiffer(doc, control_name);
  // Too many links is a warning: it is pushed while done is still set true. Line and column are 0
  // because the problem concerns the whole file, and `value` holds the announced count.
  if (reading.truncated) {
    problem.kind = ProblemKind::kTooManyLinks;
    problem.line = 0;
    problem.column = 0;
    problem.value = reading.announced_links;
    result.problems.push_back(problem);
  }
  result.done = true;
  return result;
}

void SettleReading(ReaderState& state) {
  Document& doc = state.doc;
  if (!doc.Reading) return;
  try {
    FinishReadingTextFile(doc);
  } catch (const files::FileError&) {
    state.ReadingFailed = true;
    return;
  }
  // The standing is taken before NoteLinesDiffer, so a note waits only when this late line check
  // changed it, and a note already shown at load is not told twice.
  const bool as_saved = doc.links_on_text.standing == LinksOnText::Standing::kAsSaved;
  NoteLinesDiffer(doc, files::Resolve(doc.DocumentName));
  state.LinesNoteWaiting =
      as_saved && doc.links_on_text.standing != LinksOnText::Standing::kAsSaved;
}

// Returns false when it used the screen, for a read failure or a links note; returns true when
// there was nothing to tell.
bool TellSettledReading(ReaderState& state) {
  if (state.ReadingFailed) {
    // The screen the loading shows for a text it cannot read.
    state.ReadingFailed = false;
    // The loading screen is drawn again so the failure message appears as it would during loading.
    // EndNow stands in for the kAbort that EndWithMessage returns and that is dropped here.
    state.console.SelectNormal();
    state.console.ClearScreen();
    state.console.Locate(10, 1);
    state.console.PrintCentered("Loading data. Please wait.");
    EndWithMessage(state, "File " + state.doc.TextFileName + " cannot be read. Program aborting.");
    state.EndNow = true;
    return false;
  }
  if (state.LinesNoteWaiting) {
    state.LinesNoteWaiting = false;
    TellLinksOnText(state);
    return false;
  }
  return true;
}

Entry LoadDocument(ReaderState& state) {
  Console& console = state.console;
  Document& doc = state.doc;
  doc.DocumentName = names::ControlForReader(state.RequestedName);
  // The path form of the name is used only when the plain form does not exist and the path form
  // does.
  if (const std::string by_path = names::ControlForReaderPath(state.RequestedName);
      !files::Exists(doc.DocumentName) && files::Exists(by_path)) {
    doc.DocumentName = by_path;
  }
  // The links and pages are forgotten before the existence check, so a return to selection leaves
  // nothing of the previous document.
  doc.Links.clear();
  state.page.ForgetPages();
  if (!files::Exists(doc.DocumentName)) {
    state.platform.Bell();
    console.WaitForSpace("File " + doc.DocumentName + " not found. ");
    return Entry::kSelectDocument;
  }
  console.ClearScreen();
  console.Locate(10, 1);
  console.PrintCentered("Loading data. Please wait.");
  // The flags are cleared so a failure or note from an earlier document is not reported for this
  // one.
  state.LinesNoteWaiting = false;
  state.ReadingFailed = false;
  const StepResult read = ReadDocument(doc, state.IndexInBackgroundFrom);
  if (!read.done) {
    const Problem& problem = read.problems.front();
    switch (problem.kind) {
      case ProblemKind::kNoTextName:
        return EndWithMessage(state,
                              "File " + problem.file + " names no text file. Program aborting.");
      case ProblemKind::kTextMissing:
        return EndWithMessage(state, "File " + doc.TextFileName + " missing. Program aborting.");
      default:
        // The name shown depends on whether the failing file was the text file or the control
        // file.
        return EndWithMessage(
            state, "File " +
                       (problem.file == doc.TextFilePath ? doc.TextFileName : doc.DocumentName) +
                       " cannot be read. Program aborting.");
    }
  }
  // Once reading is done, the only possible problem is the truncation warning, and its `value` is
  // the announced number of links.
  if (!read.problems.empty()) {
    console.WaitForSpace("Only 2000 of " + std::to_string(read.problems.front().value) +
                         " links are used. ");
  }
  // When the text is still being read, the line check has not run yet; SettleReading and
  // TellSettledReading report it later.
  TellLinksOnText(state);
  return Entry::kShowFirstPage;
}

}  // namespace lexi::reader
