#pragma once
// The committed pictures of tests/fixtures/image (made by its PIL script)
// with the pixels PIL decodes from them, and PIL itself for output checks.
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "image/Picture.h"
#include "model/ContentsTestSupport.h"

namespace vrk::picturetest {

inline std::string fixture(const std::string& name) {
  return std::string(VRK_FIXTURES) + "/image/" + name;
}

struct Expected {
  std::string name;
  int width = 0, height = 0, tolerance = 0;
  std::string rgba;  // PIL's pixels
};

inline std::vector<Expected> expectedPictures() {
  std::vector<Expected> all;
  std::ifstream list(fixture("expected.txt"));
  Expected e;
  while (list >> e.name >> e.width >> e.height >> e.tolerance) {
    e.rgba = contenttest::readBytes(fixture(e.name + ".rgba"));
    all.push_back(e);
  }
  return all;
}

// The largest difference of a sample; colours of fully transparent pixels
// do not count (decoders leave different things there).
inline int largestDifference(const Picture& picture, const std::string& rgba) {
  int largest = 0;
  if (picture.rgba.size() != rgba.size()) return 256;
  for (std::size_t i = 0; i < rgba.size(); i += 4) {
    const bool transparent = static_cast<std::uint8_t>(rgba[i + 3]) == 0;
    for (std::size_t c = transparent ? 3 : 0; c < 4; ++c)
      largest = std::max(largest, std::abs(int(picture.rgba[i + c]) -
                                           int(static_cast<std::uint8_t>(rgba[i + c]))));
  }
  return largest;
}

// Debian's python3 with PIL (python3-pil); a python3 first on PATH may lack it.
inline std::string pilPython() {
  for (const char* python : {"/usr/bin/python3", "python3"})
    if (std::system((std::string(python) + " -c 'import PIL' >/dev/null 2>&1").c_str()) == 0)
      return python;
  return {};
}

// PIL's view of a file: "MODE WIDTH HEIGHT" and, after a line end, its RGBA bytes.
struct PilView {
  std::string mode;
  int width = 0, height = 0;
  std::string rgba;
};
inline std::optional<PilView> pilOpen(const std::string& path) {
  const std::string python = pilPython();
  if (python.empty()) return std::nullopt;
  const auto out = contenttest::runCapture(
      python +
      " -c \"import sys; from PIL import Image; im=Image.open(sys.argv[1]); im.load(); "
      "sys.stdout.buffer.write(('%s %d %d\\n' % (im.mode, im.width, im.height)).encode() + "
      "im.convert('RGBA').tobytes())\" '" +
      path + "'");
  if (!out) return std::nullopt;
  PilView view;
  const std::size_t end = out->find('\n');
  std::istringstream head(out->substr(0, end));
  head >> view.mode >> view.width >> view.height;
  view.rgba = out->substr(end + 1);
  return view;
}

inline Picture gradientPicture(int width, int height) {
  Picture picture;
  picture.allocate_(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      std::uint8_t* p = picture.row(y) + x * 4;
      p[0] = static_cast<std::uint8_t>(x * 255 / std::max(width - 1, 1));
      p[1] = static_cast<std::uint8_t>(y * 255 / std::max(height - 1, 1));
      p[2] = static_cast<std::uint8_t>((x + y) * 255 / (width + height));
      p[3] = 255;
    }
  return picture;
}

}  // namespace vrk::picturetest
