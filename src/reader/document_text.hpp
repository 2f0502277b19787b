// The document's text in memory: reading the text file once when a document is loaded (counting
// every line, finding the end-of-text marker, indexing where the lines start and keeping the first
// lines), and refilling the window of lines around the page later.
//
// Every later read checks that the text file is still the one that was loaded: the index says
// where its lines start, and in a file edited, cut short or replaced since, those places hold
// other text. A changed or vanished text file is said so, and no line is read from it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "reader/reader_state.hpp"

namespace lexi::reader {

// Reads doc.TextFilePath: the window gets lines 1..min(LineCount, 800), the index every line up to
// LineCount, EndTextLine the first exact marker line. Throws files::FileError when the file cannot
// be opened or read.
void ReadTextFile(Document& doc);

// Reads doc.TextFilePath as ReadTextFile does, but a text of `background_from` bytes or more is
// read on in doc.Reading once the window holds its first lines, when they show what the whole
// reading would show: after a byte-order mark (UTF-8 whatever follows), when they are printable
// ASCII (the same characters in either encoding), or when the text so far can only be code page
// 437. The index, TextLines, EndTextLine and Encoding are set by FinishReadingTextFile then.
// Throws files::FileError when the file cannot be opened or its first lines cannot be read.
void BeginReadingTextFile(Document& doc, std::int64_t background_from);
// Waits for a reading BeginReadingTextFile left going on and sets what it found; nothing to do when
// none goes on. Throws files::FileError when the reading failed.
void FinishReadingTextFile(Document& doc);

// The text file opened again, when it is still as loaded; nothing when it has gone or changed.
std::optional<files::InputFile> OpenLoadedText(const Document& doc);
// Whether the open text file is still as loaded (it may be cut short while it is read).
bool StillAsLoaded(const Document& doc, const files::InputFile& file);
// "File GUIDE.TXT has changed or gone. ", to be followed by the prompt to go on.
std::string TextChangedMessage(const Document& doc);

// Fills the window with the lines around a page whose top is top_offset, reading only those lines.
// False when the text file has gone, changed or cannot be read: the slots are then blank.
bool RefillWindow(Document& doc, std::int32_t top_offset);

// Says that the text file has changed or gone and waits for the space bar.
void ReportTextChanged(ReaderState& state);

}  // namespace lexi::reader
