/*
 * Decodes and encodes JPEG in memory with libjpeg. The library's fatal error exit is replaced by a
 * longjmp back to a setjmp in each entry point, which then destroys the codec object and returns
 * the message. Warnings are collected without stopping, and the first one reaches the caller
 * alongside the decoded picture. Alpha is blended over white before encoding.
 */
#include "image/JpegCodec.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>

// jpeglib.h needs FILE and size_t declared first.
#include <jerror.h>
#include <jpeglib.h>

namespace vrk {
namespace {

// pub is the first member, so the jpeg_error_mgr pointer the library hands back can be cast to the
// whole ErrorManager.
struct ErrorManager {
  jpeg_error_mgr pub;
  std::jmp_buf jump;
  std::string message;       // the error that stopped it
  std::string firstWarning;  // e.g. "Premature end of JPEG file"
};

std::string messageOf(j_common_ptr info) {
  char text[JMSG_LENGTH_MAX] = {};
  (*info->err->format_message)(info, text);
  return text;
}

// Must not return to the library; it jumps to the setjmp of the decode or encode that is running.
[[noreturn]] void onError(j_common_ptr info) {
  auto* manager = reinterpret_cast<ErrorManager*>(info->err);
  manager->message = messageOf(info);
  std::longjmp(manager->jump, 1);
}

// Warnings (level -1) are kept: a cut file decodes "whole" with grey rows and
// only a warning says so. Trace messages are dropped.
void onMessage(j_common_ptr info, int level) {
  auto* manager = reinterpret_cast<ErrorManager*>(info->err);
  if (level < 0) {
    // Replacing emit_message also replaces the library's own counting of warnings, so the count is
    // kept here.
    ++info->err->num_warnings;
    if (manager->firstWarning.empty()) manager->firstWarning = messageOf(info);
  }
}

void installErrors(ErrorManager& manager) {
  // Fills in the standard handlers first, then overrides only the error exit and the message
  // output.
  jpeg_std_error(&manager.pub);
  manager.pub.error_exit = onError;
  manager.pub.emit_message = onMessage;
}

// The decoded scanline into RGBA. Adobe's CMYK is stored inverted, which is
// what libjpeg hands back for it; plain CMYK is turned over first.
void toRgba(const JSAMPLE* in, std::uint8_t* out, int width, int components, bool cmyk,
            bool inverted) {
  for (int x = 0; x < width; ++x, out += 4) {
    if (components == 1) {
      out[0] = out[1] = out[2] = in[x];
    } else if (cmyk) {
      unsigned c = in[x * 4], m = in[x * 4 + 1], y = in[x * 4 + 2], k = in[x * 4 + 3];
      // Example: Adobe-inverted c=255, k=255 means no ink and gives red 255. Plain CMYK c=0, k=0
      // is turned into the same 255, 255.
      if (!inverted) c = 255 - c, m = 255 - m, y = 255 - y, k = 255 - k;
      out[0] = static_cast<std::uint8_t>((c * k + 127) / 255);
      out[1] = static_cast<std::uint8_t>((m * k + 127) / 255);
      out[2] = static_cast<std::uint8_t>((y * k + 127) / 255);
    } else {
      out[0] = in[x * 3];
      out[1] = in[x * 3 + 1];
      out[2] = in[x * 3 + 2];
    }
    out[3] = 255;
  }
}

}  // namespace

DecodeResult decodeJpeg_(std::string_view bytes, int reduction) {
  DecodeResult result;
  if (bytes.empty()) {
    result.error = "jpeg: no data";
    return result;
  }
  jpeg_decompress_struct info{};
  ErrorManager errors;
  installErrors(errors);
  info.err = &errors.pub;
  std::vector<JSAMPLE> line;
  // Everything the jump may come back to lives above this point.
  if (setjmp(errors.jump)) {
    // Any library failure after this point ends here: the codec object is released and the message
    // that stopped it is returned.
    jpeg_destroy_decompress(&info);
    result.error = "jpeg: " + errors.message;
    return result;
  }
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(bytes.data()),
               static_cast<unsigned long>(bytes.size()));
  jpeg_read_header(&info, TRUE);
  // The header's size is checked before anything is allocated, so an empty or oversized frame is
  // refused without taking memory.
  if (const std::string refused = checkPictureSize_(info.image_width, info.image_height);
      !refused.empty()) {
    jpeg_destroy_decompress(&info);
    result.error = "jpeg: " + refused;
    return result;
  }
  // The library converts YCCK to CMYK when CMYK output is requested, so both take the CMYK path.
  const bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
  // libjpeg-turbo writes RGBA rows straight into the picture (grey too);
  // CMYK is turned into RGB here.
  info.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_RGBA;
  // Any other reduction leaves the scale at 1. The library rounds the reduced size up; for
  // example, width 1001 at reduction 4 gives 251.
  if (reduction == 2 || reduction == 4 || reduction == 8) {
    info.scale_num = 1;
    info.scale_denom = static_cast<unsigned>(reduction);
  }
  jpeg_start_decompress(&info);
  result.picture.allocate_(static_cast<int>(info.output_width),
                           static_cast<int>(info.output_height));
  if (cmyk) line.resize(static_cast<std::size_t>(info.output_width) * 4);
  // Set while the header is read. An Adobe marker means the CMYK values are stored inverted.
  const bool inverted = info.saw_Adobe_marker;
  while (info.output_scanline < info.output_height) {
    const int y = static_cast<int>(info.output_scanline);
    if (!cmyk) {
      JSAMPROW rows[4];
      // Up to four rows are handed over per call, fewer at the bottom edge. A call that returns no
      // rows ends the loop.
      int count = 0;
      for (; count < 4 && y + count < static_cast<int>(info.output_height); ++count)
        rows[count] = result.picture.row(y + count);
      if (jpeg_read_scanlines(&info, rows, static_cast<JDIMENSION>(count)) == 0) break;
      continue;
    }
    JSAMPROW rows[1] = {line.data()};
    if (jpeg_read_scanlines(&info, rows, 1) != 1) break;
    toRgba(line.data(), result.picture.row(y), result.picture.width, 4, true, inverted);
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  // A warning does not discard the picture: the caller gets both the rows and this error text.
  if (!errors.firstWarning.empty()) result.error = "jpeg: " + errors.firstWarning;
  return result;
}

bool encodeJpeg_(const Picture& picture, const JpegOptions& options, std::string& out,
                 std::string& error) {
  // Cleared first, so every failure leaves out empty.
  out.clear();
  if (picture.isNull() ||
      picture.rgba.size() != static_cast<std::size_t>(picture.width) * picture.height * 4) {
    error = "jpeg: no picture to encode";
    return false;
  }
  jpeg_compress_struct info{};
  ErrorManager errors;
  installErrors(errors);
  info.err = &errors.pub;
  // Allocated by the library's memory destination and released here with free, also on the error
  // path.
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  std::vector<JSAMPLE> line;
  if (setjmp(errors.jump)) {
    jpeg_destroy_compress(&info);
    std::free(buffer);
    out.clear();
    error = "jpeg: " + errors.message;
    return false;
  }
  jpeg_create_compress(&info);
  jpeg_mem_dest(&info, &buffer, &size);
  info.image_width = static_cast<JDIMENSION>(picture.width);
  info.image_height = static_cast<JDIMENSION>(picture.height);
  bool opaque = true;
  // A picture whose every alpha is 255 is passed as RGBA rows directly. Any lower alpha switches
  // to RGB rows blended over white.
  for (std::size_t i = 3; opaque && i < picture.rgba.size(); i += 4)
    opaque = picture.rgba[i] == 255;
  info.input_components = opaque ? 4 : 3;
  info.in_color_space = opaque ? JCS_EXT_RGBA : JCS_RGB;
  jpeg_set_defaults(&info);
  // Quality is clamped, so 0 becomes 1 and 150 becomes 100. TRUE keeps the quantization tables
  // within baseline limits.
  jpeg_set_quality(&info,
                   options.quality < 1     ? 1
                   : options.quality > 100 ? 100
                                           : options.quality,
                   TRUE);
  // Must come after jpeg_set_defaults, which would otherwise reset the colour space.
  if (options.grayscale) jpeg_set_colorspace(&info, JCS_GRAYSCALE);
  jpeg_start_compress(&info, TRUE);
  line.resize(static_cast<std::size_t>(picture.width) * 3);
  while (info.next_scanline < info.image_height) {
    if (opaque) {
      // The library only reads the rows it is given.
      JSAMPROW rows[1] = {const_cast<JSAMPROW>(picture.row(static_cast<int>(info.next_scanline)))};
      jpeg_write_scanlines(&info, rows, 1);
      continue;
    }
    const std::uint8_t* in = picture.row(static_cast<int>(info.next_scanline));
    for (int x = 0; x < picture.width; ++x, in += 4) {
      const unsigned a = in[3];
      for (int c = 0; c < 3; ++c)
        line[x * 3 + c] =
            a == 255 ? in[c] : static_cast<JSAMPLE>((in[c] * a + 255 * (255 - a) + 127) / 255);
    }
    JSAMPROW rows[1] = {line.data()};
    jpeg_write_scanlines(&info, rows, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  out.assign(reinterpret_cast<const char*>(buffer), size);
  std::free(buffer);
  if (out.empty()) {
    error = "jpeg: the encoder wrote nothing";
    return false;
  }
  return true;
}

}  // namespace vrk
