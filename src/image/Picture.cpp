/*
 * Reads picture formats and sizes from the first bytes of a file without decoding it, and holds
 * shared pixel helpers. sniffPicture_ picks the format by its leading bytes. readPictureInfo_
 * reads width and height from that format's header, walking JPEG markers through jpegInfo. The
 * check functions return an empty string when all is well, or a message otherwise.
 */
#include "image/Picture.h"

#include <algorithm>
#include <cstring>

namespace vrk {
namespace {

// string_view's [] is unchecked, so callers must make sure that at+1 (or at+3 for the 32-bit
// readers) lies inside b.
std::uint32_t le16(std::string_view b, std::size_t at) {
  return static_cast<std::uint8_t>(b[at]) | static_cast<std::uint8_t>(b[at + 1]) << 8;
}
std::uint32_t le32(std::string_view b, std::size_t at) {
  return le16(b, at) | le16(b, at + 2) << 16;
}
std::uint32_t be16(std::string_view b, std::size_t at) {
  return static_cast<std::uint8_t>(b[at]) << 8 | static_cast<std::uint8_t>(b[at + 1]);
}
std::uint32_t be32(std::string_view b, std::size_t at) {
  return be16(b, at) << 16 | be16(b, at + 2);
}

PictureInfo cut(PictureInfo info) {
  info.ok = false;
  info.error = std::string(pictureFormatName_(info.format)) + " header is cut short";
  return info;
}

// Walks the markers up to the first frame header.
PictureInfo jpegInfo(std::string_view b, PictureInfo info) {
  // Starts after the two-byte start-of-image marker; four bytes are needed to read a marker and
  // its length.
  std::size_t at = 2;
  while (at + 4 <= b.size()) {
    if (static_cast<std::uint8_t>(b[at]) != 0xFF) {
      info.error = "jpeg marker expected";
      return info;
    }
    const std::uint8_t marker = static_cast<std::uint8_t>(b[at + 1]);
    if (marker == 0xFF) {  // fill byte
      ++at;
      continue;
    }
    // Start of image, the restart markers and TEM have no length field and take two bytes.
    if (marker == 0xD8 || (marker >= 0xD0 && marker <= 0xD7) || marker == 0x01) {
      at += 2;
      continue;
    }
    const std::size_t length = be16(b, at + 2);
    // SOF0 to SOF15, leaving out DHT (C4), JPG (C8) and DAC (CC), which share that range.
    const bool frame =
        marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
    if (frame) {
      // The frame header holds the length and precision, then the height at at+5 and the width at
      // at+7; at+9 is the byte just past the width.
      if (at + 9 > b.size()) return cut(info);
      info.height = static_cast<int>(be16(b, at + 5));
      info.width = static_cast<int>(be16(b, at + 7));
      info.ok = true;
      return info;
    }
    if (length < 2) {
      info.error = "jpeg segment length below 2";
      return info;
    }
    // The length counts its own two bytes but not the marker's, hence 2 + length.
    at += 2 + length;
  }
  return cut(info);
}

}  // namespace

void Picture::allocate_(int w, int h) {
  width = w;
  height = h;
  // Zero-filled, so a new picture is transparent black until it is written; the size is multiplied
  // in size_t.
  rgba.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4, 0);
}

PictureFormat sniffPicture_(std::string_view b) {
  const auto starts = [&](std::string_view head) { return b.substr(0, head.size()) == head; };
  if (starts("\xFF\xD8\xFF")) return PictureFormat::Jpeg;
  if (starts("\x89PNG\r\n\x1A\n")) return PictureFormat::Png;
  // A BMP also needs its whole 14-byte file header present.
  if (starts("BM") && b.size() >= 14) return PictureFormat::Bmp;
  // The explicit length keeps the zero bytes, where a plain literal would stop at the first one.
  // The bytes are reserved 0, then type 1 (icon) or 2 (cursor).
  if (starts(std::string_view("\0\0\1\0", 4)) || starts(std::string_view("\0\0\2\0", 4)))
    return PictureFormat::Ico;
  if (starts("GIF87a") || starts("GIF89a")) return PictureFormat::Gif;
  // Placeable metafile key, or a bare metafile header (type 1 or 2, header size 9).
  if (starts("\xD7\xCD\xC6\x9A") || starts(std::string_view("\1\0\x09\0", 4)) ||
      starts(std::string_view("\2\0\x09\0", 4)))
    return PictureFormat::Wmf;
  return PictureFormat::Unknown;
}

const char* pictureFormatName_(PictureFormat format) {
  switch (format) {
    case PictureFormat::Jpeg:
      return "jpeg";
    case PictureFormat::Png:
      return "png";
    case PictureFormat::Bmp:
      return "bmp";
    case PictureFormat::Ico:
      return "ico";
    case PictureFormat::Gif:
      return "gif";
    case PictureFormat::Wmf:
      return "wmf";
    case PictureFormat::Unknown:
      break;
  }
  return "unknown";
}

const char* pictureContentType_(PictureFormat format) {
  switch (format) {
    case PictureFormat::Jpeg:
      return "image/jpeg";
    case PictureFormat::Png:
      return "image/png";
    case PictureFormat::Bmp:
      return "image/bmp";
    case PictureFormat::Ico:
      return "image/ico";
    case PictureFormat::Gif:
      return "image/gif";
    case PictureFormat::Wmf:
      return "image/x-wmf";
    case PictureFormat::Unknown:
      break;
  }
  return "";
}

PictureFormat formatOfContentType_(std::string_view type) {
  for (PictureFormat format : {PictureFormat::Jpeg, PictureFormat::Png, PictureFormat::Bmp,
                               PictureFormat::Ico, PictureFormat::Gif, PictureFormat::Wmf})
    if (type == pictureContentType_(format)) return format;
  return PictureFormat::Unknown;
}

PictureInfo readPictureInfo_(std::string_view b) {
  PictureInfo info;
  info.format = sniffPicture_(b);
  switch (info.format) {
    case PictureFormat::Jpeg:
      return jpegInfo(b, info);
    case PictureFormat::Png:
      if (b.size() < 24) return cut(info);
      // IHDR must be the first chunk, at byte 12, with the width at 16 and the height at 20.
      if (b.substr(12, 4) != "IHDR") {
        info.error = "png without IHDR";
        return info;
      }
      // Values above 0x7FFFFFFF would turn negative as int.
      if (be32(b, 16) > 0x7FFFFFFF || be32(b, 20) > 0x7FFFFFFF) {
        info.error = "png size out of range";
        return info;
      }
      info.width = static_cast<int>(be32(b, 16));
      info.height = static_cast<int>(be32(b, 20));
      break;
    case PictureFormat::Bmp: {
      if (b.size() < 18) return cut(info);
      const std::uint32_t header = le32(b, 14);
      // A 12-byte core header has 16-bit sizes; the larger headers have signed 32-bit ones.
      if (header == 12) {
        if (b.size() < 26) return cut(info);
        info.width = static_cast<int>(le16(b, 18));
        info.height = static_cast<int>(le16(b, 20));
      } else {
        if (b.size() < 26) return cut(info);
        const auto w = static_cast<std::int32_t>(le32(b, 18));
        const auto h = static_cast<std::int32_t>(le32(b, 22));
        // Negative height: rows top-down. INT_MIN has no positive counterpart.
        if (w < 0 || h == INT32_MIN) {
          info.error = "bmp size out of range";
          return info;
        }
        info.width = w;
        info.height = h < 0 ? -h : h;
      }
      break;
    }
    case PictureFormat::Ico: {
      if (b.size() < 6 + 16) return cut(info);
      const std::uint32_t count = le16(b, 4);
      if (count == 0) {
        info.error = "ico without images";
        return info;
      }
      // The largest entry is the one shown; 0 stands for 256.
      for (std::uint32_t i = 0; i < count && 6 + 16 * (i + 1) <= b.size(); ++i) {
        const std::size_t at = 6 + 16 * i;
        int w = static_cast<std::uint8_t>(b[at]), h = static_cast<std::uint8_t>(b[at + 1]);
        if (w == 0) w = 256;
        if (h == 0) h = 256;
        const std::uint32_t offset = le32(b, at + 12);
        // A PNG entry declares its own size, which may exceed 256.
        if (offset + 24 <= b.size() && offset < b.size()) {
          const PictureInfo inner = readPictureInfo_(b.substr(offset));
          if (inner.format == PictureFormat::Png && inner.ok) {
            w = inner.width;
            h = inner.height;
          }
        }
        if (static_cast<std::int64_t>(w) * h >
            static_cast<std::int64_t>(info.width) * info.height) {
          info.width = w;
          info.height = h;
        }
      }
      break;
    }
    case PictureFormat::Gif:
      if (b.size() < 10) return cut(info);
      info.width = static_cast<int>(le16(b, 6));
      info.height = static_cast<int>(le16(b, 8));
      break;
    case PictureFormat::Wmf:
      if (b.size() >= 22 && b.substr(0, 4) == "\xD7\xCD\xC6\x9A") {
        // Placeable header: bounding box in units of the given units per inch, shown at 96 dpi.
        const auto left = static_cast<std::int16_t>(le16(b, 6));
        const auto top = static_cast<std::int16_t>(le16(b, 8));
        const auto right = static_cast<std::int16_t>(le16(b, 10));
        const auto bottom = static_cast<std::int16_t>(le16(b, 12));
        // A zero units field is taken as 1440. Example: right - left = 2880 at 1440 units per inch
        // is 2 inches, or 192 pixels.
        const std::uint32_t inch = le16(b, 14) ? le16(b, 14) : 1440;
        info.width = std::abs(right - left) * 96 / static_cast<int>(inch);
        info.height = std::abs(bottom - top) * 96 / static_cast<int>(inch);
      }
      // A bare metafile carries no size here; the size stays as initialized, and ok is still set.
      break;
    case PictureFormat::Unknown:
      info.error = "not a picture this program reads";
      return info;
  }
  info.ok = true;
  return info;
}

std::string checkBmpLength_(std::string_view b) {
  // Empty means no complaint, which is also the answer when the header is too small or of a kind
  // that cannot be judged.
  if (b.size() < 34 || le32(b, 14) < 40) return {};  // core headers: no compression field
  const std::uint32_t compression = le32(b, 30);
  // Only uncompressed and bit-field data have a length fixed by width, height and depth.
  if (compression != 0 && compression != 3) return {};  // RLE ends where its codes say
  const auto width = static_cast<std::int32_t>(le32(b, 18));
  const auto height = static_cast<std::int32_t>(le32(b, 22));
  const std::uint32_t bits = le16(b, 28);
  if (width <= 0 || height == 0 || height == INT32_MIN || bits == 0 || bits > 32) return {};
  // Rows are padded to 32 bits: width 5 at 24 bits is 120 bits, rounded up to 4 words, or 16
  // bytes.
  const std::uint64_t stride = (static_cast<std::uint64_t>(width) * bits + 31) / 32 * 4;
  const std::uint64_t need =
      le32(b, 10) + stride * static_cast<std::uint64_t>(height < 0 ? -height : height);
  if (need <= b.size()) return {};
  return "bmp: the pixel data is cut short (" + std::to_string(b.size()) + " of " +
         std::to_string(need) + " bytes)";
}

std::string checkPictureSize_(std::int64_t width, std::int64_t height) {
  if (width <= 0 || height <= 0)
    return "picture size " + std::to_string(width) + "x" + std::to_string(height) + " is empty";
  // Each side is checked before the product, so the product is only taken of sides already within
  // the limit.
  if (width > kMaxPicturePixels || height > kMaxPicturePixels || width * height > kMaxPicturePixels)
    return "picture size " + std::to_string(width) + "x" + std::to_string(height) +
           " exceeds 100 megapixels";
  return {};
}

void compositeOnWhite_(Picture& picture) {
  // i + 3 < size skips a trailing partial pixel. Example: a = 0 gives (65025 + 127) / 255 = 255,
  // white; a = 128 over a black channel gives 127.
  for (std::size_t i = 0; i + 3 < picture.rgba.size(); i += 4) {
    const unsigned a = picture.rgba[i + 3];
    if (a == 255) continue;
    for (int c = 0; c < 3; ++c)
      picture.rgba[i + c] =
          static_cast<std::uint8_t>((picture.rgba[i + c] * a + 255 * (255 - a) + 127) / 255);
    picture.rgba[i + 3] = 255;
  }
}

// Returns the largest of 1, 2, 4 and 8 that still leaves both sides at least as large as the view.
// For example, 4000x3000 in an 800x600 view gives 4, since at 8 the width would be 500. A view
// with no size gets 1.
int reductionFor_(int width, int height, int viewWidth, int viewHeight) {
  if (viewWidth <= 0 || viewHeight <= 0) return 1;
  int denom = 1;
  while (denom < 8 && width / (denom * 2) >= viewWidth && height / (denom * 2) >= viewHeight)
    denom *= 2;
  return denom;
}

}  // namespace vrk
