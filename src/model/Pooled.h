#pragma once
// The allocation functions of a class whose objects, and its subclasses',
// come from the shared pool of their size (model/BlockPool.h).
#include <cstddef>

namespace vrk {

void* allocatePooled_(std::size_t size);
void releasePooled_(void* block, std::size_t size);

}  // namespace vrk
