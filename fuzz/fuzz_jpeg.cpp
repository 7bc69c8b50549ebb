// JPEG decoder on arbitrary bytes, whole and at reduced scale, and the
// encoder on whatever decoded: no exit from libjpeg, no allocation past the cap.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "image/JpegCodec.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vrk;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const DecodeResult whole = decodeJpeg_(bytes);
  decodeJpeg_(bytes, 8);
  if (!whole.picture.isNull() && whole.picture.width * whole.picture.height <= 1 << 20) {
    std::string out, error;
    encodeJpeg_(whole.picture, {static_cast<int>(size % 100) + 1, size % 2 == 0}, out, error);
  }
  return 0;
}
