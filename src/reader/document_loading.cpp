#include "reader/document_loading.hpp"

#include <algorithm>

#include "common/document_lookup.hpp"
#include "common/name_zones.hpp"
#include "common/names.hpp"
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
  if (console.Col() - 1 > kLastZoneStart) console.NewLine();  // a full row ends at once
  console.NewLine();
  console.NewLine();
}

Entry EndWithMessage(ReaderState& state, const std::string& message) {
  state.platform.Bell();
  state.console.PrintCentered(message);
  return Entry::kAbort;
}

}  // namespace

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
  if (found.size() == 1) {
    state.RequestedName = found.front();
    return Entry::kLoadDocument;
  }
  ListControlFiles(console, found);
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

StepResult ReadDocument(Document& doc) {
  StepResult result;
  const std::string control_name = files::Resolve(doc.DocumentName);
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
  try {
    ReadTextFile(doc);
  } catch (const files::FileError& error) {
    return fail(FileProblem(error, doc.TextFilePath));
  }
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

Entry LoadDocument(ReaderState& state) {
  Console& console = state.console;
  Document& doc = state.doc;
  doc.DocumentName = names::ControlForReader(state.RequestedName);
  if (const std::string by_path = names::ControlForReaderPath(state.RequestedName);
      !files::Exists(doc.DocumentName) && files::Exists(by_path)) {
    doc.DocumentName = by_path;
  }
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
  const StepResult read = ReadDocument(doc);
  if (!read.done) {
    const Problem& problem = read.problems.front();
    switch (problem.kind) {
      case ProblemKind::kNoTextName:
        return EndWithMessage(state,
                              "File " + problem.file + " names no text file. Program aborting.");
      case ProblemKind::kTextMissing:
        return EndWithMessage(state, "File " + doc.TextFileName + " missing. Program aborting.");
      default:
        return EndWithMessage(
            state, "File " +
                       (problem.file == doc.TextFilePath ? doc.TextFileName : doc.DocumentName) +
                       " cannot be read. Program aborting.");
    }
  }
  if (!read.problems.empty()) {
    console.WaitForSpace("Only 2000 of " + std::to_string(read.problems.front().value) +
                         " links are used. ");
  }
  return Entry::kShowFirstPage;
}

}  // namespace lexi::reader
