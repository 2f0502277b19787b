// lxgen --relink: moves a document's links to its text file as an editor left it, writes the
// control file and refreshes the snapshot. The old text is the snapshot kept beside the control
// file, or a file named after the document (an earlier version from version control).
#include "generator/relink_command.hpp"

#include <cstdio>

#include "common/cli_arguments.hpp"
#include "common/document_lookup.hpp"
#include "common/document_relink.hpp"
#include "common/names.hpp"
#include "platform/files.hpp"

namespace lexi::gen {

namespace {

constexpr std::string_view kProgram = "lxgen";

int Fail(const std::string& message) {
  cli::Complain(kProgram, message);
  return cli::kProblems;
}

// The command that repairs a document, for messages that name it.
std::string RelinkWith(const std::string& control, const std::string& old_text) {
  return "lxgen --relink " + control + " " + old_text;
}

// Why no old text is at hand, and what to do.
int NoOldText(const DocumentRelink& relink, const std::string& control, const std::string& text) {
  const std::string snapshot = SnapshotNameOf(control);
  switch (relink.outcome) {
    case DocumentRelink::Outcome::kNoOldText:
      return Fail(control + ": no snapshot " + snapshot + " of the text the links were made on; " +
                  "give that text (an earlier " + text + "): " + RelinkWith(control, "OLD-TEXT"));
    case DocumentRelink::Outcome::kDamagedSnapshot:
      return Fail(snapshot + " is damaged; give the text the links were made on: " +
                  RelinkWith(control, "OLD-TEXT"));
    default:
      return Fail(control + " was not saved on the text kept in " + snapshot +
                  "; give the text its links were made on: " + RelinkWith(control, "OLD-TEXT"));
  }
}

// Writes the moved links: the control file first, the snapshot after it; the snapshot's header
// notes the relinking before, so that a stop between the two writes is recognised.
void WriteRelinked(const std::string& control, const std::string& text_path,
                   const ControlFile& moved, const DocumentRelink& relink) {
  const std::string bytes = FormatControlFile(moved);
  NotePendingRelink(control, bytes, relink.text_hash);
  files::WriteWholeFile(control, bytes);
  KeepSnapshot(control, bytes, text_path, std::make_pair(relink.text_hash, relink.text_stamp));
}

}  // namespace

int RelinkCommand(const std::string& document, const std::string& old_text) {
  const std::string control = ControlFileOf(document);
  try {
    if (!files::Exists(control)) return Fail(control + ": no such file");
    const std::string bytes = files::ReadWholeFile(control);
    const ControlFileReading reading =
        ReadControlFile(bytes, control, ControlTolerance::kGenerator);
    if (reading.refused) {
      for (const Problem& problem : reading.problems) cli::Report(FormatProblem(problem));
      return cli::kProblems;
    }
    const ControlFile& doc = reading.control;
    const FoundFile found = LocateDocumentFile(doc.text_file_name, DocumentFolder(control));
    if (!found.found) return Fail(control + ": text file " + doc.text_file_name + " is missing");
    const std::string text_path = found.Path();
    const files::ExactNames own_names = KeepOwnNamesExact(control, text_path);
    const std::string text_shown = files::Resolve(text_path);
    const DocumentRelink relink =
        RelinkDocument(control, bytes, doc.links, text_path, text_shown, old_text);
    switch (relink.outcome) {
      case DocumentRelink::Outcome::kInStep:
        if (!old_text.empty() || !files::Exists(SnapshotNameOf(control)))
          KeepSnapshot(control, bytes, text_path);
        return cli::kSuccess;
      case DocumentRelink::Outcome::kMoved:
        break;
      default:
        return NoOldText(relink, control, text_shown);
    }
    const ControlFile moved{doc.text_file_name, relink.line_count, relink.result.links};
    WriteRelinked(control, text_path, moved, relink);
    for (const Problem& problem : relink.problems) cli::Report(FormatProblem(problem));
    if (relink.ends.first_lf_alone != 0 || relink.ends.last_line_unended) {
      cli::Complain(kProgram, text_shown + ": lines must end in CR LF for lxread and lxgen (" +
                                  (relink.ends.first_lf_alone != 0
                                       ? "line " + std::to_string(relink.ends.first_lf_alone) +
                                             " ends in LF alone"
                                       : std::string("the last line has no line end")) +
                                  "); the links are moved for the lines as they stand");
    }
    const RelinkResult& result = relink.result;
    cli::Complain(kProgram, control + ": " + std::to_string(result.kept) + " links kept, " +
                                std::to_string(result.doubtful) + " kept with a doubt, " +
                                std::to_string(result.dropped) + " dropped");
    return result.AllKept() ? cli::kSuccess : cli::kProblems;
  } catch (const files::FileError& error) {
    return Fail(error.what());
  }
}

}  // namespace lexi::gen
