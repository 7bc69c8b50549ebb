#pragma once
#include <string>
#include <vector>

namespace vrk::tool {

// vrk-tool brace FILE [--poser]
int runBrace(const std::vector<std::string>& args);

}  // namespace vrk::tool
