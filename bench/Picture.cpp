// picture: a 12-megapixel JPEG decoded and encoded by our codec (libjpeg
// through the frame's error manager, RGBA rows) and by djpeg / cjpeg on the
// same bytes, in the same run. The peers' times include starting a process
// and writing their output to a file; ours keeps the result in memory.
#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "Bench.h"
#include "image/JpegCodec.h"
#include "text/FileIO.h"

namespace vrk::bench {
namespace {

// Smooth gradients with noise, like a photograph more than a drawing.
Picture photo(int width, int height) {
  Picture picture;
  picture.allocate_(width, height);
  std::mt19937 rng(12);
  for (int y = 0; y < height; ++y) {
    std::uint8_t* p = picture.row(y);
    for (int x = 0; x < width; ++x, p += 4) {
      const unsigned noise = rng() & 15;
      p[0] = static_cast<std::uint8_t>((x * 255 / width + noise) & 255);
      p[1] = static_cast<std::uint8_t>((y * 255 / height + noise) & 255);
      p[2] = static_cast<std::uint8_t>(((x + y) / 16 + noise) & 255);
      p[3] = 255;
    }
  }
  return picture;
}

void run(const std::string& command) {
  if (std::system(command.c_str()) != 0) throw std::runtime_error("failed: " + command);
}

bool have(const char* program) {
  return std::system((std::string("command -v ") + program + " >/dev/null 2>&1").c_str()) == 0;
}

}  // namespace

int runPicture(const std::vector<std::string>& args) {
  int width = 4000, height = 3000;
  int quality = 90;
  for (std::size_t i = 0; i + 1 < args.size(); ++i) {
    if (args[i] == "--width") width = std::stoi(args[i + 1]);
    if (args[i] == "--height") height = std::stoi(args[i + 1]);
    if (args[i] == "--quality") quality = std::stoi(args[i + 1]);
  }
  if (!have("djpeg") || !have("cjpeg")) {
    std::fprintf(stderr, "vrk-bench: djpeg and cjpeg are needed (libjpeg-turbo-progs)\n");
    return 1;
  }
  namespace fs = std::filesystem;
  return inTemporaryFolder("picture", [&](const std::string& folder) {
    const Picture source = photo(width, height);
    std::string jpeg, error;
    if (!encodeJpeg_(source, {quality, false}, jpeg, error)) throw std::runtime_error(error);
    const std::string jpegPath = folder + "/photo.jpg";
    const std::string ppmPath = folder + "/photo.ppm";
    if (writeFileAtomic_(jpegPath, jpeg, &error) != 0) throw std::runtime_error(error);
    // The peer's encoder input: the same pixels as a PPM (RGB).
    std::string ppm = "P6\n" + std::to_string(width) + " " + std::to_string(height) + "\n255\n";
    ppm.reserve(ppm.size() + std::size_t(width) * height * 3);
    for (std::size_t i = 0; i < source.rgba.size(); i += 4)
      ppm.append(reinterpret_cast<const char*>(&source.rgba[i]), 3);
    if (writeFileAtomic_(ppmPath, ppm, &error) != 0) throw std::runtime_error(error);

    DecodeResult decoded;
    const double ours = bestOf([&] { decoded = decodeJpeg_(jpeg); });
    if (!decoded.ok()) throw std::runtime_error(decoded.error);
    const double djpeg =
        bestOf([&] { run("djpeg -outfile '" + folder + "/out.ppm' '" + jpegPath + "'"); });
    std::string encoded;
    const double oursEncode = bestOf([&] {
      encodeJpeg_(source, {quality, false}, encoded, error);
    });
    const double cjpeg = bestOf([&] {
      run("cjpeg -quality " + std::to_string(quality) + " -outfile '" + folder + "/out.jpg' '" +
          ppmPath + "'");
    });
    const double reduced = bestOf([&] { decoded = decodeJpeg_(jpeg, 8); });

    nlohmann::json doc;
    doc["width"] = width;
    doc["height"] = height;
    doc["quality"] = quality;
    doc["jpeg_bytes"] = jpeg.size();
    doc["our_encoded_bytes"] = encoded.size();
    doc["cjpeg_bytes"] = fs::file_size(folder + "/out.jpg");
    doc["decode_s"] = ours;
    doc["djpeg_s"] = djpeg;
    doc["encode_s"] = oursEncode;
    doc["cjpeg_s"] = cjpeg;
    doc["decode_eighth_s"] = reduced;
    doc["ratios"]["decode_vs_djpeg"] = ours / djpeg;
    doc["ratios"]["encode_vs_cjpeg"] = oursEncode / cjpeg;
    std::printf("%s\n", doc.dump(2).c_str());
  });
}

}  // namespace vrk::bench
