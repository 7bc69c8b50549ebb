#pragma once
// Shared pieces of the vrk-bench subcommands.
#include <cstdint>
#include <string>
#include <vector>

namespace vrk {
class MemoHolder;
}

namespace vrk::bench {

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
// A 12-megapixel JPEG decoded and encoded by our codec against djpeg and cjpeg.
int runPicture(const std::vector<std::string>& args);

}  // namespace vrk::bench
