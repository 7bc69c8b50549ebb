#pragma once
// JPEG through libjpeg(-turbo), in memory. The library's own error handler
// ends the process; ours jumps back and answers what was decoded.
#include <string>
#include <string_view>

#include "image/Picture.h"

namespace vrk {

// reduction 1, 2, 4 or 8 decodes at that fraction of the size (the library
// scales while decoding, much faster than decoding whole and shrinking).
// Progressive, grey and CMYK (also Adobe's inverted CMYK) pictures decode to RGBA.
DecodeResult decodeJpeg_(std::string_view bytes, int reduction = 1);

struct JpegOptions {
  int quality = 95;  // 1 to 100
  bool grayscale = false;
};

// Encodes into out (replacing it). Alpha is laid on white first. False, with
// error set and out empty, when nothing could be encoded.
bool encodeJpeg_(const Picture& picture, const JpegOptions& options, std::string& out,
                 std::string& error);

}  // namespace vrk
