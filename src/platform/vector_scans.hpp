// Byte scans on the processor's vector units: the one place that knows which instruction sets the
// machine has and how to use them. Each scan does the whole blocks at the start of a run (16, 32 or
// 64 bytes a step) and says how far it got; the caller does the rest of the run byte by byte, so
// that on a machine without the unit a scan simply covers nothing. What the scans look for (line
// ends, control bytes, UTF-8) is their callers' rule; here is only how to look fast. A scan named
// for a unit the processor lacks covers nothing.
#pragma once

#include <cstddef>
#include <cstdint>

namespace lexi::platform {

// The vector instruction sets of this processor that the scans below can use.
struct VectorUnits {
  bool sse2 = false;
  bool avx2 = false;
};
VectorUnits AvailableVectorUnits();

// What a scan of whole blocks did: line ends written or bytes counted, and the bytes it covered.
// The line-end scans also say whether a byte of those blocks is beyond ASCII (128 or more), which
// costs them one instruction a step and spares a text of ASCII its encoding check.
struct BlockScan {
  std::size_t found = 0;
  std::size_t done = 0;
  bool beyond_ascii = false;
};

// Writes base + i, in increasing order, for every i inside the blocks where bytes[i] is a line
// feed whose byte before is a CR (the byte before bytes[0] is `before`). `out` has room for
// size / 2 + 1 values.
BlockScan FindCrLfSse2(const char* bytes, std::size_t size, char before, std::uint32_t base,
                       std::uint32_t* out);
BlockScan FindCrLfAvx2(const char* bytes, std::size_t size, char before, std::uint32_t base,
                       std::uint32_t* out);

// Counts the bytes of the blocks that are below 32, all but `allowed`.
BlockScan CountControlsSse2(const char* bytes, std::size_t size, char allowed);
BlockScan CountControlsAvx2(const char* bytes, std::size_t size, char allowed);

// FindCrLfAvx2 and CountControlsAvx2 over the same blocks in one pass; the count goes to
// `controls`.
BlockScan FindCrLfCountingAvx2(const char* bytes, std::size_t size, char before, std::uint32_t base,
                               std::uint32_t* out, char allowed, std::size_t& controls);

// True when the whole of `text`, which starts and ends between characters, is valid UTF-8;
// `multibyte` is set when a byte beyond ASCII was seen. 32 bytes a step with AVX2; a machine
// without it checks one character at a time.
bool ValidUtf8Avx2(const char* text, std::size_t size, bool& multibyte);

}  // namespace lexi::platform
