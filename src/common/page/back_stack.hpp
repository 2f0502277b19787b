// The pages to go back to: the TopOffset values left by following links, the most recent on top.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

namespace lexi {

// Holds the most recent kCapacity positions; pushing one more drops the oldest.
class BackStack {
 public:
  static constexpr std::int32_t kCapacity = 2000;

  void Push(std::int32_t top_offset);
  // The most recent position, taken off; nothing when none is remembered.
  std::optional<std::int32_t> Pop();
  void Clear() { depth_ = 0; }
  std::int32_t Depth() const { return depth_; }
  // For the console, which greys the back item of the command line while the depth is 0.
  const std::int32_t* DepthSource() const { return &depth_; }

 private:
  std::array<std::int32_t, kCapacity> ring_{};
  std::int32_t oldest_ = 0;  // ring index of the oldest position
  std::int32_t depth_ = 0;
};

}  // namespace lexi
