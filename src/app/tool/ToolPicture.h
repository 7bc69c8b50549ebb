#pragma once
#include <string>
#include <vector>

namespace vrk::tool {

// picture FILE [--jpeg OUT [-q N] [--mono]]: the picture's format and size as
// JSON; with --jpeg, the image frame's JPEG conversion written to OUT.
int runPicture(const std::vector<std::string>& args);

}  // namespace vrk::tool
