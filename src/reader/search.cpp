#include "reader/search.hpp"

#include <algorithm>

#include "common/search_prompt.hpp"
#include "reader/document_text.hpp"
#include "reader/text_search.hpp"

namespace lexi::reader {

namespace {

// What a search found: a hit, nothing, or a text file that is no longer the one loaded.
struct Found {
  std::optional<SearchHit> hit;
  bool text_changed = false;
};

// Lines past the window are scanned on disk; the window is then refilled around a hit the way
// reading forward through it would have left it.
Found SearchOnDisk(ReaderState& state, std::int32_t from, std::int32_t to) {
  Document& doc = state.doc;
  std::optional<files::InputFile> file = OpenLoadedText(doc);
  if (!file) return {std::nullopt, true};
  Found found;
  try {
    found.hit = doc.Encoding == TextEncoding::kUtf8
                    ? ScanUtf8TextFile(*file, doc.Index, from, to,
                                       Utf8SearchPattern(state.SearchTyped.utf8))
                    : ScanTextFile(*file, doc.Index, from, to, state.SearchText);
  } catch (const files::FileError&) {
    return {std::nullopt, true};
  }
  // Cut short during the scan, the file may have ended the search early or matched other text.
  if (!StillAsLoaded(doc, *file)) return {std::nullopt, true};
  if (found.hit) {
    const std::int64_t centre = std::int64_t{found.hit->line} + kWindowLines / 2 - 3;
    if (!RefillWindow(doc, static_cast<std::int32_t>(std::min<std::int64_t>(centre, INT32_MAX)))) {
      return {std::nullopt, true};
    }
  }
  return found;
}

Found FindBelow(ReaderState& state, std::int64_t first, std::int32_t last) {
  const std::int32_t held_last = std::min(last, state.doc.Window.LastLine());
  const bool utf8 = state.doc.Encoding == TextEncoding::kUtf8;
  const std::string pattern = utf8 ? Utf8SearchPattern(state.SearchTyped.utf8) : std::string();
  // Characters the PC character set lacks cannot stand in a code page 437 text.
  if (!utf8 && state.SearchTyped.beyond_cp437) return {};
  std::int64_t line = first;
  for (; line <= held_last; ++line) {
    const auto n = static_cast<std::int32_t>(line);
    const std::int32_t col =
        utf8 ? FindInUtf8Line(LineText(state, n), pattern, static_cast<int>(LineWindow::kLineWidth))
             : FindInLineText(LineText(state, n), state.SearchText);
    if (col != 0) return {SearchHit{n, col}, false};
  }
  if (line > last) return {};
  return SearchOnDisk(state, static_cast<std::int32_t>(line), last);
}

}  // namespace

Entry Search(ReaderState& state) {
  state.SearchText =
      AskSearchText(state.console, state.SearchText, &state.SearchTyped, state.doc.Encoding);
  PageView& view = state.page.view;
  const Document& doc = state.doc;
  const std::int64_t first = std::int64_t{view.TopOffset} + view.CursorRow + 1;
  const std::int32_t last = doc.EndTextLine > 0 ? doc.EndTextLine - 1 : doc.LineCount;
  state.console.ShowBottomLine("Searching.");
  // A search through a long text reads no key until it ends: the user sees it running.
  state.platform.Present();
  const Found found = FindBelow(state, first, last);
  if (found.hit) {
    view.TopOffset = found.hit->line - 1;
    view.CursorCol = found.hit->column;
    return Entry::kRedrawScreen;
  }
  if (found.text_changed) {
    ReportTextChanged(state);
    return Entry::kShowPage;
  }
  state.console.WaitForSpace("String not found. ");
  if (state.page.mouse_present) state.platform.MouseShow();
  return Entry::kShowPage;
}

}  // namespace lexi::reader
