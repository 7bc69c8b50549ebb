#pragma once
// Pictures in memory and what their bytes say about them before decoding.
// Every decoder answers what it could decode with the reason it stopped, so
// a cut or crafted file shows its first rows instead of taking the program down.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vrk {

// 8-bit R, G, B, A per pixel, rows top to bottom, no padding; alpha not
// premultiplied.
struct Picture {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;

  bool isNull() const { return width <= 0 || height <= 0; }
  void allocate_(int w, int h);  // cleared to transparent
  std::uint8_t* row(int y) { return rgba.data() + static_cast<std::size_t>(y) * width * 4; }
  const std::uint8_t* row(int y) const {
    return rgba.data() + static_cast<std::size_t>(y) * width * 4;
  }
};

// Larger pictures are refused from their declared size, before anything is
// allocated: 100 megapixels are 400 MB as RGBA already.
constexpr std::int64_t kMaxPicturePixels = 100'000'000;

enum class PictureFormat { Unknown, Jpeg, Png, Bmp, Ico, Gif, Wmf };

// The format the bytes' signature shows, whatever the node's type says.
PictureFormat sniffPicture_(std::string_view bytes);
const char* pictureFormatName_(PictureFormat format);  // "jpeg", "png", ...
// The content type a format is stored under ("image/jpeg", "image/ico", ...).
const char* pictureContentType_(PictureFormat format);
PictureFormat formatOfContentType_(std::string_view unquotedType);

// The declared size from the header alone. ok is false when the header is
// missing or cut; error then says why.
struct PictureInfo {
  PictureFormat format = PictureFormat::Unknown;
  int width = 0;
  int height = 0;
  bool ok = false;
  std::string error;
};
PictureInfo readPictureInfo_(std::string_view bytes);

// Empty when an uncompressed bitmap holds all the rows its header declares,
// else why not (readers fill the missing rows quietly).
std::string checkBmpLength_(std::string_view bytes);

// Empty when the size can be decoded, else the refusal.
std::string checkPictureSize_(std::int64_t width, std::int64_t height);

// A decoded picture and, when it is not whole, why (the rows not reached
// stay transparent, which shows as white).
struct DecodeResult {
  Picture picture;
  std::string error;
  bool ok() const { return error.empty() && !picture.isNull(); }
};

// Transparent pixels laid on white, as the picture is shown and as formats
// without alpha keep it.
void compositeOnWhite_(Picture& picture);

// The smallest power of two (up to 8) by which a picture of the given size
// can be shrunk and still cover a view of the given size; 1 when it does not
// exceed the view by at least twice.
int reductionFor_(int width, int height, int viewWidth, int viewHeight);

}  // namespace vrk
