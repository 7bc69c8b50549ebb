// vrk-tool profile beside crudini: the same edits made by each program read
// the same in the other, where both follow the same rules (exact letter case,
// unquoted values); our own comment and blank lines stay as they were.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "support/ScratchDir.h"
#include "text/FileIO.h"
#include "tools/ToolTestSupport.h"

namespace vrk {
namespace {

using tooltest::runTool;

// An exit status of 0 from the shell's command -v means crudini is on the PATH; otherwise the test
// is skipped rather than failed.
bool haveCrudini() { return std::system("command -v crudini >/dev/null 2>&1") == 0; }

// Runs crudini through the shell with stderr discarded and returns everything it wrote to stdout;
// its exit status is dropped with the pipe, so a key it cannot find reads as an empty string.
std::string crudini(const std::string& args) {
  const std::string command = "crudini " + args + " 2>/dev/null";
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  std::string out;
  char buffer[4096];
  while (std::size_t n = fread(buffer, 1, sizeof buffer, pipe.get())) out.append(buffer, n);
  return out;
}

TEST(ToolProfile, EditsReadTheSameInCrudini) {
  if (!haveCrudini()) GTEST_SKIP() << "crudini is not installed (scripts/setup.sh installs it)";
  ScratchDir dir;
  // CRLF lines with a comment and a blank line; both copies start from these same bytes, so any
  // later difference comes from the edits.
  const std::string original =
      "; FrameMaker settings\r\n[Directories]\r\nStructureDir=C:/old\r\n\r\n"
      "[APIClients]\r\nOther=Standard, , o.dll, all\r\n";
  const std::string ours = dir.write("ours.ini", original);
  const std::string theirs = dir.write("theirs.ini", original);
  struct Edit {
    std::string verb, section, key, value;
  };
  // The edits replace a key, add one whose value holds blanks and commas, add a key in a section
  // not yet there, delete a key, and delete from a section that does not exist, which our tool
  // must still end with exit 0.
  const std::vector<Edit> edits = {
      {"set", "Directories", "StructureDir", "/home/u/struct"},
      {"set", "APIClients", "KalvBlock", "Standard, , /opt/kalv/block.so, all"},
      {"set", "Fonts", "Face", "Mincho"},
      {"del", "APIClients", "Other", ""},
      {"del", "Nowhere", "Missing", ""},
  };
  for (const Edit& e : edits) {
    // An empty value marks a del; a value is single-quoted so the shell passes it as one argument.
    const std::string tail =
        " " + e.section + " " + e.key + (e.value.empty() ? "" : " '" + e.value + "'");
    ASSERT_EQ(runTool("profile " + ours + " " + e.verb + tail).status, 0) << e.verb << tail;
    crudini("--" + e.verb + " " + theirs + tail);
  }
  const std::vector<std::pair<std::string, std::string>> keys = {
      {"Directories", "StructureDir"}, {"APIClients", "KalvBlock"}, {"Fonts", "Face"}};
  for (const auto& [section, key] : keys) {
    // Each program reads the file the other wrote; both print the value with a trailing newline,
    // so the whole outputs compare.
    const std::string crudiniReadsOurs = crudini("--get " + ours + " " + section + " " + key);
    const tooltest::ToolRun weReadTheirs =
        runTool("profile " + theirs + " get " + section + " " + key);
    EXPECT_EQ(weReadTheirs.status, 0) << key;
    EXPECT_EQ(crudiniReadsOurs, weReadTheirs.out) << key;
  }
  EXPECT_EQ(runTool("profile " + ours + " get APIClients Other").status, 1);
  EXPECT_EQ(crudini("--get " + ours + " APIClients Other"), "");

  std::string bytes;
  ASSERT_EQ(readFileBytes_(ours, bytes), 0);
  // The new section is appended after the last line with no blank line before it, and the deleted
  // key leaves no line behind.
  EXPECT_EQ(bytes,
            "; FrameMaker settings\r\n[Directories]\r\nStructureDir=/home/u/struct\r\n\r\n"
            "[APIClients]\r\nKalvBlock=Standard, , /opt/kalv/block.so, all\r\n"
            "[Fonts]\r\nFace=Mincho\r\n");
}

TEST(ToolProfile, NamesInAnyCaseAndUsage) {
  ScratchDir dir;
  const std::string path = dir.write("m.ini", "[APIClients]\nKalvBlock=\"a b\"\n");
  const tooltest::ToolRun get = runTool("profile " + path + " get apiclients KALVBLOCK");
  EXPECT_EQ(get.status, 0);
  EXPECT_EQ(get.out, "a b\n");  // Windows reads a quoted value without its quotes
  EXPECT_EQ(runTool("profile " + path + " get APIClients Missing").status, 1);
  EXPECT_EQ(runTool("profile " + path + " put APIClients K V").status, 2);
  EXPECT_EQ(runTool("profile " + path + " set APIClients K").status, 2);
  EXPECT_EQ(runTool("profile " + path + " set APIClients 'a=b' V").status, 1);
  EXPECT_EQ(runTool("profile " + dir.file("none/m.ini") + " set S K V").status, 1);
}

}  // namespace
}  // namespace vrk
