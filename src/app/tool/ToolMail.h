#pragma once
#include <string>
#include <vector>

namespace vrk::tool {

// vrk-tool mail MEMOFILE HOLDER NODE [--send HOST:PORT]
int runMail(const std::vector<std::string>& args);

// vrk-tool mail2node MSG.eml [--attachments DIR]
int runMail2Node(const std::vector<std::string>& args);

}  // namespace vrk::tool
