// The pool of equal blocks: blocks never overlap across slabs, keep the
// alignment of new, and a freed block is the next one given.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "model/BlockPool.h"
#include "model/MemoNode.h"

namespace vrk {
namespace {

TEST(BlockPool, BlocksStayApartThroughSlabsAndReuse) {
  for (const std::size_t size :
       {std::size_t{1}, std::size_t{24}, std::size_t{152}, std::size_t{5000}}) {
    SCOPED_TRACE(size);
    BlockPool pool(size);
    ASSERT_GE(pool.blockSize(), size);
    struct Live {
      unsigned char* block;
      unsigned char pattern;
    };
    std::vector<Live> live;
    std::mt19937 rng(3);
    // Blocks for several slabs of 64 KiB, freed and taken again at random; each
    // live block holds its own byte pattern, which no other block may touch.
    const std::size_t steps = 3000 + 8 * (64 * 1024 / pool.blockSize());
    for (std::size_t step = 0; step < steps; ++step) {
      if (!live.empty() && rng() % 3 == 0) {
        const std::size_t at = rng() % live.size();
        unsigned char* freed = live[at].block;
        live.erase(live.begin() + static_cast<std::ptrdiff_t>(at));
        pool.release(freed);
        EXPECT_EQ(pool.allocate(), freed);  // the freed block comes back first
        pool.release(freed);
        continue;
      }
      auto* block = static_cast<unsigned char*>(pool.allocate());
      EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % __STDCPP_DEFAULT_NEW_ALIGNMENT__, 0u);
      const auto pattern = static_cast<unsigned char>(step);
      std::memset(block, pattern, size);
      live.push_back({block, pattern});
    }
    std::vector<unsigned char*> sorted;
    for (const Live& l : live) sorted.push_back(l.block);
    std::sort(sorted.begin(), sorted.end());
    for (std::size_t i = 1; i < sorted.size(); ++i)
      EXPECT_GE(static_cast<std::size_t>(sorted[i] - sorted[i - 1]), pool.blockSize());
    for (const Live& l : live)
      for (std::size_t b = 0; b < size; ++b) ASSERT_EQ(l.block[b], l.pattern);
  }
}

// A node of a subclass, freed through a base pointer, goes back to the pool
// of its own size: a block of the smaller size must never be given for it.
struct LargerNode : MemoNode {
  char extra[64] = {};
};

TEST(BlockPool, NodesGoBackToThePoolOfTheirOwnSize) {
  if (!BlockPool::ofSize(sizeof(MemoNode))) GTEST_SKIP() << "objects take the heap in this build";
  EXPECT_EQ(BlockPool::ofSize(sizeof(MemoNode)), BlockPool::ofSize(sizeof(MemoNode)));
  std::unique_ptr<TObjectNamed> larger = std::make_unique<LargerNode>();
  const void* largerPlace = larger.get();
  larger.reset();
  auto node = std::make_unique<MemoNode>();
  EXPECT_NE(node.get(), largerPlace);  // not handed a block of the other size
  const void* nodePlace = node.get();
  node.reset();
  EXPECT_EQ(std::make_unique<LargerNode>().get(), largerPlace);
  EXPECT_EQ(std::make_unique<MemoNode>().get(), nodePlace);
}

}  // namespace
}  // namespace vrk
