// The generator's file steps as values: each reads or writes a document's files and returns what
// it came to. The editor shows the result on its screens in their words; the command line prints
// it as "FILE:LINE:COLUMN: message". No step needs a screen, and both faces call the same steps,
// so they come to the same verdicts and write the same files.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "common/document.hpp"
#include "common/line_source.hpp"
#include "common/problem.hpp"
#include "generator/encoded_conversion.hpp"
#include "platform/files.hpp"

namespace lexi::gen {

// The control file read with the generator's tolerance: refused when it has any problem.
struct ControlStep {
  ControlFileReading reading;
  Problems problems;  // the reading's problems, or the file that could not be read
  bool Usable() const { return problems.empty(); }
};
ControlStep ReadControlStep(const std::string& name);

// What reading a document's text for the editor found.
struct TextReading {
  TextEncoding encoding = TextEncoding::kCp437;
  std::int32_t lines_in_file = 0;  // every line, also those past the control file's line count
  // A line the generator cannot show (a tab, or longer than 79 columns however the text is read):
  // the document is refused. `refused_line` is that line as it stands.
  std::optional<Problem> refusal;
  std::string refused_line;
  // The text was edited since the links were saved: its line count differs, or a link ends past
  // its line's end. The links may be out of place.
  std::optional<Problem> stale;
  // Read as code page 437, the text looks like Latin-1 or Windows-1252 (kLikelyLatin1, at the
  // first byte that says so), as --check names it.
  std::optional<Problem> latin1;
};

// A document's files as the problems name them.
struct DocumentNames {
  std::string control;
  std::string text;
};

// Reads the text file once: indexes every line up to line_count
// into `index`, keeps the first lines in `window`, decides the encoding and looks for the faults
// above. Throws files::FileError when the file cannot be read.
TextReading ReadDocumentText(files::InputFile& file, const DocumentNames& shown,
                             std::int32_t line_count, const LinkTable& links, LineIndex& index,
                             LineWindow& window);

// Writes the control file `name` whole, through a temporary file; refused when `name` is the
// document's text file at `text_path` itself (a text named like its control file).
StepResult SaveControlFile(const std::string& name, const ControlFile& control,
                           const std::string& text_path);

// Writes the encoded text file `encoded` of the text at `text_path`: its first line_count lines
// with the links' marks, in the text's encoding. Not done, and the old file left as it was, when
// the text has fewer lines (kTextShort), a line holds a byte the marks are made of (kMarkByte,
// which would not come back as it was) or a file cannot be read or written
// (kFileFailed), the encoded file's name reaching the text itself included.
StepResult WriteEncodedText(const std::string& text_path, const std::string& encoded,
                            const LinkTable& links, std::int32_t line_count, TextEncoding encoding);

// The files a conversion of an encoded text file reads and writes, formed from the name the author
// typed: the control file (which must exist, since it names the text file), the text file, the
// encoded text file named after the text (whatever name was typed) and the text's backup.
struct DecodePlan {
  std::string typed;
  std::string control;    // as the naming rules form it, kept as typed when a twin differs in case
  std::string folder;     // the control file's, for the files it names
  std::string text_name;  // as the control file names it
  std::string text_path;  // where it is found
  std::string encoded;
  std::string backup;
  ControlFile current;  // the control file as it stands, to tell whether a conversion changes it
  // Keeps the document's own files to the control file's spelling while the text has a case twin.
  files::ExactNames own_names;
  // Where the text or its backup would be written when that lies outside the control file's
  // folder (a name such as "../x" or "/x" in the control file): "" when both lie inside. Asked
  // about on the screen; the command line refuses it unless told.
  std::string outside;
  Problems problems;  // the control file (or the typed file) is missing or cannot be read
};
DecodePlan PlanDecode(const std::string& typed);

// The plan's files for the conversion.
ConversionFiles ConversionFilesOf(const DecodePlan& plan);

}  // namespace lexi::gen
