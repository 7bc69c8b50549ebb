#pragma once
// File names and node names after a picture conversion or paste.
#include <optional>
#include <string>
#include <string_view>

namespace vrk {

// The node's file name (unquoted) with the extension (".jpg", ".bmp")
// changed or added; without a file name the time stamp
// ("yyyymmddhhnnss") with it.
std::string convertedFileName_(std::string_view fileName, std::string_view timeStamp,
                               std::string_view extension);

// The node's new name after its file oldFile became newFile, or nullopt
// when it keeps its name: named as the file, it follows the file; named as
// the file's name part, it follows that part; a name with a picture
// extension gets the new extension. Comparisons are exact.
std::optional<std::string> renamedAfterConversion_(std::string_view oldFile, std::string_view name,
                                                   std::string_view newFile,
                                                   std::string_view extension);

// ".jpg", ".PNG", ... (letter case ignored).
bool isPictureExtension_(std::string_view extension);

}  // namespace vrk
