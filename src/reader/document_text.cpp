#include "reader/document_text.hpp"

#include <algorithm>

#include "common/text_indexing.hpp"

namespace lexi::reader {

void ReadTextFile(Document& doc) {
  files::InputFile file(doc.TextFilePath);
  const std::int32_t window_last = std::min(doc.LineCount, kWindowLines);
  doc.Window.SetRange(1, window_last);
  doc.EndTextLine = 0;
  doc.Index.Clear();
  doc.TextStamp = file.Stamp();
  // Every line up to LineCount is indexed. Room is made at once for the announced lines, but not
  // for more than a text of this size is likely to hold (a damaged control file may announce any
  // count); the index grows past that when it must.
  const std::int64_t likely_lines = doc.TextStamp.size / 32 + 1;
  doc.Index.Reserve(static_cast<std::size_t>(std::min<std::int64_t>(doc.LineCount, likely_lines)));

  const TextSurvey survey = IndexText(file, true, kEndTextMarker, doc.LineCount, doc.Index);
  // Lines past LineCount count for the end marker too.
  doc.EndTextLine = static_cast<std::int32_t>(survey.marker_line);
  // A last line without a line end counts too, as lxgen counts it.
  char last = '\n';
  if (doc.TextStamp.size > 0) file.ReadAt(doc.TextStamp.size - 1, &last, 1);
  doc.TextLines = survey.lines + (last != '\n' ? 1 : 0);
  doc.Encoding = survey.utf8.Encoding();
  doc.Window.SetEncoding(doc.Encoding);
  doc.Window.Fill(file, doc.Index, true);
}

bool StillAsLoaded(const Document& doc, const files::InputFile& file) {
  try {
    return file.Stamp() == doc.TextStamp;
  } catch (const files::FileError&) {
    return false;
  }
}

std::optional<files::InputFile> OpenLoadedText(const Document& doc) {
  try {
    files::InputFile file(doc.TextFilePath);
    if (StillAsLoaded(doc, file)) return file;
  } catch (const files::FileError&) {
  }
  return std::nullopt;
}

std::string TextChangedMessage(const Document& doc) {
  return "File " + doc.TextFileName + " has changed or gone. ";
}

bool RefillWindow(Document& doc, std::int32_t top_offset) {
  doc.Window.CentreOn(top_offset, doc.LineCount);
  doc.Window.EmptySlots();
  std::optional<files::InputFile> file = OpenLoadedText(doc);
  if (!file) return false;
  try {
    doc.Window.Fill(*file, doc.Index, true);
  } catch (const files::FileError&) {
    doc.Window.EmptySlots();
    return false;
  }
  // Cut short while the lines were read: what was read may be part of other text.
  if (!StillAsLoaded(doc, *file)) {
    doc.Window.EmptySlots();
    return false;
  }
  return true;
}

void ReportTextChanged(ReaderState& state) {
  state.platform.Bell();
  state.console.WaitForSpace(TextChangedMessage(state.doc));
  if (state.page.mouse_present) state.platform.MouseShow();
}

}  // namespace lexi::reader
