// The header reader of every picture format (the size cap's input) and the
// dispatch by signature, on arbitrary bytes.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "image/PictureConvert.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vrk;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const PictureInfo info = readPictureInfo_(bytes);
  if (info.ok) checkPictureSize_(info.width, info.height);
  decodePicture_(bytes, 2);
  convertToBmp_(bytes);
  return 0;
}
