#include "reader/printing.hpp"

#include <algorithm>
#include <memory>
#include <optional>

#include "reader/document_text.hpp"

namespace lexi::reader {

namespace {

constexpr std::int32_t kLinesPerPage = 54;
constexpr std::size_t kFlushSize = 64 * 1024;
constexpr std::size_t kLongestMessage = 51;  // leaves room for the space-bar prompt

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
bool Paginate(const ReaderState& state) {
  const LineWindow& window = state.doc.Window;
  const std::int32_t held = std::min(state.doc.LineCount, kWindowLines);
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

bool EscPressed(ReaderState& state) {
  const auto key = state.platform.PollKey();
  return key && key->IsChar(keycode::kEsc);
}

// Feeds the lines of the document to `print_line` in order; false when Esc stopped it.
template <typename LineSource>
bool PrintLines(ReaderState& state, Printout& out, bool paginate, LineSource next_line) {
  std::int32_t page = 1;
  for (std::int32_t i = 1; i <= state.doc.LineCount; ++i) {
    out.Line(next_line(i));
    if (i % kLinesPerPage == 0 && paginate) {
      out.PageFoot(page++);
      out.EmptyLines(2);
    }
    if (EscPressed(state)) return false;
  }
  const std::int32_t rest = state.doc.LineCount % kLinesPerPage;
  if (rest != 0) {
    out.EmptyLines(kLinesPerPage - rest);
    out.PageFoot(page);
  }
  return true;
}

// Prints the document's lines; false when the text file changed, went or failed on the way, so
// that the printout lacks lines.
bool PrintDocumentLines(ReaderState& state, Printout& out, bool paginate,
                        std::optional<files::InputFile>& file) {
  out.EmptyLines(2);
  if (!file) {
    PrintLines(state, out, paginate, [&](std::int32_t i) { return LineText(state, i); });
    return true;
  }
  // A longer document is printed from the file, each line at its full length; lines the file
  // lacks print empty.
  std::unique_ptr<BlockLineReader> reader = std::make_unique<BlockLineReader>(*file, true);
  const bool utf8 = state.doc.Encoding == TextEncoding::kUtf8;
  bool whole = true;
  PrintLines(state, out, paginate, [&](std::int32_t i) {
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
  return whole && StillAsLoaded(state.doc, *file);
}

void ReportPrinterFailure(ReaderState& state, const PlatformError& error) {
  std::string message = error.what();
  if (message.size() > kLongestMessage) message.resize(kLongestMessage);
  state.console.WaitForSpace(message + " ");
}

}  // namespace

Entry PrintDocument(ReaderState& state) {
  Console& console = state.console;
  console.SelectNormal();
  console.ClearScreen();
  console.PrintCentered("Set printer at top of page of formfeed paper and turn on.");
  console.PrintCentered("Press space bar when ready, <Esc> to abort.");
  const bool paginate = Paginate(state);
  if (!ReadyToPrint(state)) return Entry::kShowPage;
  // A longer document is printed from its text file, which must still be the one loaded.
  std::optional<files::InputFile> file;
  if (state.doc.LineCount > kWindowLines) {
    file = OpenLoadedText(state.doc);
    if (!file) {
      ReportTextChanged(state);
      return Entry::kShowPage;
    }
  }
  bool whole = true;
  try {
    std::unique_ptr<PrinterSink> printer = state.platform.OpenPrinter();
    Printout out(*printer);
    whole = PrintDocumentLines(state, out, paginate, file);
    out.Flush();
    printer->Close();
  } catch (const PlatformError& error) {
    ReportPrinterFailure(state, error);
    return Entry::kShowPage;
  }
  if (!whole) ReportTextChanged(state);
  return Entry::kShowPage;
}

}  // namespace lexi::reader
