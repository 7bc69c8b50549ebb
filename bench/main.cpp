// vrk-bench: our code and its peers, timed on the same bytes in the same run.
#include <cstdio>
#include <string>
#include <vector>

#include "Bench.h"
#include "platform/VectorState.h"
#ifdef VRK_BENCH_GUI
#include "Brace.h"
#include "Open.h"
#include "Views.h"
#endif

namespace {

// A sub-command: the name matched against argv[1], the runner given the arguments after it, and
// its usage line; a null usage keeps a command runnable but out of the listing.
struct Command {
  const char* name;
  int (*run)(const std::vector<std::string>&);
  const char* usage;
};

// The GUI commands exist only when VRK_BENCH_GUI is defined; the order here is the order of the
// usage listing.
constexpr Command kCommands[] = {
    {"load-save", vrk::bench::runLoadSave,
     "load-save [--nodes N]   holder load and save against pugixml, zlib and plain I/O"},
    {"load-rss", vrk::bench::runLoadRss, nullptr},
    {"script", vrk::bench::runScript,
     "script [--iterations N]  a loop-heavy script against the same loop in Lua 5.4"},
    {"scan", vrk::bench::runScan,
     "scan [--nodes N]        scan and grep of a generated memo file against GNU grep -F -c"},
    {"journal", vrk::bench::runJournal,
     "journal [--nodes N]     typing into a node of an N-node holder against a 100-node one: "
     "the recovery journal's cost per change on the window's thread"},
    {"picture", vrk::bench::runPicture,
     "picture [--width W --height H --quality Q]  a 12-megapixel JPEG decoded and encoded "
     "against djpeg and cjpeg"},
#ifdef VRK_BENCH_GUI
    {"views", vrk::bench::runViewsBench,
     "views [--nodes N]       node views filled from a generated holder against bare Qt widgets"},
    {"open", vrk::bench::runOpenBench,
     "open [--nodes N]        the main window opening a memo file of three holders against "
     "loading the shown holder and a bare list fill"},
    {"brace", vrk::bench::runBraceBench,
     "brace [--megabytes M]   a generated Poser memo shown as a tree and committed, against "
     "the same memo shown and committed as text"},
#endif
};

int usage() {
  std::fprintf(stderr, "usage: vrk-bench COMMAND ...\n");
  for (const auto& c : kCommands)
    if (c.usage) std::fprintf(stderr, "  %s\n", c.usage);
  // Returning 2 lets main hand it straight back for a missing or unknown command.
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  vrk::clearVectorUpperHalves();
  if (argc < 2) return usage();
  const std::string name = argv[1];
  // Only the words after the command reach the runner: "vrk-bench scan --nodes 500" passes
  // {"--nodes", "500"}.
  const std::vector<std::string> args(argv + 2, argv + argc);
  // Linear search; the first entry whose name matches runs, and its exit code becomes the
  // program's.
  for (const auto& c : kCommands)
    if (name == c.name) return c.run(args);
  return usage();
}
