// PNG decoder (libpng's png_image) on arbitrary bytes, and the bitmap writer
// on whatever decoded.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "image/BmpWriter.h"
#include "image/PngCodec.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vrk;
  const DecodeResult result =
      decodePng_(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!result.picture.isNull() && result.picture.width * result.picture.height <= 1 << 20)
    encodeBmp_(result.picture);
  return 0;
}
