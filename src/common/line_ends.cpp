// The vector scans build, for each 64 bytes, one mask of the line feeds and one of the CRs; a line
// ends where a line feed's bit meets the CR mask moved one place on (the CR before it, also across
// the 64-byte steps). Only the few set bits that remain are visited one by one.
#include "common/line_ends.hpp"

#include <atomic>
#include <cstring>
#include <utility>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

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

#if defined(__x86_64__)

// Writes base + i for each set bit i of `ends`, lowest first.
inline std::uint32_t* WriteBits(std::uint64_t ends, std::uint32_t base, std::uint32_t* at) {
  while (ends != 0) {
    *at++ = base + static_cast<std::uint32_t>(__builtin_ctzll(ends));
    ends &= ends - 1;
  }
  return at;
}

std::size_t FindSse2(const char* bytes, std::size_t size, char before, std::uint32_t base,
                     std::uint32_t* out) {
  const __m128i lf = _mm_set1_epi8('\n');
  const __m128i cr = _mm_set1_epi8('\r');
  std::uint64_t carry = before == '\r' ? 1 : 0;
  std::uint32_t* at = out;
  std::size_t i = 0;
  for (; i + 64 <= size; i += 64) {
    std::uint64_t lfs = 0;
    std::uint64_t crs = 0;
    for (int part = 0; part < 4; ++part) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i + 16 * part));
      lfs |= std::uint64_t{static_cast<std::uint16_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, lf)))}
             << (16 * part);
      crs |= std::uint64_t{static_cast<std::uint16_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, cr)))}
             << (16 * part);
    }
    at = WriteBits(lfs & ((crs << 1) | carry), base + static_cast<std::uint32_t>(i), at);
    carry = crs >> 63;
  }
  at += FinishPortably(bytes, size, i, before, base, at);
  return static_cast<std::size_t>(at - out);
}

__attribute__((target("avx2"))) std::size_t FindAvx2(const char* bytes, std::size_t size,
                                                     char before, std::uint32_t base,
                                                     std::uint32_t* out) {
  const __m256i lf = _mm256_set1_epi8('\n');
  const __m256i cr = _mm256_set1_epi8('\r');
  std::uint64_t carry = before == '\r' ? 1 : 0;
  std::uint32_t* at = out;
  std::size_t i = 0;
  for (; i + 64 <= size; i += 64) {
    const __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes + i));
    const __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes + i + 32));
    // (A lambda would not be compiled for the AVX2 target.)
    const std::uint64_t lfs =
        std::uint64_t{
            static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(low, lf)))} |
        (std::uint64_t{
             static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(high, lf)))}
         << 32);
    const std::uint64_t crs =
        std::uint64_t{
            static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(low, cr)))} |
        (std::uint64_t{
             static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(high, cr)))}
         << 32);
    at = WriteBits(lfs & ((crs << 1) | carry), base + static_cast<std::uint32_t>(i), at);
    carry = crs >> 63;
  }
  at += FinishPortably(bytes, size, i, before, base, at);
  return static_cast<std::size_t>(at - out);
}

#endif

// The scan in use: the fastest unless one was chosen (kept as its number plus one, 0 for none).
std::atomic<int> chosen_scan{0};

LineEndScan ScanInUse() {
  static const LineEndScan best = AvailableLineEndScans().front();
  const int chosen = chosen_scan.load(std::memory_order_relaxed);
  return chosen == 0 ? best : static_cast<LineEndScan>(chosen - 1);
}

}  // namespace

std::vector<LineEndScan> AvailableLineEndScans() {
  std::vector<LineEndScan> scans;
#if defined(__x86_64__)
  if (__builtin_cpu_supports("avx2")) scans.push_back(LineEndScan::kAvx2);
  scans.push_back(LineEndScan::kSse2);
#endif
  scans.push_back(LineEndScan::kPortable);
  return scans;
}

void UseLineEndScan(std::optional<LineEndScan> scan) {
  chosen_scan.store(scan ? static_cast<int>(*scan) + 1 : 0, std::memory_order_relaxed);
}

std::size_t FindLineEnds(LineEndScan scan, const char* bytes, std::size_t size, char before,
                         std::uint32_t base, std::uint32_t* out) {
  switch (scan) {
#if defined(__x86_64__)
    case LineEndScan::kAvx2:
      return FindAvx2(bytes, size, before, base, out);
    case LineEndScan::kSse2:
      return FindSse2(bytes, size, before, base, out);
#endif
    default:
      return FindPortably(bytes, size, before, base, out);
  }
}

void LineEnds::Find(const char* bytes, std::size_t size, char before, std::uint32_t base) {
  if (capacity_ < MaxLineEnds(size)) {
    capacity_ = MaxLineEnds(size);
    at_ = std::make_unique_for_overwrite<std::uint32_t[]>(capacity_);
  }
  count_ = FindLineEnds(ScanInUse(), bytes, size, before, base, at_.get());
}

}  // namespace lexi
