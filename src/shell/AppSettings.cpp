/*
 * Works out the temporary directory and the auto-save interval from the stored settings, and
 * rewrites keys of a flat ini file in place. editIniValues_ splits the bytes into lines with
 * iniLines, finds each key's first line through lineOfKey, and either replaces the text after its
 * "=" or appends a new line that ends as lineEndOf finds. writeIniValues_ reads the file, runs
 * that edit and writes the file only when the edit reports a change.
 */
#include "shell/AppSettings.h"

#include <unistd.h>

#include <charconv>
#include <cstdlib>

#include "model/IniFile.h"
#include "platform/Path.h"
#include "text/CharEX.h"
#include "text/FileIO.h"
#include "text/StringEX.h"

namespace vrk {
namespace {

// Adds "/" unless the path already ends in a separator; an empty path stays empty.
std::string withSeparator(std::string dir) {
  if (!dir.empty() && !isPathSeparatorAt(dir, dir.size() - 1)) dir += '/';
  return dir;
}

}  // namespace

std::string AppSettings::getTempDir() const {
  // A set TempDir is used as it is, without the access check the environment value gets.
  if (!tempDir.empty()) return withSeparator(normalizePath_(tempDir));
  // The fallback must take files: a $TMPDIR that cannot is passed over.
  const char* env = std::getenv("TMPDIR");
  if (env && *env && ::access(env, W_OK | X_OK) == 0) {
    return withSeparator(fromOsPath_(env));
  }
  return "/tmp/";
}

void AppSettings::putTempDir_(std::string_view dir) { tempDir = trim_(dir); }

int AppSettings::getAutoSaveTime() const {
  const std::string text = trim_(autoSaveTimeText);
  int seconds = 0;
  // from_chars takes no leading "+" and stops at the first non-digit: " 30 " gives 30 after
  // trimming, while "30s" leaves end short of the text and "-5" is negative, so both give 0.
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), seconds);
  if (error != std::errc() || end != text.data() + text.size() || seconds < 0) return 0;
  return seconds;
}

void AppSettings::putAutoSaveTime_(int seconds) { autoSaveTimeText = std::to_string(seconds); }

namespace {

// One line of the file: where its text starts and ends (before its line end).
struct IniLine {
  std::size_t begin = 0, end = 0;
};

// A CR just before each LF is kept out of the line, and a last line without LF still counts:
// "a\r\nb" gives {0,1} and {3,4}. A trailing LF adds no empty line.
std::vector<IniLine> iniLines(std::string_view bytes) {
  std::vector<IniLine> lines;
  std::size_t begin = 0;
  while (begin < bytes.size()) {
    std::size_t next = bytes.find('\n', begin);
    const std::size_t stop = next == std::string_view::npos ? bytes.size() : next;
    std::size_t end = stop;
    if (end > begin && bytes[end - 1] == '\r') --end;
    lines.push_back({begin, end});
    begin = next == std::string_view::npos ? bytes.size() : next + 1;
  }
  return lines;
}

// The line of the key, by the reader's rule; nullopt when none is.
std::optional<IniLine> lineOfKey(std::string_view bytes, std::string_view key) {
  // Only the text before a line's first "=" is the key, lines without "=" are passed over, and the
  // first matching line wins.
  for (const IniLine& line : iniLines(bytes)) {
    const std::string_view text = bytes.substr(line.begin, line.end - line.begin);
    const std::size_t eq = text.find('=');
    if (eq != std::string_view::npos && lowerCase_(trim_(text.substr(0, eq))) == lowerCase_(key))
      return line;
  }
  return std::nullopt;
}

// "a\nb" gives LF and "a\r\nb" gives CR LF; bytes with no LF at all, an empty file included, give
// CR LF.
std::string lineEndOf(std::string_view bytes) {
  const std::size_t first = bytes.find('\n');
  if (first == std::string_view::npos) return "\r\n";
  return first > 0 && bytes[first - 1] == '\r' ? "\r\n" : "\n";
}

}  // namespace

bool editIniValues_(std::string& bytes, const IniValues& values) {
  bool changed = false;
  for (const auto& [key, value] : values) {
    const std::optional<IniLine> line = lineOfKey(bytes, key);
    if (!line) {
      const std::string end = lineEndOf(bytes);
      // A last line with no line end gets one first, so the new key does not run onto it.
      if (!bytes.empty() && bytes.back() != '\n') bytes += end;
      bytes += key + "=" + value + end;
      changed = true;
      continue;
    }
    // The search starts at the line's start, so it finds the same first "=" that lineOfKey split
    // the key at.
    const std::size_t valueBegin = bytes.find('=', line->begin) + 1;
    const std::string_view old(bytes.data() + valueBegin, line->end - valueBegin);
    // The old value is compared through iniText_, so a value that already reads as the new one
    // leaves the bytes untouched.
    if (iniText_(old) == value) continue;
    const std::string text = trim_(old).starts_with('"') ? quote_(value) : value;
    // The replacement can change the length of the bytes, which is why each key's line is looked
    // up afresh on the current bytes on every pass.
    bytes.replace(valueBegin, line->end - valueBegin, text);
    changed = true;
  }
  return changed;
}

int writeIniValues_(const std::string& path, const IniValues& values, std::string* error) {
  const std::optional<std::string> os = toOsPath_(path);
  if (!os) {
    if (error) *error = "This name cannot be used: " + path;
    return -1;
  }
  std::string bytes;
  // A missing file starts from empty bytes, so every key is appended.
  if (isFile_(path) && readFileBytes_(*os, bytes, error) != 0) return -1;
  if (!editIniValues_(bytes, values)) return 0;
  return writeFileAtomic_(*os, bytes, error) == 0 ? 1 : -1;
}

}  // namespace vrk
