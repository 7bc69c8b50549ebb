/*
 * Registers the program with a freedesktop desktop and can undo that. associate_ writes a MIME
 * package for the memo and package types and a desktop entry under places_.dataHome, rebuilds the
 * databases with external tools and makes the entry the default. unassociate removes both files
 * and the defaults, and makeShortcut_ puts a launcher in places_.desktopDir. Each step returns 0
 * or -1 with the reason in *why and stops at the first failure.
 */
#include "platform/DesktopIntegration.h"

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>

#include "text/Basic.h"
#include "text/FileIO.h"
#include "text/StringList.h"

namespace vrk {
namespace fs = std::filesystem;
namespace {

// An empty variable counts as unset, so a blank XDG value still falls back to a place under HOME.
std::string environment(const char* key) {
  const char* value = std::getenv(key);
  return value && *value ? std::string(value) : std::string();
}

std::string underHome(const char* key, const char* fallback) {
  std::string value = environment(key);
  if (!value.empty()) return value;
  return environment("HOME") + "/" + fallback;
}

// Strips only trailing LF, CR and blanks, such as the newline a tool prints after its answer.
std::string trimmedLine(std::string text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' '))
    text.pop_back();
  return text;
}

bool makeFolder(const std::string& dir, std::string* why) {
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (!ec) return true;
  if (why) *why = "cannot make " + dir + ": " + ec.message();
  return false;
}

// fs::remove reports no error for a missing file, so removing what was never installed succeeds.
bool removeFile(const std::string& path, std::string* why) {
  std::error_code ec;
  fs::remove(path, ec);
  if (!ec) return true;
  if (why) *why = "cannot remove " + path + ": " + ec.message();
  return false;
}

}  // namespace

// Each XDG variable falls back to its standard place under HOME: with XDG_DATA_HOME unset and
// HOME=/home/u, dataHome is /home/u/.local/share.
DesktopPlaces desktopPlacesFromEnvironment_(ProcessRunner& runner) {
  DesktopPlaces places;
  places.dataHome = underHome("XDG_DATA_HOME", ".local/share");
  places.configHome = underHome("XDG_CONFIG_HOME", ".config");
  std::string answer;
  // If the tool fails or prints nothing, the HOME/Desktop fallback below applies.
  if (runner.run("xdg-user-dir", {"DESKTOP"}, "", &answer) == 0)
    places.desktopDir = trimmedLine(answer);
  if (places.desktopDir.empty()) places.desktopDir = environment("HOME") + "/Desktop";
  return places;
}

// The glob patterns tie the .mxa and .maz extensions to the two types that the entry's MimeType
// line and xdg-mime default name.
std::string DesktopIntegration::mimePackageText() {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
         "  <mime-type type=\"" +
         std::string(kMemoFileType) +
         "\">\n"
         "    <comment>独自のファイル形式</comment>\n"
         "    <glob pattern=\"*.mxa\"/>\n"
         "  </mime-type>\n"
         "  <mime-type type=\"" +
         std::string(kPackageType) +
         "\">\n"
         "    <comment>独自のファイル形式</comment>\n"
         "    <glob pattern=\"*.maz\"/>\n"
         "  </mime-type>\n"
         "</mime-info>\n";
}

std::string DesktopIntegration::execQuoted_(std::string_view programPath) {
  // Inside the quotes " ` $ \ take a backslash; a string value then doubles
  // every backslash, and a field code needs "%%" for a plain "%".
  std::string quoted = "\"";
  // Example: a$b becomes "a\\$b", a backslash becomes four backslashes, and 50% becomes 50%%.
  for (const char c : programPath) {
    if (c == '"' || c == '`' || c == '$')
      quoted += "\\\\";
    else if (c == '\\')
      quoted += "\\\\\\";
    // This is a separate test, so an escaped character is still appended after its backslashes.
    if (c == '%')
      quoted += "%%";
    else
      quoted += c;
  }
  return quoted + "\"";
}

std::string DesktopIntegration::desktopEntryText_(const std::string& programPath,
                                                  const std::string& workingDir) {
  std::string text =
      "[Desktop Entry]\n"
      "Type=Application\n"
      "Name=vrk\n"
      "Comment=Memo and outline manager\n"
      "Exec=" +
      execQuoted_(programPath) +
      " %f\n"
      // The installed program's icon: this entry, of the same name, hides the
      // installed one.
      "Icon=vrk\n"
      "Terminal=false\n"
      "Categories=Office;\n"
      "MimeType=" +
      std::string(kMemoFileType) + ";" + std::string(kPackageType) + ";\n";
  // Path sets the directory the launcher starts in and is left out when empty.
  if (!workingDir.empty()) text += "Path=" + workingDir + "\n";
  return text;
}

// Only exit code 0 counts as success. A negative code is reported as the program not running and a
// positive one as a failure with that code, followed by what the tool printed.
int DesktopIntegration::run_(const std::string& program, const StringList& arguments,
                             std::string* why) {
  std::string output;
  const int code = runner_.run(program, arguments, "", &output);
  if (code == 0) return 0;
  if (why) {
    *why = program + (code < 0 ? " could not run" : " failed (" + std::to_string(code) + ")");
    const std::string said = trimmedLine(output);
    if (!said.empty()) *why += ": " + said;
  }
  return -1;
}

int DesktopIntegration::updateDatabases_(std::string* why) {
  const std::string mime = places_.dataHome + "/mime";
  const std::string applications = places_.dataHome + "/applications";
  if (!makeFolder(mime + "/packages", why) || !makeFolder(applications, why)) return -1;
  if (run_("update-mime-database", {mime}, why) != 0) return -1;
  return run_("update-desktop-database", {applications}, why);
}

int DesktopIntegration::associate_(const std::string& programPath, std::string* why) {
  const std::string packages = places_.dataHome + "/mime/packages";
  const std::string applications = places_.dataHome + "/applications";
  if (!makeFolder(packages, why) || !makeFolder(applications, why)) return -1;
  // Both files are written before the databases are rebuilt, so the rebuild sees them. xdg-mime
  // then makes the entry the default for both types in one call.
  if (writeFileAtomic_(packages + "/" + std::string(kPackageName), mimePackageText(), why) != 0)
    return -1;
  if (writeFileAtomic_(applications + "/" + std::string(kEntryName), desktopEntryText_(programPath),
                       why) != 0)
    return -1;
  if (updateDatabases_(why) != 0) return -1;
  return run_(
      "xdg-mime",
      {"default", std::string(kEntryName), std::string(kMemoFileType), std::string(kPackageType)},
      why);
}

// The first removal that fails stops the rest, and the later steps are not done.
int DesktopIntegration::unassociate(std::string* why) {
  if (!removeFile(places_.dataHome + "/mime/packages/" + std::string(kPackageName), why) ||
      !removeFile(places_.dataHome + "/applications/" + std::string(kEntryName), why))
    return -1;
  // xdg-mime cannot unset a default: the lines of our types go by hand.
  const std::string mimeApps = places_.configHome + "/mimeapps.list";
  std::string bytes;
  // A missing or unreadable mimeapps.list skips the edit, and only the databases are refreshed.
  if (fs::exists(mimeApps) && readFileBytes_(mimeApps, bytes, why) == 0) {
    StringList lines, kept;
    bytesToLines_(bytes, lines);
    // rfind at position 0 is a prefix test: a line that starts with either type followed by "=" is
    // dropped in any section, and other lines keep their order.
    for (const std::string& line : lines)
      if (line.rfind(std::string(kMemoFileType) + "=", 0) != 0 &&
          line.rfind(std::string(kPackageType) + "=", 0) != 0)
        kept.push_back(line);
    std::string text;
    for (const std::string& line : kept) text += line + "\n";
    // The file is rewritten only when a line was dropped, with the kept lines joined by LF.
    if (kept.size() != lines.size() && writeFileAtomic_(mimeApps, text, why) != 0) return -1;
  }
  return updateDatabases_(why);
}

int DesktopIntegration::makeShortcut_(const std::string& programPath, std::string* made,
                                      std::string* why) {
  if (!makeFolder(places_.desktopDir, why)) return -1;
  const fs::path program(programPath);
  // The launcher is named after the program file without its extension: for /opt/vrk/vrk it is
  // vrk.desktop, started in /opt/vrk.
  const std::string path = places_.desktopDir + "/" + program.stem().string() + ".desktop";
  if (writeFileAtomic_(path, desktopEntryText_(programPath, program.parent_path().string()), why) !=
      0)
    return -1;
  // Desktops start only launchers that may be executed.
  if (::chmod(path.c_str(), 0755) != 0) {
    if (why) *why = "cannot make " + path + " executable";
    return -1;
  }
  // made is set only once the launcher exists and is executable.
  if (made) *made = path;
  return 0;
}

}  // namespace vrk
