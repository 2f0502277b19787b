// Turning an encoded text file back into its plain text file, as a step that any caller can run:
// the editor's menu asks its questions on the screen, a command-line caller answers them itself.
//
// Nothing on disk changes unless the whole file converts: the encoded text is read and checked
// first, the new text goes to a temporary file, and only then is the old text kept as its backup
// and replaced.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "common/document.hpp"

namespace lexi::gen {

struct ConversionFiles {
  std::string encoded;  // read
  std::string text;     // replaced
  std::string backup;   // the replaced text is kept here
};

struct ConversionResult {
  enum class Outcome {
    kConverted,
    kDeclined,  // the text file was newer and the caller said not to overwrite it
    kDamaged,   // the encoded text cannot be converted; `failure` says why
  } outcome = Outcome::kConverted;
  DecodedText::Failure failure = DecodedText::Failure::kNone;
  std::int32_t failed_line = 0;  // 1-based line of the encoded text file
  std::string failed_text;       // that line as it stood when the failure was found
  LinkTable links;
  std::int32_t line_count = 0;
};

// Asked when the text file was changed after the encoded text file: true to convert anyway.
using ConfirmNewerText = std::function<bool()>;

// Converts files.encoded into files.text and the link table. Failures of the file steps throw
// files::FileError with nothing changed.
ConversionResult ConvertEncodedText(const ConversionFiles& files,
                                    const ConfirmNewerText& convert_newer_text);

}  // namespace lexi::gen
