// Choosing a document and loading it: the list of control files, the file-name prompt, the
// control file and the text file, and the messages when one of them is missing.
#pragma once

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include "common/problem.hpp"
#include "reader/reader_state.hpp"

namespace lexi::reader {

// Lists the control files of the current directory and asks for one; a single one is taken at
// once. Continues at LoadDocument; ends the program when there is none.
Entry SelectDocument(ReaderState& state);

// Opens state.RequestedName's control file and its text file. Continues at ShowFirstPage, or at
// SelectDocument when the control file does not exist; a missing text file ends the program.
Entry LoadDocument(ReaderState& state);

// Reads the document whose control file is doc.DocumentName: the control file the reader's
// tolerant way, then the text file it names (ReadTextFile). Not done when the control file cannot
// be read, names no text file, or names one that is missing or cannot be read; a link count past
// the table's 2000 is said (kTooManyLinks) and the first 2000 are used.
// A text file of `index_in_background_from` bytes or more may go on being read in doc.Reading
// (BeginReadingTextFile); its line count is then compared by SettleReading.
StepResult ReadDocument(Document& doc, std::int64_t index_in_background_from =
                                           std::numeric_limits<std::int64_t>::max());

// Ends a reading of the text left going on under the first page: waits for it and notes what the
// whole text shows (state.LinesNoteWaiting, state.ReadingFailed), saying nothing yet.
void SettleReading(ReaderState& state);
// Says what SettleReading noted: a text that could not be read ends the program (state.EndNow) as
// at loading; a line count that is not the control file's is said as at loading. False when
// something was said over the page.
bool TellSettledReading(ReaderState& state);

// The name in a typed answer: leading blanks dropped, up to the first comma, or between double
// quotes when it starts with one.
std::string FirstTypedField(std::string_view typed);

}  // namespace lexi::reader
