/*
 * A fixed-size block allocator. allocate hands out the most recently freed block first, taken from
 * a free list threaded through the freed blocks. Failing that, it takes the next block of the
 * newest slab, and a new slab when that one is used up. Slabs are returned only by the destructor.
 * ofSize maps a size to one of four program-wide pools made on first use; allocatePooled_ and
 * releasePooled_ fall back to the global heap when there is no pool, so a block must be released
 * with the size it was allocated with.
 */
#include "model/BlockPool.h"

#include "model/Pooled.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define VRK_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VRK_ADDRESS_SANITIZER 1
#endif
#endif

namespace vrk {
namespace {

constexpr std::size_t kAlignment = __STDCPP_DEFAULT_NEW_ALIGNMENT__;
constexpr std::size_t kSlabBytes = 64 * 1024;

std::size_t roundedUp(std::size_t size) {
  // The size is at least one pointer, so that a freed block can hold its link; a size of 20 with
  // an alignment of 16 becomes 32.
  return (std::max(size, sizeof(void*)) + kAlignment - 1) / kAlignment * kAlignment;
}

}  // namespace

BlockPool::BlockPool(std::size_t blockSize) : blockSize_(roundedUp(blockSize)) {}

BlockPool::~BlockPool() {
  for (void* slab : slabs_) ::operator delete(slab);
}

void* BlockPool::allocate() {
  const std::lock_guard lock(mutex_);
  if (FreeBlock* block = free_) {
    free_ = block->next;
    return block;
  }
  if (carved_ == slabEnd_) {
    // The slab size is a whole number of blocks and at least 16 blocks: with 48-byte blocks, 65536
    // / 48 = 1365 blocks, which is 65520 bytes.
    const std::size_t bytes = std::max(kSlabBytes, blockSize_ * 16) / blockSize_ * blockSize_;
    // Room first, so that nothing throws once the slab is taken.
    if (slabs_.size() == slabs_.capacity())
      slabs_.reserve(std::max<std::size_t>(16, 2 * slabs_.size()));
    // If this throws, no member has changed yet.
    carved_ = static_cast<char*>(::operator new(bytes));
    slabEnd_ = carved_ + bytes;
    slabs_.push_back(carved_);
  }
  void* block = carved_;
  carved_ += blockSize_;
  return block;
}

void BlockPool::release(void* block) {
  const std::lock_guard lock(mutex_);
  // The link to the previous head of the free list is stored in the freed block itself.
  free_ = new (block) FreeBlock{free_};
}

BlockPool* BlockPool::ofSize(std::size_t size) {
#ifdef VRK_ADDRESS_SANITIZER
  (void)size;
  return nullptr;
#else
  // A class and its few subclasses; pools live as long as the program, so
  // that an object freed while statics go finds its pool.
  static std::array<std::atomic<BlockPool*>, 4> pools{};
  static std::mutex adding;
  const std::size_t wanted = roundedUp(size);
  // Slots fill in order under the lock, so the first four distinct rounded sizes get pools and any
  // later size gets null.
  for (std::atomic<BlockPool*>& slot : pools) {
    BlockPool* pool = slot.load(std::memory_order_acquire);
    if (!pool) {
      const std::lock_guard lock(adding);
      pool = slot.load(std::memory_order_acquire);
      if (!pool) {
        pool = new BlockPool(wanted);
        slot.store(pool, std::memory_order_release);
      }
    }
    // Sizes that round to the same value share one pool.
    if (pool->blockSize() == wanted) return pool;
  }
  return nullptr;
#endif
}

void* allocatePooled_(std::size_t size) {
  BlockPool* pool = BlockPool::ofSize(size);
  return pool ? pool->allocate() : ::operator new(size);
}

void releasePooled_(void* block, std::size_t size) {
  if (!block) return;
  if (BlockPool* pool = BlockPool::ofSize(size))
    pool->release(block);
  else
    ::operator delete(block);
}

}  // namespace vrk
