/*
 * Decodes a picture by the format its signature shows and converts pictures that decoded whole to
 * JPEG or BMP. JPEG and PNG decode here; other formats go to one process-wide decoder slot that
 * the window-system side fills through registerForeignDecoder_.
 */
#include "image/PictureConvert.h"

#include "image/BmpWriter.h"
#include "image/PngCodec.h"

namespace vrk {
namespace {

ForeignDecoder& foreign() {
  // Null until a decoder is registered, so those formats answer an error until then; a later
  // registration replaces an earlier one.
  static ForeignDecoder decoder = nullptr;
  return decoder;
}

// The picture decoded whole, or the error.
DecodeResult decodeWhole(std::string_view bytes) {
  DecodeResult result = decodePicture_(bytes);
  // No error with an empty picture still counts as failure, so a conversion never encodes nothing.
  if (result.error.empty() && result.picture.isNull()) result.error = "nothing decoded";
  return result;
}

}  // namespace

void registerForeignDecoder_(ForeignDecoder decoder) { foreign() = decoder; }

DecodeResult decodePicture_(std::string_view bytes, int reduction) {
  const PictureInfo info = readPictureInfo_(bytes);
  DecodeResult result;
  if (bytes.empty()) {
    result.error = "no data";
    return result;
  }
  if (info.format == PictureFormat::Unknown) {
    result.error = "not a picture this program reads";
    return result;
  }
  // The size cap applies only when the header was read; a cut header goes on to the decoder, which
  // reports its own error. Metafiles skip the cap.
  if (info.ok && info.format != PictureFormat::Wmf) {
    if (std::string refused = checkPictureSize_(info.width, info.height); !refused.empty()) {
      result.error = std::string(pictureFormatName_(info.format)) + ": " + refused;
      return result;
    }
  }
  switch (info.format) {
    case PictureFormat::Jpeg:
      return decodeJpeg_(bytes, reduction);
    case PictureFormat::Png:
      return decodePng_(bytes);
    default:
      if (foreign()) return foreign()(bytes, info.format);
      result.error = std::string(pictureFormatName_(info.format)) + ": no decoder in this build";
      return result;
  }
}

Conversion convertToJpeg_(std::string_view bytes, const JpegOptions& options) {
  Conversion conversion;
  const DecodeResult decoded = decodeWhole(bytes);
  if (!decoded.error.empty()) {
    conversion.error = decoded.error;
    return conversion;
  }
  if (!encodeJpeg_(decoded.picture, options, conversion.bytes, conversion.error))
    conversion.bytes.clear();
  return conversion;
}

Conversion convertToBmp_(std::string_view bytes) {
  Conversion conversion;
  const DecodeResult decoded = decodeWhole(bytes);
  if (!decoded.error.empty()) {
    conversion.error = decoded.error;
    return conversion;
  }
  conversion.bytes = encodeBmp_(decoded.picture);
  if (conversion.bytes.empty()) conversion.error = "bmp: nothing written";
  return conversion;
}

}  // namespace vrk
