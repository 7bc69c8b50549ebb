#pragma once
// PNG through libpng's simplified reader (png_image), in memory: every bit
// depth, palette, transparency and interlacing come out as 8-bit RGBA.
#include <string_view>

#include "image/Picture.h"

namespace vrk {

DecodeResult decodePng_(std::string_view bytes);

}  // namespace vrk
