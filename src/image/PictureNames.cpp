/*
 * Derives file names for converted pictures and decides whether a node's name follows its file
 * after a conversion.
 */
#include "image/PictureNames.h"

#include "platform/Path.h"
#include "text/CharEX.h"

namespace vrk {

std::string convertedFileName_(std::string_view fileName, std::string_view timeStamp,
                               std::string_view extension) {
  if (fileName.empty()) return std::string(timeStamp) + std::string(extension);
  return changeFileExt_(fileName, extension);
}

bool isPictureExtension_(std::string_view extension) {
  static constexpr std::string_view kPictures[] = {".jpg", ".jpeg", ".jpe", ".jfif", ".bmp",
                                                   ".dib", ".png",  ".ico", ".wmf",  ".emf",
                                                   ".gif", ".tif",  ".tiff"};
  // Compared in lower case against a fixed list, so ".JPEG" matches while ".webp" is no picture
  // extension.
  const std::string lower = lowerCase_(extension);
  for (std::string_view picture : kPictures)
    if (lower == picture) return true;
  return false;
}

std::optional<std::string> renamedAfterConversion_(std::string_view oldFile, std::string_view name,
                                                   std::string_view newFile,
                                                   std::string_view extension) {
  // Checked in order, first match wins: the whole file name, then only its name part, then a
  // picture extension on the name.
  if (oldFile == name) return std::string(newFile);
  if (oldFile == extractFileName_(name)) return extractFileName_(newFile);
  // Only a picture's extension is one: "Plan v2.5" is a name, not a file.
  if (isPictureExtension_(extractFileExt_(name))) return changeFileExt_(name, extension);
  return std::nullopt;
}

}  // namespace vrk
