#pragma once
// The window system's side of the picture decoders: bitmaps and icons read
// by Qt under an allocation limit, and pictures to and from QImage.
#include <QImage>
#include <string_view>

#include "image/Picture.h"

namespace vrk {

// Registers the decoder of bitmaps and icons with decodePicture_ (idempotent).
void registerQtPictureDecoder();

DecodeResult decodeWithQt_(std::string_view bytes, PictureFormat format);

QImage toQImage_(const Picture& picture);  // a deep copy, ARGB32 not premultiplied
Picture fromQImage_(const QImage& image);

}  // namespace vrk
