// What a file step found wrong, as a value: the file, the place in it, the kind of fault and the
// values involved. Every step (loading, checking, examining, encoding, decoding, saving, printing,
// publishing) returns its findings in this form; the command line prints them as
// "FILE:LINE:COLUMN: message", the screens show the same facts in their own words.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace lexi {

namespace files {
class FileError;
}

// The unit a UTF-8 line's length counts in: a wide character takes two cells.
inline constexpr std::string_view kCellsUnit = "cells";

enum class ProblemKind : std::uint8_t {
  // A file as a whole. `text`: the file services' account ("cannot write X: reason").
  kFileFailed,
  kFileMissing,
  // text: the file outside the document's folder; value: 0 when it would be written there, 1 when
  // it would be published.
  kOutsideFolder,
  // The control file; the place is the value's. `link` and `field` say which value it is.
  kNoTextName,
  kNotANumber,     // text: the value as written
  kValueMissing,   // the file ends before the value
  kNegativeCount,  // value
  kTooManyLinks,   // value
  kLineBefore,     // value: the link's line
  kLinePast,       // value: the link's line, other: the line count
  kFirstColumnBefore,
  kColumnsReversed,    // value: last column, other: first column
  kLastColumnPast,     // value: last column, other: the widest line
  kDestinationBefore,  // value: the destination line (LinkTarget + 1)
  kDestinationPast,    // value: the destination line, other: the line count
  // The text file and its lines.
  kTextMissing,       // text: the name the control file gives
  kLineCountDiffers,  // value: lines in the file, other: lines the control file says
  kTextShort,         // value: lines in the file, other: lines the control file says
  kTextChanged,       // the text file changed or went while it was read
  kTab,
  kControlCharacter,  // value: its code
  kNotUtf8,           // value: the byte
  kLineTooLong,       // value: the line's columns; text: kCellsUnit for a UTF-8 line's cells
  kMarkByte,          // value: the byte, which the encoded text file takes for a link mark
  kLineEnd,           // value: how the line ends (LineEnding)
  kByteOrderMark,
  kLikelyLatin1,     // value: the byte
  kLinkPastLineEnd,  // value: last column, other: the line's columns
  kLinkOverlaps,     // other: the link it overlaps
  kLinkDuplicates,   // other: the link it repeats
  kPictureMissing,   // text: the word
  kPictureUnusable,  // text: the word
  kProgramMissing,   // text: the word
  kSectionUnreached,
  // The encoded text file.
  kStartWithoutEnd,
  kDecodedLineTooLong,  // value: the line's columns without its marks
  kTooManyLinkMarks,
  kDamagedLinkCode,
  kControlFileMissing,  // text: the control file's name
  kOutOfStep,           // text: the file that differs from the encoded text file
  kNewerWork,           // text: the text or control file the conversion would replace
  // Moving links to an edited text. `text`: the link word, `value`: the line it stood on.
  kLinkDropped,         // its words are gone
  kLinkPastLastColumn,  // its words now end past column 79
  kLinkFoundElsewhere,  // its words were found again, but not where the text around them went
  kLinkSplit,           // its words now run over lines up to `other`: a link on each
  kDestinationGone,     // value: the old destination line, other: the line it leads to now
  // Decoding an encoded text file: a link whose destination mark no line holds (`text`: its word).
  kDecodedLinkDropped,
  // Decoding: a link whose start mark has no end mark on its line (`text`: its word, to the end).
  kDecodedLinkUnended,
  // The text file changed since the links were saved (`text`: the control file).
  kTextEditedSinceLinks,
};

// Which value of the control file a problem is about.
enum class ControlField : std::uint8_t {
  kNone,
  kLineCount,
  kLinkCount,
  kLine,
  kFirstColumn,
  kLastColumn,
  kDestination,
};

// How a line ends (the value of kLineEnd).
enum class LineEnding : std::uint8_t { kCrLf, kCr, kLf, kNone };

struct Problem {
  std::string file;         // as it is named on disk
  std::int64_t line = 0;    // 0: the file as a whole
  std::int64_t column = 0;  // 0: the line as a whole
  ProblemKind kind = ProblemKind::kFileFailed;
  std::int32_t link = 0;  // the link concerned (1-based), 0 for none
  ControlField field = ControlField::kNone;
  std::int64_t value = 0;
  std::int64_t other = 0;
  std::string text;
  bool operator==(const Problem&) const = default;
};

using Problems = std::vector<Problem>;

// What a file step came to: whether it did its work, and what it found on the way (a step may be
// done and still have something to say).
struct StepResult {
  bool done = false;
  Problems problems;
};

// The message: what is wrong, naming the field and the value ("link 3: destination line 99 is
// past the end (30 lines)").
std::string Describe(const Problem& problem);

// "FILE:LINE:COLUMN: message" (column 1 for a whole line); "FILE: message" for the whole file.
std::string FormatProblem(const Problem& problem);

// The message as a sentence for a screen: "Line 5: ..." when it has a line, a capital, a full stop.
std::string ProblemSentence(const Problem& problem);

// A file step that failed, as the file services report it (its error number in `value`); named
// `file` when the error names none. AsFileError gives the failure back, for the generator's one
// handler of failed steps.
Problem FileProblem(const files::FileError& error, const std::string& file = {});
files::FileError AsFileError(const Problem& problem);

// Sorts by file, line and column, keeping the order of problems at one place.
void SortProblems(Problems& problems);

}  // namespace lexi
