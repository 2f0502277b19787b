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
  // Every line up to LineCount is indexed. Room is made at once for the announced lines, but not
  // for more than a text of this size is likely to hold (a damaged control file may announce any
  // count); the index grows past that when it must.
  const std::int64_t likely_lines = file.Size() / 32 + 1;
  doc.Index.Reserve(static_cast<std::size_t>(std::min<std::int64_t>(doc.LineCount, likely_lines)));

  const TextSurvey survey = IndexText(file, true, kEndTextMarker, doc.LineCount, doc.Index);
  // Lines past LineCount count for the end marker too.
  doc.EndTextLine = static_cast<std::int32_t>(survey.marker_line);
  doc.Encoding = survey.utf8.Encoding();
  doc.Window.SetEncoding(doc.Encoding);
  doc.Window.Fill(file, doc.Index, true);
}

void RefillWindow(Document& doc, std::int32_t top_offset) {
  doc.Window.CentreOn(top_offset, doc.LineCount);
  try {
    files::InputFile file(doc.TextFilePath);
    doc.Window.Fill(file, doc.Index, true);
  } catch (const files::FileError&) {
    // The file went away after loading: the slots keep what they held.
  }
}

}  // namespace lexi::reader
