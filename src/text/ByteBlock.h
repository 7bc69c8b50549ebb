#pragma once
// Sixteen bytes at a time, for scans of long texts for a few byte values: the
// compiler's vector extension, which becomes SSE2 or NEON. A block with a hit
// is then looked at byte by byte.
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace vrk {

using ByteBlock = unsigned char __attribute__((vector_size(16)));
constexpr std::size_t kByteBlockSize = sizeof(ByteBlock);

inline ByteBlock loadByteBlock(const char* at) {
  ByteBlock block;
  std::memcpy(&block, at, sizeof block);
  return block;
}

// Whether any lane of a comparison's result is set.
template <class Lanes>
bool anyLane(Lanes lanes) {
  static_assert(sizeof lanes == 2 * sizeof(std::uint64_t));
  std::uint64_t halves[2];
  std::memcpy(halves, &lanes, sizeof halves);
  return (halves[0] | halves[1]) != 0;
}

}  // namespace vrk
