/*
 * On x86 processors that report AVX, clears the vector registers' upper halves with vzeroupper.
 */
#include "platform/VectorState.h"

namespace vrk {

void clearVectorUpperHalves() {
#if defined(__x86_64__) || defined(__i386__)
  if (__builtin_cpu_supports("avx")) __asm__ volatile("vzeroupper");
#endif
}

}  // namespace vrk
