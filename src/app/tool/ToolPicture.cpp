/*
 * Backs the picture command. parsePictureArgs reads FILE and the JPEG options, and runPicture
 * reads the file's bytes and takes the format and size from readPictureInfo_. Without --jpeg it
 * then decodes the whole picture; with --jpeg it converts the picture to JPEG and writes OUT
 * atomically. The result goes to stdout as one JSON object, with any errors under "errors", and
 * exitWith turns those errors into the exit code. A usage error or an unreadable file exits with
 * kExitUsage before any JSON is printed.
 */
#include "app/tool/ToolPicture.h"

#include <cstdio>
#include <iostream>
#include <nlohmann/json.hpp>

#include "app/tool/ToolCommon.h"
#include "image/PictureConvert.h"
#include "text/FileIO.h"
#ifdef VRK_TOOL_QT
#include "image/qt/QtPictureDecoder.h"
#endif

namespace vrk::tool {
namespace {

struct PictureArgs {
  std::string file;
  std::string jpeg;  // empty: no conversion
  JpegOptions options;
};

// Every argument that is not an option counts as FILE and the last one is kept, but parsing
// succeeds only with exactly one, so "a.png b.png" fails. The value of -q must be a whole decimal
// number from 1 to 100 with nothing after it: "95" passes, while "0", "101", "9x" and "" fail, the
// last three because end has to reach the terminating zero.
bool parsePictureArgs(const std::vector<std::string>& args, PictureArgs& parsed) {
  int countOfFiles = 0;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--jpeg" || args[i] == "-q") {
      // An option given last, with no value after it, makes the whole parse fail.
      if (i + 1 == args.size()) return false;
      const std::string& value = args[++i];
      if (args[i - 1] == "--jpeg") {
        parsed.jpeg = value;
        continue;
      }
      char* end = nullptr;
      const long quality = std::strtol(value.c_str(), &end, 10);
      if (value.empty() || *end || quality < 1 || quality > 100) return false;
      parsed.options.quality = static_cast<int>(quality);
    } else if (args[i] == "--mono") {
      parsed.options.grayscale = true;
    } else {
      parsed.file = args[i];
      ++countOfFiles;
    }
  }
  return countOfFiles == 1;
}

}  // namespace

int runPicture(const std::vector<std::string>& args) {
  PictureArgs parsed;
  if (!parsePictureArgs(args, parsed)) {
    std::fprintf(stderr, "usage: vrk-tool picture FILE [--jpeg OUT [-q 1..100] [--mono]]\n");
    return kExitUsage;
  }
#ifdef VRK_TOOL_QT
  registerQtPictureDecoder();
#endif
  std::string bytes, error;
  if (readFileBytes_(parsed.file, bytes, &error) != 0) {
    std::fprintf(stderr, "vrk-tool: %s\n", error.c_str());
    return kExitUsage;
  }
  const PictureInfo info = readPictureInfo_(bytes);
  if (!info.ok) {
    StringList errors{parsed.file + ": " + info.error};
    return exitWith(errors);
  }
  StringList errors;
  nlohmann::json out = {
      {"format", pictureFormatName_(info.format)}, {"width", info.width}, {"height", info.height}};
  if (parsed.jpeg.empty()) {
    // The header alone is no proof: the whole picture is decoded.
    const DecodeResult decoded = decodePicture_(bytes);
    if (!decoded.error.empty()) errors.push_back(parsed.file + ": " + decoded.error);
  } else {
    const Conversion jpeg = convertToJpeg_(bytes, parsed.options);
    if (!jpeg.ok())
      errors.push_back(parsed.file + ": " + jpeg.error);
    else if (writeFileAtomic_(parsed.jpeg, jpeg.bytes, &error) != 0)
      errors.push_back(error);
    else
      out["jpeg"] = {{"file", parsed.jpeg},
                     {"bytes", jpeg.bytes.size()},
                     {"quality", parsed.options.quality},
                     {"mono", parsed.options.grayscale}};
  }
  if (!errors.empty()) out["errors"] = errors;
  // The replace handler keeps dump from throwing when a file name or error text is not valid
  // UTF-8.
  std::cout << out.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
  return exitWith(errors);
}

}  // namespace vrk::tool
