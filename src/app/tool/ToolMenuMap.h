#pragma once
#include <string>
#include <vector>

namespace vrk::tool {

// vrk-tool menu-map [--html]: every item of the main window's menus, tab
// pop-up and tool bar with the command it runs.
int runMenuMap(const std::vector<std::string>& args);

}  // namespace vrk::tool
