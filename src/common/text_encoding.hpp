// Which character set a document's text file is written in, decided once per document in the same
// way by both programs: UTF-8 when it begins with a byte-order mark, or when it holds characters of
// more than one byte and at most a few bytes that are not UTF-8 (a stray byte pasted into a UTF-8
// text leaves it UTF-8; lxgen names the lines that hold one); otherwise code page 437, one byte a
// column.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace lexi {

enum class TextEncoding : std::uint8_t { kCp437, kUtf8 };

inline constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

// At most this many bytes that are not UTF-8 leave a text with characters beyond ASCII UTF-8...
inline constexpr std::uint32_t kFewStrayBytes = 16;
// ... and only with this many characters beyond ASCII for each of them.
inline constexpr std::uint32_t kCharactersPerStrayByte = 4;

// What a run of a text's bytes shows of UTF-8. Runs are surveyed apart (on several threads) and
// their surveys combined in file order. Both counts stop where they can no longer change the
// verdict.
struct Utf8Survey {
  std::uint32_t stray = 0;      // bytes that break the UTF-8 rules (each starts a broken sequence)
  std::uint32_t multibyte = 0;  // characters of two or more bytes
  bool byte_order_mark = false;

  static constexpr std::uint32_t kStrayCap = kFewStrayBytes + 1;
  static constexpr std::uint32_t kMultibyteCap = kFewStrayBytes * kCharactersPerStrayByte;

  bool Valid() const { return stray == 0; }
  // The bytes so far leave the text UTF-8 if the rest says so.
  bool MayBeUtf8() const { return byte_order_mark || stray <= kFewStrayBytes; }
  // Whatever the rest of the text holds, its encoding is known.
  bool Settled() const { return byte_order_mark || stray >= kStrayCap; }
  void Combine(const Utf8Survey& later) {
    stray = std::min(stray + later.stray, kStrayCap);
    multibyte = std::min(multibyte + later.multibyte, kMultibyteCap);
  }
  TextEncoding Encoding() const {
    if (byte_order_mark) return TextEncoding::kUtf8;
    if (multibyte == 0 || stray > kFewStrayBytes) return TextEncoding::kCp437;
    return multibyte >= stray * kCharactersPerStrayByte ? TextEncoding::kUtf8
                                                        : TextEncoding::kCp437;
  }
};

// Surveys bytes[0..size) of a text. `behind` bytes before bytes[0] belong to the same text and may
// be read: a character that starts there and ends here is checked here. A character cut by the
// run's end is left to the next run, unless `last` says that none follows. A run at the text's
// start (behind = 0) also notes a byte-order mark. ASCII is passed over 32 bytes at a time.
Utf8Survey SurveyUtf8(const char* bytes, std::size_t size, std::size_t behind, bool last);

// The ways of checking this machine offers, fastest first; SurveyUtf8 uses the first. AVX2 checks
// 32 bytes a step however many characters beyond ASCII they hold.
enum class Utf8Check { kAvx2, kPortable };
std::vector<Utf8Check> AvailableUtf8Checks();
Utf8Survey SurveyUtf8With(Utf8Check check, const char* bytes, std::size_t size, std::size_t behind,
                          bool last);

// The encoding of a whole text held in memory.
TextEncoding DetectEncoding(std::string_view text);

// A line without the byte-order mark that may start it.
std::string_view WithoutByteOrderMark(std::string_view line);

// --- Columns in the document's encoding: bytes for code page 437, screen cells for UTF-8.

// The columns the line takes.
int TextColumns(std::string_view text, TextEncoding encoding);
// The byte where column `col` (1-based) starts; the text's size past its end.
std::size_t ByteOfColumn(std::string_view text, int col, TextEncoding encoding);
// The column of the character holding byte `pos`.
int ColumnOfByte(std::string_view text, std::size_t pos, TextEncoding encoding);
// The longest start of the line that fits in `cols` columns, never cutting a character.
std::string_view FirstColumns(std::string_view text, int cols, TextEncoding encoding);
// Columns first..last (1-based, inclusive) of the line: the characters that start in them.
std::string_view ColumnRange(std::string_view text, int first, int last, TextEncoding encoding);

// A UTF-8 text as code page 437 bytes for the screen's messages: each character the PC has as its
// byte, any other as '?'.
std::string ShownInCp437(std::string_view utf8);

// --- Searching a UTF-8 text, case-blind for every letter.

// The pattern for a search text typed in UTF-8: case folded and decomposed as the lines are.
std::string Utf8SearchPattern(std::string_view typed_utf8);
// The column where the pattern first occurs in the line, case folded like it; 0 when it does not.
// Only the first `cols` columns count, filled up with blanks when the line is shorter (the reader's
// 79-column form); cols = 0 searches the line as it is.
int FindInUtf8Line(std::string_view line, std::string_view pattern, int cols);

}  // namespace lexi
