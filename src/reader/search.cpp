#include "reader/search.hpp"

#include <algorithm>

#include "common/search_prompt.hpp"
#include "reader/document_text.hpp"
#include "reader/text_search.hpp"

namespace lexi::reader {

namespace {

// Lines past the window are scanned on disk; the window is then refilled around a hit the way
// reading forward through it would have left it.
std::optional<SearchHit> SearchOnDisk(ReaderState& state, std::int32_t from, std::int32_t to) {
  Document& doc = state.doc;
  std::optional<SearchHit> hit;
  try {
    files::InputFile file(doc.TextFilePath);
    hit =
        doc.Encoding == TextEncoding::kUtf8
            ? ScanUtf8TextFile(file, doc.Index, from, to, Utf8SearchPattern(state.SearchTyped.utf8))
            : ScanTextFile(file, doc.Index, from, to, state.SearchText);
  } catch (const files::FileError&) {
    return std::nullopt;  // the text file went away: nothing more to find
  }
  if (hit) {
    const std::int64_t centre = std::int64_t{hit->line} + kWindowLines / 2 - 3;
    RefillWindow(doc, static_cast<std::int32_t>(std::min<std::int64_t>(centre, INT32_MAX)));
  }
  return hit;
}

std::optional<SearchHit> FindBelow(ReaderState& state, std::int64_t first, std::int32_t last) {
  const std::int32_t held_last = std::min(last, state.doc.Window.LastLine());
  const bool utf8 = state.doc.Encoding == TextEncoding::kUtf8;
  const std::string pattern = utf8 ? Utf8SearchPattern(state.SearchTyped.utf8) : std::string();
  // Characters the PC character set lacks cannot stand in a code page 437 text.
  if (!utf8 && state.SearchTyped.beyond_cp437) return std::nullopt;
  std::int64_t line = first;
  for (; line <= held_last; ++line) {
    const auto n = static_cast<std::int32_t>(line);
    const std::int32_t col =
        utf8 ? FindInUtf8Line(LineText(state, n), pattern, static_cast<int>(LineWindow::kLineWidth))
             : FindInLineText(LineText(state, n), state.SearchText);
    if (col != 0) return SearchHit{n, col};
  }
  if (line > last) return std::nullopt;
  return SearchOnDisk(state, static_cast<std::int32_t>(line), last);
}

}  // namespace

Entry Search(ReaderState& state) {
  state.SearchText =
      AskSearchText(state.console, state.SearchText, kReaderSearchPrompt, &state.SearchTyped);
  PageView& view = state.view;
  const Document& doc = state.doc;
  const std::int64_t first = std::int64_t{view.TopOffset} + view.CursorRow + 1;
  const std::int32_t last = doc.EndTextLine > 0 ? doc.EndTextLine - 1 : doc.LineCount;
  state.console.ShowBottomLine("Searching.");
  if (const auto hit = FindBelow(state, first, last)) {
    view.TopOffset = hit->line - 1;
    view.CursorCol = hit->column;
    return Entry::kRedrawScreen;
  }
  state.console.WaitForSpace("String not found. ");
  if (state.MousePresent) state.platform.MouseShow();
  return Entry::kShowPage;
}

}  // namespace lexi::reader
