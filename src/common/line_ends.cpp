// The vector scans (src/platform) do the whole 64-byte blocks of a run; what is left after them,
// and all of it on a machine without them, is scanned here byte by byte.
#include "common/line_ends.hpp"

#include <atomic>
#include <cstring>
#include <utility>

#include "common/text_rules.hpp"
#include "platform/vector_scans.hpp"

namespace lexi {

namespace {

std::size_t FindPortably(const char* bytes, std::size_t size, char before, std::uint32_t base,
                         std::uint32_t* out) {
  std::uint32_t* at = out;
  const char* scan = bytes;
  const char* const end = bytes + size;
  while (scan < end) {
    const auto* found = static_cast<const char*>(std::memchr(scan, '\n', end - scan));
    if (found == nullptr) break;
    if ((found == bytes ? before : found[-1]) == '\r') {
      *at++ = base + static_cast<std::uint32_t>(found - bytes);
    }
    scan = found + 1;
  }
  return static_cast<std::size_t>(at - out);
}

// Visits the bytes from `done` on one at a time, after a vector scan has done the rest.
std::size_t FinishPortably(const char* bytes, std::size_t size, std::size_t done, char before,
                           std::uint32_t base, std::uint32_t* out) {
  const char last = done == 0 ? before : bytes[done - 1];
  return FindPortably(bytes + done, size - done, last, base + static_cast<std::uint32_t>(done),
                      out);
}

bool IsCountedControl(char c) {
  return IsRefusedControl(static_cast<unsigned char>(c));
}

bool BeyondAscii(const char* bytes, std::size_t size) {
  unsigned char seen = 0;  // every byte ORed, without a branch, so that it compiles to vectors
  for (std::size_t i = 0; i < size; ++i) seen |= static_cast<unsigned char>(bytes[i]);
  return seen >= 0x80;
}

// Notes in *beyond_ascii, when asked, what the vector scan saw and what is left after it holds.
void NoteBeyondAscii(bool* beyond_ascii, const platform::BlockScan& blocks, const char* bytes,
                     std::size_t size) {
  if (beyond_ascii != nullptr)
    *beyond_ascii = blocks.beyond_ascii || BeyondAscii(bytes + blocks.done, size - blocks.done);
}

std::size_t CountControlsPortably(const char* bytes, std::size_t size) {
  std::size_t count = 0;
  for (std::size_t i = 0; i < size; ++i) count += IsCountedControl(bytes[i]) ? 1 : 0;
  return count;
}

// The scan in use: the fastest unless one was chosen (kept as its number plus one, 0 for none).
std::atomic<int> chosen_scan{0};

LineEndScan ScanInUse() {
  static const LineEndScan best = AvailableLineEndScans().front();
  const int chosen = chosen_scan.load(std::memory_order_relaxed);
  return chosen == 0 ? best : static_cast<LineEndScan>(chosen - 1);
}

}  // namespace

std::vector<LineEndScan> AvailableLineEndScans() {
  const platform::VectorUnits units = platform::AvailableVectorUnits();
  std::vector<LineEndScan> scans;
  if (units.avx2) scans.push_back(LineEndScan::kAvx2);
  if (units.sse2) scans.push_back(LineEndScan::kSse2);
  scans.push_back(LineEndScan::kPortable);
  return scans;
}

void UseLineEndScan(std::optional<LineEndScan> scan) {
  chosen_scan.store(scan ? static_cast<int>(*scan) + 1 : 0, std::memory_order_relaxed);
}

std::size_t FindLineEnds(LineEndScan scan, const char* bytes, std::size_t size, char before,
                         std::uint32_t base, std::uint32_t* out, bool* beyond_ascii) {
  platform::BlockScan blocks;
  if (scan == LineEndScan::kAvx2) blocks = platform::FindCrLfAvx2(bytes, size, before, base, out);
  if (scan == LineEndScan::kSse2) blocks = platform::FindCrLfSse2(bytes, size, before, base, out);
  NoteBeyondAscii(beyond_ascii, blocks, bytes, size);
  return blocks.found + FinishPortably(bytes, size, blocks.done, before, base, out + blocks.found);
}

std::size_t CountControlBytes(LineEndScan scan, const char* bytes, std::size_t size) {
  platform::BlockScan blocks;
  if (scan == LineEndScan::kAvx2) blocks = platform::CountControlsAvx2(bytes, size, kFormFeed);
  if (scan == LineEndScan::kSse2) blocks = platform::CountControlsSse2(bytes, size, kFormFeed);
  return blocks.found + CountControlsPortably(bytes + blocks.done, size - blocks.done);
}

std::size_t CountControlBytes(const char* bytes, std::size_t size) {
  return CountControlBytes(ScanInUse(), bytes, size);
}

void LineEnds::MakeRoom(std::size_t size) {
  if (capacity_ < MaxLineEnds(size)) {
    capacity_ = MaxLineEnds(size);
    at_ = std::make_unique_for_overwrite<std::uint32_t[]>(capacity_);
  }
}

void LineEnds::Find(const char* bytes, std::size_t size, char before, std::uint32_t base,
                    bool* beyond_ascii) {
  MakeRoom(size);
  count_ = FindLineEnds(ScanInUse(), bytes, size, before, base, at_.get(), beyond_ascii);
}

void LineEnds::FindCountingControls(const char* bytes, std::size_t size, char before,
                                    std::uint32_t base, std::size_t& controls, bool* beyond_ascii) {
  if (ScanInUse() != LineEndScan::kAvx2) {
    Find(bytes, size, before, base, beyond_ascii);
    controls = CountControlBytes(bytes, size);
    return;
  }
  MakeRoom(size);
  const platform::BlockScan blocks =
      platform::FindCrLfCountingAvx2(bytes, size, before, base, at_.get(), kFormFeed, controls);
  NoteBeyondAscii(beyond_ascii, blocks, bytes, size);
  count_ = blocks.found +
           FinishPortably(bytes, size, blocks.done, before, base, at_.get() + blocks.found);
  controls += CountControlsPortably(bytes + blocks.done, size - blocks.done);
}

}  // namespace lexi
