/*
 * Computes one 64-bit hash in two ways that must agree: HashBytes over a single buffer, and
 * ContentHasher fed in pieces. Both start four lanes from the seed and fold each whole 32-byte
 * stripe into them. They then merge the lanes, or start from seed plus kPrime5 when fewer than 32
 * bytes came in all. Both add the total length and mix in the leftover bytes in Finish.
 * ContentHasher holds up to 31 bytes that do not yet fill a stripe, so its lanes see the same
 * stripes as HashBytes.
 */
#include "common/content_hash.hpp"

#include <algorithm>
#include <bit>
#include <cstring>

namespace lexi {

namespace {

constexpr std::uint64_t kPrime1 = 0x9E3779B185EBCA87ULL;
constexpr std::uint64_t kPrime2 = 0xC2B2AE3D27D4EB4FULL;
constexpr std::uint64_t kPrime3 = 0x165667B19E3779F9ULL;
constexpr std::uint64_t kPrime4 = 0x85EBCA77C2B2AE63ULL;
constexpr std::uint64_t kPrime5 = 0x27D4EB2F165667C5ULL;

// Callers pass counts from 1 to 31 only; a count of 0 would shift by 64, which C++ leaves
// undefined.
constexpr std::uint64_t RotateLeft(std::uint64_t x, int bits) {
  return (x << bits) | (x >> (64 - bits));
}

std::uint64_t ByteSwap(std::uint64_t v) {
  return __builtin_bswap64(v);
}
std::uint32_t ByteSwap(std::uint32_t v) {
  return __builtin_bswap32(v);
}

// Little-endian loads, whatever the alignment.
std::uint64_t Load64(const unsigned char* p) {
  std::uint64_t v;
  std::memcpy(&v, p, sizeof v);
  // Swapping on big-endian machines makes the same bytes give the same hash everywhere.
  if constexpr (std::endian::native == std::endian::big) v = ByteSwap(v);
  return v;
}

std::uint32_t Load32(const unsigned char* p) {
  std::uint32_t v;
  std::memcpy(&v, p, sizeof v);
  if constexpr (std::endian::native == std::endian::big) v = ByteSwap(v);
  return v;
}

constexpr std::uint64_t Round(std::uint64_t lane, std::uint64_t input) {
  lane += input * kPrime2;
  lane = RotateLeft(lane, 31);
  return lane * kPrime1;
}

constexpr std::uint64_t MergeRound(std::uint64_t acc, std::uint64_t lane) {
  acc ^= Round(0, lane);
  return acc * kPrime1 + kPrime4;
}

// Takes every whole 32-byte stripe of [p, end) into the lanes; returns where it stopped.
const unsigned char* Stripes(std::uint64_t* lanes, const unsigned char* p,
                             const unsigned char* end) {
  std::uint64_t v1 = lanes[0], v2 = lanes[1], v3 = lanes[2], v4 = lanes[3];
  // For 70 bytes this folds two stripes (bytes 0 to 63) and returns the pointer at byte 64,
  // leaving 6 for Finish.
  while (end - p >= 32) {
    v1 = Round(v1, Load64(p));
    v2 = Round(v2, Load64(p + 8));
    v3 = Round(v3, Load64(p + 16));
    v4 = Round(v4, Load64(p + 24));
    p += 32;
  }
  lanes[0] = v1;
  lanes[1] = v2;
  lanes[2] = v3;
  lanes[3] = v4;
  return p;
}

// The last bytes (fewer than 32) and the avalanche.
std::uint64_t Finish(std::uint64_t acc, const unsigned char* p, std::size_t left) {
  // The tail is taken 8, then 4, then 1 byte at a time. For 6 leftover bytes that is one 4-byte
  // step and two single-byte steps.
  while (left >= 8) {
    acc ^= Round(0, Load64(p));
    acc = RotateLeft(acc, 27) * kPrime1 + kPrime4;
    p += 8;
    left -= 8;
  }
  if (left >= 4) {
    acc ^= static_cast<std::uint64_t>(Load32(p)) * kPrime1;
    acc = RotateLeft(acc, 23) * kPrime2 + kPrime3;
    p += 4;
    left -= 4;
  }
  while (left > 0) {
    acc ^= *p * kPrime5;
    acc = RotateLeft(acc, 11) * kPrime1;
    ++p;
    --left;
  }
  // These shifts carry the high bits down into the low ones, so every input bit can reach every
  // output bit.
  acc ^= acc >> 33;
  acc *= kPrime2;
  acc ^= acc >> 29;
  acc *= kPrime3;
  acc ^= acc >> 32;
  return acc;
}

std::uint64_t Converge(const std::uint64_t* lanes) {
  std::uint64_t acc = RotateLeft(lanes[0], 1) + RotateLeft(lanes[1], 7) + RotateLeft(lanes[2], 12) +
                      RotateLeft(lanes[3], 18);
  for (int i = 0; i < 4; ++i) acc = MergeRound(acc, lanes[i]);
  return acc;
}

void StartLanes(std::uint64_t* lanes, std::uint64_t seed) {
  lanes[0] = seed + kPrime1 + kPrime2;
  lanes[1] = seed + kPrime2;
  lanes[2] = seed;
  lanes[3] = seed - kPrime1;
}

}  // namespace

std::uint64_t HashBytes(std::string_view bytes, std::uint64_t seed) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const unsigned char* const end = p + bytes.size();
  std::uint64_t acc;
  // This threshold must match the total_ >= 32 test in ContentHasher::Value, or the two ways would
  // disagree.
  if (bytes.size() >= 32) {
    std::uint64_t lanes[4];
    StartLanes(lanes, seed);
    p = Stripes(lanes, p, end);
    acc = Converge(lanes);
  } else {
    acc = seed + kPrime5;
  }
  acc += bytes.size();
  return Finish(acc, p, static_cast<std::size_t>(end - p));
}

ContentHasher::ContentHasher(std::uint64_t seed) : seed_(seed) {
  StartLanes(lanes_, seed);
}

void ContentHasher::Add(std::string_view bytes) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const unsigned char* const end = p + bytes.size();
  total_ += bytes.size();
  if (held_size_ > 0) {
    // The held bytes are topped up first. With 20 held, adding 5 leaves 25 held and returns.
    // Adding 20 instead takes 12 to complete a stripe and folds it, then keeps the other 8.
    const std::size_t take = std::min<std::size_t>(32 - held_size_, bytes.size());
    std::memcpy(held_ + held_size_, p, take);
    held_size_ += take;
    p += take;
    if (held_size_ < 32) return;
    Stripes(lanes_, held_, held_ + 32);
    held_size_ = 0;
  }
  p = Stripes(lanes_, p, end);
  held_size_ = static_cast<std::size_t>(end - p);
  if (held_size_ > 0) std::memcpy(held_, p, held_size_);
}

std::uint64_t ContentHasher::Value() const {
  // Value changes nothing, so Add may go on after it and a later Value covers all the pieces.
  std::uint64_t acc = total_ >= 32 ? Converge(lanes_) : seed_ + kPrime5;
  acc += total_;
  return Finish(acc, held_, held_size_);
}

std::string HexDigits(std::uint64_t value) {
  constexpr char kHex[] = "0123456789abcdef";
  std::string text(16, '0');
  // Digits are written from the right, so 0x1f gives fourteen zeros then "1f".
  for (int k = 15; k >= 0; --k, value >>= 4) text[static_cast<std::size_t>(k)] = kHex[value & 15];
  return text;
}

std::optional<std::uint64_t> ReadHexDigits(std::string_view text) {
  // Only the exact form HexDigits writes is accepted. Upper-case digits read as nothing, and 16
  // digits cannot overflow 64 bits.
  if (text.size() != 16) return std::nullopt;
  std::uint64_t value = 0;
  for (const char c : text) {
    int digit = -1;
    if (c >= '0' && c <= '9') digit = c - '0';
    if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
    if (digit < 0) return std::nullopt;
    value = (value << 4) | static_cast<std::uint64_t>(digit);
  }
  return value;
}

}  // namespace lexi
