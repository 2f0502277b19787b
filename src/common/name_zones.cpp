/*
 * Lays a list of names out in 14-column zones and then prints it: LayOutZones works out each
 * name's row break and column, and PrintNameZones replays those places from the cursor's row.
 */
#include "common/name_zones.hpp"

namespace lexi {

namespace {
constexpr int kZoneWidth = 14;
}  // namespace

std::vector<ZonePlacement> LayOutZones(const std::vector<std::string>& shown) {
  std::vector<ZonePlacement> placed;
  int column = 1;
  for (const std::string& name : shown) {
    ZonePlacement place;
    place.text = name.substr(0, kScreenCols);
    const int length = static_cast<int>(place.text.size());
    if (column > 1 && column + length - 1 > kScreenCols) {
      place.new_row = true;
      column = 1;
    }
    place.column = column;
    placed.push_back(place);
    // The next zone that starts after the name and one blank.
    const int free_from = column + length + 1;
    // Rounds up to the start of a zone: a 3-letter name at column 1 frees column 5, giving
    // (4+13)/14*14+1 = 15, while a 14-letter one frees 16 and gives 29.
    column = ((free_from - 1 + kZoneWidth - 1) / kZoneWidth) * kZoneWidth + 1;
    if (column > kScreenCols) column = kScreenCols + 1;
  }
  return placed;
}

void PrintNameZones(Console& console, const std::vector<std::string>& shown) {
  for (const ZonePlacement& place : LayOutZones(shown)) {
    if (place.new_row) console.NewLine();
    console.Locate(console.Row(), place.column);
    console.Print(place.text);
  }
}

}  // namespace lexi
