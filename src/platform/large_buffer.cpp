#include "platform/large_buffer.hpp"

#include <cstdlib>
#include <cstring>
#include <new>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace lexi::platform {

namespace {

// Below this a buffer comes from the allocator as any other; a large page is 2 MB.
constexpr std::size_t kMapped = std::size_t{4} << 20;
constexpr std::size_t kPage = 4096;

std::size_t RoundUp(std::size_t bytes, std::size_t unit) {
  return (bytes + unit - 1) / unit * unit;
}

}  // namespace

#if defined(__linux__)

void LargeBuffer::Reserve(std::size_t bytes, std::size_t kept) {
  if (bytes <= capacity_) return;
  if (bytes < kMapped) {
    void* grown = std::realloc(data_, bytes);
    if (grown == nullptr) throw std::bad_alloc();
    data_ = grown;
    capacity_ = bytes;
    return;
  }
  const std::size_t size = RoundUp(bytes, kPage);
  void* grown = MAP_FAILED;
  if (capacity_ >= kMapped) {
    // Moves the pages it has to a larger place: nothing is copied.
    grown = mremap(data_, capacity_, size, MREMAP_MAYMOVE);
  } else {
    grown = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (grown != MAP_FAILED && kept > 0) std::memcpy(grown, data_, kept);
    if (grown != MAP_FAILED) std::free(data_);
  }
  if (grown == MAP_FAILED) throw std::bad_alloc();
  // Only advice: a system without large pages, or with them switched off, gives small ones.
  madvise(grown, size, MADV_HUGEPAGE);
  data_ = grown;
  capacity_ = size;
}

void LargeBuffer::Release() {
  if (capacity_ >= kMapped) {
    munmap(data_, capacity_);
  } else {
    std::free(data_);
  }
  data_ = nullptr;
  capacity_ = 0;
}

#else  // elsewhere the allocator's memory, copied as it grows

void LargeBuffer::Reserve(std::size_t bytes, std::size_t /*kept*/) {
  if (bytes <= capacity_) return;
  void* grown = std::realloc(data_, bytes);
  if (grown == nullptr) throw std::bad_alloc();
  data_ = grown;
  capacity_ = bytes;
}

void LargeBuffer::Release() {
  std::free(data_);
  data_ = nullptr;
  capacity_ = 0;
}

#endif

}  // namespace lexi::platform
