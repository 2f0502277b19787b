// Finding where CR LF lines end in a run of bytes: the scan every reading of a text is built on.
// Where the processor has vector units it compares 64 bytes a step (platform/vector_scans.hpp),
// which keeps it far below the cost of reading the bytes; elsewhere it goes from line feed to line
// feed with memchr.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace lexi {

// The ways of scanning this machine offers, fastest first; the first one is used.
enum class LineEndScan { kAvx2, kSse2, kPortable };
std::vector<LineEndScan> AvailableLineEndScans();

// Makes every later LineEnds::Find use this scan, one of the available ones, instead of the
// fastest (std::nullopt goes back to the fastest). Tests and fuzzing reach each scan this way.
void UseLineEndScan(std::optional<LineEndScan> scan);

// Writes base + i (modulo 2^32) for every i < size where bytes[i] is a line feed whose byte
// before is a CR (the byte before bytes[0] is `before`), in increasing order, and returns how
// many it wrote. `out` has room for MaxLineEnds(size) values. With `beyond_ascii`, also says
// whether any of the bytes is 128 or more: a run of ASCII needs no closer look at its encoding,
// and the vector scans tell it at almost no cost while the bytes pass.
std::size_t FindLineEnds(LineEndScan scan, const char* bytes, std::size_t size, char before,
                         std::uint32_t base, std::uint32_t* out, bool* beyond_ascii = nullptr);
constexpr std::size_t MaxLineEnds(std::size_t size) {
  return size / 2 + 1;
}

// How many of the bytes are below 32 but for the form feed (12): the line ends and the control
// characters that a document's lines may not hold. A text keeps that rule exactly when this count
// is twice the number of its CR LF line ends.
std::size_t CountControlBytes(LineEndScan scan, const char* bytes, std::size_t size);
std::size_t CountControlBytes(const char* bytes, std::size_t size);  // with the best scan

// The line ends found in one run of bytes, in storage that is kept from run to run (and never
// cleared: a run writes only what it finds).
class LineEnds {
 public:
  // As FindLineEnds, with the scan in use.
  void Find(const char* bytes, std::size_t size, char before, std::uint32_t base,
            bool* beyond_ascii = nullptr);
  // Find(), and CountControlBytes of the same bytes into `controls`, in one pass where it can.
  void FindCountingControls(const char* bytes, std::size_t size, char before, std::uint32_t base,
                            std::size_t& controls, bool* beyond_ascii = nullptr);
  std::size_t size() const { return count_; }
  bool empty() const { return count_ == 0; }
  const std::uint32_t* data() const { return at_.get(); }
  std::uint32_t operator[](std::size_t i) const { return at_[i]; }
  std::uint32_t back() const { return at_[count_ - 1]; }
  void pop_back() { --count_; }
  void clear() { count_ = 0; }
  void swap(LineEnds& other) noexcept {
    at_.swap(other.at_);
    std::swap(count_, other.count_);
    std::swap(capacity_, other.capacity_);
  }

 private:
  void MakeRoom(std::size_t size);  // room for the line ends of `size` bytes

  std::unique_ptr<std::uint32_t[]> at_;
  std::size_t count_ = 0;
  std::size_t capacity_ = 0;
};

}  // namespace lexi
