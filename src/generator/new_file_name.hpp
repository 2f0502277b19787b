// Names of files the generator creates. Names are upper-cased by the naming rules, directories
// included, and a case-sensitive file system would then miss the directory the author meant: the
// directory part is looked up case-blind, the file's own name is kept as formed.
#pragma once

#include <string>

#include "platform/files.hpp"

namespace lexi::gen {

inline std::string NewFileName(const std::string& name) {
  const auto slash = name.rfind('/');
  if (slash == std::string::npos || slash == 0) return name;
  return files::Resolve(name.substr(0, slash)) + name.substr(slash);
}

}  // namespace lexi::gen
