#include "reader/document_text.hpp"

#include <algorithm>

namespace lexi::reader {

void ReadTextFile(Document& doc) {
  files::InputFile file(files::Resolve(doc.TextFileName));
  const std::int32_t window_last = std::min(doc.LineCount, kWindowLines);
  doc.Window.SetRange(1, window_last);
  doc.EndTextLine = 0;
  doc.Index.Clear();
  // Every line up to LineCount is indexed. Room is made at once for the announced lines, but not
  // for more than a text of this size is likely to hold (a damaged control file may announce any
  // count); the index grows past that when it must.
  const std::int64_t likely_lines = file.Size() / 32 + 1;
  doc.Index.Reserve(static_cast<std::size_t>(std::min<std::int64_t>(doc.LineCount, likely_lines)));

  BlockLineReader reader(file, true);
  std::int64_t n = 0;
  // Every line of the file is counted and examined, also lines past LineCount.
  reader.ForEachLine([&](std::string_view line, std::int64_t start) {
    ++n;
    if (line.size() == kEndTextMarker.size() && doc.EndTextLine == 0 && line == kEndTextMarker) {
      doc.EndTextLine = static_cast<std::int32_t>(n);
    }
    if (n <= window_last) doc.Window.Store(static_cast<std::int32_t>(n), line);
    if (n <= doc.LineCount) doc.Index.Add(start);
    return true;
  });
}

void RefillWindow(Document& doc, std::int32_t top_offset) {
  doc.Window.CentreOn(top_offset, doc.LineCount);
  try {
    files::InputFile file(files::Resolve(doc.TextFileName));
    doc.Window.Fill(file, doc.Index, true);
  } catch (const files::FileError&) {
    // The file went away after loading: the slots keep what they held.
  }
}

}  // namespace lexi::reader
