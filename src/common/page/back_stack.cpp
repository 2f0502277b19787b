#include "common/page/back_stack.hpp"

namespace lexi {

void BackStack::Push(std::int32_t top_offset) {
  if (depth_ == kCapacity) {
    oldest_ = (oldest_ + 1) % kCapacity;  // the oldest page makes room for the newest
    --depth_;
  }
  ring_[static_cast<std::size_t>((oldest_ + depth_) % kCapacity)] = top_offset;
  ++depth_;
}

std::optional<std::int32_t> BackStack::Pop() {
  if (depth_ == 0) return std::nullopt;
  --depth_;
  return ring_[static_cast<std::size_t>((oldest_ + depth_) % kCapacity)];
}

}  // namespace lexi
