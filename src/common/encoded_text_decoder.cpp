// Turning an encoded text file back into text lines and a link table. The file may have been edited
// by hand, so the marks are taken as they come: destination marks are dropped from every line, a
// link is a start mark and the first end mark after it, and a link left open at a line end goes on
// into the next line when that line's first mark is an end mark. A link's destination is the first
// line holding a destination mark with its code; one pass before decoding notes that line for every
// code, which finds the same line as searching the file again for each link would.
#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

#include "common/document.hpp"
#include "platform/unicode_text.hpp"

namespace lexi {
namespace {

std::uint16_t CodeKey(char low, char high) {
  return static_cast<std::uint16_t>(static_cast<unsigned char>(low) * 256 +
                                    static_cast<unsigned char>(high));
}

// The line with every destination mark (the byte 2 and the two bytes after it) taken out: the line
// itself when it has none, else the bytes between them copied into `buffer`.
std::string_view WithoutDestinationMarks(std::string_view encoded, std::string& buffer) {
  std::size_t mark = encoded.find(kDestinationMark);
  if (mark == std::string_view::npos) return encoded;
  buffer.clear();
  std::size_t from = 0;
  for (; mark != std::string_view::npos; mark = encoded.find(kDestinationMark, from)) {
    buffer.append(encoded.substr(from, mark - from));
    from = std::min(mark + 3, encoded.size());
  }
  buffer.append(encoded.substr(from));
  return buffer;
}

// True when a byte of the line is 0, 1 or 2 (a mark) or above 127, looked for eight bytes at a
// time: a line of megabytes has its answer at the speed of reading it.
bool HasMarkOrHighByte(std::string_view line) {
  constexpr std::uint64_t kOnes = 0x0101010101010101;
  constexpr std::uint64_t kHighBits = 0x8080808080808080;
  std::size_t p = 0;
  std::uint64_t flagged = 0;
  for (; p + 64 <= line.size() && flagged == 0; p += 64) {
    for (std::size_t k = 0; k < 64; k += 8) {
      std::uint64_t word;
      std::memcpy(&word, line.data() + p + k, sizeof word);
      // A byte below 3 borrows into its high bit when 3 is taken from it; a byte above 127 has
      // it already. A borrow can flag the bytes above a flagged one, never a line with neither.
      flagged |= ((word - 3 * kOnes) | word) & kHighBits;
    }
  }
  if (flagged != 0) return true;
  for (; p < line.size(); ++p) {
    const auto code = static_cast<unsigned char>(line[p]);
    if (code <= kDestinationMark || code >= 0x80) return true;
  }
  return false;
}

bool InRange(char c, int low, int high) {
  const int code = static_cast<unsigned char>(c);
  return code >= low && code <= high;
}

// Finds the start and destination marks (bytes 1 and 2) of a line in order, many bytes at a time:
// a long line holds few of them.
class MarkFinder {
 public:
  explicit MarkFinder(std::string_view line) : line_(line) {}
  // The first byte 1 or 2 at or after `from`; the line's size when there is none.
  std::size_t Next(std::size_t from) {
    if (next_start_ < from || next_start_ == kUnknown) next_start_ = Find(kStartMark, from);
    if (next_destination_ < from || next_destination_ == kUnknown)
      next_destination_ = Find(kDestinationMark, from);
    return std::min(next_start_, next_destination_);
  }

 private:
  static constexpr std::size_t kUnknown = std::string_view::npos;
  std::size_t Find(char mark, std::size_t from) const {
    if (from >= line_.size()) return line_.size();
    const void* found = std::memchr(line_.data() + from, mark, line_.size() - from);
    return found == nullptr
               ? line_.size()
               : static_cast<std::size_t>(static_cast<const char*>(found) - line_.data());
  }
  std::string_view line_;
  std::size_t next_start_ = kUnknown;
  std::size_t next_destination_ = kUnknown;
};

// True when a start or destination mark carries code bytes that no link code has. A UTF-8 editor
// that replaced them by U+FFFD or re-encoded them leaves such marks; taking them as they stand
// would give garbage text and move every link. A mark cut short by the line end is left to the
// usual rules.
bool HasCodeOutOfRange(std::string_view line) {
  MarkFinder marks(line);
  for (std::size_t p = marks.Next(0); p + 2 < line.size(); p = marks.Next(p + 1)) {
    if (!InRange(line[p + 1], 131, 230) || !InRange(line[p + 2], 131, 151)) return true;
    p += 2;
  }
  return false;
}

// True when a mark's first code byte begins a UTF-8 sequence of several bytes.
bool HasUtf8LeadCode(std::string_view line) {
  MarkFinder marks(line);
  for (std::size_t p = marks.Next(0); p + 1 < line.size(); p = marks.Next(p + 1)) {
    if (InRange(line[p + 1], 0xC2, 0xF4)) return true;
  }
  return false;
}

// True when the bytes are well-formed UTF-8.
bool IsUtf8(std::string_view line) {
  for (std::size_t p = 0; p < line.size();) {
    const auto lead = static_cast<unsigned char>(line[p]);
    std::size_t length = lead < 0x80   ? 1
                         : lead < 0xC2 ? 0
                         : lead < 0xE0 ? 2
                         : lead < 0xF0 ? 3
                         : lead < 0xF5 ? 4
                                       : 0;
    if (length == 0 || p + length > line.size()) return false;
    for (std::size_t k = 1; k < length; ++k) {
      if (!InRange(line[p + k], 0x80, 0xBF)) return false;
    }
    p += length;
  }
  return true;
}

// The character a link code byte is written as in a UTF-8 file (U+0083 to U+00E6), as that byte;
// nothing for any other character.
bool TakeCodeCharacter(std::string_view line, std::size_t& p, std::string& out) {
  if (p + 1 >= line.size()) return false;
  const auto lead = static_cast<unsigned char>(line[p]);
  const auto next = static_cast<unsigned char>(line[p + 1]);
  if ((lead != 0xC2 && lead != 0xC3) || (next & 0xC0) != 0x80) return false;
  const int code = ((lead & 0x1F) << 6) | (next & 0x3F);
  if (code < 131 || code > 230) return false;
  out.push_back(static_cast<char>(code));
  p += 2;
  return true;
}

// The byte after the UTF-8 character that starts at `p` (a byte that starts none counts alone).
std::size_t NextCharacter(std::string_view line, std::size_t p) {
  ++p;
  while (p < line.size() && (static_cast<unsigned char>(line[p]) & 0xC0) == 0x80) ++p;
  return p;
}

// A UTF-8 line with the code characters after its start and destination marks back as the bytes
// the decoding reads. Marks whose codes are not such characters stay as they are, and are found
// damaged. False when a mark is followed by two characters that are not both code characters:
// an editor took its codes out, and what follows is text (an "É" there would otherwise pass for
// a code, as its two bytes lie in the range codes are written in, and be swallowed).
bool UnpackCodes(std::string_view line, std::string& out) {
  out.clear();
  out.reserve(line.size());
  bool whole = true;
  MarkFinder marks(line);
  for (std::size_t p = 0; p < line.size();) {
    // The bytes up to the next mark, and the mark, as they are.
    const std::size_t mark = marks.Next(p);
    if (mark >= line.size()) {
      out.append(line.substr(p));
      break;
    }
    out.append(line.substr(p, mark + 1 - p));
    p = mark + 1;
    std::size_t q = p;
    std::string codes;
    if (TakeCodeCharacter(line, q, codes) && TakeCodeCharacter(line, q, codes)) {
      out += codes;
      p = q;
    } else if (p < line.size() && NextCharacter(line, p) < line.size()) {
      whole = false;
    }
  }
  return whole;
}

}  // namespace

EncodedTextDecoder::EncodedTextDecoder(TextEncoding encoding) : encoding_(encoding) {}

// Code bytes out of range are damage wherever they stand. Code bytes that read as UTF-8 are damage
// only in a file that is UTF-8 throughout: a file written with the PC character set cannot be,
// since the codes of the first links (131 to 191) are bytes that UTF-8 never starts a character
// with. Such a file went through an editor that re-encoded it, and its marks have moved.
std::int32_t EncodedTextDecoder::FirstDamagedLine() const {
  const std::int32_t reencoded = all_utf8_ ? utf8_lead_code_line_ : 0;
  if (out_of_range_line_ == 0 || reencoded == 0) return std::max(out_of_range_line_, reencoded);
  return std::min(out_of_range_line_, reencoded);
}

void EncodedTextDecoder::NoteDestinations(std::string_view encoded_line) {
  bool codes_whole = true;
  if (encoding_ == TextEncoding::kUtf8) {
    codes_whole = UnpackCodes(encoded_line, unpacked_);
    encoded_line = unpacked_;
  }
  ++noted_lines_;
  if (!codes_whole && out_of_range_line_ == 0) out_of_range_line_ = noted_lines_;
  // Most lines hold neither a mark (bytes 1 and 2) nor a byte above 127, and then there is nothing
  // to note.
  if (!HasMarkOrHighByte(encoded_line)) {
    all_utf8_ = all_utf8_ && encoding_ == TextEncoding::kCp437;  // as IsUtf8 of ASCII would say
    return;
  }
  if (out_of_range_line_ == 0 && HasCodeOutOfRange(encoded_line)) {
    out_of_range_line_ = noted_lines_;
  }
  if (utf8_lead_code_line_ == 0 && HasUtf8LeadCode(encoded_line)) {
    utf8_lead_code_line_ = noted_lines_;
  }
  // A UTF-8 file is meant to be UTF-8: its codes were unpacked above.
  all_utf8_ = all_utf8_ && encoding_ == TextEncoding::kCp437 && IsUtf8(encoded_line);
  // Every byte 2 with two bytes after it, wherever it stands, is a mark a search would find.
  for (std::size_t p = encoded_line.find(kDestinationMark);
       p != std::string_view::npos && p + 2 < encoded_line.size();
       p = encoded_line.find(kDestinationMark, p + 1)) {
    first_destination_.try_emplace(CodeKey(encoded_line[p + 1], encoded_line[p + 2]), noted_lines_);
  }
}

bool EncodedTextDecoder::Fail(DecodedText::Failure failure, std::string line) {
  failure_ = failure;
  failed_line_ = line_number_;
  failed_text_ = std::move(line);
  return false;
}

namespace {

// A link start mark carried over from the line before stands before the line's first byte.
constexpr std::size_t kCarried = std::string::npos;

// The marks of a line with its destination marks taken out, found in one pass: link start marks
// (the byte 1 and the two code bytes after it, fewer at the line's end) and end marks (a byte
// 127 that is no code byte), each in line order.
struct LineMarks {
  struct Start {
    std::size_t at = 0;  // where the byte 1 stands; kCarried for the start from the line before
    std::string code;
  };
  std::vector<Start> starts;
  std::vector<std::size_t> ends;
  std::vector<std::size_t> start_bytes;  // bytes of the start marks before starts[k], at k

  std::size_t Length(std::string_view line, std::size_t k) const {
    return starts[k].at == kCarried ? 0 : std::min<std::size_t>(3, line.size() - starts[k].at);
  }
};

LineMarks FindMarks(std::string_view line, bool carried, const std::string& carried_code) {
  LineMarks marks;
  // The next start mark and end mark at or after p, many bytes at a time; an end mark inside a
  // start mark's code bytes is none.
  std::size_t p = 0;
  while (p < line.size()) {
    const char* rest = line.data() + p;
    const auto* start = static_cast<const char*>(std::memchr(rest, kStartMark, line.size() - p));
    const std::size_t start_at =
        start == nullptr ? line.size() : static_cast<std::size_t>(start - line.data());
    for (const char* end = static_cast<const char*>(std::memchr(rest, kEndMark, start_at - p));
         end != nullptr;) {
      const auto end_at = static_cast<std::size_t>(end - line.data());
      marks.ends.push_back(end_at);
      end = static_cast<const char*>(std::memchr(end + 1, kEndMark, start_at - end_at - 1));
    }
    if (start == nullptr) break;
    marks.starts.push_back({start_at, std::string(line.substr(start_at + 1, 2))});
    p = start_at + 3;
  }
  // The link left open on the line before goes on here only when this line ends it before any
  // link of its own begins.
  if (carried && !marks.ends.empty() &&
      (marks.starts.empty() || marks.ends.front() < marks.starts.front().at)) {
    marks.starts.insert(marks.starts.begin(), {kCarried, carried_code});
  }
  marks.start_bytes.assign(marks.starts.size() + 1, 0);
  for (std::size_t k = 0; k < marks.starts.size(); ++k)
    marks.start_bytes[k + 1] = marks.start_bytes[k] + marks.Length(line, k);
  return marks;
}

// The line as the reading link by link had left it when link k was taken up: the marks of the
// links before it gone (and its own start mark when `start_taken`), for the failure's message.
std::string LineAtLink(std::string_view line, const LineMarks& marks, std::size_t k,
                       bool start_taken) {
  const std::size_t starts_gone = std::min(k + (start_taken ? 1 : 0), marks.starts.size());
  const std::size_t ends_gone = std::min(k, marks.ends.size());
  std::string shown;
  shown.reserve(line.size());
  if (!start_taken && k == 0 && !marks.starts.empty() && marks.starts[0].at == kCarried)
    shown = kStartMark + marks.starts[0].code;
  // The marks that go, in line order, are copied round in runs of the bytes between them.
  std::size_t next_start = 0;
  while (next_start < starts_gone && marks.starts[next_start].at == kCarried) ++next_start;
  std::size_t next_end = 0;
  std::size_t from = 0;
  for (;;) {
    const std::size_t start_at =
        next_start < starts_gone ? marks.starts[next_start].at : std::string_view::npos;
    const std::size_t end_at = next_end < ends_gone ? marks.ends[next_end] : std::string_view::npos;
    const std::size_t at = std::min(start_at, end_at);
    if (at == std::string_view::npos) break;
    shown.append(line.substr(from, at - from));
    if (at == start_at) {
      from = at + marks.Length(line, next_start++);
    } else {
      from = at + 1;
      ++next_end;
    }
  }
  shown.append(line.substr(std::min(from, line.size())));
  return shown;
}

}  // namespace

// Start mark k (in line order) pairs with end mark k: each link takes the first end mark that no
// link before it took. An end mark before its start mark, or a word of no characters, ends the
// conversion; end marks left over are characters of the text. Every count is a binary search over
// the marks found in one pass, so a line of any length with any number of links costs its length.
bool EncodedTextDecoder::TakeLinks(std::string_view line, bool may_continue, std::string& text) {
  const LineMarks marks = FindMarks(line, may_continue, pending_code_);
  const std::size_t taken_ends = std::min(marks.starts.size(), marks.ends.size());
  std::vector<std::pair<std::size_t, std::size_t>> dropped_here;  // (first byte, length) of words
  std::optional<std::pair<std::size_t, std::size_t>> open_here;   // a link left open at the end
  // The link the line before left open goes on here: it had an end mark after all.
  if (!marks.starts.empty() && marks.starts.front().at == kCarried && !unended_.empty() &&
      unended_.back().line == line_number_ - 1) {
    unended_.pop_back();
  }
  // The characters of line[0, at) that stay in the text: neither start marks nor taken end marks.
  // `at` is never inside a mark.
  auto text_before = [&](std::size_t at) {
    const auto starts = std::partition_point(
        marks.starts.begin(), marks.starts.end(),
        [&](const LineMarks::Start& start) { return start.at == kCarried || start.at < at; });
    const auto taken = marks.ends.begin() + static_cast<std::ptrdiff_t>(taken_ends);
    const auto ends = std::lower_bound(marks.ends.begin(), taken, at);
    return at - marks.start_bytes[static_cast<std::size_t>(starts - marks.starts.begin())] -
           static_cast<std::size_t>(ends - marks.ends.begin());
  };
  for (std::size_t k = 0; k < marks.starts.size(); ++k) {
    const LineMarks::Start& start = marks.starts[k];
    if (links_.size() >= static_cast<std::size_t>(kMaxLinks))
      return Fail(DecodedText::Failure::kTooManyLinks, LineAtLink(line, marks, k, false));
    const bool ends_here = k < marks.ends.size();
    const std::size_t first = start.at == kCarried ? 0 : text_before(start.at);
    std::size_t word = 0;
    if (!ends_here) {
      word = text_before(line.size()) - first;
      pending_line_ = line_number_;
      pending_code_ = start.code;
    } else if (start.at == kCarried || marks.ends[k] > start.at) {
      word = text_before(marks.ends[k]) - first;
    }
    if (word == 0)
      return Fail(DecodedText::Failure::kStartWithoutEnd, LineAtLink(line, marks, k, true));
    if (first + word > static_cast<std::size_t>(INT32_MAX))
      return Fail(DecodedText::Failure::kLineTooLong, LineAtLink(line, marks, k, true));
    if (start.code.size() < 2) continue;
    auto destination = first_destination_.find(CodeKey(start.code[0], start.code[1]));
    if (destination == first_destination_.end()) {
      // Dropped, its marks already gone; said once, where its word begins.
      if (start.at != kCarried) dropped_here.emplace_back(first, word);
      continue;
    }
    links_.push_back({line_number_, static_cast<std::int32_t>(first + 1),
                      static_cast<std::int32_t>(first + word), destination->second - 1});
    if (!ends_here && start.at != kCarried) open_here.emplace(first, word);
  }
  text = LineAtLink(line, marks, marks.starts.size(), true);
  const auto place = [&](std::size_t first, std::size_t word) {
    return DroppedLink{line_number_,
                       encoding_ == TextEncoding::kUtf8 ? Utf8ColumnOfByte(text, first)
                                                        : static_cast<std::int32_t>(first + 1),
                       text.substr(std::min(first, text.size()), word)};
  };
  for (const auto& [first, word] : dropped_here) dropped_.push_back(place(first, word));
  if (open_here) unended_.push_back(place(open_here->first, open_here->second));
  return true;
}

bool EncodedTextDecoder::DecodeLine(std::string_view encoded_line, std::string& text) {
  if (encoding_ == TextEncoding::kCp437) return DecodeBytes(encoded_line, text);
  UnpackCodes(encoded_line, unpacked_);
  const std::size_t links_before = links_.size();
  if (!DecodeBytes(unpacked_, text)) return false;
  if (links_.size() == links_before) return true;
  // The links found here count bytes of the line; a UTF-8 text counts screen cells. The line has
  // at most kMaxLineLength cells (DecodeBytes saw to that), whatever its bytes.
  std::vector<TextCell> cells;
  ForEachTextCell(text, [&](const TextCell& cell) {
    cells.push_back(cell);
    return true;
  });
  const int after_last = cells.empty() ? 1 : cells.back().col + cells.back().width;
  for (std::size_t i = links_before; i < links_.size(); ++i) {
    Link& link = links_[i];
    const auto first_byte = static_cast<std::size_t>(link.first_col - 1);
    const auto last_byte = static_cast<std::size_t>(link.last_col - 1);
    // The cell holding the first byte (one past the last cell when none does).
    const auto holding = std::find_if(cells.begin(), cells.end(),
                                      [&](const TextCell& cell) { return first_byte < cell.end; });
    link.first_col = holding == cells.end() ? after_last : holding->col;
    // The last cell that begins at or before the last byte.
    int last = link.first_col;
    for (const TextCell& cell : cells) {
      if (cell.begin > last_byte) break;
      last = cell.col + cell.width - 1;
    }
    link.last_col = last;
  }
  return true;
}

bool EncodedTextDecoder::DecodeBytes(std::string_view encoded_line, std::string& text) {
  if (failure_ != DecodedText::Failure::kNone) return false;
  ++line_number_;
  bool may_continue = pending_line_ != 0 && pending_line_ == line_number_ - 1;
  pending_line_ = 0;
  if (line_number_ == FirstDamagedLine()) {
    return Fail(DecodedText::Failure::kDamagedCode, std::string(encoded_line));
  }
  if (!TakeLinks(WithoutDestinationMarks(encoded_line, without_destinations_), may_continue, text))
    return false;
  if (text.size() > static_cast<std::size_t>(kMaxLineLength) &&
      (encoding_ == TextEncoding::kCp437 || Utf8Columns(text) > kMaxLineLength))
    return Fail(DecodedText::Failure::kLineTooLong, std::move(text));
  return true;
}

DecodedText DecodeEncodedLines(std::span<const std::string> encoded_lines) {
  EncodedTextDecoder decoder;
  for (const std::string& line : encoded_lines) decoder.NoteDestinations(line);
  DecodedText result;
  result.lines.reserve(encoded_lines.size());
  std::string text;
  for (const std::string& line : encoded_lines) {
    if (!decoder.DecodeLine(line, text)) break;
    result.lines.push_back(text);
  }
  result.links = decoder.Links();
  result.failure = decoder.Failure();
  result.failed_line = decoder.FailedLine();
  result.failed_text = decoder.FailedText();
  return result;
}

}  // namespace lexi
