// The document files: the link table, the control file and the encoded text file. This code reads
// and writes bytes only; it knows nothing of the screen.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "common/problem.hpp"
#include "common/text_encoding.hpp"

namespace lexi {

inline constexpr std::int32_t kMaxLinks = 2000;
inline constexpr int kMaxLineLength = 79;
inline constexpr std::string_view kEndTextMarker = "***END TEXT SECTION***";

// One link: the link word on line `line`, columns first_col..last_col (inclusive, 1-based), leading
// to the page whose first row shows line target + 1.
// The columns are stored wider than the 16 bits of the file format's: the same type carries a UTF-8
// line's byte positions (InBytes), which grow past them with combining marks.
struct Link {
  std::int32_t line = 0;
  std::int32_t first_col = 0;
  std::int32_t last_col = 0;
  std::int32_t target = 0;
  bool operator==(const Link&) const = default;
};

// The link table in file order, at most kMaxLinks entries.
using LinkTable = std::vector<Link>;

struct ControlFile {
  std::string text_file_name;
  std::int32_t line_count = 0;
  LinkTable links;
};

// How a control file's damage is taken. Both read the values with the same tokenizer and number
// rule and find the same problems; they differ in what they make of a damaged file.
enum class ControlTolerance {
  // The reader's: the table is read whatever the damage. A value is its sign and leading digits
  // (no digits: 0), missing values are 0, columns keep their low 16 bits, numbers too long keep
  // their low 32 bits, and of more than kMaxLinks announced links the first kMaxLinks are read.
  kReader,
  // The generator's, which writes the file back: a file with any problem is refused rather than
  // turned into links nobody made, and its table is left empty.
  kGenerator,
};

// What reading a control file found.
struct ControlFileReading {
  ControlFile control;
  // Every damage, in file order, placed at the value it concerns: a name line that is empty, a
  // value that is not a number in the 32-bit range, values missing before the last link, a
  // negative count, more than kMaxLinks links, a link outside the text (line not in 1..line count,
  // columns not 1 <= first <= last <= 79, destination not in 1..line count).
  Problems problems;
  std::int32_t announced_links = 0;  // the link count the file states
  std::int32_t complete_links = 0;   // links whose four values all stand in the file
  bool truncated = false;  // more than kMaxLinks were announced (the reader keeps the first ones)
  bool refused = false;    // the generator's tolerance found a problem
};

// Reads a control file: line 1 whole (up to CR or LF; an LF after a CR dropped) is the text
// file's name; then the numbers one after another, each after blanks, ended by a comma, CR, LF or
// blank, after which blanks and one separator (a comma or a line end) are passed over. What
// follows the last link is not read. `file` names the control file in the problems.
ControlFileReading ReadControlFile(std::string_view bytes, std::string_view file,
                                   ControlTolerance tolerance);

// The control file's bytes: the name, the line count, the link count, then four lines a link.
std::string FormatControlFile(const ControlFile& control);

// --- Encoded text file.
inline constexpr char kStartMark = 1;
inline constexpr char kDestinationMark = 2;
inline constexpr char kEndMark = 127;

// The two code bytes of link n (1-based): n mod 100 + 131, then n div 100 + 131.
std::string LinkCode(std::int32_t n);

// Encoded line `line` (1-based) of the text line: start and end marks of the links on this line,
// destination marks of the links that lead to it, placed and ordered as the format requires.
std::string EncodeLine(std::string_view text, std::int32_t line, std::span<const Link> links);

// EncodeLine for every line of a long file: the links are sorted by the lines they touch once, so
// each line costs only its own links instead of a pass over the whole table. Same result.
//
// For a UTF-8 text the links' columns count screen cells, and each code byte is written as the
// character with its number (131 as U+0083, the bytes C2 83), so that the file is UTF-8 too.
class LineEncoder {
 public:
  // The table must outlive the encoder.
  explicit LineEncoder(std::span<const Link> links, TextEncoding encoding = TextEncoding::kCp437);
  std::string Encode(std::string_view text, std::int32_t line) const;
  // The first line after `line` that a link touches (its word or its destination), INT32_MAX
  // when none does: the lines before it are their own encoding.
  std::int32_t NextTouchedLine(std::int32_t line) const;

 private:
  std::span<const Link> links_;
  TextEncoding encoding_;
  std::vector<std::pair<std::int32_t, std::int32_t>> by_line_;  // (line, link index), sorted
};

// The text line with every mark taken out (start and destination marks are 3 bytes, end marks 1).
std::string StripMarks(std::string_view encoded);

// Rebuilds the text lines and the link table from the lines of an encoded text file, the way the
// generator converts an edited file back: links numbered in the order of their start marks, a link
// left open at a line end continuing on the next line when that line ends it before any new start,
// destinations found at the first line holding the matching destination mark (links without one
// dropped). One pass over the lines for the marks, so the cost is linear in the file.
struct DecodedText {
  std::vector<std::string> lines;  // mark-free text lines
  LinkTable links;
  // Set when the conversion must be abandoned; then `lines` and `links` are incomplete.
  enum class Failure {
    kNone,
    kStartWithoutEnd,
    kLineTooLong,
    kTooManyLinks,
    kDamagedCode  // a mark's code bytes outside the link code range (an editor re-encoded them)
  } failure = Failure::kNone;
  std::int32_t failed_line = 0;  // 1-based line of the failure
  std::string failed_text;       // that line as it stood when the failure was found
};
DecodedText DecodeEncodedLines(std::span<const std::string> encoded_lines);

// The same conversion streamed, for files too long to hold: first every line in order to
// NoteDestinations, then every line in order to DecodeLine. DecodeLine returns false when the
// conversion must be abandoned; Failure(), FailedLine() and FailedText() then say why.
//
// A UTF-8 file (EncodedFileEncoding) has its code bytes written as characters and its links'
// columns counted in screen cells; the decoder reads it in that form.
class EncodedTextDecoder {
 public:
  explicit EncodedTextDecoder(TextEncoding encoding = TextEncoding::kCp437);
  void NoteDestinations(std::string_view encoded_line);
  // The first noted line whose marks carry code bytes that an editor changed (out of the link
  // code range, or re-encoded as UTF-8); 0 when none does. Known once every line is noted.
  std::int32_t FirstDamagedLine() const;
  bool DecodeLine(std::string_view encoded_line, std::string& text);
  const LinkTable& Links() const { return links_; }
  // Links whose destination mark no line holds: left out of Links(), each once, at the line and
  // column (a screen cell in a UTF-8 file) where its word begins.
  struct DroppedLink {
    std::int32_t line = 0;
    std::int32_t column = 0;
    std::string word;
  };
  const std::vector<DroppedLink>& Dropped() const { return dropped_; }
  // Links whose start mark has no end mark on its line, and which the next line does not go on
  // with (its first mark an end mark): kept, running to the end of their line, but not as they
  // were marked (an editor took the end mark out). At the place of their word, as Dropped().
  const std::vector<DroppedLink>& Unended() const { return unended_; }
  DecodedText::Failure Failure() const { return failure_; }
  std::int32_t FailedLine() const { return failed_line_; }
  const std::string& FailedText() const { return failed_text_; }
  std::string TakeFailedText() { return std::move(failed_text_); }  // FailedText() is then empty
  TextEncoding Encoding() const { return encoding_; }

 private:
  bool TakeLinks(std::string_view line, bool may_continue, std::string& text);
  bool DecodeBytes(std::string_view encoded_line, std::string& text);

  TextEncoding encoding_;
  std::string unpacked_;              // a UTF-8 line with its code characters back as bytes
  std::string without_destinations_;  // a line with its destination marks taken out
  bool Fail(DecodedText::Failure failure, std::string line);

  // By link code (the two bytes as one number): the first line holding its destination mark.
  std::unordered_map<std::uint16_t, std::int32_t> first_destination_;
  std::int32_t noted_lines_ = 0;
  std::int32_t out_of_range_line_ = 0;
  std::int32_t utf8_lead_code_line_ = 0;
  bool all_utf8_ = true;
  std::int32_t line_number_ = 0;  // lines decoded so far
  std::int32_t pending_line_ = 0;
  std::string pending_code_;
  LinkTable links_;
  std::vector<DroppedLink> dropped_;
  std::vector<DroppedLink> unended_;
  DecodedText::Failure failure_ = DecodedText::Failure::kNone;
  std::int32_t failed_line_ = 0;
  std::string failed_text_;
};

// True when the line is the end-of-text marker exactly, or with trailing blanks when
// allow_trailing_blanks is set (the page display stops at both; only the exact one ends the main
// text).
bool IsEndTextMarker(std::string_view line, bool allow_trailing_blanks);

}  // namespace lexi
