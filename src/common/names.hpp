// How the names of a document's files are formed from the name the user typed.
#pragma once

#include <string>
#include <string_view>

namespace lexi::names {

// The name up to its first ".", or the whole name when it has none (a "." in a directory name
// therefore ends the stem too).
std::string Stem(std::string_view name);
// Letters a to z upper-cased, everything else unchanged.
std::string Upper(std::string_view name);
bool EndsWith(std::string_view text, std::string_view tail);

// Control and encoded text file of a new text file: stem + ".LXF" / stem + ".ETF", case kept.
std::string ControlForNewText(std::string_view text_name);
std::string EncodedForNewText(std::string_view text_name);
// Control file named to the generator: upper case, ".LXF" appended unless it ends in it.
std::string ControlForGenerator(std::string_view typed);
// Control file named to the reader: trailing blanks removed, upper case, cut before the first ".",
// then ".LXF".
std::string ControlForReader(std::string_view typed);
// The same, cut before the first "." of the name's last part only, so that a "." in a folder of a
// path ("~/.local/share/...") does not cut it there: the reader's second try when the first form
// names no file.
std::string ControlForReaderPath(std::string_view typed);
// Control file of a typed encoded text file: ".ETF" appended when the name holds no ".", the last
// three characters replaced by "LXF", all upper case.
std::string ControlForTypedEncoded(std::string_view typed);
// Encoded text file written at a save: the control file name less its last three characters +
// "ETF".
std::string EncodedAtSave(std::string_view control_name);
// A file lxgen keeps beside a control file: the name less its last three characters, followed by
// `extension` (three upper-case letters), in lower case when the name ends in a lower-case letter
// ("NOTES.LXF" and "LXS" give "NOTES.LXS", "notes.lxf" gives "notes.lxs").
std::string ControlSibling(std::string_view control_name, std::string_view extension);
// Encoded text file read by a conversion: the text file's stem + ".ETF".
std::string EncodedForConversion(std::string_view text_name);
// The extensions of the files lxgen keeps for a document beside its text: control file, encoded
// text, snapshot, unsaved links and backups.
inline constexpr std::string_view kOwnExtensions[] = {"LXF", "ETF", "LXS", "LXR", "BAK", "BFX"};
// The backup of a text file that is reformatted (or converted to UTF-8 by the examination): the
// stem of the upper-cased name + ".BAK".
std::string ReformatBackup(std::string_view text_name);
// The backup of a text file that a conversion of its encoded text file replaces: the stem of the
// name + ".bfx". A backup of each kind has its own name, so that one never replaces the other.
std::string ConversionBackup(std::string_view text_name);

}  // namespace lexi::names
