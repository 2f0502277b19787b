#include "reader/printing.hpp"

#include <algorithm>
#include <memory>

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

void PrintDocumentLines(ReaderState& state, Printout& out, bool paginate) {
  out.EmptyLines(2);
  if (state.doc.LineCount <= kWindowLines) {
    PrintLines(state, out, paginate, [&](std::int32_t i) { return LineText(state, i); });
    return;
  }
  // A longer document is printed from the file, each line at its full length; lines the file
  // lacks print empty.
  files::InputFile file;
  std::unique_ptr<BlockLineReader> reader;
  try {
    file.Open(state.doc.TextFilePath);
    reader = std::make_unique<BlockLineReader>(file, true);
  } catch (const files::FileError&) {
  }
  const bool utf8 = state.doc.Encoding == TextEncoding::kUtf8;
  PrintLines(state, out, paginate, [&](std::int32_t i) {
    std::string_view line;
    if (reader && !reader->Next(line)) reader.reset();
    if (!reader) return std::string_view();
    return utf8 && i == 1 ? WithoutByteOrderMark(line) : line;
  });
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
  try {
    std::unique_ptr<PrinterSink> printer = state.platform.OpenPrinter();
    Printout out(*printer);
    PrintDocumentLines(state, out, paginate);
    out.Flush();
    printer->Close();
  } catch (const PlatformError& error) {
    ReportPrinterFailure(state, error);
  }
  return Entry::kShowPage;
}

}  // namespace lexi::reader
