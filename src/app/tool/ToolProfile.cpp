/*
 * Backs the profile command. runProfile checks the verb and the argument count, then converts
 * section, key and value from UTF-8 to Shift_JIS. It then calls readProfileValue_ for get, or
 * writeProfileValue_ for set and del. A failure of either call goes through fail, which prints the
 * message and returns kExitIncomplete.
 */
#include "app/tool/ToolProfile.h"

#include <cstdio>
#include <optional>

#include "app/tool/ToolCommon.h"
#include "model/IniFile.h"
#include "platform/Path.h"
#include "platform/SjisBridge.h"

namespace vrk::tool {
namespace {

// Used only when get finds no value for the key.
constexpr int kExitNotFound = 1;

int fail(const std::string& message) {
  std::fprintf(stderr, "%s\n", message.c_str());
  return kExitIncomplete;
}

}  // namespace

// FILE get|set|del SECTION KEY [VALUE]. Names and values are UTF-8 on the
// command line and Shift_JIS in the file, as the Windows programs keep it.
int runProfile(const std::vector<std::string>& args) {
  const std::string verb = args.size() > 1 ? args[1] : std::string();
  const bool get = verb == "get";
  const bool set = verb == "set";
  const bool del = verb == "del";
  // args[0] is FILE and args[1] the verb. set needs exactly 5 arguments, get and del exactly 4, so
  // "f.ini get S" with 3 fails.
  if ((!get && !set && !del) || args.size() != (set ? 5u : 4u)) {
    std::fprintf(stderr, "usage: vrk-tool profile FILE get|set|del SECTION KEY [VALUE]\n");
    return kExitUsage;
  }
  const std::string path = fromOsPath_(args[0]);
  const std::string section = utf8ToSjis(args[2]);
  const std::string key = utf8ToSjis(args[3]);
  const std::string value = set ? utf8ToSjis(args[4]) : std::string();
  std::string error;
  if (get) {
    std::optional<std::string> found;
    if (readProfileValue_(path, section, key, found, &error) != 0) return fail(error);
    if (!found) {
      std::fprintf(stderr, "not found: [%s] %s\n", args[2].c_str(), args[3].c_str());
      return kExitNotFound;
    }
    const std::string text = sjisToUtf8(*found);
    std::fprintf(stdout, "%s\n", text.c_str());
    return 0;
  }
  // set passes its converted value and del passes no value.
  const std::optional<std::string_view> edit =
      set ? std::optional<std::string_view>(value) : std::nullopt;
  // Only a negative result fails here, while get fails on any nonzero result.
  if (writeProfileValue_(path, section, key, edit, &error) < 0) return fail(error);
  return 0;
}

}  // namespace vrk::tool
