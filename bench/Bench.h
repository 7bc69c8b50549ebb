#pragma once
// Shared pieces of the vrk-bench subcommands.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace vrk {
class MemoHolder;
}

namespace vrk::bench {

constexpr int kBestOfRuns = 5;

// The best wall time of the rounds in seconds; setup runs untimed before each.
template <class Setup, class Work>
double bestOf(Setup&& setup, Work&& work) {
  double best = 1e300;
  for (int i = 0; i < kBestOfRuns; ++i) {
    setup();
    const auto start = std::chrono::steady_clock::now();
    work();
    best = std::min(
        best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  return best;
}
template <class Work>
double bestOf(Work&& work) {
  return bestOf([] {}, work);
}

// Runs work in a fresh temporary folder ("vrk-bench-<name>-XXXXXX"), removed
// afterwards: 0, or 1 with the failure on stderr. work prints its JSON.
int inTemporaryFolder(const char* name, const std::function<void(const std::string&)>& work);

// n nodes with fields, memo lines, comments, small binary contents and an
// outline, the same for the same seed.
void generateHolder_(MemoHolder& holder, int n, std::uint32_t seed);

// Each subcommand takes the arguments after its name and answers the exit code.
int runLoadSave(const std::vector<std::string>& args);
// Internal: loads one holder file in a fresh process and prints the peak
// resident memory the load added, so that the figure holds nothing of the
// caller's nor of the program's own libraries.
int runLoadRss(const std::vector<std::string>& args);
// A loop-heavy script in our interpreter against the same loop in Lua 5.4.
int runScript(const std::vector<std::string>& args);
// Scan and grep of a generated memo file against GNU grep -F -c.
int runScan(const std::vector<std::string>& args);
// The recovery journal's cost per change in a large holder against a small one.
int runJournal(const std::vector<std::string>& args);
// A 12-megapixel JPEG decoded and encoded by our codec against djpeg and cjpeg.
int runPicture(const std::vector<std::string>& args);

}  // namespace vrk::bench
