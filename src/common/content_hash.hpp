// A 64-bit hash of bytes (the XXH64 function), for telling one version of a text from another:
// whole files (has the text changed since its links were saved?) and single lines and words (which
// lines of two versions are the same?). Not a defence against someone who crafts collisions; a
// chance collision among a billion lines is about one in forty million.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace lexi {

// The hash of one run of bytes.
std::uint64_t HashBytes(std::string_view bytes, std::uint64_t seed = 0);

// The same hash fed in pieces of any size: Add() the pieces in order, Value() gives what HashBytes
// gives for all of them at once.
class ContentHasher {
 public:
  explicit ContentHasher(std::uint64_t seed = 0);
  void Add(std::string_view bytes);
  std::uint64_t Value() const;
  std::uint64_t Size() const { return total_; }

 private:
  std::uint64_t lanes_[4];
  unsigned char held_[32];
  std::size_t held_size_ = 0;
  std::uint64_t total_ = 0;
  std::uint64_t seed_;
};

// A 64-bit value as the 16 lower-case hexadecimal digits the files lxgen keeps beside a document
// write it in, and those digits read back (nothing for anything else).
std::string HexDigits(std::uint64_t value);
std::optional<std::uint64_t> ReadHexDigits(std::string_view text);

}  // namespace lexi
