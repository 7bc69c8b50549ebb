/*
 * Turns the settings file's "key=value" lines into bounded settings, finds the program's data and
 * settings folders, and edits Windows profile files as raw bytes. A setting flows from
 * iniRawValue_ (first matching line) through iniText_ (trim, unquote) and iniInteger_ into
 * parseIniSettings_. applyIniSettings_ then keeps only the paths that pass the IniFileSystem
 * checks. The folder finders make every check through an IniFileSystem, realFileSystem_ by
 * default. Profile editing splits the bytes into line spans once, locates the section and the key
 * with findSpot, then changes the bytes at one place; the file wrappers add the reading and an
 * atomic write.
 */
#include "model/IniFile.h"

#include <unistd.h>

#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "platform/Path.h"
#include "text/CharEX.h"
#include "text/FileIO.h"
#include "text/StringEX.h"

namespace vrk {
namespace {

// IniFileSystem on the real disk: each stored path is first converted with toOsPath_, and a path
// that cannot be converted answers false. The error_code overloads keep a missing or unreachable
// path from throwing.
class RealFileSystem final : public IniFileSystem {
 public:
  // A folder counts as writable only when access grants both write and search (W_OK | X_OK), since
  // files can be created in it only with both.
  bool isWritableDirectory(const std::string& path) const override {
    const std::optional<std::string> os = toOsPath_(path);
    std::error_code ec;
    return os && std::filesystem::is_directory(*os, ec) && ::access(os->c_str(), W_OK | X_OK) == 0;
  }
  bool isFile(const std::string& path) const override { return isFile_(path); }
  bool isDirectory(const std::string& path) const override {
    const std::optional<std::string> os = toOsPath_(path);
    std::error_code ec;
    return os && std::filesystem::is_directory(*os, ec);
  }
};

// Where the build installs the data folder, seen from the program's folder.
#ifndef VRK_DATA_FROM_PROGRAM
#define VRK_DATA_FROM_PROGRAM "../share/vrk"
#endif

// Adds a trailing "/" unless the text is empty or already ends in a separator, so "" stays "" and
// "/opt/x" becomes "/opt/x/".
std::string withSeparator(std::string dir) {
  if (!dir.empty() && !isPathSeparatorAt(dir, dir.size() - 1)) dir += '/';
  return dir;
}

// The usual text of a key, nullopt when absent or empty.
std::optional<std::string> textOf(const StringList& lines, std::string_view key) {
  // A value of blanks only, or of just two double quotes, is empty after iniText_ and so reads as
  // absent, like a missing key.
  const std::optional<std::string> raw = iniRawValue_(lines, key);
  if (!raw) return std::nullopt;
  std::string text = iniText_(*raw);
  if (text.empty()) return std::nullopt;
  return text;
}

// A present value that is no number still gives 0 here, not nullopt, so the caller's lower bound
// applies to it; only an absent or empty value keeps the default.
std::optional<int> integerOf(const StringList& lines, std::string_view key) {
  const std::optional<std::string> text = textOf(lines, key);
  if (!text) return std::nullopt;
  return iniInteger_(*text);
}

}  // namespace

std::optional<std::string> iniRawValue_(const StringList& lines, std::string_view key) {
  // The name part is compared as written, without trimming, so "FontSize =10" does not match
  // "FontSize"; the returned value keeps its blanks and quotes.
  for (const std::string& line : lines) {
    const std::size_t equals = line.find('=');  // "=" is never a trail byte
    if (equals == std::string::npos) continue;
    if (sameText_(std::string_view(line).substr(0, equals), key)) return line.substr(equals + 1);
  }
  return std::nullopt;
}

std::string iniText_(std::string_view raw) { return unquote_(trimView_(raw)); }

int iniInteger_(std::string_view text) {
  // One leading "+" is dropped because std::from_chars takes "-" but not "+"; a second "+" ("++5")
  // is refused outright.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty() || text.front() == '+') return 0;
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text must be consumed and fit an int: "+42" gives 42 and "-7" gives -7, while "12px"
  // and "99999999999" both give 0.
  if (error != std::errc() || end != text.data() + text.size()) return 0;
  return value;
}

// Each numeric key is raised to its lower bound only when present and non-empty: FontSize=3 gives
// 5 and FormTop=-20 gives 0; an unreadable number reads as 0 first, so FormWidth=abc gives 300.
IniSettings parseIniSettings_(const StringList& lines) {
  IniSettings s;
  if (std::optional<std::string> dir = textOf(lines, "TempDir")) s.tempDir = std::move(dir);
  s.fontName = textOf(lines, "FontName");
  if (std::optional<int> size = integerOf(lines, "FontSize")) s.fontSize = std::max(*size, 5);
  if (std::optional<int> w = integerOf(lines, "FormWidth")) s.formWidth = std::max(*w, 300);
  if (std::optional<int> h = integerOf(lines, "FormHeight")) s.formHeight = std::max(*h, 300);
  if (std::optional<int> top = integerOf(lines, "FormTop")) s.formTop = std::max(*top, 0);
  if (std::optional<int> left = integerOf(lines, "FormLeft")) s.formLeft = std::max(*left, 0);
  // Compared against the raw value, untrimmed, so a blank before the quoted true, or true without
  // quotes, reads as false.
  s.flagFileLock = iniRawValue_(lines, "FlagFileLock") == std::optional<std::string>("\"true\"");
  s.defaultOpenFile = textOf(lines, "DefaultOpenFile").value_or(std::string());
  // PeriodShowAbout=abc reads as 0 and so gives 2000, while an absent key leaves the default 3000.
  if (std::optional<int> period = integerOf(lines, "PeriodShowAbout"))
    s.periodShowAbout = *period <= 500 ? 2000 : *period;
  s.aboutImage = textOf(lines, "AboutImage");
  // Unlike FlagFileLock the value is trimmed first; a present key with an empty value counts as
  // true, any other text as false, and an absent key keeps true.
  if (std::optional<std::string> raw = iniRawValue_(lines, "FlagShowAbout")) {
    const std::string text = trim_(*raw);
    s.flagShowAbout = text.empty() || text == "\"true\"";
  }
  if (std::optional<int> seconds = integerOf(lines, "AutoSaveTime"))
    s.autoSaveTime = std::max(*seconds, 0);
  return s;
}

// One RealFileSystem for the whole program, built on the first call; a function-local static is
// initialised once even with concurrent callers.
const IniFileSystem& realFileSystem_() {
  static const RealFileSystem fs;
  return fs;
}

// Only TempDir and AboutImage are checked against the file system; every other setting is passed
// on as parsed.
IniApplied applyIniSettings_(const StringList& lines, const IniFileSystem& fs) {
  IniApplied applied;
  applied.settings = parseIniSettings_(lines);
  const IniSettings& s = applied.settings;
  if (s.tempDir) {
    // A folder that cannot take files is no temporary directory either: the
    // fallback is one that can.
    if (fs.isWritableDirectory(*s.tempDir))
      applied.tempDir = *s.tempDir;
    else
      applied.log.push_back("Not found Temp Directory: " + *s.tempDir);
  }
  // A missing about picture is dropped without a log line, unlike TempDir.
  if (s.aboutImage && fs.isFile(*s.aboutImage)) applied.aboutImage = *s.aboutImage;
  return applied;
}

// Example: programDir "/usr/bin" gives "/usr/bin/../share/vrk", normalised to "/usr/share/vrk/";
// an empty programDir or a missing folder gives "".
std::string programDataDir_(std::string_view programDir, const IniFileSystem& fs) {
  if (programDir.empty()) return {};
  const std::string dir = withSeparator(std::string(programDir)) + VRK_DATA_FROM_PROGRAM;
  if (!fs.isDirectory(dir)) return {};
  // The program's folder comes resolved (no links), so ".." may go by text.
  return withSeparator(std::filesystem::path(dir).lexically_normal().generic_string());
}

std::string programFile_(std::string_view besideDir, std::string_view dataDir,
                         std::string_view name, const IniFileSystem& fs) {
  const std::string beside = std::string(besideDir) + std::string(name);
  // The user's copy beside the program wins; with no data folder there is nothing else to try.
  if (fs.isFile(beside) || dataDir.empty()) return beside;
  const std::string installed = std::string(dataDir) + std::string(name);
  return fs.isFile(installed) ? installed : beside;
}

std::string besideProgramDir_(std::string_view programDir, std::string_view overrideDir,
                              const IniFileSystem& fs) {
  // An override is used as given, without any check.
  if (!overrideDir.empty()) return withSeparator(std::string(overrideDir));
  // A program whose data folder exists counts as installed, so its own folder is skipped even when
  // writable.
  if (!programDir.empty() && programDataDir_(programDir, fs).empty() &&
      fs.isWritableDirectory(std::string(programDir)))
    return withSeparator(std::string(programDir));
  // Environment values are converted from the system's form of a path; an unset or empty variable
  // counts as absent.
  const auto fromEnv = [](const char* name) -> std::string {
    const char* value = std::getenv(name);
    return value && *value ? fromOsPath_(value) : std::string();
  };
  const std::string config = fromEnv("XDG_CONFIG_HOME");
  if (!config.empty()) return withSeparator(config) + "vrk/";
  const std::string home = fromEnv("HOME");
  if (!home.empty()) return withSeparator(home) + ".config/vrk/";
  // With neither variable set the program's folder is the last resort, even when it is not
  // writable; an empty programDir gives "".
  return withSeparator(std::string(programDir));
}

std::string besideProgramDir_(std::string_view programDir) {
  // An empty VRK_PROGRAM_DIR counts as unset, and the checks use realFileSystem_.
  const char* value = std::getenv("VRK_PROGRAM_DIR");
  const std::string overrideDir = value && *value ? fromOsPath_(value) : std::string();
  return besideProgramDir_(programDir, overrideDir);
}

}  // namespace vrk

namespace vrk {

// ------------------------------------------------------------ profile files

namespace {

// A line's byte span in the file: the content leaves out the LF or CR LF ending, and next is where
// the following line starts, so erasing [begin, next) removes the whole line.
struct ProfileLine {
  std::size_t begin;  // content [begin, end)
  std::size_t end;
  std::size_t next;  // after the line's ending
};

// Example: "a\r\nb" gives {0,1,3} and {3,4,4}; a last line without LF has next equal to end. Empty
// bytes give no lines, and a file ending in LF gives no empty last line.
std::vector<ProfileLine> profileLines(std::string_view bytes) {
  std::vector<ProfileLine> lines;
  std::size_t at = 0;
  while (at < bytes.size()) {
    const std::size_t lf = bytes.find('\n', at);
    if (lf == std::string_view::npos) {
      lines.push_back({at, bytes.size(), bytes.size()});
      break;
    }
    const std::size_t end = (lf > at && bytes[lf - 1] == '\r') ? lf - 1 : lf;
    lines.push_back({at, end, lf + 1});
    at = lf + 1;
  }
  return lines;
}

std::string_view lineText(std::string_view bytes, const ProfileLine& line) {
  return bytes.substr(line.begin, line.end - line.begin);
}

// "[name]" (anything after the "]" ignored): the trimmed name.
std::optional<std::string_view> profileSection(std::string_view line) {
  const std::string_view t = trimView_(line);
  if (t.empty() || t.front() != '[') return std::nullopt;
  const std::size_t close = findCharOf_(t, "]");  // 0x5D is also a trail byte
  // A line starting "[" with no "]" is no header and may then be read as a key line; "[ Main ] x"
  // gives "Main".
  if (close == std::string_view::npos) return std::nullopt;
  return trimView_(t.substr(1, close - 1));
}

std::optional<std::string_view> profileKey(std::string_view line) {
  // The key is the trimmed part before the first "=", so " Name = x" has the key "Name"; unlike
  // iniRawValue_, blanks around the name are allowed.
  const std::size_t eq = line.find('=');
  if (eq == std::string_view::npos) return std::nullopt;
  return trimView_(line.substr(0, eq));
}

struct ProfileSpot {
  std::optional<std::size_t> header;  // index of the section's header line
  std::size_t end = 0;                // index after the section's last line
  std::optional<std::size_t> key;     // index of the key's line
};

// Lines before the first header naming the section are skipped, whatever they hold. Once the
// section is found, the next header of any name ends it, so a later header of the same name is
// never searched; inside the section only the first line with the key is kept. When the section is
// the file's last, or is missing, end is the line count.
ProfileSpot findSpot(std::string_view bytes, const std::vector<ProfileLine>& lines,
                     std::string_view section, std::string_view key) {
  ProfileSpot spot;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string_view text = lineText(bytes, lines[i]);
    if (const auto name = profileSection(text)) {
      if (spot.header) {
        spot.end = i;
        return spot;
      }
      if (sameText_(*name, section)) spot.header = i;
      continue;
    }
    if (!spot.header || spot.key) continue;
    const auto k = profileKey(text);
    if (k && sameText_(*k, key)) spot.key = i;
  }
  spot.end = lines.size();
  return spot;
}

std::string_view lineEndOf(std::string_view bytes) {
  const std::size_t lf = bytes.find('\n');
  // The ending of the file's first line decides: LF alone gives "\n"; CR LF, or no LF at all (a
  // new or one-line file), gives "\r\n".
  if (lf != std::string_view::npos && (lf == 0 || bytes[lf - 1] != '\r')) return "\n";
  return "\r\n";
}

bool hasLineBreak(std::string_view text) {
  return text.find_first_of("\r\n") != std::string_view::npos;
}

}  // namespace

std::optional<std::string> profileValue_(std::string_view bytes, std::string_view section,
                                         std::string_view key) {
  section = trimView_(section);
  key = trimView_(key);
  const std::vector<ProfileLine> lines = profileLines(bytes);
  const ProfileSpot spot = findSpot(bytes, lines, section, key);
  // Only a key inside the named section counts; a missing section or key gives nullopt, while "k="
  // gives an empty string.
  if (!spot.key) return std::nullopt;
  const std::string_view text = lineText(bytes, lines[*spot.key]);
  return iniText_(text.substr(text.find('=') + 1));
}

int editProfile_(std::string& bytes, std::string_view section, std::string_view key,
                 const std::optional<std::string_view>& value) {
  section = trimView_(section);
  key = trimView_(key);
  // A line break would let a value write lines of its own into the file.
  if (section.empty() || key.empty() || hasLineBreak(section) || hasLineBreak(key) ||
      findCharOf_(section, "]") != std::string_view::npos ||
      key.find('=') != std::string_view::npos || key.front() == '[' ||
      (value && hasLineBreak(*value))) {
    // A "[" at the key's start would read back as a header, an "=" in it would move where the key
    // ends, and a "]" in the section would close the header early, so each would be read back as
    // something else.
    return -1;
  }
  const std::vector<ProfileLine> lines = profileLines(bytes);
  const ProfileSpot spot = findSpot(bytes, lines, section, key);
  // Deleting removes the key's line with its ending; a missing key leaves the bytes alone and
  // reports 0.
  if (!value) {
    if (!spot.key) return 0;
    const ProfileLine& line = lines[*spot.key];
    bytes.erase(line.begin, line.next - line.begin);
    return 1;
  }
  if (spot.key) {
    const ProfileLine& line = lines[*spot.key];
    // Only the bytes between the first "=" and the line's ending are replaced, so the key's
    // spelling and any blanks around it stay as the file had them; an identical raw value counts
    // as no change.
    const std::size_t from = line.begin + lineText(bytes, line).find('=') + 1;
    if (std::string_view(bytes).substr(from, line.end - from) == *value) return 0;
    bytes.replace(from, line.end - from, *value);
    return 1;
  }
  // Taken from the bytes before any insert; example: an empty file with section S, key k and value
  // v becomes "[S]\r\nk=v\r\n".
  const std::string eol(lineEndOf(bytes));
  const std::string entry = std::string(key) + "=" + std::string(*value);
  if (!spot.header) {
    // A last line without an ending gets one first, so the new header starts a line of its own.
    if (!bytes.empty() && bytes.back() != '\n') bytes += eol;
    bytes += "[" + std::string(section) + "]" + eol + entry + eol;
    return 1;
  }
  // After the section's last line that is not blank, so that a blank
  // separator stays before the next header.
  std::size_t last = *spot.header;
  for (std::size_t i = *spot.header + 1; i < spot.end; ++i)
    if (!isBlank_(lineText(bytes, lines[i]))) last = i;
  const ProfileLine& after = lines[last];
  if (after.next == after.end)  // the file's last line, without an ending
    bytes.insert(after.next, eol + entry);
  else
    bytes.insert(after.next, entry + eol);
  return 1;
}

namespace {

// A name with no system form gives nullopt, with the message set only when error is given.
std::optional<std::string> osPathOrError(const std::string& path, std::string* error) {
  std::optional<std::string> os = toOsPath_(path);
  if (!os && error) *error = "cannot convert the file name " + path;
  return os;
}

}  // namespace

int readProfileValue_(const std::string& path, std::string_view section, std::string_view key,
                      std::optional<std::string>& value, std::string* error) {
  // Cleared first, so a failure or a missing file leaves no stale value.
  value.reset();
  const std::optional<std::string> os = osPathOrError(path, error);
  if (!os) return -1;
  std::error_code ec;
  // A missing file reads as empty: 0 and no value. An error while checking also counts as missing.
  if (!std::filesystem::exists(*os, ec)) return 0;
  std::string bytes;
  if (readFileBytes_(*os, bytes, error) != 0) return -1;
  value = profileValue_(bytes, section, key);
  return 0;
}

int writeProfileValue_(const std::string& path, std::string_view section, std::string_view key,
                       const std::optional<std::string_view>& value, std::string* error) {
  const std::optional<std::string> os = osPathOrError(path, error);
  if (!os) return -1;
  std::string bytes;
  std::error_code ec;
  // A missing file starts from empty bytes, so a set creates it with the section, and a delete
  // changes nothing and writes nothing.
  if (std::filesystem::exists(*os, ec) && readFileBytes_(*os, bytes, error) != 0) return -1;
  const int changed = editProfile_(bytes, section, key, value);
  if (changed < 0) {
    if (error)
      *error =
          "a section, key or value that the file cannot hold (a line break, \"=\" or \"]\" in a "
          "name): " +
          path;
    return -1;
  }
  // Nothing is written when the edit changed nothing, so the file is not touched.
  if (changed == 0) return 0;
  return writeFileAtomic_(*os, bytes, error) == 0 ? 1 : -1;
}

}  // namespace vrk
