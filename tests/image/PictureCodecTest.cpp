/*
 * Tests the picture codecs against fixture files and expected pixels. It covers JPEG and PNG
 * decoding, partial results and errors for damaged input, the pixel cap, header reading and
 * sniffing, reduced JPEG decoding, JPEG quality and grey encoding, alpha laid on white, and BMP
 * output. decodeFile picks the decoder from a fixture's bytes, not its name. Pixels are compared
 * as RGBA bytes through largestDifference within a per-case tolerance. The PIL round trip is
 * skipped where python3-pil is absent.
 */
#include <gtest/gtest.h>

#include "image/BmpWriter.h"
#include "image/JpegCodec.h"
#include "image/Picture.h"
#include "image/PictureTestSupport.h"
#include "image/PngCodec.h"

namespace vrk {
namespace {

using namespace picturetest;

// Anything not sniffed as PNG goes to the JPEG decoder, and only that decoder receives reduction.
DecodeResult decodeFile(const std::string& name, int reduction = 1) {
  const std::string bytes = contenttest::readBytes(fixture(name));
  return sniffPicture_(bytes) == PictureFormat::Png ? decodePng_(bytes)
                                                    : decodeJpeg_(bytes, reduction);
}

// Every JPEG and PNG of the generator decodes to PIL's pixels: baseline,
// progressive, grey, CMYK, 1x1, odd sizes, palette, tRNS, alpha, 16-bit, interlaced.
TEST(PictureCodec, DecodesAsPilDoes) {
  int checked = 0;
  for (const Expected& e : expectedPictures()) {
    // The expected list also names other formats; only JPEG and PNG fixtures are decoded here.
    if (!e.name.ends_with(".jpg") && !e.name.ends_with(".png")) continue;
    SCOPED_TRACE(e.name);
    const DecodeResult result = decodeFile(e.name);
    EXPECT_TRUE(result.ok()) << result.error;
    EXPECT_EQ(result.picture.width, e.width);
    EXPECT_EQ(result.picture.height, e.height);
    EXPECT_LE(largestDifference(result.picture, e.rgba), e.tolerance);
    ++checked;
  }
  // Requiring at least 12 checked files keeps an empty or unread list from passing.
  EXPECT_GE(checked, 12) << "the fixture list was not found";
}

// A cut or damaged file answers why, keeps the rows it reached, and never
// ends the process (libjpeg's own handler would exit()).
TEST(PictureCodec, BrokenFilesAreReportedAndShownInPart) {
  struct Case {
    const char* name;
    bool somePicture;  // rows before the damage are kept
  } cases[] = {{"truncated.jpg", true},
               {"truncated-progressive.jpg", true},
               {"corrupt.jpg", true},
               {"truncated.png", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const DecodeResult result = decodeFile(c.name);
    EXPECT_FALSE(result.error.empty());
    EXPECT_EQ(!result.picture.isNull(), c.somePicture);
  }
  // The first rows of the cut baseline JPEG are PIL's rows of the whole file.
  const DecodeResult cut = decodeFile("truncated.jpg");
  // The test relies on the first expected entry being baseline.jpg, which the next line asserts.
  const Expected whole = expectedPictures()[0];
  ASSERT_EQ(whole.name, "baseline.jpg");
  Picture top = cut.picture;
  // Keeping 4 rows means width*4 rows*4 bytes of RGBA. These must match the same prefix of the
  // whole file's pixels within 1.
  top.height = 4;
  top.rgba.resize(std::size_t(top.width) * 4 * 4);
  EXPECT_LE(largestDifference(top, whole.rgba.substr(0, top.rgba.size())), 1);

  // An empty input, a JPEG that stops after four bytes and a bare PNG signature each fail with a
  // message.
  EXPECT_FALSE(decodeJpeg_("").error.empty());
  EXPECT_FALSE(decodeJpeg_("\xFF\xD8\xFF\xE0").error.empty());
  EXPECT_FALSE(decodePng_("\x89PNG\r\n\x1A\n").error.empty());
}

TEST(PictureCodec, DeclaredSizesOverTheCapAreRefusedBeforeAllocating) {
  for (const char* name : {"oversized.jpg", "oversized.png"}) {
    SCOPED_TRACE(name);
    const DecodeResult result = decodeFile(name);
    // Both are refused before any pixel buffer exists: the picture is null, rgba is empty and the
    // error names the cap.
    EXPECT_TRUE(result.picture.isNull());
    EXPECT_TRUE(result.picture.rgba.empty());
    EXPECT_NE(result.error.find("exceeds 100 megapixels"), std::string::npos) << result.error;
  }
  // The cap is 100,000,000 pixels. Exactly 10000 x 10000 passes with an empty answer, while 10000
  // x 10001 = 100,010,000 fails, as do 1 x 100,000,001 and a zero width.
  EXPECT_EQ(checkPictureSize_(10000, 10000), "");
  EXPECT_NE(checkPictureSize_(10000, 10001), "");
  EXPECT_NE(checkPictureSize_(1, 100'000'001), "");
  EXPECT_NE(checkPictureSize_(0, 5), "");
}

TEST(PictureCodec, HeadersTellFormatAndSizeWhateverTheName) {
  struct Case {
    const char* name;
    PictureFormat format;
    int width, height;
  } cases[] = {{"progressive.jpg", PictureFormat::Jpeg, 37, 23},
               {"cmyk.jpg", PictureFormat::Jpeg, 37, 23},
               {"interlaced.png", PictureFormat::Png, 37, 23},
               {"rle4.bmp", PictureFormat::Bmp, 37, 23},
               {"oversized.bmp", PictureFormat::Bmp, 30000, 30000},
               {"oversized.jpg", PictureFormat::Jpeg, 60000, 60000},
               {"icon.ico", PictureFormat::Ico, 32, 32}};
  // readPictureInfo_ reads only the header, so it reports the 30000 and 60000 sizes that the
  // decoders refuse. Each format comes from the bytes, whatever the file name.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const PictureInfo info = readPictureInfo_(contenttest::readBytes(fixture(c.name)));
    EXPECT_TRUE(info.ok) << info.error;
    EXPECT_EQ(info.format, c.format);
    EXPECT_EQ(info.width, c.width);
    EXPECT_EQ(info.height, c.height);
  }
  // Bytes with no known signature, and a JPEG that ends before its frame header, are not ok.
  EXPECT_FALSE(readPictureInfo_("plain text").ok);
  EXPECT_FALSE(readPictureInfo_("\xFF\xD8\xFF\xE0\x00\x10JFIF").ok);  // cut before the frame
  EXPECT_EQ(sniffPicture_("GIF89a......"), PictureFormat::Gif);
  EXPECT_EQ(sniffPicture_("\xD7\xCD\xC6\x9A"), PictureFormat::Wmf);
  EXPECT_EQ(formatOfContentType_("image/x-wmf"), PictureFormat::Wmf);
}

TEST(PictureCodec, ReducedDecodeCoversTheView) {
  const DecodeResult half = decodeFile("baseline.jpg", 2);
  // Reduction 2 on the 37 x 23 baseline JPEG gives 19 x 12, rounding up.
  EXPECT_EQ(half.picture.width, 19);
  EXPECT_EQ(half.picture.height, 12);
  // The largest of these factors that keeps both sides at least the view's is chosen. 4000/8 = 500
  // and 3000/8 = 375 still cover 400 x 300, so 8. For 1000 x 800, factor 4 gives 750 < 800, so 2.
  // Halving 800 x 600 gives 400 < 500, so 1. A zero view gives 1.
  EXPECT_EQ(reductionFor_(4000, 3000, 400, 300), 8);
  EXPECT_EQ(reductionFor_(4000, 3000, 1000, 800), 2);
  EXPECT_EQ(reductionFor_(800, 600, 500, 400), 1);
  EXPECT_EQ(reductionFor_(800, 600, 0, 0), 1);
}

// Quality and grey scale reach the file: a higher quality keeps the picture
// closer and is larger; grey has one component.
TEST(PictureCodec, EncodesWithQualityAndGreyScale) {
  const Picture source = gradientPicture(64, 48);
  std::string low, high, grey, error;
  ASSERT_TRUE(encodeJpeg_(source, {20, false}, low, error)) << error;
  ASSERT_TRUE(encodeJpeg_(source, {95, false}, high, error)) << error;
  ASSERT_TRUE(encodeJpeg_(source, {90, true}, grey, error)) << error;
  // Quality 20 must give a smaller file than quality 95.
  EXPECT_LT(low.size(), high.size());
  const DecodeResult back = decodeJpeg_(high);
  ASSERT_TRUE(back.ok()) << back.error;
  // source.rgba is a byte vector, copied into a string for largestDifference. The quality 95 round
  // trip must stay within 12 per channel.
  EXPECT_LE(largestDifference(back.picture, std::string(source.rgba.begin(), source.rgba.end())),
            12);
  const DecodeResult greyBack = decodeJpeg_(grey);
  ASSERT_TRUE(greyBack.ok());
  // A grey encoding must decode with red, green and blue equal in every pixel.
  for (std::size_t i = 0; i < greyBack.picture.rgba.size(); i += 4)
    ASSERT_TRUE(greyBack.picture.rgba[i] == greyBack.picture.rgba[i + 1] &&
                greyBack.picture.rgba[i] == greyBack.picture.rgba[i + 2]);
  // Start-of-frame: 1 component for grey, 3 otherwise.
  const auto components = [](const std::string& jpeg) {
    // After the two-byte SOF0 marker come a two-byte length, one precision byte and two bytes each
    // of height and width, so byte 9 is the component count. The lambda answers -1 when no such
    // marker is found.
    const std::size_t sof = jpeg.find("\xFF\xC0");
    return sof == std::string::npos ? -1 : int(static_cast<std::uint8_t>(jpeg[sof + 9]));
  };
  EXPECT_EQ(components(grey), 1);
  EXPECT_EQ(components(high), 3);

  // Encoding an empty picture fails and clears out rather than leaving "old" in it.
  Picture empty;
  std::string out = "old";
  EXPECT_FALSE(encodeJpeg_(empty, {}, out, error));
  EXPECT_TRUE(out.empty());
}

// Half-transparent pixels are laid on white, by the BMP writer and the JPEG encoder alike.
TEST(PictureCodec, AlphaLiesOnWhite) {
  Picture p;
  p.allocate_(2, 1);
  // The first pixel is black at alpha 0, so on white it becomes 255, 255, 255. The second is red
  // at alpha 128, so red stays 255 and green and blue become 255*127/255 = 127, written as B G R:
  // 7F 7F FF.
  const std::uint8_t pixels[] = {0, 0, 0, 0, 255, 0, 0, 128};
  std::copy(std::begin(pixels), std::end(pixels), p.rgba.begin());
  const std::string bmp = encodeBmp_(p);
  // 54 header bytes plus one row: 2 pixels of 3 bytes each is 6 bytes, padded to a multiple of 4,
  // so 8.
  ASSERT_EQ(bmp.size(), 54u + 8u);
  // Row of 2 pixels, B G R each, padded to 8 bytes.
  EXPECT_EQ(bmp.substr(54, 6), std::string("\xFF\xFF\xFF\x7F\x7F\xFF", 6));
  Picture copy = p;
  compositeOnWhite_(copy);
  // compositeOnWhite_ gives the same colours in RGBA order, with alpha set to 255.
  EXPECT_EQ(copy.rgba, (std::vector<std::uint8_t>{255, 255, 255, 255, 255, 127, 127, 255}));
}

TEST(PictureCodec, PilReadsTheBitmapsWeWrite) {
  if (pilPython().empty()) GTEST_SKIP() << "python3-pil is not installed";
  ScratchDir dir;
  // Every size needs row padding: 1 x 3 bytes pads to 4, 3 x 3 bytes to 12, and 37 x 3 = 111 bytes
  // to 112. PIL must read back every pixel exactly.
  for (auto [w, h] : {std::pair{1, 1}, {37, 23}, {3, 5}}) {
    SCOPED_TRACE(w);
    const Picture source = gradientPicture(w, h);
    const std::string path = dir.write("out.bmp", encodeBmp_(source));
    const auto pil = pilOpen(path);
    ASSERT_TRUE(pil);
    EXPECT_EQ(pil->width, w);
    EXPECT_EQ(pil->height, h);
    EXPECT_EQ(largestDifference(source, pil->rgba), 0);
  }
}

}  // namespace
}  // namespace vrk
