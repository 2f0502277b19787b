/*
 * Lists the current directory's files matching a pattern, up to a capacity of the first ones. For
 * "*.*" it skips any name whose extension, taken from the first dot and compared in upper case, is
 * one of the seven listed.
 */
#include "generator/file_list.hpp"

#include <algorithm>
#include <array>

#include "common/names.hpp"
#include "platform/files.hpp"

namespace lexi::gen {

namespace {

constexpr std::array<std::string_view, 7> kNotForText = {".EXE", ".COM", ".BAT", ".SYS",
                                                         ".PCX", ".LXF", ".ETF"};

bool LeftOutOfTextList(const std::string& name) {
  const auto dot = name.find('.');
  if (dot == std::string::npos) return false;
  // The extension runs from the first dot, so "a.b.lxf" gives ".B.LXF", which is not listed, and
  // is kept.
  const std::string extension = names::Upper(std::string_view(name).substr(dot));
  return std::find(kNotForText.begin(), kNotForText.end(), extension) != kNotForText.end();
}

}  // namespace

std::vector<std::string> ListCandidates(std::string_view pattern, std::size_t capacity) {
  std::vector<std::string> kept;
  const bool all_files = pattern == "*.*";
  for (std::string& name : files::List(pattern)) {
    // Checked before adding, so a capacity of 0 yields an empty list.
    if (kept.size() == capacity) break;
    if (all_files && LeftOutOfTextList(name)) continue;
    kept.push_back(std::move(name));
  }
  return kept;
}

}  // namespace lexi::gen
