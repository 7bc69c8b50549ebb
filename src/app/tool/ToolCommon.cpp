/*
 * Helpers the vrk-tool commands share: reading a file as text lines, writing Shift_JIS strings as
 * UTF-8 JSON literals, and reporting errors once each with the exit code they make.
 */
#include "app/tool/ToolCommon.h"

#include <cstdio>
#include <nlohmann/json.hpp>
#include <ostream>
#include <unordered_set>

#include "platform/SjisBridge.h"
#include "text/Basic.h"
#include "text/FileIO.h"

namespace vrk::tool {

bool readTextLines(const std::string& path, StringList& lines) {
  std::string bytes, error;
  if (readFileBytes_(path, bytes, &error) != 0) {
    std::fprintf(stderr, "vrk-tool: cannot read %s: %s\n", path.c_str(), error.c_str());
    return false;
  }
  bytesToLines_(bytes, lines);
  return true;
}

int exitWith(const StringList& errors) {
  std::unordered_set<std::string> seen;
  // Repeats are printed once, in first-seen order; the exit code depends only on whether the list
  // is empty.
  for (const std::string& line : errors)
    if (seen.insert(line).second) std::fprintf(stderr, "vrk-tool: %s\n", sjisToUtf8(line).c_str());
  return errors.empty() ? 0 : kExitIncomplete;
}

// nlohmann's dump adds the quotes and escapes quotes, backslashes and control characters.
std::string jsonString(std::string_view sjis) { return nlohmann::json(sjisToUtf8(sjis)).dump(); }

void writeJsonStrings(std::ostream& out, const StringList& lines) {
  out << '[';
  for (std::size_t i = 0; i < lines.size(); ++i) out << (i ? "," : "") << jsonString(lines[i]);
  out << ']';
}

}  // namespace vrk::tool
