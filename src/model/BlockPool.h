#pragma once
// Blocks of one size carved from large slabs, for objects made and freed by
// the hundred thousand: the nodes of a holder. A heap that has served a large
// file is full of small holes all over it, and an object put in one costs a
// few cache misses to place and more to read back. Here objects made together
// lie together, and a freed block goes to the next object made.
//
// Memory is never given back: the most that objects of a size ever took stays
// with the pool and serves later objects of that size.
#include <cstddef>
#include <mutex>
#include <vector>

namespace vrk {

class BlockPool {
 public:
  // Blocks of blockSize rounded up to the alignment new gives.
  explicit BlockPool(std::size_t blockSize);
  BlockPool(const BlockPool&) = delete;
  BlockPool& operator=(const BlockPool&) = delete;
  ~BlockPool();

  std::size_t blockSize() const { return blockSize_; }
  void* allocate();
  void release(void* block);  // from this pool's allocate

  // The pool of blocks of size, shared by the program, for the first few
  // sizes asked; null for any further size, whose objects take the heap.
  // Under AddressSanitizer always null, so that it sees each object alone.
  static BlockPool* ofSize(std::size_t size);

 private:
  struct FreeBlock {
    FreeBlock* next;
  };

  const std::size_t blockSize_;
  // Nodes are made and freed on the main thread; the lock costs little and
  // keeps the pool whole should another thread ever do so.
  std::mutex mutex_;
  FreeBlock* free_ = nullptr;
  char* carved_ = nullptr;  // the next block of the newest slab
  char* slabEnd_ = nullptr;
  std::vector<void*> slabs_;
};

}  // namespace vrk
