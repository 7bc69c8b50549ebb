#pragma once
// The settings file beside the program: flat "key=value" lines of Shift_JIS
// text, no sections. A key matches the part of a line before its first "="
// with letter case ignored, the first matching line wins, and the value is
// everything after that "=". Lines without "=" (headers, comments) are
// skipped. Reading never fails: a bad number reads as 0 and the key's lower
// bound applies.
#include <optional>
#include <string>
#include <string_view>

#include "text/StringList.h"

namespace vrk {

// The raw value of the first line named key (letter case ignored), nullopt
// when no line is.
std::optional<std::string> iniRawValue_(const StringList& lines, std::string_view key);
// The usual form of a value: trimmed, then a leading double quote removed and,
// after it, a trailing one.
std::string iniText_(std::string_view raw);
// A decimal integer with an optional sign; anything else (also a number out
// of range) reads as 0.
int iniInteger_(std::string_view text);

// What the file sets, after the bounds of each key. Unset optionals leave the
// window's own values alone.
struct IniSettings {
  std::optional<std::string> tempDir;  // as written; empty when absent or empty
  std::optional<std::string> fontName;
  std::optional<int> fontSize;    // at least 5
  std::optional<int> formWidth;   // at least 300
  std::optional<int> formHeight;  // at least 300
  std::optional<int> formTop;     // at least 0; set makes the placement explicit
  std::optional<int> formLeft;    // at least 0
  bool flagFileLock = false;      // the raw value is exactly "\"true\""
  std::string defaultOpenFile;
  int periodShowAbout = 3000;  // ms; 500 or less gives 2000
  std::optional<std::string> aboutImage;
  bool flagShowAbout = true;  // the trimmed value is empty or exactly "\"true\""
  int autoSaveTime = 0;       // seconds; below 1 gives 0
};

IniSettings parseIniSettings_(const StringList& lines);

// The checks against the file system that applying needs, for a stored path.
struct IniFileSystem {
  virtual ~IniFileSystem() = default;
  virtual bool isWritableDirectory(const std::string& path) const = 0;
  virtual bool isFile(const std::string& path) const = 0;
  virtual bool isDirectory(const std::string& path) const = 0;
};
// The real file system (stored paths converted for the operating system).
const IniFileSystem& realFileSystem_();

// What applying the settings leaves for the window: TempDir only when it is
// an existing writable folder (else the log line and the fallback), the
// about image only when the file exists.
struct IniApplied {
  IniSettings settings;
  std::string tempDir;     // empty: the fallback temporary directory
  std::string aboutImage;  // empty: keep the picture chosen before
  StringList log;          // lines for the window's log
};

IniApplied applyIniSettings_(const StringList& lines, const IniFileSystem& fs = realFileSystem_());

// The folder of the read-only files an installed program brings (the page
// shown while internet access is off, the pictures, the sample): share/vrk/
// seen from the program's folder ("/usr/bin/" gives "/usr/share/vrk/").
// Empty when it is not there, as for a program run from its build folder.
std::string programDataDir_(std::string_view programDir,
                            const IniFileSystem& fs = realFileSystem_());

// "Beside the program": the override folder when given, else the program's
// own folder when it is writable and the program is not installed (an
// installed program's folder, /usr/bin, is no place for settings even when
// root can write there), else the per-user configuration folder
// ($XDG_CONFIG_HOME/vrk/, else ~/.config/vrk/). Stored paths ending in "/".
std::string besideProgramDir_(std::string_view programDir, std::string_view overrideDir,
                              const IniFileSystem& fs = realFileSystem_());
// The same, with the override taken from $VRK_PROGRAM_DIR.
std::string besideProgramDir_(std::string_view programDir);

// A read-only file the program looks for beside itself (Offinternet.html,
// DefaultImage.jpg, the about picture): the user's own copy beside the
// program when there is one, else the installed one in dataDir, else the
// path beside the program (not there, so the caller's fallback applies).
std::string programFile_(std::string_view besideDir, std::string_view dataDir,
                         std::string_view name, const IniFileSystem& fs = realFileSystem_());

// Windows profile files: "[section]" header lines and "key=value" lines, as
// the Windows profile functions read and write them, edited as bytes so that
// the program that owns the file finds every other line as it left it. One
// key is set or deleted in place; a missing key goes after the last line of
// its section that is not blank; a missing section is appended at the end.
// Added lines end as the file's first line does (CR LF in a new file).
// Section and key names are trimmed and compared with letter case ignored;
// the first section and the first key of a name win; a line before any
// header belongs to no section. A value reads trimmed, with one pair of
// enclosing double quotes removed.
std::optional<std::string> profileValue_(std::string_view bytes, std::string_view section,
                                         std::string_view key);
// Sets the key (or deletes it when value is nullopt). 1 changed, 0 nothing
// to change, -1 a name or value the file cannot hold (a line break; "=" or a
// leading "[" in the key, "]" in the section; an empty key or section).
int editProfile_(std::string& bytes, std::string_view section, std::string_view key,
                 const std::optional<std::string_view>& value);

// The same on a file at a stored path. A missing file reads as empty (no
// value) and is created by a set. The file is written atomically and only
// when it changes. Read: 0, or -1 with the message in error; write: 1, 0 or
// -1 as editProfile_, the message in error.
int readProfileValue_(const std::string& path, std::string_view section, std::string_view key,
                      std::optional<std::string>& value, std::string* error = nullptr);
int writeProfileValue_(const std::string& path, std::string_view section, std::string_view key,
                       const std::optional<std::string_view>& value, std::string* error = nullptr);

}  // namespace vrk
