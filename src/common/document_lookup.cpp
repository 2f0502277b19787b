/*
 * Finds the files a document names and works out which control file a typed name means, using the
 * platform file services, which match names whatever the case of their letters. LocateDocumentFile
 * tries the document's folder, then the current directory, then the name's last part in that
 * folder, and returns the first FoundFile that exists. Names are turned into their on-disk
 * spelling with files::Resolve. Case-blind matches find sibling files whose names differ only in
 * case, either to keep a document's own files to exact spelling or to report a typed name as
 * ambiguous.
 */
#include "common/document_lookup.hpp"

#include "common/names.hpp"
#include "platform/files.hpp"

namespace lexi {

namespace {

// What follows the name's folder part: after its last "/" or "\", or after a drive letter and
// ":"; "" when the name has no folder part.
std::string_view LastPart(std::string_view name) {
  const std::size_t separator = name.find_last_of("/\\");
  if (separator != std::string_view::npos) return name.substr(separator + 1);
  // A DOS drive prefix without a folder: "C:GUIDE.TXT" gives "GUIDE.TXT"; a plain "GUIDE.TXT"
  // reaches the end and gives "".
  if (name.size() > 2 && name[1] == ':') return name.substr(2);
  return {};
}

FoundFile FoundIn(const std::string& directory, std::string_view name) {
  if (!files::Exists(directory + std::string(name))) return {};
  return {directory, std::string(name), true};
}

}  // namespace

std::string DocumentFolder(std::string_view control_name) {
  const std::size_t slash = control_name.find_last_of('/');
  if (slash == std::string_view::npos) return {};
  // A control file at the root keeps "/" rather than resolving an empty folder name.
  if (slash == 0) return "/";
  return files::Resolve(std::string(control_name.substr(0, slash))) + "/";
}

std::string ControlFileOf(std::string_view document) {
  const std::string typed(document);
  // With no "/", find_last_of gives npos, and npos + 1 wraps to 0, so the last part is the whole
  // name: "docs/guide.txt" gives "guide.txt" and folder "docs/", "guide.txt" gives "guide.txt" and
  // folder "".
  const std::string last_part = typed.substr(typed.find_last_of('/') + 1);
  const std::string folder = typed.substr(0, typed.size() - last_part.size());
  const std::string as_typed = names::EndsWith(names::Upper(typed), ".LXF")
                                   ? typed
                                   : folder + names::Stem(last_part) + ".LXF";
  for (const std::string& name :
       {as_typed, names::ControlForReader(typed), names::ControlForReaderPath(typed)}) {
    if (files::Exists(name)) return files::Resolve(name);
  }
  // No candidate exists, so the name as typed is returned unresolved, for the message.
  return as_typed;
}

FoundFile LocateDocumentFile(std::string_view name, std::string_view document_folder) {
  if (name.empty()) return {};
  const std::string folder(document_folder);
  // An absolute name skips the folder step, since prefixing the folder would only spoil it.
  if (!folder.empty() && name.front() != '/') {
    if (FoundFile beside = FoundIn(folder, name); beside.found) return beside;
  }
  if (FoundFile here = FoundIn("", name); here.found) return here;
  const std::string_view last = LastPart(name);
  if (!last.empty()) {
    // With no document folder, this looks for the last part in the current directory.
    if (FoundFile beside = FoundIn(folder, last); beside.found) return beside;
  }
  return {"", std::string(name), false};
}

std::string OutsideDocumentFolder(const std::string& path, std::string_view document_folder,
                                  bool read) {
  const std::string where = files::WherePath(path, read);
  if (files::LiesIn(where, std::string(document_folder))) return {};
  return where.empty() ? path : where;
}

namespace {

// True when another file beside `name` has a name that differs from its only in case.
bool HasCaseTwin(const std::string& name) {
  const std::string on_disk = files::Resolve(name);
  for (const std::string& match : files::CaseBlindMatches(on_disk)) {
    if (match != on_disk && !files::SameFile(match, on_disk)) return true;
  }
  return false;
}

}  // namespace

files::ExactNames KeepOwnNamesExact(const std::string& control_name, const std::string& text_path) {
  if (!HasCaseTwin(text_path) && !HasCaseTwin(control_name)) return {};
  const std::size_t slash = control_name.find_last_of('/');
  const std::string folder = slash == std::string::npos ? "" : control_name.substr(0, slash + 1);
  const std::string last = control_name.substr(folder.size());
  std::vector<std::string> extensions;
  for (std::string_view extension : names::kOwnExtensions) extensions.emplace_back(extension);
  return files::ExactNames(folder, last.substr(0, last.find('.')), std::move(extensions));
}

std::vector<std::string> AmbiguousName(const std::string& typed) {
  // A name that Resolve leaves unchanged needs no choice made among case variants.
  if (files::Resolve(typed) == typed) return {};  // spelt as a file, or no file at all
  std::vector<std::string> matches = files::CaseBlindMatches(typed);
  if (matches.size() < 2) matches.clear();
  return matches;
}

}  // namespace lexi
