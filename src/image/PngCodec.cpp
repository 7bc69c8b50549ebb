#include "image/PngCodec.h"

#include <png.h>

namespace vrk {

DecodeResult decodePng_(std::string_view bytes) {
  DecodeResult result;
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
    result.error = std::string("png: ") + image.message;
    png_image_free(&image);
    return result;
  }
  if (const std::string refused = checkPictureSize_(image.width, image.height); !refused.empty()) {
    png_image_free(&image);
    result.error = "png: " + refused;
    return result;
  }
  // 16-bit samples without gAMA are sRGB like 8-bit ones (as every viewer
  // takes them), not linear light.
  image.flags |= PNG_IMAGE_FLAG_16BIT_sRGB;
  image.format = PNG_FORMAT_RGBA;
  result.picture.allocate_(static_cast<int>(image.width), static_cast<int>(image.height));
  // On an error the rows reached so far stay in the buffer.
  if (!png_image_finish_read(&image, nullptr, result.picture.rgba.data(), 0, nullptr))
    result.error = std::string("png: ") + image.message;
  png_image_free(&image);
  return result;
}

}  // namespace vrk
