#pragma once
// open [--nodes N]: the real main window opening a generated memo file of three
// holders until its first holder is shown, against reading that holder file
// and filling a bare list with its names, on the offscreen platform.
#include <string>
#include <vector>

namespace vrk::bench {

int runOpenBench(const std::vector<std::string>& args);

}  // namespace vrk::bench
