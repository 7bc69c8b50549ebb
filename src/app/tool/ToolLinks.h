#pragma once
#include <string>
#include <vector>

namespace vrk::tool {

// vrk-tool links FILE
int runLinks(const std::vector<std::string>& args);

}  // namespace vrk::tool
