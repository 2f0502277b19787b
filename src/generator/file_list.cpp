#include "generator/file_list.hpp"

#include <algorithm>
#include <array>

#include "common/names.hpp"
#include "platform/files.hpp"

namespace lexi::gen {

namespace {

constexpr int kZoneWidth = 14;
constexpr int kScreenWidth = 80;
constexpr std::array<std::string_view, 7> kNotForText = {".EXE", ".COM", ".BAT", ".SYS",
                                                         ".PCX", ".LXF", ".ETF"};

bool LeftOutOfTextList(const std::string& name) {
  const auto dot = name.find('.');
  if (dot == std::string::npos) return false;
  const std::string extension = names::Upper(std::string_view(name).substr(dot));
  return std::find(kNotForText.begin(), kNotForText.end(), extension) != kNotForText.end();
}

}  // namespace

std::vector<std::string> ListCandidates(std::string_view pattern, std::size_t capacity) {
  std::vector<std::string> kept;
  const bool all_files = pattern == "*.*";
  for (std::string& name : files::List(pattern)) {
    if (kept.size() == capacity) break;
    if (all_files && LeftOutOfTextList(name)) continue;
    kept.push_back(std::move(name));
  }
  return kept;
}

std::vector<ZonePlacement> LayOutZones(const std::vector<std::string>& shown) {
  std::vector<ZonePlacement> placed;
  int column = 1;
  for (const std::string& name : shown) {
    ZonePlacement place;
    place.text = name.substr(0, kScreenWidth);
    const int length = static_cast<int>(place.text.size());
    if (column > 1 && column + length - 1 > kScreenWidth) {
      place.new_row = true;
      column = 1;
    }
    place.column = column;
    placed.push_back(place);
    // The next zone that starts after the name and one blank.
    const int free_from = column + length + 1;
    column = ((free_from - 1 + kZoneWidth - 1) / kZoneWidth) * kZoneWidth + 1;
    if (column > kScreenWidth) column = kScreenWidth + 1;
  }
  return placed;
}

}  // namespace lexi::gen
