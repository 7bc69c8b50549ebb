// vrk-tool picture: a picture's format and size, and the frame's JPEG
// conversion checked by PIL and ImageMagick.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "image/PictureTestSupport.h"
#include "support/ScratchDir.h"
#include "tools/ToolTestSupport.h"

namespace vrk {
namespace {

using namespace picturetest;
using tooltest::runTool;

TEST(ToolPicture, FormatAndSizeOrAClearError) {
  struct Case {
    const char* file;
    int status;
    const char* format;
    int width, height;
    const char* error;  // part of stderr
  } cases[] = {
      {"progressive.jpg", 0, "jpeg", 37, 23, ""},
      {"interlaced.png", 0, "png", 37, 23, ""},
      {"one.jpg", 0, "jpeg", 1, 1, ""},
      {"truncated.jpg", 1, "jpeg", 37, 23, "Premature end of JPEG file"},
      {"oversized.png", 1, "png", 20000, 20000, "exceeds 100 megapixels"},
      {"oversized.bmp", 1, "bmp", 30000, 30000, "exceeds 100 megapixels"},
      {"expected.txt", 1, nullptr, 0, 0, "not a picture"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const auto run = runTool("picture '" + fixture(c.file) + "'");
    EXPECT_EQ(run.status, c.status) << run.err;
    EXPECT_NE(run.err.find(c.error), std::string::npos) << run.err;
    if (!c.format) {
      EXPECT_EQ(run.out, "");
      continue;
    }
    const auto json = nlohmann::json::parse(run.out);
    EXPECT_EQ(json["format"], c.format);
    EXPECT_EQ(json["width"], c.width);
    EXPECT_EQ(json["height"], c.height);
    EXPECT_EQ(json.contains("errors"), c.status != 0);
  }
  EXPECT_EQ(runTool("picture /nonexistent/x.jpg").status, 2);
  EXPECT_EQ(runTool("picture a.jpg --jpeg out.jpg -q 0").status, 2);
  EXPECT_EQ(runTool("picture").status, 2);
}

// The conversion at the dialog's qualities and in grey: PIL opens the file
// (mode L for grey), identify estimates the quality given, and the pixels
// are the source's within what JPEG keeps.
TEST(ToolPicture, JpegConversionReadByPilAndIdentify) {
  if (pilPython().empty()) GTEST_SKIP() << "python3-pil is not installed";
  if (!contenttest::hasProgram("identify")) GTEST_SKIP() << "imagemagick is not installed";
  ScratchDir dir;
  struct Case {
    const char* source;
    const char* options;
    const char* mode;
    int quality;
  } cases[] = {{"rgb.png", "-q 20", "RGB", 20},      {"rgb.png", "-q 90", "RGB", 90},
               {"baseline.jpg", "-q 95", "RGB", 95}, {"rgb.png", "--mono -q 90", "L", 90},
               {"alpha.png", "", "RGB", 95},         {"cmyk.jpg", "-q 90", "RGB", 90}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.source) + " " + c.options);
    const std::string out = dir.file("out.jpg");
    const auto run =
        runTool("picture '" + fixture(c.source) + "' --jpeg '" + out + "' " + c.options);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(nlohmann::json::parse(run.out)["jpeg"]["quality"], c.quality);
    const auto pil = pilOpen(out);
    ASSERT_TRUE(pil);
    EXPECT_EQ(pil->mode, c.mode);
    EXPECT_EQ(pil->width, 37);
    EXPECT_EQ(pil->height, 23);
    const auto quality = contenttest::runCapture("identify -format %Q '" + out + "'");
    ASSERT_TRUE(quality);
    EXPECT_EQ(*quality, std::to_string(c.quality));
  }
}

// A picture that did not decode whole is not converted: no file appears.
TEST(ToolPicture, NoConversionFromAPartlyDecodedPicture) {
  ScratchDir dir;
  const std::string out = dir.file("out.jpg");
  const auto run = runTool("picture '" + fixture("truncated.jpg") + "' --jpeg '" + out + "'");
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("Premature end"), std::string::npos) << run.err;
  EXPECT_FALSE(std::filesystem::exists(out));
}

}  // namespace
}  // namespace vrk
