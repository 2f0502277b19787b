// Turning an encoded text file back into its plain text file, as a step that any caller can run:
// the editor's menu asks its questions on the screen, a command-line caller answers them itself.
//
// Nothing on disk changes unless the whole file converts: the encoded text is read and checked
// first, the new text and the new control file go to temporary files, and only then is the old
// text kept as its backup and replaced, and the control file after it. Should the control file
// fail to take its place, the old text is put back: the two files are always in step.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "common/document.hpp"

namespace lexi::gen {

struct ConversionFiles {
  std::string encoded;          // read
  std::string text;             // replaced
  std::string backup;           // the replaced text is kept here
  std::string control;          // the control file the conversion's table will replace
  std::string text_name;        // the text file as the control file names it
  std::int32_t line_count = 0;  // what it says now
  LinkTable links;
};

struct ConversionResult {
  enum class Outcome {
    kConverted,
    kInStep,    // the file decodes to the text and the links as they are: nothing was written
    kDeclined,  // the text or control file holds work the file lacks, and the caller kept it
    kDamaged,   // the encoded text cannot be converted; `failure` says why
  } outcome = Outcome::kConverted;
  DecodedText::Failure failure = DecodedText::Failure::kNone;
  std::int32_t failed_line = 0;     // 1-based line of the encoded text file
  std::string failed_text;          // that line as it stood when the failure was found
  std::int32_t failed_columns = 0;  // its columns
  LinkTable links;
  std::int32_t line_count = 0;
  // Converted or in step: the links left out because no line holds their destination mark, and
  // those kept to their line's end because their end mark is missing, each at its place in the
  // encoded text file.
  Problems dropped;
};

// How an encoded text file stands against its document: whether it decodes, and whether it decodes
// to the text file's lines and the control file's links (in any order).
struct EncodedStanding {
  DecodedText::Failure failure = DecodedText::Failure::kNone;  // it does not decode
  std::int32_t failed_line = 0;
  std::int32_t failed_columns = 0;  // of a line too long without its marks
  std::int32_t differing_line = 0;  // the first line that differs from the text, 0 when none does
  bool links_differ = false;
  bool InStep() const {
    return failure == DecodedText::Failure::kNone && differing_line == 0 && !links_differ;
  }
};

// Decodes `encoded` in memory, a line at a time, beside the lines of `text`. Throws
// files::FileError when a file cannot be read.
EncodedStanding CompareEncodedText(const std::string& encoded, const std::string& text,
                                   const LinkTable& links);

// What is wrong with an encoded text file that does not decode, at its line.
Problem DecodingProblem(const std::string& encoded, DecodedText::Failure failure, std::int32_t line,
                        std::int32_t columns);

// Asked when the conversion would replace work that the encoded text file lacks: the text or
// the links differ from what it decodes to, and the text file or the control file was changed
// after it. True to convert anyway.
using ConfirmNewerText = std::function<bool()>;

// Converts files.encoded into files.text and files.control. When the file decodes to the text and
// the links as they stand, nothing is written (kInStep). Failures of the file steps throw
// files::FileError with both files as they were; the text is never written over the control
// file, the encoded text file or the snapshot.
ConversionResult ConvertEncodedText(const ConversionFiles& files,
                                    const ConfirmNewerText& convert_newer_text);

}  // namespace lexi::gen
