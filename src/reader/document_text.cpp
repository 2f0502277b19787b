#include "reader/document_text.hpp"

#include <algorithm>
#include <limits>
#include <memory>
#include <string_view>
#include <system_error>
#include <utility>

#include "common/text_indexing.hpp"

namespace lexi::reader {

namespace {

// Room made at once in the index for the announced lines, but not for more than a text of this size
// is likely to hold (a damaged control file may announce any count); it grows past that when it
// must.
std::size_t LikelyLines(const Document& doc) {
  const std::int64_t likely_lines = doc.TextStamp.size / 32 + 1;
  return static_cast<std::size_t>(std::min<std::int64_t>(doc.LineCount, likely_lines));
}

void StartReading(Document& doc, const files::InputFile& file) {
  doc.Reading.reset();
  doc.Window.SetRange(1, std::min(doc.LineCount, kWindowLines));
  doc.EndTextLine = 0;
  doc.Index.Clear();
  doc.TextStamp = file.Stamp();
}

// What the whole reading found, and the window in the text's encoding.
void SetFromSurvey(Document& doc, const TextSurvey& survey, files::InputFile& file) {
  // Lines past LineCount count for the end marker too.
  doc.EndTextLine = static_cast<std::int32_t>(survey.marker_line);
  // A last line without a line end counts too, as lxgen counts it.
  char last = '\n';
  if (doc.TextStamp.size > 0) file.ReadAt(doc.TextStamp.size - 1, &last, 1);
  doc.TextLines = survey.lines + (last != '\n' ? 1 : 0);
  doc.Encoding = survey.utf8.Encoding();
  doc.Window.SetEncoding(doc.Encoding);
}

// Waits for doc.Reading and sets what it found; hands back the file it read.
files::InputFile EndReading(Document& doc) {
  const std::unique_ptr<IndexingThread> reading = std::move(doc.Reading);
  IndexingThread::Result result = reading->Finish();
  doc.Index = std::move(result.index);
  SetFromSurvey(doc, result.survey, result.file);
  return std::move(result.file);
}

}  // namespace

void ReadTextFile(Document& doc) {
  BeginReadingTextFile(doc, std::numeric_limits<std::int64_t>::max());
}

void BeginReadingTextFile(Document& doc, std::int64_t background_from) {
  files::InputFile file(doc.TextFilePath);
  StartReading(doc, file);
  if (doc.TextStamp.size < background_from) {
    // Every line up to LineCount is indexed.
    doc.Index.Reserve(LikelyLines(doc));
    const TextSurvey survey = IndexText(file, true, kEndTextMarker, doc.LineCount, doc.Index);
    SetFromSurvey(doc, survey, file);
    doc.Window.Fill(file, doc.Index, true);
    return;
  }
  // The window's lines first, read on from the text's start: as UTF-8 after a byte-order mark,
  // which makes the text UTF-8 whatever follows, as code page 437 otherwise.
  char head[kUtf8ByteOrderMark.size()];
  const bool marked = file.ReadAt(0, head, sizeof head) == sizeof head &&
                      std::string_view(head, sizeof head) == kUtf8ByteOrderMark;
  const TextEncoding early = marked ? TextEncoding::kUtf8 : TextEncoding::kCp437;
  LineIndex first_line;
  first_line.Add(0);
  doc.Window.SetEncoding(early);
  bool plain = true;
  doc.Window.Fill(file, first_line, true, &plain);
  file.Seek(0);
  const std::int32_t window_last = doc.Window.LastLine();
  try {
    doc.Reading =
        std::make_unique<IndexingThread>(std::move(file), true, std::string(kEndTextMarker),
                                         doc.LineCount, LikelyLines(doc), window_last);
  } catch (const std::system_error&) {
    ReadTextFile(doc);  // no thread to be had: read as a whole
    return;
  }
  const TextSurvey first = doc.Reading->FirstLinesSurvey();
  // The window shows what the whole reading would show after a byte-order mark, when its lines are
  // the same characters in either encoding, or when the lines read so far leave the text code page
  // 437 whatever follows. Otherwise the encoding waits for the whole text, and so does the window.
  const bool shown_as_read =
      marked || plain || (first.utf8.Settled() && first.utf8.Encoding() == TextEncoding::kCp437);
  doc.Encoding = early;
  if (first.lines >= window_last && shown_as_read) return;
  // Read as a whole, as ReadTextFile reads.
  files::InputFile whole = EndReading(doc);
  doc.Window.Fill(whole, doc.Index, true);
}

void FinishReadingTextFile(Document& doc) {
  if (!doc.Reading) return;
  EndReading(doc);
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
