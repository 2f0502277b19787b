/*
 * Turns Problem records about a document's control and text files into messages. Describe gives
 * one text for each ProblemKind, filling in the record's text, value, other, link and field as
 * that kind uses them. FormatProblem puts a file:line:column place before that text, and
 * ProblemSentence makes it a capitalized sentence, with its own wording for faults within one
 * line. FileProblem and AsFileError convert between Problem and files::FileError, and SortProblems
 * orders a list by file, line and column.
 */
#include "common/problem.hpp"

#include <algorithm>

#include "common/eight_bit_text.hpp"
#include "platform/cp437.hpp"
#include "platform/files.hpp"

namespace lexi {

namespace {

std::string Number(std::int64_t n) {
  return std::to_string(n);
}

std::string LinkName(std::int32_t link) {
  return "link " + Number(link);
}

// The value a control-file problem is about: "the line count", "link 4's first column".
std::string FieldName(const Problem& problem) {
  // The owner prefix is built for every field but used only by the four link fields.
  const std::string owner = LinkName(problem.link) + "'s ";
  switch (problem.field) {
    case ControlField::kLineCount:
      return "the line count";
    case ControlField::kLinkCount:
      return "the link count";
    case ControlField::kLine:
      return owner + "line";
    case ControlField::kFirstColumn:
      return owner + "first column";
    case ControlField::kLastColumn:
      return owner + "last column";
    case ControlField::kDestination:
      return owner + "destination";
    case ControlField::kNone:
      break;
  }
  // Reached for kNone and for any value outside the enumerators.
  return "a value";
}

std::string LinesOf(std::int64_t count) {
  // The singular is used only for exactly 1: 1 gives "1 line", and 0 gives "0 lines".
  return Number(count) + (count == 1 ? " line" : " lines");
}

std::string LineEndName(std::int64_t kind) {
  // The value is cast to LineEnding; kNone and any value outside the enumerators read "no line
  // end".
  switch (static_cast<LineEnding>(kind)) {
    case LineEnding::kLf:
      return "LF alone";
    case LineEnding::kCr:
      return "CR alone";
    case LineEnding::kCrLf:
      return "CR LF";
    case LineEnding::kNone:
      break;
  }
  return "no line end";
}

// What a line's length counts: characters, or a UTF-8 line's cells.
std::string LengthUnit(const Problem& problem) {
  // An empty text means characters; any other text is used as the unit's name.
  return problem.text.empty() ? "characters" : problem.text;
}

std::string Hex(std::int64_t byte) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string text = "0x";
  // Only the low byte is shown, as two upper-case digits: 200 gives "0xC8", and 0x1FF gives
  // "0xFF".
  text += kDigits[(byte >> 4) & 15];
  text += kDigits[byte & 15];
  return text;
}

// A moved link by its word and its old line: link "chapter" (was line 9).
std::string LinkWord(const Problem& p) {
  // Uses the record's text as the word and its value as the old line number.
  return "link \"" + p.text + "\" (was line " + Number(p.value) + ")";
}

// The part of a message about one link: "link 3: ...".
std::string AboutLink(const Problem& p, const std::string& rest) {
  return LinkName(p.link) + ": " + rest;
}

}  // namespace

std::string Describe(const Problem& p) {
  switch (p.kind) {
    case ProblemKind::kFileFailed:
      return p.text;
    case ProblemKind::kFileMissing:
      return "no such file";
    case ProblemKind::kOutsideFolder:
      return p.text + " is outside the document's folder: not " +
             (p.value == 0 ? "written" : "published") + " without --outside";
    case ProblemKind::kNoTextName:
      return "the control file names no text file";
    case ProblemKind::kNotANumber:
      return FieldName(p) + " '" + p.text + "' is not a number";
    case ProblemKind::kValueMissing:
      return "the control file ends before " + FieldName(p);
    case ProblemKind::kNegativeCount:
      return FieldName(p) + " " + Number(p.value) + " is negative";
    case ProblemKind::kTooManyLinks:
      return "the link count " + Number(p.value) + " is more than the 2000 a document can hold";
    case ProblemKind::kLineBefore:
      return AboutLink(p, "line " + Number(p.value) + " is before line 1");
    case ProblemKind::kLinePast:
      return AboutLink(p,
                       "line " + Number(p.value) + " is past the end (" + LinesOf(p.other) + ")");
    case ProblemKind::kFirstColumnBefore:
      return AboutLink(p, "first column " + Number(p.value) + " is before column 1");
    case ProblemKind::kColumnsReversed:
      return AboutLink(
          p, "last column " + Number(p.value) + " is before first column " + Number(p.other));
    case ProblemKind::kLastColumnPast:
      return AboutLink(p, "last column " + Number(p.value) + " is past column " + Number(p.other));
    case ProblemKind::kDestinationBefore:
      return AboutLink(p, "destination line " + Number(p.value) + " is before line 1");
    case ProblemKind::kDestinationPast:
      return AboutLink(
          p, "destination line " + Number(p.value) + " is past the end (" + LinesOf(p.other) + ")");
    case ProblemKind::kTextMissing:
      return "text file " + p.text + " is missing";
    case ProblemKind::kLineCountDiffers:
      return "the text file has " + LinesOf(p.value) + ", the control file says " + Number(p.other);
    case ProblemKind::kTextShort:
      return "the text file ends after " + LinesOf(p.value) + ", the control file says " +
             Number(p.other);
    case ProblemKind::kTextChanged:
      return "the text file changed or went while it was read";
    case ProblemKind::kTab:
      return "tab character";
    case ProblemKind::kControlCharacter:
      return "control character " + Number(p.value);
    case ProblemKind::kNotUtf8:
      return "byte " + Hex(p.value) + " is not UTF-8";
    case ProblemKind::kLineTooLong:
      return "line longer than 79 " + LengthUnit(p) + " (" + Number(p.value) + ")";
    case ProblemKind::kMarkByte:
      return "byte " + Number(p.value) +
             " stands for a link mark in the encoded text file, which cannot carry it";
    case ProblemKind::kLineEnd:
      return "line does not end in CR LF (" + LineEndName(p.value) + ")";
    case ProblemKind::kByteOrderMark:
      return "line begins with a byte-order mark";
    case ProblemKind::kLikelyLatin1: {
      // Shows the same byte as code page 437 and as Windows-1252 render it, each converted to
      // UTF-8 for the message.
      const auto byte = static_cast<std::uint8_t>(p.value);
      std::string cp437;
      std::string latin1;
      AppendUtf8(cp437, Cp437ToUnicode(byte));
      AppendUtf8(latin1, Windows1252ToUnicode(byte));
      return "read as code page 437, where byte " + Hex(p.value) + " is " + cp437 +
             "; the text looks like Latin-1 or Windows-1252, where it is " + latin1 +
             " (lxgen offers to convert it to UTF-8 when it examines it as a new text)";
    }
    case ProblemKind::kLinkPastLineEnd:
      return AboutLink(p, "last column " + Number(p.value) + " is past the end of its line (" +
                              Number(p.other) + " columns)");
    case ProblemKind::kLinkOverlaps:
      // For overlaps and duplicates, other holds the number of the second link.
      return LinkName(p.link) + " overlaps " + LinkName(static_cast<std::int32_t>(p.other));
    case ProblemKind::kLinkDuplicates:
      return LinkName(p.link) + " duplicates " + LinkName(static_cast<std::int32_t>(p.other));
    case ProblemKind::kPictureMissing:
      return AboutLink(p, "picture " + p.text + " not found");
    case ProblemKind::kPictureUnusable:
      return AboutLink(p, "picture " + p.text + " cannot be shown");
    case ProblemKind::kProgramMissing:
      return AboutLink(p, "program " + p.text + " not found");
    case ProblemKind::kSectionUnreached:
      return "section reached by no link";
    case ProblemKind::kStartWithoutEnd:
      return "link start mark without an end mark after it";
    case ProblemKind::kDecodedLineTooLong:
      return "line longer than 79 characters without its marks (" + Number(p.value) + ")";
    case ProblemKind::kTooManyLinkMarks:
      return "link 2001 starts here: a document holds at most 2000 links";
    case ProblemKind::kDamagedLinkCode:
      return "the code bytes of a link mark are damaged (an editor changed them; saved as UTF-8?)";
    case ProblemKind::kControlFileMissing:
      return "its control file " + p.text + " is missing (it names the text file)";
    case ProblemKind::kOutOfStep:
      return "the encoded text file is out of step with " + p.text +
             (p.line > 0 ? ": this line differs" : ": the links differ") +
             " (--encode or --decode puts them in step)";
    case ProblemKind::kNewerWork:
      return p.text +
             " holds changes that the encoded text file lacks (--force converts it all "
             "the same)";
    case ProblemKind::kLinkDropped:
      return LinkWord(p) + " dropped: its word is gone";
    case ProblemKind::kLinkPastLastColumn:
      return LinkWord(p) + " dropped: its word now ends past column 79";
    case ProblemKind::kLinkFoundElsewhere:
      return LinkWord(p) +
             " moved with doubt: its word was found again here, not where the text around it went";
    case ProblemKind::kLinkSplit:
      return LinkWord(p) + " now runs over lines " + Number(p.line) + " to " + Number(p.other) +
             ": a link on each";
    case ProblemKind::kDecodedLinkDropped:
      return "link \"" + p.text + "\" dropped: no line holds its destination mark";
    case ProblemKind::kDecodedLinkUnended:
      return "link \"" + p.text + "\" has no end mark on its line: it runs to the line's end";
    case ProblemKind::kTextEditedSinceLinks:
      return "changed since the links in " + p.text +
             " were saved: they would be encoded on other words (lxgen --relink " + p.text +
             " moves them first)";
    case ProblemKind::kDestinationGone:
      return "link \"" + p.text + "\": the line it led to (line " + Number(p.value) +
             " of the old text) is gone; it leads to line " + Number(p.other) +
             ", the nearest that remains";
  }
  // Reached only for a kind outside the enumerators.
  return "problem";
}

std::string FormatProblem(const Problem& problem) {
  // With a line of 0 or less, the place is the file name alone.
  std::string place = problem.file;
  // A fault of a whole line is placed at its first column.
  if (problem.line > 0)
    place += ":" + Number(problem.line) + ":" + Number(std::max<std::int64_t>(problem.column, 1));
  return place + ": " + Describe(problem);
}

std::string ProblemSentence(const Problem& problem) {
  const std::string line = "Line " + Number(problem.line);
  // Faults within one line get their own wording here; every other kind falls through to Describe
  // below.
  switch (problem.kind) {
    case ProblemKind::kTab:
      return line + " holds a tab.";
    case ProblemKind::kControlCharacter:
      return line + " holds the control character " + Number(problem.value) + ".";
    case ProblemKind::kNotUtf8:
      return line + " holds the byte " + Hex(problem.value) + ", which is not UTF-8.";
    case ProblemKind::kLineTooLong:
      return line + " is " + Number(problem.value) + " " + LengthUnit(problem) +
             " long (at most 79).";
    case ProblemKind::kByteOrderMark:
      return line + " begins with a byte-order mark.";
    case ProblemKind::kMarkByte:
      return line + " holds byte " + Number(problem.value) + ", a link mark: not encoded.";
    case ProblemKind::kLineEnd:
      // A kNone ending can only be on the last line, which simply stops without any line end.
      if (problem.value == static_cast<std::int64_t>(LineEnding::kNone))
        return line + ", the last, has no CR LF at its end.";
      return line + " ends with " + LineEndName(problem.value) + " instead of CR LF.";
    default:
      break;
  }
  std::string sentence = Describe(problem);
  // Other problems with a line get a "Line N: " prefix, and every sentence ends with a full stop.
  if (problem.line > 0) {
    sentence = "Line " + Number(problem.line) + ": " + sentence;
  } else if (!sentence.empty() && sentence[0] >= 'a' && sentence[0] <= 'z') {
    sentence[0] = static_cast<char>(sentence[0] - 'a' + 'A');
  }
  return sentence + ".";
}

Problem FileProblem(const files::FileError& error, const std::string& file) {
  Problem problem;
  // The error's own name is used over the `file` argument whenever it has one. The error code goes
  // in value, and the account in text, which kFileFailed shows as it is.
  problem.file = error.Name().empty() ? file : error.Name();
  problem.kind = ProblemKind::kFileFailed;
  problem.value = error.Code();
  problem.text = error.Account();
  return problem;
}

files::FileError AsFileError(const Problem& problem) {
  // The text is split at the first ": " into two parts for the four-argument constructor; without
  // one, the whole text is passed as a single part. Example: "open: denied" gives "open" and
  // "denied".
  const std::size_t colon = problem.text.find(": ");
  if (colon == std::string::npos) {
    return files::FileError(static_cast<int>(problem.value), problem.file, problem.text);
  }
  return files::FileError(static_cast<int>(problem.value), problem.file,
                          problem.text.substr(0, colon), problem.text.substr(colon + 2));
}

void SortProblems(Problems& problems) {
  std::stable_sort(problems.begin(), problems.end(), [](const Problem& a, const Problem& b) {
    if (a.file != b.file) return a.file < b.file;
    if (a.line != b.line) return a.line < b.line;
    return a.column < b.column;
  });
}

}  // namespace lexi
