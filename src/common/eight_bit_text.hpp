// Texts of one byte a character that are not UTF-8: code page 437, the PC's own, or Latin-1 and
// Windows-1252, which later editors wrote. The bytes alone cannot tell them apart; how the bytes
// beyond ASCII stand among the letters can. In a word, code page 437 has its accented letters at
// 0x80..0xA5 and Latin-1 at 0xC0..0xFF; between blanks, code page 437 draws boxes in runs of
// 0xB0..0xDF.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace lexi {

// Weighs the bytes beyond ASCII of a text given line by line, until enough have been seen.
class EightBitVote {
 public:
  void Line(std::string_view line, std::int64_t number);
  // Enough bytes have been weighed for the verdict; more lines change nothing.
  bool Enough() const { return weighed_ >= kEnough; }
  // The text reads as Latin-1 or Windows-1252 rather than as code page 437.
  bool LikelyLatin1() const { return latin1_ > cp437_; }
  // Where the first byte that spoke for Latin-1 stands (line and 1-based column), and the byte:
  // the place a message names.
  std::int64_t EvidenceLine() const { return evidence_line_; }
  int EvidenceColumn() const { return evidence_column_; }
  std::uint8_t EvidenceByte() const { return evidence_byte_; }
  // The word that holds it, as its bytes stand.
  const std::string& EvidenceWord() const { return evidence_word_; }

 private:
  static constexpr int kEnough = 256;
  int weighed_ = 0;
  int latin1_ = 0;
  int cp437_ = 0;
  std::int64_t evidence_line_ = 0;
  int evidence_column_ = 0;
  std::uint8_t evidence_byte_ = 0;
  std::string evidence_word_;
};

// The character a byte stands for in Windows-1252 (Latin-1 with letters and punctuation in
// 0x80..0x9F); U+FFFD for the five bytes it leaves undefined.
char32_t Windows1252ToUnicode(std::uint8_t byte);
// The bytes read as Windows-1252, as UTF-8.
std::string Windows1252ToUtf8(std::string_view bytes);

}  // namespace lexi
