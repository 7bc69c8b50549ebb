#include "model/WeakRef.h"

namespace vrk {

// Out of line: inlined, the compiler cannot follow the count and takes every
// later use of a token for a use after this delete.
void LiveToken::release() {
  if (--holders_ == 0) delete this;
}

}  // namespace vrk
