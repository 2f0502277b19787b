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

[[noreturn]] void EndWithMessage(ReaderState& state, const std::string& message) {
  state.platform.Bell();
  state.console.PrintCentered(message);
  throw ProgramEnd{1, true};
}

// Reads the control file into the document; false when it cannot be read.
bool ReadControl(ReaderState& state, ControlFileReading& reading) {
  std::string bytes;
  const std::string name = files::Resolve(state.doc.DocumentName);
  try {
    bytes = files::ReadWholeFile(name);
  } catch (const files::FileError&) {
    return false;
  }
  reading = ReadControlFile(bytes, name, ControlTolerance::kReader);
  ControlFile& control = reading.control;
  state.doc.TextFileName = std::move(control.text_file_name);
  state.doc.LineCount = std::max<std::int32_t>(0, control.line_count);
  state.doc.Links = std::move(control.links);
  return true;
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
    throw ProgramEnd{1, true};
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
  ControlFileReading report;
  if (!ReadControl(state, report)) {
    EndWithMessage(state, "File " + doc.DocumentName + " cannot be read. Program aborting.");
  }
  if (doc.TextFileName.empty()) {
    EndWithMessage(state, "File " + files::Resolve(doc.DocumentName) +
                              " names no text file. Program aborting.");
  }
  doc.DocumentFolder = DocumentFolder(doc.DocumentName);
  doc.TextFilePath = LocateDocumentFile(doc.TextFileName, doc.DocumentFolder).Path();
  if (!files::Exists(doc.TextFilePath)) {
    EndWithMessage(state, "File " + doc.TextFileName + " missing. Program aborting.");
  }
  try {
    ReadTextFile(doc);
  } catch (const files::FileError&) {
    EndWithMessage(state, "File " + doc.TextFileName + " cannot be read. Program aborting.");
  }
  if (report.truncated) {
    console.WaitForSpace("Only 2000 of " + std::to_string(report.announced_links) +
                         " links are used. ");
  }
  return Entry::kShowFirstPage;
}

}  // namespace lexi::reader
