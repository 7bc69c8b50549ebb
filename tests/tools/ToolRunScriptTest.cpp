// vrk-tool run-script: a script run by the main window offscreen on a sample
// memo file, read back by vrk-tool dump.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "model/ModelTestSupport.h"
#include "tools/ToolTestSupport.h"

namespace vrk {
namespace {

namespace fs = std::filesystem;
using modeltest::readFile;
using modeltest::ScratchDir;
using nlohmann::json;
using tooltest::NoLeakCheckInTool;
using tooltest::runTool;
using tooltest::ToolRun;

// Paths of the shared fixtures under the script-host folder of VRK_FIXTURES.
std::string fixture(std::string_view name) {
  return std::string(VRK_FIXTURES) + "/script-host/" + std::string(name);
}
// Single quotes keep a path with blanks as one argument in the shell command that runTool builds.
std::string q(const std::string& path) { return "'" + path + "'"; }

// With no arguments the tool prints its usage to stderr; a run-script line there shows that this
// build has the command.
bool haveRunScript() { return runTool("").err.find("run-script MEMOFILE") != std::string::npos; }

// Members are initialized in declaration order, so dir exists before mxa and holder name files in
// it; the constructor copies both fixtures there, so each test edits its own copies.
struct Sample {
  ScratchDir dir;
  std::string mxa = dir.file("sample.mxa");
  std::string holder = dir.file("Notes.mxh");
  Sample() {
    fs::copy_file(fixture("sample.mxa"), mxa);
    fs::copy_file(fixture("Notes.mxh"), holder);
    // The program's folder (ini, trusted files) is the scratch folder.
    ::setenv("VRK_PROGRAM_DIR", dir.file("").c_str(), 1);
  }
  // The variable is removed rather than restored, so no later test sees this scratch folder.
  ~Sample() { ::unsetenv("VRK_PROGRAM_DIR"); }
};

// Parses the dump without exceptions; output that is not JSON or that lists no holder gives a null
// json, otherwise the nodes of the first holder.
json nodesOf(const std::string& mxa) {
  const ToolRun run = runTool("dump " + q(mxa));
  const json doc = json::parse(run.out, nullptr, false);
  if (doc.is_discarded() || doc["holders"].empty()) return json();
  return doc["holders"][0]["nodes"];
}

// Returns the first node with that name, or null json; a null nodes value iterates as empty, so a
// failed dump also gives null.
json nodeNamed(const json& nodes, const std::string& name) {
  for (const json& node : nodes)
    if (node["name"] == name) return node;
  return json();
}

TEST(ToolRunScript, SavedNodesAreThereForDump) {
  const NoLeakCheckInTool spared;
  if (!haveRunScript()) GTEST_SKIP() << "needs a vrk-tool built with Qt";
  const Sample s;
  const ToolRun run =
      runTool("run-script " + q(s.mxa) + " " + q(fixture("make-nodes.ppa")) + " --save");
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("current: made two\n"), std::string::npos) << run.out;
  // Nobody answers: the input box takes its default, the question is echoed.
  EXPECT_NE(run.out.find("answer: default answer\n"), std::string::npos) << run.out;
  EXPECT_NE(run.err.find("Enter a name"), std::string::npos) << run.err;
  // Not trusted: the autoexec script did not run, and nobody was asked about it.
  EXPECT_EQ(run.out.find("autoexec ran"), std::string::npos) << run.out;

  const json nodes = nodesOf(s.mxa);
  const json one = nodeNamed(nodes, "made one");
  ASSERT_FALSE(one.is_null()) << nodes.dump();
  EXPECT_EQ(one["memo"].back(), "line from the script");
  EXPECT_FALSE(nodeNamed(nodes, "made two").is_null());
  // Fields come back as Key="value" strings; any exact match sets the flag.
  bool touched = false;
  const json first = nodeNamed(nodes, "first");
  for (const json& field : first["fields"]) touched |= field == "Touched=\"yes\"";
  EXPECT_TRUE(touched) << nodes.dump();
}

// With --trust but without --save, the autoexec script runs, yet the holder keeps its bytes and
// dump finds none of the script's nodes.
TEST(ToolRunScript, SavesOnlyWhenAskedAndTrustRunsAutoexec) {
  const NoLeakCheckInTool spared;
  if (!haveRunScript()) GTEST_SKIP() << "needs a vrk-tool built with Qt";
  const Sample s;
  const std::string before = readFile(s.holder);
  const ToolRun run =
      runTool("run-script " + q(s.mxa) + " " + q(fixture("make-nodes.ppa")) + " --trust");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("autoexec ran\n"), std::string::npos) << run.out;
  EXPECT_EQ(readFile(s.holder), before);
  EXPECT_TRUE(nodeNamed(nodesOf(s.mxa), "made one").is_null());

  // A script error exits 1 yet keeps what was printed before it; a missing script argument or memo
  // file is a usage error and exits 2.
  const ToolRun broken = runTool("run-script " + q(s.mxa) + " " + q(fixture("broken.ppa")));
  EXPECT_EQ(broken.status, 1);
  EXPECT_NE(broken.out.find("before\n"), std::string::npos) << broken.out;
  EXPECT_EQ(runTool("run-script " + q(s.mxa)).status, 2);
  EXPECT_EQ(
      runTool("run-script " + q(s.dir.file("none.mxa")) + " " + q(fixture("broken.ppa"))).status,
      2);
}

// The window's interpreter running out of memory: exit 1 and the message, as
// for any other script error, and the memo file untouched.
TEST(ToolRunScript, AScriptOutOfMemoryEndsWithExit1AndTheMessage) {
  const NoLeakCheckInTool spared;
  if (!haveRunScript()) GTEST_SKIP() << "needs a vrk-tool built with Qt";
  if (tooltest::kSanitized) GTEST_SKIP() << "no memory limit under AddressSanitizer";
  const Sample s;
  const std::string before = readFile(s.holder);
  const std::string script = s.dir.write(
      "grow.ppa", "var s: string;\r\nbegin s := 'x'; while true do s := s + s end.\r\n");
  // ulimit -v in the same shell caps the tool's address space at 2000000 KB, so the ever-doubling
  // string fails an allocation instead of exhausting the machine; under AddressSanitizer the tool
  // reserves more than that, hence the skip above.
  const ToolRun run =
      runTool("run-script " + q(s.mxa) + " " + q(script) + " --save", "ulimit -v 2000000; ");
  EXPECT_EQ(run.status, 1) << run.err;
  EXPECT_NE(run.err.find("vrk-tool: メモリが不足しています\n"), std::string::npos) << run.err;
  // The error ends the run before --save writes anything.
  EXPECT_EQ(readFile(s.holder), before);
}

}  // namespace
}  // namespace vrk
