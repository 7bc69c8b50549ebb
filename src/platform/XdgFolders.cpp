/*
 * Builds the per-user state folder path from the environment, and creates a folder path one step
 * at a time with mkdir.
 */
#include "platform/XdgFolders.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace vrk {

namespace {

std::string absoluteFromEnv(const char* name) {
  const char* value = std::getenv(name);
  // An unset or relative value answers empty, which stateFolder_ treats as absent.
  return value && value[0] == '/' ? std::string(value) : std::string();
}

std::string withSlash(std::string path) {
  if (!path.empty() && path.back() != '/') path += '/';
  return path;
}

}  // namespace

std::string stateFolder_() {
  if (std::string state = absoluteFromEnv("XDG_STATE_HOME"); !state.empty())
    return withSlash(std::move(state)) + "vrk/";
  if (std::string home = absoluteFromEnv("HOME"); !home.empty())
    return withSlash(std::move(home)) + ".local/state/vrk/";
  return {};
}

int makeFolders_(const std::string& osPath, std::string* error) {
  // Each prefix ending before a '/' is made in turn, then the whole path: "/a/b" tries "/a" and
  // then "/a/b". Starting at 1 skips the root.
  for (std::size_t i = 1; i <= osPath.size(); ++i) {
    if (i < osPath.size() && osPath[i] != '/') continue;
    const std::string step = osPath.substr(0, i);
    if (::mkdir(step.c_str(), 0700) == 0 || errno == EEXIST) continue;
    if (error) *error = "cannot make the folder " + step + ": " + std::strerror(errno);
    return -1;
  }
  // EEXIST also comes from a file of that name, hence the check that the end of the path is a
  // folder.
  struct stat st {};
  if (::stat(osPath.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return 0;
  if (error) *error = "not a folder: " + osPath;
  return -1;
}

}  // namespace vrk
