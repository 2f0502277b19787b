// Names of files the generator creates. Names are upper-cased by the naming rules, directories
// included, and a case-sensitive file system would then miss the directory the author meant: the
// directory part is looked up case-blind, the file's own name is kept as formed.
#pragma once

#include <string>

#include "common/names.hpp"
#include "platform/files.hpp"

namespace lexi::gen {

inline std::string NewFileName(const std::string& name) {
  const auto slash = name.rfind('/');
  if (slash == std::string::npos || slash == 0) return name;
  return files::Resolve(name.substr(0, slash)) + name.substr(slash);
}

// The naming rules change the case of the name the author typed or picked ("notes.txt" becomes
// "NOTES.TXT"). When a second file exists under the changed name (two names that differ only in
// case), the file meant is the one the author chose: its name is kept as typed.
inline std::string KeepTypedTwin(const std::string& typed, const std::string& formed) {
  if (typed == formed || names::Upper(typed) != names::Upper(formed)) return formed;
  const bool both_exist = files::Resolve(typed) == typed && files::Exists(typed) &&
                          files::Resolve(formed) == formed && files::Exists(formed);
  return both_exist && !files::SameFile(typed, formed) ? typed : formed;
}

}  // namespace lexi::gen
