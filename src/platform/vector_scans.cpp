#include "platform/vector_scans.hpp"

#include <cstring>
#include <string_view>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "platform/unicode_text.hpp"

namespace lexi::platform {

namespace {

bool ValidUtf8Portably(const char* text, std::size_t size, bool& multibyte) {
  const std::string_view view(text, size);
  multibyte = false;
  for (std::size_t pos = 0; pos < size;) {
    const std::size_t length = Utf8SequenceLength(view, pos);
    if (length == 0) return false;
    multibyte = multibyte || length > 1;
    pos += length;
  }
  return true;
}

}  // namespace

#if defined(__x86_64__)

namespace {

// --- Line ends. Each 64 bytes give one mask of the line feeds and one of the CRs; a line ends
// where a line feed's bit meets the CR mask moved one place on (the CR before it, also across the
// 64-byte steps). Only the few set bits that remain are visited one by one.

// Writes base + i for each set bit i of `ends`, lowest first.
inline std::uint32_t* WriteBits(std::uint64_t ends, std::uint32_t base, std::uint32_t* at) {
  while (ends != 0) {
    *at++ = base + static_cast<std::uint32_t>(__builtin_ctzll(ends));
    ends &= ends - 1;
  }
  return at;
}

// One bit for each of 64 bytes (low, then high) that equals the byte of `c`. (A lambda would not
// be compiled for the AVX2 target.)
__attribute__((target("avx2"))) inline std::uint64_t EqualBits(__m256i low, __m256i high,
                                                               __m256i c) {
  const auto bits = [](int mask) { return std::uint64_t{static_cast<std::uint32_t>(mask)}; };
  return bits(_mm256_movemask_epi8(_mm256_cmpeq_epi8(low, c))) |
         (bits(_mm256_movemask_epi8(_mm256_cmpeq_epi8(high, c))) << 32);
}

// The bytes of a vector that are below 32 but not `allowed`, as 0xFF each (0 for the rest).
__attribute__((target("avx2"))) inline __m256i ControlBytes(__m256i v, __m256i allowed) {
  const __m256i highest = _mm256_set1_epi8(31);
  return _mm256_andnot_si256(_mm256_cmpeq_epi8(v, allowed),
                             _mm256_cmpeq_epi8(_mm256_min_epu8(v, highest), v));
}

__attribute__((target("avx2"))) inline std::size_t SumLanes(__m256i lanes) {
  const __m256i sums = _mm256_sad_epu8(lanes, _mm256_setzero_si256());  // four 64-bit sums
  return static_cast<std::size_t>(_mm256_extract_epi64(sums, 0) + _mm256_extract_epi64(sums, 1) +
                                  _mm256_extract_epi64(sums, 2) + _mm256_extract_epi64(sums, 3));
}

// --- UTF-8.

// Validating whole characters 32 bytes a step with the lookup tables of Keiser and Lemire's
// algorithm ("Validating UTF-8 in less than one instruction per byte"): each byte's error bits
// come from three table lookups on the nibbles of it and the byte before, and the bytes two and
// three back say where a continuation must stand.
constexpr std::uint8_t kTooShort = 1 << 0, kTooLong = 1 << 1, kOverlong3 = 1 << 2,
                       kTooLarge = 1 << 3, kSurrogate = 1 << 4, kOverlong2 = 1 << 5,
                       kTooLarge1000 = 1 << 6, kOverlong4 = 1 << 6, kTwoConts = 1 << 7;
constexpr std::uint8_t kCarry = kTooShort | kTooLong | kTwoConts;
constexpr std::uint8_t kLarge = kCarry | kTooLarge | kTooLarge1000;
alignas(16) constexpr std::uint8_t kByte1High[16] = {
    kTooLong,
    kTooLong,
    kTooLong,
    kTooLong,
    kTooLong,
    kTooLong,
    kTooLong,
    kTooLong,
    kTwoConts,
    kTwoConts,
    kTwoConts,
    kTwoConts,
    kTooShort | kOverlong2,
    kTooShort,
    kTooShort | kOverlong3 | kSurrogate,
    kTooShort | kTooLarge | kTooLarge1000 | kOverlong4};
alignas(16) constexpr std::uint8_t kByte1Low[16] = {kCarry | kOverlong3 | kOverlong2 | kOverlong4,
                                                    kCarry | kOverlong2,
                                                    kCarry,
                                                    kCarry,
                                                    kCarry | kTooLarge,
                                                    kLarge,
                                                    kLarge,
                                                    kLarge,
                                                    kLarge,
                                                    kLarge,
                                                    kLarge,
                                                    kLarge,
                                                    kLarge,
                                                    kLarge | kSurrogate,
                                                    kLarge,
                                                    kLarge};
alignas(16) constexpr std::uint8_t kByte2High[16] = {
    kTooShort,
    kTooShort,
    kTooShort,
    kTooShort,
    kTooShort,
    kTooShort,
    kTooShort,
    kTooShort,
    kTooLong | kOverlong2 | kTwoConts | kOverlong3 | kTooLarge1000 | kOverlong4,
    kTooLong | kOverlong2 | kTwoConts | kOverlong3 | kTooLarge,
    kTooLong | kOverlong2 | kTwoConts | kSurrogate | kTooLarge,
    kTooLong | kOverlong2 | kTwoConts | kSurrogate | kTooLarge,
    kTooShort,
    kTooShort,
    kTooShort,
    kTooShort};
// The greatest value each position may hold without starting a character that the block cuts
// off: a lead of three bytes may not stand in the last two, and so on.
alignas(32) constexpr std::uint8_t kIncompleteMax[32] = {
    255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255,      255,      255,
    255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 0xF0 - 1, 0xE0 - 1, 0xC0 - 1};

struct Utf8Blocks {
  __m256i error;
  __m256i previous;
  __m256i previous_incomplete;
  bool any_high;
};

__attribute__((target("avx2"))) inline void CheckBlock(const char* block, Utf8Blocks& state) {
  const __m256i input = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(block));
  if (_mm256_movemask_epi8(input) == 0) {
    state.error = _mm256_or_si256(state.error, state.previous_incomplete);
    state.previous_incomplete = _mm256_setzero_si256();
    state.previous = input;
    return;
  }
  state.any_high = true;
  const __m256i low_nibble = _mm256_set1_epi8(0x0F);
  const __m256i byte_1_high_table =
      _mm256_broadcastsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i*>(kByte1High)));
  const __m256i byte_1_low_table =
      _mm256_broadcastsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i*>(kByte1Low)));
  const __m256i byte_2_high_table =
      _mm256_broadcastsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i*>(kByte2High)));
  const __m256i shifted = _mm256_permute2x128_si256(state.previous, input, 0x21);
  const __m256i prev1 = _mm256_alignr_epi8(input, shifted, 16 - 1);
  const __m256i prev2 = _mm256_alignr_epi8(input, shifted, 16 - 2);
  const __m256i prev3 = _mm256_alignr_epi8(input, shifted, 16 - 3);
  const __m256i byte_1_high = _mm256_shuffle_epi8(
      byte_1_high_table, _mm256_and_si256(_mm256_srli_epi16(prev1, 4), low_nibble));
  const __m256i byte_1_low =
      _mm256_shuffle_epi8(byte_1_low_table, _mm256_and_si256(prev1, low_nibble));
  const __m256i byte_2_high = _mm256_shuffle_epi8(
      byte_2_high_table, _mm256_and_si256(_mm256_srli_epi16(input, 4), low_nibble));
  const __m256i special = _mm256_and_si256(_mm256_and_si256(byte_1_high, byte_1_low), byte_2_high);
  const __m256i third = _mm256_subs_epu8(prev2, _mm256_set1_epi8(static_cast<char>(0xE0 - 0x80)));
  const __m256i fourth = _mm256_subs_epu8(prev3, _mm256_set1_epi8(static_cast<char>(0xF0 - 0x80)));
  const __m256i must23 =
      _mm256_and_si256(_mm256_or_si256(third, fourth), _mm256_set1_epi8(static_cast<char>(0x80)));
  state.error = _mm256_or_si256(state.error, _mm256_xor_si256(must23, special));
  state.previous_incomplete =
      _mm256_subs_epu8(input, _mm256_load_si256(reinterpret_cast<const __m256i*>(kIncompleteMax)));
  state.previous = input;
}

__attribute__((target("avx2"))) bool ValidUtf8OnAvx2(const char* text, std::size_t size,
                                                     bool& multibyte) {
  Utf8Blocks state{_mm256_setzero_si256(), _mm256_setzero_si256(), _mm256_setzero_si256(), false};
  std::size_t i = 0;
  for (; i + 32 <= size; i += 32) CheckBlock(text + i, state);
  if (i < size) {
    alignas(32) char last[32] = {};
    std::memcpy(last, text + i, size - i);
    CheckBlock(last, state);
  }
  state.error = _mm256_or_si256(state.error, state.previous_incomplete);
  multibyte = state.any_high;
  return _mm256_testz_si256(state.error, state.error) != 0;
}

}  // namespace

VectorUnits AvailableVectorUnits() {
  static const VectorUnits units{true, __builtin_cpu_supports("avx2") != 0};  // SSE2 is x86-64's
  return units;
}

BlockScan FindCrLfSse2(const char* bytes, std::size_t size, char before, std::uint32_t base,
                       std::uint32_t* out) {
  const __m128i lf = _mm_set1_epi8('\n');
  const __m128i cr = _mm_set1_epi8('\r');
  std::uint64_t carry = before == '\r' ? 1 : 0;
  std::uint32_t* at = out;
  __m128i seen = _mm_setzero_si128();  // every byte ORed: its top bit tells of a byte beyond ASCII
  std::size_t i = 0;
  for (; i + 64 <= size; i += 64) {
    std::uint64_t lfs = 0;
    std::uint64_t crs = 0;
    for (int part = 0; part < 4; ++part) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i + 16 * part));
      seen = _mm_or_si128(seen, v);
      lfs |= std::uint64_t{static_cast<std::uint16_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, lf)))}
             << (16 * part);
      crs |= std::uint64_t{static_cast<std::uint16_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, cr)))}
             << (16 * part);
    }
    at = WriteBits(lfs & ((crs << 1) | carry), base + static_cast<std::uint32_t>(i), at);
    carry = crs >> 63;
  }
  return {static_cast<std::size_t>(at - out), i, _mm_movemask_epi8(seen) != 0};
}

__attribute__((target("avx2"))) BlockScan FindCrLfAvx2(const char* bytes, std::size_t size,
                                                       char before, std::uint32_t base,
                                                       std::uint32_t* out) {
  if (!AvailableVectorUnits().avx2) return {};
  const __m256i lf = _mm256_set1_epi8('\n');
  const __m256i cr = _mm256_set1_epi8('\r');
  std::uint64_t carry = before == '\r' ? 1 : 0;
  std::uint32_t* at = out;
  __m256i seen = _mm256_setzero_si256();
  std::size_t i = 0;
  for (; i + 64 <= size; i += 64) {
    const __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes + i));
    const __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes + i + 32));
    seen = _mm256_or_si256(seen, _mm256_or_si256(low, high));
    const std::uint64_t lfs = EqualBits(low, high, lf);
    const std::uint64_t crs = EqualBits(low, high, cr);
    at = WriteBits(lfs & ((crs << 1) | carry), base + static_cast<std::uint32_t>(i), at);
    carry = crs >> 63;
  }
  return {static_cast<std::size_t>(at - out), i, _mm256_movemask_epi8(seen) != 0};
}

// Bytes 0..31 are the signed bytes that are not negative and below 32.
BlockScan CountControlsSse2(const char* bytes, std::size_t size, char allowed) {
  const __m128i below = _mm_set1_epi8(32);
  const __m128i minus_one = _mm_set1_epi8(-1);
  const __m128i kept = _mm_set1_epi8(allowed);
  std::size_t count = 0;
  std::size_t i = 0;
  for (; i + 16 <= size; i += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i));
    const __m128i control =
        _mm_andnot_si128(_mm_cmpeq_epi8(v, kept),
                         _mm_and_si128(_mm_cmpgt_epi8(below, v), _mm_cmpgt_epi8(v, minus_one)));
    count += static_cast<std::size_t>(
        __builtin_popcount(static_cast<unsigned>(_mm_movemask_epi8(control))));
  }
  return {count, i};
}

__attribute__((target("avx2,popcnt"))) BlockScan CountControlsAvx2(const char* bytes,
                                                                   std::size_t size, char allowed) {
  if (!AvailableVectorUnits().avx2) return {};
  const __m256i kept = _mm256_set1_epi8(allowed);
  std::size_t count = 0;
  std::size_t i = 0;
  for (; i + 32 <= size; i += 32) {
    const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes + i));
    count += static_cast<std::size_t>(
        _mm_popcnt_u32(static_cast<unsigned>(_mm256_movemask_epi8(ControlBytes(v, kept)))));
  }
  return {count, i};
}

// The count is kept per byte lane (each control byte subtracts its 0xFF, that is adds 1) and
// summed before a lane can overflow.
__attribute__((target("avx2"))) BlockScan FindCrLfCountingAvx2(const char* bytes, std::size_t size,
                                                               char before, std::uint32_t base,
                                                               std::uint32_t* out, char allowed,
                                                               std::size_t& controls) {
  controls = 0;
  if (!AvailableVectorUnits().avx2) return {};
  const __m256i lf = _mm256_set1_epi8('\n');
  const __m256i cr = _mm256_set1_epi8('\r');
  const __m256i kept = _mm256_set1_epi8(allowed);
  std::uint64_t carry = before == '\r' ? 1 : 0;
  std::uint32_t* at = out;
  std::size_t count = 0;
  __m256i lanes = _mm256_setzero_si256();  // per byte lane: control bytes, at most 2 x 127
  __m256i seen = _mm256_setzero_si256();
  int steps = 0;
  std::size_t i = 0;
  for (; i + 64 <= size; i += 64) {
    const __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes + i));
    const __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes + i + 32));
    seen = _mm256_or_si256(seen, _mm256_or_si256(low, high));
    const std::uint64_t lfs = EqualBits(low, high, lf);
    const std::uint64_t crs = EqualBits(low, high, cr);
    lanes = _mm256_sub_epi8(lanes, ControlBytes(low, kept));
    lanes = _mm256_sub_epi8(lanes, ControlBytes(high, kept));
    if (++steps == 127) {
      count += SumLanes(lanes);
      lanes = _mm256_setzero_si256();
      steps = 0;
    }
    at = WriteBits(lfs & ((crs << 1) | carry), base + static_cast<std::uint32_t>(i), at);
    carry = crs >> 63;
  }
  controls = count + SumLanes(lanes);
  return {static_cast<std::size_t>(at - out), i, _mm256_movemask_epi8(seen) != 0};
}

bool ValidUtf8Avx2(const char* text, std::size_t size, bool& multibyte) {
  if (!AvailableVectorUnits().avx2) return ValidUtf8Portably(text, size, multibyte);
  return ValidUtf8OnAvx2(text, size, multibyte);
}

#else  // a processor without these units: the scans cover nothing and the callers do it all

VectorUnits AvailableVectorUnits() {
  return {};
}

BlockScan FindCrLfSse2(const char*, std::size_t, char, std::uint32_t, std::uint32_t*) {
  return {};
}
BlockScan FindCrLfAvx2(const char*, std::size_t, char, std::uint32_t, std::uint32_t*) {
  return {};
}
BlockScan CountControlsSse2(const char*, std::size_t, char) {
  return {};
}
BlockScan CountControlsAvx2(const char*, std::size_t, char) {
  return {};
}
BlockScan FindCrLfCountingAvx2(const char*, std::size_t, char, std::uint32_t, std::uint32_t*, char,
                               std::size_t& controls) {
  controls = 0;
  return {};
}

bool ValidUtf8Avx2(const char* text, std::size_t size, bool& multibyte) {
  return ValidUtf8Portably(text, size, multibyte);
}

#endif

}  // namespace lexi::platform
