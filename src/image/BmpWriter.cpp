/*
 * Writes a Picture as an uncompressed 24-bit BMP. The 14-byte file header and the 40-byte info
 * header are written little-endian. Each row is then converted from RGBA to BGR, with alpha laid
 * on white.
 */
#include "image/BmpWriter.h"

namespace vrk {
namespace {

void putLe(std::string& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

}  // namespace

std::string encodeBmp_(const Picture& picture) {
  if (picture.isNull() ||
      picture.rgba.size() != static_cast<std::size_t>(picture.width) * picture.height * 4)
    return {};
  // Rows are padded to a multiple of 4 bytes; for example, width 5 gives 15 bytes, stored as 16.
  const std::size_t stride = (static_cast<std::size_t>(picture.width) * 3 + 3) & ~std::size_t(3);
  const std::size_t imageSize = stride * static_cast<std::size_t>(picture.height);
  std::string out;
  out.reserve(54 + imageSize);
  out += "BM";
  // The file size is the 54 header bytes plus the padded pixel data; the next field is reserved
  // and stays 0.
  putLe(out, static_cast<std::uint32_t>(54 + imageSize), 4);
  putLe(out, 0, 4);
  putLe(out, 54, 4);
  putLe(out, 40, 4);  // BITMAPINFOHEADER
  putLe(out, static_cast<std::uint32_t>(picture.width), 4);
  putLe(out, static_cast<std::uint32_t>(picture.height), 4);
  putLe(out, 1, 2);
  putLe(out, 24, 2);
  putLe(out, 0, 4);  // BI_RGB
  putLe(out, static_cast<std::uint32_t>(imageSize), 4);
  putLe(out, 3780, 4);  // 96 dpi
  putLe(out, 3780, 4);
  putLe(out, 0, 4);
  putLe(out, 0, 4);
  // Reused for every row. Bytes past width*3 are never written, so the padding stays zero.
  std::string row(stride, '\0');
  // A positive height in the header means bottom-up, so the last row is written first.
  for (int y = picture.height - 1; y >= 0; --y) {
    const std::uint8_t* in = picture.row(y);
    for (int x = 0; x < picture.width; ++x, in += 4) {
      const unsigned a = in[3];
      for (int c = 0; c < 3; ++c) {
        const unsigned v = a == 255 ? in[c] : (in[c] * a + 255 * (255 - a) + 127) / 255;
        row[x * 3 + (2 - c)] = static_cast<char>(v);  // stored B, G, R
      }
    }
    out += row;
  }
  return out;
}

}  // namespace vrk
