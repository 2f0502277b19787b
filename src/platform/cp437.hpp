// Code page 437, the PC character set that documents and the screen use, and Unicode, which the
// terminal speaks. Bytes 1 to 31 and 127 are the PC's screen glyphs (smileys, arrows, the house);
// 0, the form feed and 255 show as blanks.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace lexi {

// The character a cell holding this byte shows.
char32_t Cp437ToUnicode(std::uint8_t byte);
// The byte a typed character stands for: ASCII (control characters included) as itself, the
// other characters of the code page by the table; nothing for characters the PC cannot show.
std::optional<std::uint8_t> UnicodeToCp437(char32_t ch);
// Appends the UTF-8 form of a character.
void AppendUtf8(std::string& out, char32_t ch);
// The bytes as UTF-8 text, each shown as on the screen.
std::string Cp437ToUtf8(std::string_view bytes);

}  // namespace lexi
