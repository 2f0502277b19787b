/*
 * Checks HashBytes against fixed expected values for a few inputs, and checks that ContentHasher
 * fed in pieces gives the same value and size as hashing the whole input at once.
 */
#include "common/content_hash.hpp"

#include <gtest/gtest.h>

#include <string>

namespace lexi {
namespace {

TEST(HashBytes, IsTheXxh64Function) {
  struct Case {
    std::string bytes;
    std::uint64_t hash;
  };
  for (const Case& c : {Case{"", 0xEF46DB3751D8E999ULL}, Case{"a", 0xD24EC4F1A98C6E5BULL},
                        Case{"abc", 0x44BC2CF5AD770999ULL},
                        Case{"0123456789abcdef0123456789abcdef012345", 0xE3DA069849BDB344ULL},
                        Case{std::string(100, 'x'), 0x92F0DE5A88A3C094ULL}})
    EXPECT_EQ(HashBytes(c.bytes), c.hash) << c.bytes;
}

TEST(ContentHasher, PiecesOfAnySizeHashAsTheWhole) {
  std::string text;
  // Three thousand bytes of varied values, generated the same way on every run.
  for (int n = 0; n < 3000; ++n) text += static_cast<char>(n * 7 % 251);
  // These piece sizes divide 3000 unevenly or evenly, so some runs end on a short last piece and
  // some do not.
  for (std::size_t piece : {1u, 3u, 31u, 32u, 33u, 1000u}) {
    ContentHasher hasher;
    for (std::size_t at = 0; at < text.size(); at += piece)
      hasher.Add(std::string_view(text).substr(at, piece));
    EXPECT_EQ(hasher.Value(), HashBytes(text)) << "pieces of " << piece;
    EXPECT_EQ(hasher.Size(), text.size());
  }
}

}  // namespace
}  // namespace lexi
