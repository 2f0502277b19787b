// Where the files a document names are found: its text file, its pictures, its programs and its
// encoded text file. Names in a control file are relative to the directory the document was made
// in, which is usually the control file's own; a document opened from elsewhere still finds them
// beside its control file.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/files.hpp"

namespace lexi {

// A file a document names, as found on disk.
struct FoundFile {
  // "" when the file was found relative to the current directory; the document's folder (ending
  // in "/") when it was found only there.
  std::string directory;
  // The name inside `directory` as the document spells it (the file services find it whatever the
  // case of its letters). When nothing was found: the whole name as the document gives it, so that
  // opening it fails and the message names it as before.
  std::string name;
  bool found = false;

  std::string Path() const { return directory + name; }
};

// The folder of a control file as it is spelt on disk, ending in "/"; "" for a name without a
// folder part (the current directory).
std::string DocumentFolder(std::string_view control_name);

// The control file a document name on the command line means, as both programs take it: the name
// itself when it ends in ".LXF" (any case); otherwise the name cut before the first "." of its
// last part, with ".LXF", in the case it was typed or in upper case, as the reader forms it. Found
// whatever the case of its letters and returned as it is named on disk; a name that leads to no
// file is returned in the case it was typed, for the message that says so.
std::string ControlFileOf(std::string_view document);

// Looks a file a document names up: relative to the document's folder (as DocumentFolder gives
// it) first, so that a file of the same name where the program was started never takes the place
// of the document's own; then relative to the current directory; and for a name with a folder
// part (also a DOS one such as "C:\DOCS\GUIDE.TXT"), its last part in the document's folder.
// Every step finds names whatever the case of their letters, as the file services do.
FoundFile LocateDocumentFile(std::string_view name, std::string_view document_folder);

// Where a file at `path` (a name a document gave, as found) would be written, when that lies
// outside the document's folder, judged after "..", "." and the links of its folder part are
// taken out; "" when it lies inside. With `read`, a last part that is a link is followed too: the
// file a reading of it reaches. A name a document gives decides nothing outside its folder
// unless the author says so.
std::string OutsideDocumentFolder(const std::string& path, std::string_view document_folder,
                                  bool read = false);

// Two texts whose names differ only in case (notes.txt and NOTES.TXT) each have their own files,
// named from their own spelling (notes.LXF, notes.ETF; NOTES.LXF, NOTES.ETF), and a case-blind
// lookup of one's would reach the other's. When the text file at `text_path` or the control file
// `control_name` (as on disk) has such a twin beside it, the document's own files (control file,
// encoded text, snapshot, unsaved links, backups) are kept to the control file's spelling for as
// long as the returned value lives; otherwise nothing changes and they are found whatever their
// case, as a classic document's always were.
files::ExactNames KeepOwnNamesExact(const std::string& control_name, const std::string& text_path);

// The files a typed name could mean when it is not spelt as any of them and several differ from
// it only in case ("Notes.txt" with notes.txt and NOTES.TXT beside it): which one is meant cannot
// be told, and the caller asks for the name as spelt. Empty when the name is spelt as a file, or
// matches one file or none.
std::vector<std::string> AmbiguousName(const std::string& typed);

}  // namespace lexi
