// vrk-tool eval, run as a user would, on Shift_JIS scripts.
#include <gtest/gtest.h>

#include <string>

#include "support/ScratchDir.h"
#include "tools/ToolTestSupport.h"

namespace {

using vrk::tooltest::runTool;
using vrk::tooltest::ToolRun;

std::string fixture(const char* name) { return std::string(VRK_FIXTURES) + "/script/" + name; }

TEST(ToolScript, PrintsUtf8AndAnswersBoxesWithoutAWindow) {
  const ToolRun run = runTool("eval " + fixture("hello.ppa"));
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "表示A\n既定\n1\n");  // the input box's default, IDOK
  EXPECT_EQ(run.err, "");
}

// A script saved from a node keeps what Shift_JIS lacks in the model's six
// bytes; Print shows the character.
TEST(ToolScript, PrintShowsCharactersShiftJisLacks) {
  const vrk::ScratchDir dir;
  const std::string script =
      dir.write("kept.ppa", "Print('5\x86\x80\x85\xC2\x85\xF2 \x86\x88\x85\x9C\x85\x8C');\r\n");
  const ToolRun run = runTool("eval '" + script + "'");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "5€ 😀\n");
}

TEST(ToolScript, AnErrorGoesToStderrWithExitCode1) {
  const ToolRun run = runTool("eval " + fixture("error.ppa"));
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "前\n");
  EXPECT_EQ(run.err, "vrk-tool: ゼロによる除算です[div]\n");
}

// A string that doubles without end: the tool, run in 2 GB of address space,
// ends the script as any other error instead of aborting.
TEST(ToolScript, AScriptOutOfMemoryEndsWithExit1AndTheMessage) {
  if (vrk::tooltest::kSanitized) GTEST_SKIP() << "no memory limit under AddressSanitizer";
  const vrk::ScratchDir dir;
  const std::string script =
      dir.write("grow.ppa", "var s: string;\r\nbegin s := 'x'; while true do s := s + s end.\r\n");
  const ToolRun run = runTool("eval '" + script + "'", "ulimit -v 2000000; ");
  EXPECT_EQ(run.status, 1) << run.err;
  EXPECT_EQ(run.err, "vrk-tool: メモリが不足しています\n");
}

TEST(ToolScript, UsageAndMissingFile) {
  EXPECT_EQ(runTool("eval").status, 2);
  const ToolRun missing = runTool("eval " + fixture("no-such.ppa"));
  EXPECT_EQ(missing.status, 2);
  EXPECT_NE(missing.err.find("no-such.ppa"), std::string::npos);
}

}  // namespace
