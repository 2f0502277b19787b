// One set of documents that the tests of both faces (the screens and the command line) of both
// programs send through each face: each must come to the same verdict and leave the same files,
// the same printout, either way. Each is a text file doc.txt and its control file DOC.LXF.
#pragma once

#include <string>

#include "common/document.hpp"
#include "support/temp_dir.hpp"

namespace lexi::testing {

struct SharedDocument {
  const char* what;
  std::string text;
  std::string control;
  bool encodes;  // lxgen saves its encoded text file
  bool clean;    // lxgen --check finds nothing
  // lxread warns before its first page (a space bar gets past the warning).
  bool reader_warns = false;
};

// In step, a UTF-8 text with wide characters and an emoji in link words, a text the generator
// cannot show, a damaged control file, a text edited since its links were saved, a UTF-8 text with
// a stray byte, and a Latin-1 text.
inline const SharedDocument kSharedDocuments[] = {
    {"code page 437", CrLf({"See the chapter here.", "\x82t\x82 \xB0 box", "Destination line."}),
     FormatControlFile({"doc.txt", 3, {{1, 9, 15, 2}, {2, 1, 3, 0}}}), true, true},
    {"UTF-8 with wide characters",
     CrLf({"Le \xE6\x96\x87\xE5\xAD\x97 et l'\xC3\xA9t\xC3\xA9",
           "smile \xF0\x9F\x98\x80\xF0\x9F\x98\x80", "cible"}),
     // The link words: the two wide characters (cells 4 to 7), the two emoji (cells 7 to 10).
     FormatControlFile({"doc.txt", 3, {{1, 4, 7, 2}, {2, 7, 10, 0}}}), true, true},
    {"a tab in the text", CrLf({"one", "a\tb", "three"}),
     FormatControlFile({"doc.txt", 3, {{1, 1, 3, 2}}}), false, false},
    {"a damaged control file", CrLf({"one", "two", "three"}),
     CrLf({"doc.txt", "3", "1", "1x", "1", "2", "0"}), false, false},
    {"a text edited since", CrLf({"one", "two"}), FormatControlFile({"doc.txt", 3, {{1, 1, 3, 1}}}),
     false, false, true},
    {"UTF-8 with a stray byte",
     CrLf({"\xC3\xA9t\xC3\xA9 \xE6\x96\x87\xE5\xAD\x97 here", "caf\xE9 au lait", "end"}),
     FormatControlFile({"doc.txt", 3, {{1, 10, 13, 2}}}), true, false},
    {"Latin-1",
     CrLf({"Dear S\xF8ren,",
           "Gr\xFC\xDF"
           "e aus K\xF6ln.",
           "end"}),
     FormatControlFile({"doc.txt", 3, {{2, 11, 14, 2}}}), true, false},
};

}  // namespace lexi::testing
