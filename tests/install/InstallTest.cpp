// The install into a scratch prefix, as a packager or `cmake --install` makes
// it, checked with the desktop's own validators and run from there.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "support/ScratchDir.h"

namespace vrk {
namespace {

namespace fs = std::filesystem;

struct Outcome {
  int status;
  std::string out;  // standard output and error together
};

Outcome run(const std::string& command) {
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen((command + " 2>&1").c_str(), "r"), pclose);
  std::string out;
  std::array<char, 4096> buffer;
  while (std::size_t n = fread(buffer.data(), 1, buffer.size(), pipe.get()))
    out.append(buffer.data(), n);
  const int status = pclose(pipe.release());
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

bool have(const std::string& program) {
  return run("command -v " + program + " >/dev/null").status == 0;
}

#define NEED(program) \
  if (!have(program)) GTEST_SKIP() << program << " is missing (scripts/setup.sh installs it)"

std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Width and height from a PNG's header.
std::pair<int, int> pngSize(const std::string& path) {
  const std::string bytes = slurp(path);
  if (bytes.size() < 24 || bytes.compare(1, 3, "PNG") != 0) return {0, 0};
  const auto at = [&](std::size_t i) {
    return (static_cast<unsigned char>(bytes[i]) << 24) |
           (static_cast<unsigned char>(bytes[i + 1]) << 16) |
           (static_cast<unsigned char>(bytes[i + 2]) << 8) |
           static_cast<unsigned char>(bytes[i + 3]);
  };
  return {static_cast<int>(at(16)), static_cast<int>(at(20))};
}

class Install : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(scratch_.path().empty());
    prefix_ = scratch_.path() + "/prefix";
    const Outcome install = run("cmake --install '" VRK_BUILD_DIR "' --prefix '" + prefix_ + "'");
    ASSERT_EQ(install.status, 0) << install.out;
  }
  std::string at(const std::string& relative) const { return prefix_ + "/" + relative; }

  ScratchDir scratch_;
  std::string prefix_;
};

TEST_F(Install, LaysOutProgramsDataDesktopFilesAndManualPages) {
  std::vector<std::string> expected = {"bin/vrk-tool",
                                       "share/man/man1/vrk-tool.1.gz",
                                       "share/doc/vrk/copyright",
                                       "share/doc/vrk/changelog.gz",
                                       "share/vrk/Offinternet.html",
                                       "share/vrk/vrk.jpg",
                                       "share/vrk/manual.html",
                                       "share/vrk/sample/sample.mxa",
                                       "share/vrk/sample/Welcome.mxh"};
#if VRK_INSTALLS_GUI
  for (const char* file :
       {"bin/vrk", "share/man/man1/vrk.1.gz", "share/applications/vrk.desktop",
        "share/mime/packages/vrk.xml", "share/icons/hicolor/scalable/apps/vrk.svg",
        "share/metainfo/" VRK_APPSTREAM_ID ".metainfo.xml"})
    expected.push_back(file);
  for (const int size : {16, 32, 48, 64, 128, 256}) {
    const std::string dir = std::to_string(size) + "x" + std::to_string(size);
    const std::string icon = at("share/icons/hicolor/" + dir + "/apps/vrk.png");
    EXPECT_EQ(pngSize(icon), std::make_pair(size, size)) << icon;
  }
#endif
  for (const std::string& file : expected) EXPECT_TRUE(fs::is_regular_file(at(file))) << file;
  for (const char* program : {"bin/vrk", "bin/vrk-tool"}) {
    if (!fs::exists(at(program))) continue;
    const fs::perms perms = fs::status(at(program)).permissions();
    EXPECT_NE(perms & fs::perms::others_exec, fs::perms::none) << program;
  }
}

#if VRK_INSTALLS_GUI
TEST_F(Install, DesktopEntryMetainfoAndMimePackagePassTheirValidators) {
  NEED("desktop-file-validate");
  NEED("appstreamcli");
  NEED("xmllint");
  NEED("update-mime-database");
  const Outcome entry = run("desktop-file-validate '" + at("share/applications/vrk.desktop") + "'");
  EXPECT_EQ(entry.status, 0) << entry.out;
  EXPECT_EQ(entry.out, "");  // hints too

  const Outcome metainfo = run("appstreamcli validate --no-net --pedantic '" +
                               at("share/metainfo/" VRK_APPSTREAM_ID ".metainfo.xml") + "'");
  EXPECT_EQ(metainfo.status, 0) << metainfo.out;

  const std::string package = at("share/mime/packages/vrk.xml");
  const Outcome schema =
      run("xmllint --noout --relaxng '" VRK_SOURCE_DIR "/tests/install/mime-package.rng' '" +
          package + "'");
  EXPECT_EQ(schema.status, 0) << schema.out;
  // What the desktop makes of it: the database built from the package alone.
  const Outcome database = run("update-mime-database '" + at("share/mime") + "'");
  ASSERT_EQ(database.status, 0) << database.out;
  const std::string globs = slurp(at("share/mime/globs2"));
  EXPECT_NE(globs.find(":application/x-vrk-memofile:*.mxa"), std::string::npos) << globs;
  EXPECT_NE(globs.find(":application/x-vrk-package:*.maz"), std::string::npos) << globs;
  // The entry opens both types.
  const std::string desktop = slurp(at("share/applications/vrk.desktop"));
  EXPECT_NE(desktop.find("MimeType=application/x-vrk-memofile;application/x-vrk-package;"),
            std::string::npos);
}
#endif

// man renders each page without a warning, and the tool's page names every
// command the installed tool's --help lists, with the exit codes.
TEST_F(Install, ManualPagesRenderAndMatchTheInstalledHelp) {
  NEED("man");
  std::vector<std::string> pages = {"vrk-tool"};
#if VRK_INSTALLS_GUI
  pages.push_back("vrk");
#endif
  for (const std::string& page : pages) {
    const Outcome shown = run("MANWIDTH=100 man --warnings -l '" +
                              at("share/man/man1/" + page + ".1.gz") + "' | col -b");
    ASSERT_EQ(shown.status, 0) << shown.out;
    EXPECT_EQ(shown.out.find("warning"), std::string::npos) << shown.out;
    for (const char* heading : {"NAME", "SYNOPSIS", "DESCRIPTION", "OPTIONS", "EXIT STATUS"})
      EXPECT_NE(shown.out.find(heading), std::string::npos) << page << ": " << heading;
    EXPECT_NE(shown.out.find(page + " - "), std::string::npos) << shown.out;
    EXPECT_NE(shown.out.find("vrk " VRK_VERSION), std::string::npos) << shown.out;

    if (page != "vrk-tool") continue;
    const Outcome help = run("'" + at("bin/vrk-tool") + "' --help");
    ASSERT_EQ(help.status, 0) << help.out;
    std::istringstream lines(help.out.substr(help.out.find("\nCOMMANDS\n")));
    std::string line;
    int commands = 0;
    while (std::getline(lines, line) && line != "OPTIONS") {
      if (line.rfind("  ", 0) != 0 || line.rfind("      ", 0) == 0) continue;
      const std::string synopsis = line.substr(2);
      EXPECT_NE(shown.out.find(synopsis), std::string::npos) << synopsis;
      ++commands;
    }
    EXPECT_GE(commands, 8);
    for (const char* exitLine : {"\n       0", "\n       1", "\n       2"})
      EXPECT_NE(shown.out.find(exitLine), std::string::npos) << exitLine;
  }
}

// A shell command that runs command in dir with every file it touches
// traced into trace, as a user's shell would (no test override of the
// program's folder). The leak check of a sanitizer build cannot run under a
// tracer, so it is off there.
std::string traced(const std::string& dir, const std::string& trace, const std::string& command) {
  return "cd '" + dir +
         "' && env -u VRK_PROGRAM_DIR "
         "ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0\" "
         "strace -f -e trace=file -o '" +
         trace + "' " + command;
}

// Lines of a trace that name the source or the build folder.
std::string buildFolderLines(const std::string& log) {
  std::istringstream lines(log);
  std::string line, found;
  while (std::getline(lines, line))
    if (line.find(VRK_SOURCE_DIR) != std::string::npos ||
        line.find(VRK_BUILD_DIR) != std::string::npos)
      found += line + "\n";
  return found;
}

// The installed tool needs nothing from the source or the build folder:
// every file it touches is traced.
TEST_F(Install, InstalledToolRunsFromThePrefixAlone) {
  NEED("strace");
  const std::string work = scratch_.path() + "/work";
  fs::create_directories(work);
  // The sample the package brings, with all its holder files.
  fs::copy(at("share/vrk/sample"), work);
  const std::string trace = scratch_.path() + "/trace";
  const std::string tool = "'" + at("bin/vrk-tool") + "'";

  const Outcome version = run(traced(work, trace + ".1", tool + " --version"));
  EXPECT_EQ(version.status, 0) << version.out;
  EXPECT_EQ(version.out, "vrk-tool " VRK_VERSION "\n");

  const Outcome dump = run(traced(work, trace + ".2", tool + " dump sample.mxa"));
  EXPECT_EQ(dump.status, 0) << dump.out;
  EXPECT_NE(dump.out.find("\"name\":\"Welcome\""), std::string::npos) << dump.out;
  EXPECT_NE(dump.out.find("\"errors\":[]"), std::string::npos) << dump.out;

  for (const char* part : {".1", ".2"}) {
    const std::string log = slurp(trace + part);
    ASSERT_NE(log.find("execve("), std::string::npos) << log;  // the trace was taken
    EXPECT_EQ(buildFolderLines(log), "");
  }
}

#if VRK_INSTALLS_GUI
// The installed program shows the about picture of its data folder, looks
// for its settings in the user's folder (never in bin/, which root could
// write to) and opens the sample, with nothing from the build.
TEST_F(Install, InstalledProgramTakesItsDataFromThePrefixAndItsSettingsFromTheUser) {
  NEED("strace");
  const std::string work = scratch_.path() + "/work";
  const std::string config = scratch_.path() + "/config";
  fs::create_directories(work);
  fs::copy(at("share/vrk/sample"), work);
  const std::string trace = scratch_.path() + "/trace";
  // The window runs until it is ended: it is ended once it has read the
  // sample's first holder, by the process id the trace gives.
  const Outcome started = run("(export HOME='" + work + "' XDG_CONFIG_HOME='" + config +
                              "' QT_QPA_PLATFORM=offscreen; " +
                              traced(work, trace, "'" + at("bin/vrk") + "' sample.mxa") +
                              " >/dev/null 2>&1 &); "
                              "for i in $(seq 300); do grep -q 'Welcome.mxh' '" +
                              trace +
                              "' 2>/dev/null && break; sleep 0.2; done; sleep 0.5; "
                              "pid=$(awk '/execve\\(.*bin\\/vrk\"/ {print $1; exit}' '" +
                              trace + "'); test -n \"$pid\" && kill \"$pid\"");
  ASSERT_EQ(started.status, 0) << started.out;
  const std::string log = slurp(trace);
  EXPECT_NE(log.find("Welcome.mxh"), std::string::npos) << log;
  EXPECT_NE(log.find("openat(AT_FDCWD, \"" + at("share/vrk/vrk.jpg") + "\", O_RDONLY"),
            std::string::npos)
      << log;
  EXPECT_NE(log.find("\"" + config + "/vrk/vrk.ini\""), std::string::npos) << log;
  EXPECT_EQ(log.find(at("bin/vrk.ini")), std::string::npos) << log;
  EXPECT_EQ(buildFolderLines(log), "");
}
#endif

}  // namespace
}  // namespace vrk
