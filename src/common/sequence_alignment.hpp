// Which items of two sequences stay the same from one to the other: the alignment under relinking.
// The items are 64-bit hashes (of lines, or of the words of a few lines); equal hashes are equal
// items. Lines that occur once in each sequence anchor the alignment, in the longest order they
// keep (patience diff); the stretches between anchors are aligned again the same way, and the
// short ones with no such line by the O(ND) difference algorithm. Common beginnings and endings
// are taken first. Memory grows with the number of items, never with their product.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace lexi {

// Items old_first.. and new_first.. (0-based), `length` of them, are the same in both.
struct MatchRun {
  std::int32_t old_first = 0;
  std::int32_t new_first = 0;
  std::int32_t length = 0;
  bool operator==(const MatchRun&) const = default;
};

// The runs of items kept from `old_items` to `new_items`, in increasing order in both sequences,
// none touching the next (touching runs are joined). A stretch where the O(ND) algorithm would
// need more than about `effort_limit` steps of difference is given up as wholly changed.
std::vector<MatchRun> AlignSequences(std::span<const std::uint64_t> old_items,
                                     std::span<const std::uint64_t> new_items,
                                     std::int32_t effort_limit = 4096);

}  // namespace lexi
