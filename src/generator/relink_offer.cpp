// A document whose text was edited in another editor since its links were saved: the author is
// told before the page, and offered to move the links to the words they were made on (the same
// engine as lxgen --relink). The moved links are unsaved changes, which D saves; what could not be
// kept is listed first.
#include <string>

#include "common/document_relink.hpp"
#include "common/sentence_pages.hpp"
#include "common/text_snapshot.hpp"
#include "generator/new_file_name.hpp"
#include "generator/steps.hpp"
#include "platform/files.hpp"

namespace lexi::gen {

namespace {

// How the links in memory stand on the text as it is now. `made_on`: for restored links, the
// hash of the text they were made on; otherwise the control file as loaded decides.
SnapshotStanding StandingNow(GeneratorState& g, const std::string& control_name,
                             const std::string& text_path, std::optional<std::uint64_t> made_on) {
  SnapshotStanding standing = StandAgainstSnapshot(control_name, g.loaded_control, text_path);
  if (made_on) {
    switch (standing.standing) {
      case TextStanding::kNoSnapshot:
      case TextStanding::kDamagedSnapshot: {
        // Only this text can be compared with the one the links were made on.
        const std::optional<files::TextStamp> stamp = files::StampOf(text_path);
        standing.text_hash = HashTextFile(text_path);
        if (stamp && files::StampOf(text_path) == stamp) standing.text_stamp = stamp;
        standing.standing = standing.text_hash == *made_on ? TextStanding::kInStep
                                                           : TextStanding::kLinksFromElsewhere;
        break;
      }
      default:
        standing.standing = StandingOfText(standing.header, *made_on, standing.text_hash);
        break;
    }
  }
  if (standing.text_stamp) g.text_hash = std::make_pair(standing.text_hash, *standing.text_stamp);
  return standing;
}

// The links could not be compared with the text they were made on; the author is told so.
void WarnOutOfPlace(GeneratorState& g, const std::string& why) {
  Console& console = g.console;
  g.platform.Bell();
  console.ClearScreen();
  console.Locate(10, 1);
  console.PrintCentered(why);
  console.PrintCentered("Links may be out of place.");
  console.WaitForSpace("");
}

std::string Plural(std::int32_t count, const char* one, const char* many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

// Moves the links and shows what could not be kept.
void MoveLinks(GeneratorState& g, const std::string& control_name, const std::string& text_path,
               std::optional<std::uint64_t> made_on) {
  Console& console = g.console;
  console.NewLine();
  console.NewLine();
  console.PrintCentered("Moving the links. Please wait.");
  const DocumentRelink relink = RelinkDocument(control_name, g.loaded_control, g.links, text_path,
                                               files::Resolve(text_path), "", made_on);
  if (relink.outcome == DocumentRelink::Outcome::kInStep) return;  // edited back meanwhile
  if (relink.outcome != DocumentRelink::Outcome::kMoved) {
    WarnOutOfPlace(g,
                   "The text the links were made on cannot be read from " + relink.old_text + ".");
    return;
  }
  const RelinkResult& result = relink.result;
  g.links = result.links;
  g.LineCount = relink.line_count;
  g.window.SetRange(1, g.LineCount);
  g.links_unsaved = true;
  g.text_hash = std::make_pair(relink.text_hash, relink.text_stamp);
  const std::string saving =
      "D saves them; until then " + files::Resolve(control_name) + " is as it was.";
  if (relink.problems.empty()) {
    g.page.bottom_note = "All " + Plural(result.kept, "link was", "links were") +
                         " moved to the new text. " + "D saves them.";
    return;
  }
  g.platform.Bell();
  ShowProblemPages(console,
                   {"The links were moved to the new text: " + std::to_string(result.kept) +
                        " kept, " + std::to_string(result.doubtful) + " kept with a doubt, " +
                        std::to_string(result.dropped) + " dropped.",
                    saving},
                   relink.problems);
}

}  // namespace

Entry OfferRelink(GeneratorState& g) {
  const std::optional<std::uint64_t> made_on = g.restored_links_text;
  // A new text has no links to compare; links restored without the text they were made on
  // cannot be compared either.
  if (g.loaded_control.empty() && !made_on) return Entry::kLoadText;
  const std::string text_path = TextFilePath(g);
  if (!files::Exists(text_path)) return Entry::kLoadText;  // loading the text says so
  const std::string control_name = NewFileName(g.DocumentName);
  g.FileErrorContext = context::kOpenDocumentText;
  const SnapshotStanding standing = StandingNow(g, control_name, text_path, made_on);
  g.FileErrorContext = context::kNone;
  Console& console = g.console;
  switch (standing.standing) {
    case TextStanding::kTextChanged:
      break;
    case TextStanding::kLinksFromElsewhere:
      WarnOutOfPlace(
          g, made_on ? std::string("The unsaved links were made on another text.")
                     : "The links were not saved on the text kept in " + standing.snapshot + ".");
      return Entry::kLoadText;
    default:
      return Entry::kLoadText;
  }
  g.platform.Bell();
  console.ClearScreen();
  console.Locate(10, 1);
  console.PrintCentered("The text file has changed since the links were saved.");
  console.SelectPrompt();
  const bool move = console.AskYesNo("Move the links to the new text");
  console.SelectNormal();
  g.FileErrorContext = context::kOpenDocumentText;
  if (move) {
    MoveLinks(g, control_name, text_path, made_on);
  } else {
    g.page.bottom_note = "The links were not moved: they may be out of place.";
  }
  g.FileErrorContext = context::kNone;
  return Entry::kLoadText;
}

}  // namespace lexi::gen
