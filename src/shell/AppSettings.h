#pragma once
// The program-wide settings the application property dialog edits: the
// temporary directory, the drag-and-drop mode and the auto-save interval.
// They are kept as the dialog shows them (the interval as entered text).
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vrk {

enum class DropMode { Open = 0, String = 1, ExtractFileName = 2 };

class AppSettings {
 public:
  // The TempDir setting, trimmed; empty when unset.
  std::string tempDir;
  DropMode dropMode = DropMode::Open;
  std::string autoSaveTimeText = "0";
  // The folder beside the program (stored path ending in "/"): the program's
  // own when writable, else the per-user configuration folder. The ini file,
  // default pictures and pages are looked for here.
  std::string programDir;

  // The TempDir setting, else $TMPDIR when it is a writable folder, else
  // "/tmp/"; ends in "/".
  std::string getTempDir() const;
  void putTempDir_(std::string_view dir);
  // Seconds; text that is not a number, or a negative one, gives 0.
  int getAutoSaveTime() const;
  void putAutoSaveTime_(int seconds);
};

// Key and value (Shift_JIS) of lines of the ini file.
using IniValues = std::vector<std::pair<std::string, std::string>>;

// Sets keys of the flat ini file in place: the first line of each key
// (letter case ignored) gets the new value after its "=", in double quotes
// when the old one had them, and every other byte of the file stays as it
// was; a key without a line is appended, ending as the file's first line
// does (CR LF in a new file). True when the bytes changed.
bool editIniValues_(std::string& bytes, const IniValues& values);
// The same on the file at a stored path, written atomically and only when it
// changes (a missing file is made). 1 written, 0 nothing to change, -1 with
// the cause in error (the file untouched).
int writeIniValues_(const std::string& path, const IniValues& values, std::string* error = nullptr);

}  // namespace vrk
