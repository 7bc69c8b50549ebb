/*
 * Works on stored paths as byte strings in the stored encoding, stepping with charLengthAt so that
 * a trail byte equal to "\" is never taken for a separator. Splitting, joining and expanding stay
 * purely textual; only the queries and fileKey_ reach the system, each through toOsPath_, which
 * normalizes and then converts strictly, so a name holding a non-Shift_JIS byte reads as absent
 * instead of failing.
 */
#include "platform/Path.h"

#include <unistd.h>

#include <filesystem>
#include <vector>

#include "platform/SjisBridge.h"
#include "text/CharEX.h"

namespace vrk {
namespace {

bool isDriveAt(std::string_view path) {
  return path.size() >= 2 && path[1] == ':' &&
         ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
}

// Position after the last separator (or drive colon): the start of the name.
std::size_t nameStart(std::string_view path) {
  // A leading drive makes the name start after its colon even without a separator, so "C:memo.txt"
  // gives the name "memo.txt".
  std::size_t start = isDriveAt(path) ? 2 : 0;
  for (std::size_t i = 0; i < path.size(); i += charLengthAt(path, i))
    if (path[i] == '\\' || path[i] == '/') start = i + 1;
  return start;
}

}  // namespace

bool isPathSeparatorAt(std::string_view path, std::size_t i) {
  if (i >= path.size() || (path[i] != '\\' && path[i] != '/')) return false;
  // Walk from the start: only a byte on a character boundary is a separator.
  std::size_t pos = 0;
  while (pos < i) pos += charLengthAt(path, pos);
  return pos == i;
}

bool isAbsolutePath_(std::string_view path) {
  return (!path.empty() && (path[0] == '/' || path[0] == '\\')) || isDriveAt(path);
}

std::string normalizePath_(std::string_view path) {
  if (startsWithText_(path, "file://")) {
    path.remove_prefix(7);
    if (startsWithText_(path, "localhost/")) path.remove_prefix(9);
  }
  std::string out;
  out.reserve(path.size());
  for (std::size_t i = 0; i < path.size();) {
    const std::size_t n = charLengthAt(path, i);
    // Only a one-byte character is turned into "/"; a "\" inside a double-byte character is
    // appended unchanged.
    if (n == 1 && path[i] == '\\')
      out += '/';
    else
      out.append(path.substr(i, n));
    i += n;
  }
  return out;
}

std::string extractFileName_(std::string_view path) {
  return std::string(path.substr(nameStart(path)));
}

std::string extractFilePath_(std::string_view path) {
  return std::string(path.substr(0, nameStart(path)));
}

std::string extractFileExt_(std::string_view path) {
  const std::string name = extractFileName_(path);
  const std::size_t dot = findLastCharOf_(name, ".");
  return dot == std::string::npos ? std::string() : name.substr(dot);
}

std::string changeFileExt_(std::string_view path, std::string_view extension) {
  const std::size_t start = nameStart(path);
  // The dot is looked for only after nameStart, so a dot in a folder name, as in "v1.2/memo", is
  // never taken for the extension.
  const std::size_t dot = findLastCharOf_(path.substr(start), ".");
  // With no dot the extension is appended: ("a/b", ".md") gives "a/b.md"; ("a/b.txt", ".md") gives
  // "a/b.md".
  std::string out(path.substr(0, dot == std::string::npos ? path.size() : start + dot));
  out += extension;
  return out;
}

std::string joinPath_(std::string_view base, std::string_view name) {
  if (base.empty() || isAbsolutePath_(name)) return normalizePath_(name);
  std::string out = normalizePath_(base);
  if (out.back() != '/') out += '/';
  out += normalizePath_(name);
  return out;
}

std::string expandFileName_(std::string_view path, std::string_view directory) {
  std::string joined = joinPath_(directory, path);
  std::string prefix;
  std::string_view rest = joined;
  if (isDriveAt(rest)) {
    prefix = std::string(rest.substr(0, 2));
    rest.remove_prefix(2);
  }
  const bool absolute = !rest.empty() && rest[0] == '/';
  std::vector<std::string_view> steps;
  std::size_t pos = 0;
  // Using <= lets the last step after the final "/" be read; pos passes the end only after next
  // reaches rest.size().
  while (pos <= rest.size()) {
    std::size_t next = rest.find('/', pos);  // separators are "/" after normalizing
    if (next == std::string_view::npos) next = rest.size();
    const std::string_view step = rest.substr(pos, next - pos);
    // A ".." removes the step before it; with nothing to remove, an absolute path drops it
    // (nothing lies above the root) and a relative one keeps it: "/../b" gives "/b", "a/../../b"
    // gives "../b".
    if (step == "..") {
      if (!steps.empty() && steps.back() != "..")
        steps.pop_back();
      else if (!absolute)
        steps.push_back(step);
    } else if (!step.empty() && step != ".") {
      steps.push_back(step);
    }
    pos = next + 1;
  }
  std::string out = prefix;
  if (absolute) out += '/';
  for (std::size_t i = 0; i < steps.size(); ++i) {
    if (i) out += '/';
    out += steps[i];
  }
  // A path whose steps all cancel, such as "a/.." against an empty directory, comes back as ".".
  return out.empty() ? std::string(1, '.') : out;
}

namespace {

struct CurrentDirectory {
  std::string path;
  std::string error;
};

CurrentDirectory readCurrentDirectory() {
  std::error_code ec;
  const std::filesystem::path current = std::filesystem::current_path(ec);
  if (ec) return {"./", "cannot name the current directory: " + fromOsMessage_(ec.message())};
  std::string cwd = fromOsPath_(current.string());
  if (!cwd.ends_with('/')) cwd += '/';
  return {cwd, {}};
}

}  // namespace

// Each call asks the system again, so currentDirectory_ and currentDirectoryError_ can disagree if
// the directory changes between the two calls.
std::string currentDirectory_() { return readCurrentDirectory().path; }

std::string currentDirectoryError_() { return readCurrentDirectory().error; }

std::optional<std::string> toOsPath_(std::string_view path) {
  return sjisToUtf8Strict(normalizePath_(path));
}

std::string fromOsPath_(std::string_view osPath) { return utf8ToSjis(osPath); }

std::string fromOsMessage_(std::string_view osMessage) { return utf8ToSjis(osMessage); }

std::string unnamablePathText_(std::string_view path) {
  std::string text = "cannot name " + std::string(path) + " in this system";
  // Reports only the first character that does not convert, its bytes in hex and its 1-based
  // position: a bad byte at index 3 reads "at byte 4".
  for (std::size_t i = 0; i < path.size(); i += charLengthAt(path, i)) {
    const std::string_view character = path.substr(i, charLengthAt(path, i));
    if (sjisToUtf8Strict(character)) continue;
    static constexpr char kHex[] = "0123456789ABCDEF";
    text += ":";
    for (const char c : character) {
      const auto byte = static_cast<unsigned char>(c);
      text += std::string(" 0x") + kHex[byte >> 4] + kHex[byte & 15];
    }
    return text + " at byte " + std::to_string(i + 1) + " is no Shift_JIS";
  }
  return text;
}

namespace {

template <typename Test>
bool osPathIs(std::string_view path, Test test) {
  const std::optional<std::string> os = toOsPath_(path);
  std::error_code ec;
  // The error_code keeps the filesystem call from throwing, so a failed query answers false, as
  // does a name that does not convert.
  return os && !os->empty() && test(std::filesystem::path(*os), ec);
}

}  // namespace

bool pathExists_(std::string_view path) {
  return osPathIs(path, [](const auto& p, auto& ec) { return std::filesystem::exists(p, ec); });
}

bool isFile_(std::string_view path) {
  return osPathIs(path,
                  [](const auto& p, auto& ec) { return std::filesystem::is_regular_file(p, ec); });
}

bool isDirectory_(std::string_view path) {
  return osPathIs(path,
                  [](const auto& p, auto& ec) { return std::filesystem::is_directory(p, ec); });
}

bool isExecutableFile_(std::string_view path) {
  return osPathIs(path, [](const auto& p, auto& ec) {
    return std::filesystem::is_regular_file(p, ec) && ::access(p.c_str(), X_OK) == 0;
  });
}

std::string fileKey_(std::string_view path) {
  const std::string expanded = expandFileName_(path, currentDirectory_());
  const std::optional<std::string> os = toOsPath_(expanded);
  // A path still relative after expansion (the current directory was unknown) or not convertible
  // keeps a "stored:" key, which never equals an "os:" key.
  if (!os || !expanded.starts_with('/')) return "stored:" + expanded;
  std::error_code ec;
  // weakly_canonical follows links through the part of the path that exists and resolves the rest
  // textually, so a file not yet created still gets a key.
  const std::filesystem::path resolved = std::filesystem::weakly_canonical(*os, ec);
  return ec ? "stored:" + expanded : "os:" + resolved.string();
}

bool isSameFile_(std::string_view a, std::string_view b) { return fileKey_(a) == fileKey_(b); }

}  // namespace vrk
