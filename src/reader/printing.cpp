#include "reader/printing.hpp"

#include <algorithm>
#include <memory>
#include <optional>

#include "reader/document_text.hpp"

namespace lexi::reader {

namespace {

constexpr std::int32_t kLinesPerPage = 54;
constexpr std::size_t kFlushSize = 64 * 1024;

// The printout's bytes on their way to the printer, passed on in large pieces.
class Printout {
 public:
  explicit Printout(PrinterSink& sink) : sink_(sink) {}
  void Line(std::string_view text) {
    pending_.append(text);
    pending_.append("\r\n");
    if (pending_.size() >= kFlushSize) Flush();
  }
  void EmptyLines(std::int32_t count) {
    for (std::int32_t i = 0; i < count; ++i) Line("");
  }
  void PageFoot(std::int32_t page) {
    Line("");
    Line(std::string(36, ' ') + "Page " + std::to_string(page) + " ");
    pending_.push_back('\f');
  }
  void Flush() {
    sink_.Write(pending_);
    pending_.clear();
  }

 private:
  PrinterSink& sink_;
  std::string pending_;
};

// Pages are numbered unless the lines in memory hold a form feed of their own.
bool Paginate(const Document& doc) {
  const LineWindow& window = doc.Window;
  const std::int32_t held = std::min(doc.LineCount, kWindowLines);
  for (std::int32_t k = 0; k < held; ++k) {
    const std::int32_t line = window.FirstLine() + k;
    if (window.Holds(line) && window.Line(line).find('\f') != std::string_view::npos) return false;
  }
  return true;
}

// Waits for the go-ahead: true for the space bar, false for Esc.
bool ReadyToPrint(ReaderState& state) {
  for (;;) {
    const Key key = state.platform.ReadKey();
    if (key.IsChar(keycode::kSpace)) return true;
    if (key.IsChar(keycode::kEsc)) return false;
  }
}

// Feeds the lines of the document to `print_line` in order; false when `stop` stopped it.
template <typename LineSource>
bool PrintLines(const Document& doc, Printout& out, bool paginate,
                const std::function<bool()>& stop, LineSource next_line) {
  std::int32_t page = 1;
  for (std::int32_t i = 1; i <= doc.LineCount; ++i) {
    out.Line(next_line(i));
    if (i % kLinesPerPage == 0 && paginate) {
      out.PageFoot(page++);
      out.EmptyLines(2);
    }
    if (stop && stop()) return false;
  }
  const std::int32_t rest = doc.LineCount % kLinesPerPage;
  if (rest != 0) {
    out.EmptyLines(kLinesPerPage - rest);
    out.PageFoot(page);
  }
  return true;
}

// The 79-character text of line n as the window holds it; blanks when it does not.
std::string_view HeldLine(const Document& doc, std::int32_t n) {
  static const std::string kBlank(LineWindow::kLineWidth, ' ');
  return doc.Window.Holds(n) ? doc.Window.Line(n) : std::string_view(kBlank);
}

// Prints the document's lines; false when the text file changed, went or failed on the way, so
// that the printout lacks lines. `stopped` says whether `stop` ended it.
bool PrintDocumentLines(const Document& doc, Printout& out, bool paginate,
                        std::optional<files::InputFile>& file, const std::function<bool()>& stop,
                        bool& stopped) {
  out.EmptyLines(2);
  if (!file) {
    stopped =
        !PrintLines(doc, out, paginate, stop, [&](std::int32_t i) { return HeldLine(doc, i); });
    return true;
  }
  // A longer document is printed from the file, each line at its full length; lines the file
  // lacks print empty.
  std::unique_ptr<BlockLineReader> reader = std::make_unique<BlockLineReader>(*file, true);
  const bool utf8 = doc.Encoding == TextEncoding::kUtf8;
  bool whole = true;
  stopped = !PrintLines(doc, out, paginate, stop, [&](std::int32_t i) {
    std::string_view line;
    try {
      if (reader && !reader->Next(line)) reader.reset();
    } catch (const files::FileError&) {
      reader.reset();
      whole = false;
    }
    if (!reader) return std::string_view();
    return utf8 && i == 1 ? WithoutByteOrderMark(line) : line;
  });
  return whole && StillAsLoaded(doc, *file);
}

// Beside "Press space bar to continue." where it fits; a longer message takes the row above, its
// path giving way only where a whole row cannot hold it.
void ReportPrinterFailure(ReaderState& state, const PlatformError& failure) {
  state.console.WaitForSpaceUnder(failure.Fitted(kScreenCols) + " ");
}

}  // namespace

PrintResult PrintText(const Document& doc, const PrinterOpener& open_printer,
                      const std::function<bool()>& stop) {
  PrintResult result;
  const bool paginate = Paginate(doc);
  // A longer document is printed from its text file, which must still be the one loaded.
  std::optional<files::InputFile> file;
  if (doc.LineCount > kWindowLines) {
    file = OpenLoadedText(doc);
    if (!file) {
      result.outcome = PrintResult::Outcome::kTextChanged;
      return result;
    }
  }
  try {
    const std::unique_ptr<PrinterSink> printer = open_printer();
    Printout out(*printer);
    bool stopped = false;
    const bool whole = PrintDocumentLines(doc, out, paginate, file, stop, stopped);
    out.Flush();
    result.destination = printer->Close();
    if (stopped) result.outcome = PrintResult::Outcome::kStopped;
    if (!whole) result.outcome = PrintResult::Outcome::kTextChanged;
  } catch (const PlatformError& error) {
    result.outcome = PrintResult::Outcome::kFailed;
    result.failure = error;
  }
  return result;
}

Entry PrintDocument(ReaderState& state) {
  Console& console = state.console;
  console.SelectNormal();
  console.ClearScreen();
  console.PrintCentered("Set printer at top of page of formfeed paper and turn on.");
  console.PrintCentered("Press space bar when ready, <Esc> to abort.");
  if (!ReadyToPrint(state)) return Entry::kShowPage;
  bool leave = false;  // Ctrl+C: the printout stops as at Esc, then the reader ends
  const PrintResult result = PrintText(
      state.doc, [&state] { return state.platform.OpenPrinter(); },
      [&state, &leave] {
        try {
          const auto key = state.platform.PollKey();
          return key && key->IsChar(keycode::kEsc);
        } catch (const LeaveRequested&) {
          leave = true;
          return true;
        }
      });
  if (leave) throw LeaveRequested{true};
  switch (result.outcome) {
    case PrintResult::Outcome::kFailed:
      ReportPrinterFailure(state, *result.failure);
      break;
    case PrintResult::Outcome::kTextChanged:
      ReportTextChanged(state);
      break;
    case PrintResult::Outcome::kPrinted:
      // Where it went, once in place of the command line; a long file name gives way first.
      state.page.bottom_note = result.destination.Fitted(kScreenCols);
      break;
    case PrintResult::Outcome::kStopped:
      break;
  }
  return Entry::kShowPage;
}

}  // namespace lexi::reader
