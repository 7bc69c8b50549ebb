#pragma once
// Any picture the program shows, decoded by its signature, and the JPEG and
// BMP conversions of the image frame and of `vrk-tool picture`.
#include <string>
#include <string_view>

#include "image/JpegCodec.h"
#include "image/Picture.h"

namespace vrk {

// Bitmaps, icons and metafiles are read by the window system's side; it
// registers its decoder at start (vrk, vrk-tool with Qt). Without one these
// formats answer an error.
using ForeignDecoder = DecodeResult (*)(std::string_view bytes, PictureFormat format);
void registerForeignDecoder_(ForeignDecoder decoder);

// The bytes decoded as the format their signature shows (not the name or
// type they came with); reduction as decodeJpeg_ (JPEG only). A declared
// size over the cap is refused before decoding.
DecodeResult decodePicture_(std::string_view bytes, int reduction = 1);

// A conversion's bytes, or why there are none. Only a picture that decoded
// whole is converted: a cut file would be stored as grey rows for good.
struct Conversion {
  std::string bytes;
  std::string error;
  bool ok() const { return error.empty() && !bytes.empty(); }
};
Conversion convertToJpeg_(std::string_view bytes, const JpegOptions& options);
Conversion convertToBmp_(std::string_view bytes);

}  // namespace vrk
