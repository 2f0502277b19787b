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

bool IsCountedControl(char c) {
  const auto code = static_cast<unsigned char>(c);
  return code < 32 && code != 12;
}

std::size_t CountControlsPortably(const char* bytes, std::size_t size) {
  std::size_t count = 0;
  for (std::size_t i = 0; i < size; ++i) count += IsCountedControl(bytes[i]) ? 1 : 0;
  return count;
}

#if defined(__x86_64__)

// Bytes 0..31 are the signed bytes that are not negative and below 32.
std::size_t CountControlsSse2(const char* bytes, std::size_t size) {
  const __m128i below = _mm_set1_epi8(32);
  const __m128i minus_one = _mm_set1_epi8(-1);
  const __m128i form_feed = _mm_set1_epi8(12);
  std::size_t count = 0;
  std::size_t i = 0;
  for (; i + 16 <= size; i += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i));
    const __m128i control =
        _mm_andnot_si128(_mm_cmpeq_epi8(v, form_feed),
                         _mm_and_si128(_mm_cmpgt_epi8(below, v), _mm_cmpgt_epi8(v, minus_one)));
    count += static_cast<std::size_t>(
        __builtin_popcount(static_cast<unsigned>(_mm_movemask_epi8(control))));
  }
  return count + CountControlsPortably(bytes + i, size - i);
}

// The bytes of a vector that are below 32 but not the form feed, as 0xFF each (0 for the rest).
__attribute__((target("avx2"))) inline __m256i ControlBytes(__m256i v) {
  const __m256i highest = _mm256_set1_epi8(31);
  const __m256i form_feed = _mm256_set1_epi8(12);
  return _mm256_andnot_si256(_mm256_cmpeq_epi8(v, form_feed),
                             _mm256_cmpeq_epi8(_mm256_min_epu8(v, highest), v));
}

__attribute__((target("avx2,popcnt"))) std::size_t CountControlsAvx2(const char* bytes,
                                                                     std::size_t size) {
  std::size_t count = 0;
  std::size_t i = 0;
  for (; i + 32 <= size; i += 32) {
    const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes + i));
    const __m256i control = ControlBytes(v);
    count += static_cast<std::size_t>(
        _mm_popcnt_u32(static_cast<unsigned>(_mm256_movemask_epi8(control))));
  }
  return count + CountControlsPortably(bytes + i, size - i);
}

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

// One bit for each of 64 bytes (low, then high) that equals the byte of `c`. (A lambda would not
// be compiled for the AVX2 target.)
__attribute__((target("avx2"))) inline std::uint64_t EqualBits(__m256i low, __m256i high,
                                                               __m256i c) {
  const auto bits = [](int mask) { return std::uint64_t{static_cast<std::uint32_t>(mask)}; };
  return bits(_mm256_movemask_epi8(_mm256_cmpeq_epi8(low, c))) |
         (bits(_mm256_movemask_epi8(_mm256_cmpeq_epi8(high, c))) << 32);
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
    const std::uint64_t lfs = EqualBits(low, high, lf);
    const std::uint64_t crs = EqualBits(low, high, cr);
    at = WriteBits(lfs & ((crs << 1) | carry), base + static_cast<std::uint32_t>(i), at);
    carry = crs >> 63;
  }
  at += FinishPortably(bytes, size, i, before, base, at);
  return static_cast<std::size_t>(at - out);
}

// FindAvx2 that also counts the control bytes as CountControlBytes does, in the same pass. The
// count is kept per byte lane (each control byte subtracts its 0xFF, that is adds 1) and summed
// before a lane can overflow.
__attribute__((target("avx2"))) std::size_t FindAvx2Counting(const char* bytes, std::size_t size,
                                                             char before, std::uint32_t base,
                                                             std::uint32_t* out,
                                                             std::size_t& controls) {
  const __m256i lf = _mm256_set1_epi8('\n');
  const __m256i cr = _mm256_set1_epi8('\r');
  const __m256i zero = _mm256_setzero_si256();
  std::uint64_t carry = before == '\r' ? 1 : 0;
  std::uint32_t* at = out;
  std::size_t count = 0;
  __m256i lanes = zero;  // per byte lane: control bytes seen, at most 2 x 127 between sums
  int steps = 0;
  std::size_t i = 0;
  for (; i + 64 <= size; i += 64) {
    const __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes + i));
    const __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes + i + 32));
    const std::uint64_t lfs = EqualBits(low, high, lf);
    const std::uint64_t crs = EqualBits(low, high, cr);
    lanes = _mm256_sub_epi8(lanes, ControlBytes(low));
    lanes = _mm256_sub_epi8(lanes, ControlBytes(high));
    if (++steps == 127) {
      const __m256i sums = _mm256_sad_epu8(lanes, zero);  // four 64-bit sums
      count +=
          static_cast<std::size_t>(_mm256_extract_epi64(sums, 0) + _mm256_extract_epi64(sums, 1) +
                                   _mm256_extract_epi64(sums, 2) + _mm256_extract_epi64(sums, 3));
      lanes = zero;
      steps = 0;
    }
    at = WriteBits(lfs & ((crs << 1) | carry), base + static_cast<std::uint32_t>(i), at);
    carry = crs >> 63;
  }
  const __m256i sums = _mm256_sad_epu8(lanes, zero);
  count += static_cast<std::size_t>(_mm256_extract_epi64(sums, 0) + _mm256_extract_epi64(sums, 1) +
                                    _mm256_extract_epi64(sums, 2) + _mm256_extract_epi64(sums, 3));
  at += FinishPortably(bytes, size, i, before, base, at);
  controls = count + CountControlsPortably(bytes + i, size - i);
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

std::size_t CountControlBytes(LineEndScan scan, const char* bytes, std::size_t size) {
  switch (scan) {
#if defined(__x86_64__)
    case LineEndScan::kAvx2:
      return CountControlsAvx2(bytes, size);
    case LineEndScan::kSse2:
      return CountControlsSse2(bytes, size);
#endif
    default:
      return CountControlsPortably(bytes, size);
  }
}

std::size_t CountControlBytes(const char* bytes, std::size_t size) {
  return CountControlBytes(ScanInUse(), bytes, size);
}

void LineEnds::Find(const char* bytes, std::size_t size, char before, std::uint32_t base) {
  if (capacity_ < MaxLineEnds(size)) {
    capacity_ = MaxLineEnds(size);
    at_ = std::make_unique_for_overwrite<std::uint32_t[]>(capacity_);
  }
  count_ = FindLineEnds(ScanInUse(), bytes, size, before, base, at_.get());
}

void LineEnds::FindCountingControls(const char* bytes, std::size_t size, char before,
                                    std::uint32_t base, std::size_t& controls) {
#if defined(__x86_64__)
  if (ScanInUse() == LineEndScan::kAvx2) {
    if (capacity_ < MaxLineEnds(size)) {
      capacity_ = MaxLineEnds(size);
      at_ = std::make_unique_for_overwrite<std::uint32_t[]>(capacity_);
    }
    count_ = FindAvx2Counting(bytes, size, before, base, at_.get(), controls);
    return;
  }
#endif
  Find(bytes, size, before, base);
  controls = CountControlBytes(bytes, size);
}

}  // namespace lexi
