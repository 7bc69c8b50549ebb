// Brace-structure reader on arbitrary bytes, both with and without the
// special block names; a tree that read whole must write and read back to
// the same lines.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "brace/BraceTree.h"
#include "text/Basic.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vrk;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  StringList lines;
  bytesToLines_(bytes, lines);
  for (const StringList* special : {&braceSpecialList(), static_cast<const StringList*>(nullptr)}) {
    BraceProgress progress(nullptr);
    BraceTree tree;
    if (!readBraces_(tree, lines, special, progress).isComplete()) continue;
    StringList once;
    if (writeBraces_(tree, once, progress) != 0) continue;
    BraceTree again;
    readBraces_(again, once, special, progress);
    StringList twice;
    writeBraces_(again, twice, progress);
    if (twice != once) std::abort();
  }
  return 0;
}
