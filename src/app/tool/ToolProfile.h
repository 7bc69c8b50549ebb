#pragma once
// vrk-tool profile: one value of a Windows profile file (maker.ini and the like).
#include <string>
#include <vector>

namespace vrk::tool {

int runProfile(const std::vector<std::string>& args);

}  // namespace vrk::tool
