/*
 * Lets Qt's image reader decode BMP, ICO and GIF for decodePicture_ and copies pictures to and
 * from QImage; registerQtPictureDecoder caps Qt's allocations and must run before those formats
 * are decoded.
 */
#include "image/qt/QtPictureDecoder.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>
#include <cstring>

#include "image/PictureConvert.h"

namespace vrk {

void registerQtPictureDecoder() {
  // The cap of decodePicture_ in megabytes of RGBA, for what Qt allocates itself.
  QImageReader::setAllocationLimit(static_cast<int>(kMaxPicturePixels * 4 / (1024 * 1024)) + 1);
  registerForeignDecoder_(&decodeWithQt_);
}

DecodeResult decodeWithQt_(std::string_view bytes, PictureFormat format) {
  DecodeResult result;
  // Only BMP, ICO and GIF map to a Qt format; a metafile or any other format is refused below.
  const char* qtFormat = format == PictureFormat::Bmp   ? "bmp"
                         : format == PictureFormat::Ico ? "ico"
                         : format == PictureFormat::Gif ? "gif"
                                                        : nullptr;
  if (!qtFormat) {
    result.error = std::string(pictureFormatName_(format)) + ": not supported";
    return result;
  }
  QByteArray data = QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size()));
  QBuffer buffer(&data);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer, qtFormat);
  reader.setDecideFormatFromContent(false);
  // An icon shows its largest image.
  QImage image = reader.read();
  for (int i = 1; format == PictureFormat::Ico && i < reader.imageCount(); ++i) {
    if (!reader.jumpToImage(i)) break;
    const QImage next = reader.read();
    // Only a strictly larger area replaces, so of equal sizes the first image stays.
    if (qint64(next.width()) * next.height() > qint64(image.width()) * image.height()) image = next;
  }
  if (image.isNull()) {
    result.error = std::string(qtFormat) + ": " + reader.errorString().toStdString();
    return result;
  }
  result.picture = fromQImage_(image);
  // Qt fills the rows a cut bitmap lacks, so the picture is kept while checkBmpLength_ gives the
  // error.
  if (format == PictureFormat::Bmp) result.error = checkBmpLength_(bytes);
  return result;
}

QImage toQImage_(const Picture& picture) {
  if (picture.isNull()) return {};
  QImage image(picture.width, picture.height, QImage::Format_RGBA8888);
  for (int y = 0; y < picture.height; ++y)
    std::memcpy(image.scanLine(y), picture.row(y), static_cast<std::size_t>(picture.width) * 4);
  return image;
}

Picture fromQImage_(const QImage& source) {
  Picture picture;
  if (source.isNull()) return picture;
  // Converted first so every row copies byte for byte as R, G, B, A.
  const QImage image = source.convertToFormat(QImage::Format_RGBA8888);
  picture.allocate_(image.width(), image.height());
  for (int y = 0; y < picture.height; ++y)
    std::memcpy(picture.row(y), image.constScanLine(y),
                static_cast<std::size_t>(picture.width) * 4);
  return picture;
}

}  // namespace vrk
