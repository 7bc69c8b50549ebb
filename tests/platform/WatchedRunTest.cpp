// The watched run of the Execute command, by a real /bin/sh; what a console
// prints made into memo lines; command lines with field values.
#include <signal.h>

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "platform/CommandLine.h"
#include "platform/ConsoleText.h"
#include "platform/PosixProcessRunner.h"
#include "support/ScratchDir.h"
#include "text/SjisSamples.h"

namespace vrk {
namespace {

using Clock = std::chrono::steady_clock;

ProcessRunner::Watched runSh(
    const std::string& script, const std::string& dir, std::string& output,
    std::size_t cap = 1 << 20, const std::function<bool()>& pump = [] { return true; }) {
  PosixProcessRunner runner;
  return runner.runWatched("/bin/sh", {"-c", script}, dir, output, cap, pump);
}

TEST(PosixProcessRunnerTest, WatchedRunKeepsOutputAndExitCodes) {
  ScratchDir dir;
  struct Case {
    const char* script;
    int code;
    StringList lines;
  } cases[] = {
      // CR LF, stderr in its place, no final LF
      {"printf 'a\\r\\nb\\n'; printf 'err\\n' >&2; printf c", 0, {"a", "b", "err", "c"}},
      {"echo out; exit 3", 3, {"out"}},
      {"kill -TERM $$", 128 + SIGTERM, {}},
      // UTF-8 becomes Shift_JIS, every character kept
      {"printf '\\343\\201\\202\\n'", 0, {"\x82\xA0"}},
      {"printf 'x\\360\\237\\230\\200y\\n'", 0, {"x\x86\x88\x85\x9C\x85\x8Cy"}},  // 😀 kept
      // bytes that are no UTF-8 (Shift_JIS already) stay as they are
      {"printf '\\225\\134\\n'", 0, {"\x95\x5C"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    std::string output;
    const ProcessRunner::Watched run = runSh(c.script, dir.path(), output);
    EXPECT_EQ(run.code, c.code);
    EXPECT_FALSE(run.broken);
    EXPECT_FALSE(run.capped);
    StringList lines;
    appendConsoleLines_(lines, output);
    EXPECT_EQ(lines, c.lines);
  }
  std::string output;
  EXPECT_EQ(runSh("true", dir.path() + "/missing", output).code, -1);
}

TEST(PosixProcessRunnerTest, WatchedRunBreakEndsTheGroupWhileEventsRun) {
  ScratchDir dir;
  // The shell is gone at once; the sleep it left keeps the output open.
  int pumps = 0;
  Clock::time_point pressed;
  std::string output;
  const ProcessRunner::Watched run = runSh("sleep 60 & echo $!", dir.path(), output, 1 << 20, [&] {
    ++pumps;
    if (pumps < 20) return true;
    if (pressed == Clock::time_point()) pressed = Clock::now();
    return false;
  });
  const auto afterBreak = Clock::now() - pressed;
  EXPECT_TRUE(run.broken);
  EXPECT_GE(pumps, 20);
  EXPECT_LT(afterBreak, std::chrono::seconds(1)) << "the sleep outlived Break";
  // The sleep itself was ended, not merely left behind (its parent is gone,
  // so it may stay a zombie until the system reaps it).
  const std::string sleeper = "/proc/" + std::to_string(std::stol(output)) + "/stat";
  const auto ended = [&] {
    std::ifstream stat(sleeper);
    std::string pid, name, state;
    return !(stat >> pid >> name >> state) || state == "Z";
  };
  bool gone = ended();
  for (int k = 0; k < 100 && !gone; ++k) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    gone = ended();
  }
  EXPECT_TRUE(gone);
}

TEST(PosixProcessRunnerTest, WatchedRunKeepsNoMoreThanTheCap) {
  ScratchDir dir;
  std::string output;
  const ProcessRunner::Watched run =
      runSh("head -c 3000000 /dev/zero; echo done >&2", dir.path(), output, 1000000);
  EXPECT_EQ(run.code, 0);
  EXPECT_TRUE(run.capped);
  EXPECT_EQ(output.size(), 1000000u);
}

TEST(CommandLine, FieldValuesGoInAsOneWord) {
  const auto lookup = [](std::string_view name) -> std::string {
    if (name == "Filename") return "a.txt";
    if (name == "Evil") return "a; touch pwned";
    if (name == "Quote") return "it's";
    return "";
  };
  struct Case {
    const char* line;
    std::optional<std::string> expanded;
  } cases[] = {
      {"type %Filename%", "type 'a.txt'"},
      {"echo  %Evil%\t%Quote%", "echo 'a; touch pwned' 'it'\\''s'"},
      {"echo \"a  b\" %Filename", "echo \"a  b\" 'a.txt'"},
      {"no fields here", "no fields here"},
      {"echo %", std::nullopt},
      {"echo %Nope%", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    std::string why;
    EXPECT_EQ(expandCommandLine_(c.line, lookup, &why), c.expanded);
    EXPECT_EQ(why.empty(), c.expanded.has_value());
  }
  std::string why;
  expandCommandLine_("touch %Nope%", lookup, &why);
  EXPECT_NE(why.find("Nope"), std::string::npos);

  // And through a real shell: the value is printed, never run.
  ScratchDir dir;
  std::string output;
  const std::string line = *expandCommandLine_("echo %Evil%", lookup, nullptr);
  EXPECT_EQ(runSh(line, dir.path(), output).code, 0);
  EXPECT_EQ(output, "a; touch pwned\n");
  EXPECT_FALSE(std::filesystem::exists(dir.path() + "/pwned"));
  EXPECT_EQ(runSh(defaultCommandLine_(dir.write("it's.sh", "echo ran")), dir.path(), output).code,
            0);
  EXPECT_EQ(output, "ran\n");
}

}  // namespace
}  // namespace vrk
