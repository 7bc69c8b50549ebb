#pragma once
// brace [--megabytes M]: a generated Poser figure memo shown in the node
// editor as a tree and committed, against the same memo shown and committed
// as text, on the offscreen platform.
#include <string>
#include <vector>

namespace vrk::bench {

int runBraceBench(const std::vector<std::string>& args);

}  // namespace vrk::bench
