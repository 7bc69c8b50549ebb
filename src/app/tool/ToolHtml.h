#pragma once
#include <string>
#include <vector>

namespace vrk::tool {

// vrk-tool export-html MEMOFILE HOLDER OUT.html [--calendar YYYYMM] [--time YYYYMMDDhhnnsszzz]
int runExportHtml(const std::vector<std::string>& args);

}  // namespace vrk::tool
