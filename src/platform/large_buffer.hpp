// Room for a large array that is filled from its start on, such as the index of a text of
// millions of lines. It is memory of its own from the system, asked for in large pages where the
// system offers them (one 2 MB page instead of 512 of 4 KB: far fewer page faults while it is
// filled), and it grows without copying where the system can move pages instead.
#pragma once

#include <cstddef>

namespace lexi::platform {

class LargeBuffer {
 public:
  LargeBuffer() = default;
  ~LargeBuffer() { Release(); }
  LargeBuffer(const LargeBuffer&) = delete;
  LargeBuffer& operator=(const LargeBuffer&) = delete;
  LargeBuffer(LargeBuffer&& other) noexcept { Swap(other); }
  LargeBuffer& operator=(LargeBuffer&& other) noexcept {
    LargeBuffer gone(static_cast<LargeBuffer&&>(other));
    Swap(gone);
    return *this;
  }

  void* Data() const { return data_; }
  std::size_t Capacity() const { return capacity_; }  // in bytes
  // Makes room for at least `bytes`, keeping the first `kept` bytes it holds; what lies beyond
  // them is undefined. Throws std::bad_alloc when the system has no room.
  void Reserve(std::size_t bytes, std::size_t kept);
  void Release();
  void Swap(LargeBuffer& other) noexcept {
    void* data = data_;
    data_ = other.data_;
    other.data_ = data;
    const std::size_t capacity = capacity_;
    capacity_ = other.capacity_;
    other.capacity_ = capacity;
  }

 private:
  void* data_ = nullptr;
  std::size_t capacity_ = 0;
};

}  // namespace lexi::platform
