// Loading the text of a document: one pass that indexes every line and keeps the first window of
// lines, and the refill of the window around the page when the editor leaves it.
#include <algorithm>
#include <string>
#include <unordered_map>
#include <utility>

#include "common/text_encoding.hpp"
#include "generator/steps.hpp"
#include "platform/files.hpp"
#include "platform/unicode_text.hpp"

namespace lexi::gen {

namespace {

[[noreturn]] void RefuseText(Console& console) {
  console.NewLine();
  console.PrintCentered("This file will not work with Lexitrail.");
  console.PrintCentered("Program ending to allow you to modify the file.");
  throw ProgramEnd{1, true};
}

// The first line that breaks the loading rules, as each encoding counts columns: the encoding is
// known only once the whole text is read.
struct LineFault {
  std::int32_t number = 0;
  std::string text;
  bool has_tab = false;
  void Note(std::string_view line, std::int32_t n, bool tab) {
    if (number != 0) return;
    number = n;
    text.assign(line);
    has_tab = tab;
  }
};

void RefuseLine(GeneratorState& g, const LineFault& fault) {
  Console& console = g.console;
  const std::string_view line = fault.text;
  const std::int32_t number = fault.number;
  const bool has_tab = fault.has_tab;
  console.ClearScreen();
  console.Locate(10, 1);
  if (has_tab) {
    console.PrintCentered("The line");
    console.PrintLine(line);
    console.PrintCentered("contains tab characters.");
    console.PrintCentered("It is line " + std::to_string(number) + ".");
  } else {
    console.PrintCentered("The file " + g.TextFileName + " contains lines that are too long.");
    console.PrintCentered("The first is line " + std::to_string(number) + ".");
  }
  RefuseText(console);
}

// The longest link word that ends on each line, to find links that an edit of the text left
// hanging past their line's end.
std::unordered_map<std::int32_t, std::int32_t> LastColumnByLine(const LinkTable& links) {
  std::unordered_map<std::int32_t, std::int32_t> last;
  for (const Link& link : links) {
    std::int32_t& column = last[link.line];
    column = std::max<std::int32_t>(column, link.last_col);
  }
  return last;
}

// The text was edited since the control file was saved: the links may no longer stand on their
// words. Said before the page, so that the author does not save a misplaced table unawares.
void WarnIfStale(GeneratorState& g, std::int32_t lines_in_file, std::int32_t hanging_line) {
  std::string warning;
  if (lines_in_file != g.LineCount) {
    warning = "The text file has " + std::to_string(lines_in_file) +
              " lines; the control file says " + std::to_string(g.LineCount) + ".";
  } else if (hanging_line != 0) {
    warning = "A link ends past the end of line " + std::to_string(hanging_line) + ".";
  } else {
    return;
  }
  g.platform.Bell();
  g.console.Locate(12, 1);
  g.console.PrintCentered(warning + " Links may be out of place.");
  g.console.WaitForSpace("");
}

// True when the examination just indexed this very file, unchanged since, for a document without
// links: every line keeps the rules and the count is the file's, so there is nothing to check.
bool ExaminationIndexedText(GeneratorState& g, const std::string& path) {
  if (!std::exchange(g.text_indexed, false)) return false;
  return g.links.empty() && g.index.Size() == g.LineCount &&
         files::SameFile(g.indexed_text, path) && g.indexed_text_time.has_value() &&
         files::ModifiedTime(path) == g.indexed_text_time;
}

// The document is in the editor: the first page comes next.
Entry TextLoaded(GeneratorState& g) {
  g.DocumentChanged = false;
  g.document_loaded = true;
  g.PendingLink.reset();
  g.CommandLineText = kStandardCommandLine;
  g.page.view.CursorRow = 1;
  return Entry::kShowFirstPage;
}

}  // namespace

FoundFile LocateInDocument(const GeneratorState& g, std::string_view name) {
  return LocateDocumentFile(name, g.DocumentFolder);
}

std::string TextFilePath(const GeneratorState& g) {
  return LocateInDocument(g, g.TextFileName).Path();
}

Entry LoadText(GeneratorState& g) {
  Console& console = g.console;
  // The links in memory are the new document's now; a wait below must not offer to save them
  // as changes of the document left before.
  g.DocumentChanged = false;
  g.FileErrorContext = context::kOpenDocumentText;
  const std::string path = TextFilePath(g);
  files::InputFile file(path);
  g.FileErrorContext = context::kNone;
  console.ClearScreen();
  console.Locate(10, 1);
  console.PrintCentered("Loading data. Please wait.");
  if (ExaminationIndexedText(g, path)) return TextLoaded(g);
  const std::int32_t line_count = std::max(0, g.LineCount);
  g.window.EmptySlots();
  g.window.SetRange(1, std::min(line_count, kWindowLines));
  g.index.Clear();
  g.window.SetEncoding(TextEncoding::kCp437);
  ReadingPlan plan;
  plan.survey_encoding = true;
  BlockLineReader reader(file, false, plan);
  const auto last_columns = LastColumnByLine(g.links);
  // Each rule is checked as both encodings count: bytes, and the cells of a UTF-8 text.
  std::int32_t hanging_line = 0;
  std::int32_t hanging_line_utf8 = 0;
  LineFault fault;
  LineFault fault_utf8;
  std::string_view line;
  std::int32_t lines_in_file = 0;
  for (; lines_in_file < line_count && reader.Next(line); ++lines_in_file) {
    const std::int32_t n = lines_in_file + 1;
    const bool has_tab = line.find('\t') != std::string_view::npos;
    if (has_tab || line.size() > static_cast<std::size_t>(kMaxLineLength)) {
      fault.Note(line, n, has_tab);
      if (has_tab || Utf8Columns(WithoutByteOrderMark(line)) > kMaxLineLength)
        fault_utf8.Note(line, n, has_tab);
      // A line that breaks the rules however the text is read is refused at once.
      if (fault_utf8.number != 0 && fault_utf8.number == fault.number) RefuseLine(g, fault);
    }
    if (n <= kWindowLines) g.window.Store(n, line);
    g.index.Add(reader.LineStart());
    const auto last = last_columns.find(n);
    if (last != last_columns.end()) {
      if (hanging_line == 0 && last->second > static_cast<std::int32_t>(line.size()))
        hanging_line = n;
      if (hanging_line_utf8 == 0 && last->second > Utf8Columns(WithoutByteOrderMark(line)))
        hanging_line_utf8 = n;
    }
  }
  while (reader.Next(line)) ++lines_in_file;  // lines past LineCount
  g.encoding = reader.Survey().Encoding();
  if (g.encoding == TextEncoding::kUtf8) {
    if (fault_utf8.number != 0) RefuseLine(g, fault_utf8);
    hanging_line = hanging_line_utf8;
    g.window.SetEncoding(g.encoding);
    if (line_count >= 1) {
      const std::string first(g.window.Line(1));
      g.window.Store(1, first);  // without its byte-order mark
    }
  } else if (fault.number != 0) {
    RefuseLine(g, fault);
  }
  WarnIfStale(g, lines_in_file, hanging_line);
  return TextLoaded(g);
}

void ReloadLineWindow(GeneratorState& g) {
  g.window.CentreOn(g.page.view.TopOffset, g.LineCount);
  try {
    files::InputFile file(TextFilePath(g));
    g.window.EmptySlots();
    g.window.Fill(file, g.index, false);
  } catch (...) {
    // The slots do not hold the new range: a window of no lines makes the repeated step read it
    // again instead of showing or searching the lines left from before.
    g.window.SetRange(1, 0);
    throw;
  }
}

}  // namespace lexi::gen
