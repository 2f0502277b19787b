// Turning an encoded text file back into text lines and a link table. The file may have been edited
// by hand, so the marks are taken as they come: destination marks are dropped from every line, a
// link is a start mark and the first end mark after it, and a link left open at a line end goes on
// into the next line when that line's first mark is an end mark. A link's destination is the first
// line holding a destination mark with its code; one pass before decoding notes that line for every
// code, which finds the same line as searching the file again for each link would.
#include <algorithm>

#include "common/document.hpp"
#include "platform/unicode_text.hpp"

namespace lexi {
namespace {

std::uint16_t CodeKey(char low, char high) {
  return static_cast<std::uint16_t>(static_cast<unsigned char>(low) * 256 +
                                    static_cast<unsigned char>(high));
}

// The line with every destination mark (the byte 2 and the two bytes after it) taken out.
std::string WithoutDestinationMarks(std::string_view encoded) {
  if (encoded.find(kDestinationMark) == std::string_view::npos) return std::string(encoded);
  std::string line;
  line.reserve(encoded.size());
  for (std::size_t p = 0; p < encoded.size();) {
    if (encoded[p] == kDestinationMark) {
      p += 3;
    } else {
      line += encoded[p++];
    }
  }
  return line;
}

// How many text characters lie in line[from, to): start marks inside a link word (another link
// starting within it) are not part of the word's columns.
std::size_t TextCharacters(const std::string& line, std::size_t from, std::size_t to) {
  std::size_t count = 0;
  for (std::size_t p = from; p < to;) {
    if (line[p] == kStartMark) {
      p += 3;
    } else {
      ++count;
      ++p;
    }
  }
  return count;
}

bool InRange(char c, int low, int high) {
  const int code = static_cast<unsigned char>(c);
  return code >= low && code <= high;
}

// True when a start or destination mark carries code bytes that no link code has. A UTF-8 editor
// that replaced them by U+FFFD or re-encoded them leaves such marks; taking them as they stand
// would give garbage text and move every link. A mark cut short by the line end is left to the
// usual rules.
bool HasCodeOutOfRange(std::string_view line) {
  for (std::size_t p = 0; p + 2 < line.size(); ++p) {
    if (line[p] != kStartMark && line[p] != kDestinationMark) continue;
    if (!InRange(line[p + 1], 131, 230) || !InRange(line[p + 2], 131, 151)) return true;
    p += 2;
  }
  return false;
}

// True when a mark's first code byte begins a UTF-8 sequence of several bytes.
bool HasUtf8LeadCode(std::string_view line) {
  for (std::size_t p = 0; p + 1 < line.size(); ++p) {
    if ((line[p] == kStartMark || line[p] == kDestinationMark) && InRange(line[p + 1], 0xC2, 0xF4))
      return true;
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

// A UTF-8 line with the code characters after its start and destination marks back as the bytes
// the decoding reads. Marks whose codes are not such characters stay as they are, and are found
// damaged.
void UnpackCodes(std::string_view line, std::string& out) {
  out.clear();
  out.reserve(line.size());
  for (std::size_t p = 0; p < line.size();) {
    const char c = line[p++];
    out.push_back(c);
    if (c != kStartMark && c != kDestinationMark) continue;
    std::size_t q = p;
    std::string codes;
    if (TakeCodeCharacter(line, q, codes) && TakeCodeCharacter(line, q, codes)) {
      out += codes;
      p = q;
    }
  }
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
  if (encoding_ == TextEncoding::kUtf8) {
    UnpackCodes(encoded_line, unpacked_);
    encoded_line = unpacked_;
  }
  ++noted_lines_;
  // Most lines hold neither a mark (bytes 1 and 2) nor a byte above 127, and then there is nothing
  // to note: the smallest and the largest byte say so, found many bytes at a time.
  unsigned char lowest = 0xFF;
  unsigned char highest = 0;
  for (char c : encoded_line) {
    const auto code = static_cast<unsigned char>(c);
    lowest = std::min(lowest, code);
    highest = std::max(highest, code);
  }
  if (lowest > kDestinationMark && highest < 0x80) {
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
  for (std::size_t p = 0; p + 2 < encoded_line.size(); ++p) {
    if (encoded_line[p] != kDestinationMark) continue;
    first_destination_.try_emplace(CodeKey(encoded_line[p + 1], encoded_line[p + 2]), noted_lines_);
  }
}

bool EncodedTextDecoder::Fail(DecodedText::Failure failure, const std::string& line) {
  failure_ = failure;
  failed_line_ = line_number_;
  failed_text_ = line;
  return false;
}

bool EncodedTextDecoder::TakeLinks(std::string& line, bool may_continue) {
  for (bool first_round = true;; first_round = false) {
    std::size_t s = line.find(kStartMark);
    std::size_t e = line.find(kEndMark);
    // The link left open on the line before goes on here only when this line ends it before any
    // link of its own begins; after that, a stray end mark is just a character.
    if (first_round && may_continue && e != std::string::npos &&
        (s == std::string::npos || e < s)) {
      line.insert(0, std::string(1, kStartMark) + pending_code_);
      s = 0;
    }
    if (s == std::string::npos) return true;
    if (links_.size() >= static_cast<std::size_t>(kMaxLinks))
      return Fail(DecodedText::Failure::kTooManyLinks, line);
    std::string code = line.substr(s + 1, 2);
    line.erase(s, 3);
    e = line.find(kEndMark);
    bool ends_here = e != std::string::npos;
    if (!ends_here) {
      e = line.size();
      pending_line_ = line_number_;
      pending_code_ = code;
    }
    std::size_t word = e > s ? TextCharacters(line, s, e) : 0;
    if (word == 0) return Fail(DecodedText::Failure::kStartWithoutEnd, line);
    if (ends_here) line.erase(e, 1);
    if (code.size() < 2) continue;
    auto destination = first_destination_.find(CodeKey(code[0], code[1]));
    if (destination == first_destination_.end()) continue;  // dropped, its marks already gone
    links_.push_back({line_number_, static_cast<std::int16_t>(s + 1),
                      static_cast<std::int16_t>(s + word), destination->second - 1});
  }
}

bool EncodedTextDecoder::DecodeLine(std::string_view encoded_line, std::string& text) {
  if (encoding_ == TextEncoding::kCp437) return DecodeBytes(encoded_line, text);
  UnpackCodes(encoded_line, unpacked_);
  const std::size_t links_before = links_.size();
  if (!DecodeBytes(unpacked_, text)) return false;
  // The links found here count bytes of the line; a UTF-8 text counts screen cells.
  for (std::size_t i = links_before; i < links_.size(); ++i) {
    Link& link = links_[i];
    const auto first_byte = static_cast<std::size_t>(link.first_col - 1);
    const auto last_byte = static_cast<std::size_t>(link.last_col - 1);
    link.first_col = static_cast<std::int16_t>(Utf8ColumnOfByte(text, first_byte));
    int last = link.first_col;
    ForEachTextCell(text, [&](const TextCell& cell) {
      if (cell.begin > last_byte) return false;
      last = cell.col + cell.width - 1;
      return true;
    });
    link.last_col = static_cast<std::int16_t>(last);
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
  text = WithoutDestinationMarks(encoded_line);
  if (!TakeLinks(text, may_continue)) return false;
  if (text.size() > static_cast<std::size_t>(kMaxLineLength) &&
      (encoding_ == TextEncoding::kCp437 || Utf8Columns(text) > kMaxLineLength))
    return Fail(DecodedText::Failure::kLineTooLong, text);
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
