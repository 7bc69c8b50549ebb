// journal: typing into one node of a large holder against the same typing in
// a small one. What the recovery journal does on the window's thread (the
// look at what changed, the record of a committed node) should cost what
// changed, whatever the holder holds; the disk work runs on a thread of its
// own, as in the window.
#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "Bench.h"
#include "model/MemoFile.h"
#include "model/MemoHolder.h"
#include "model/RecoveryJournal.h"
#include "text/StringEX.h"

namespace vrk::bench {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kKeys = 400;        // characters typed
constexpr int kCommitEvery = 40;  // the editor commits (the user moves on) after so many
constexpr int kMemoBytes = 4000;  // the memo being typed into

struct Typing {
  double meanLookS = 0;  // the window's thread, per change
  double maxLookS = 0;   // its largest pause
  double meanWriteS = 0;
  bool keptWhole = false;  // some look wrote the holder whole
};

// A memo file of one holder of n nodes, saved and read back as a user's is.
Typing typeInto(const std::string& folder, int n) {
  const std::string dir = folder + "/n" + std::to_string(n);
  fs::create_directories(dir);
  {
    MemoFile made;
    made.putFileName_(dir + "/m.mxa");
    std::unique_ptr<MemoHolder> holder = made.createHolder();
    generateHolder_(*holder, n, 7);
    MemoHolder& listed = *holder;
    made.addHolder_(std::move(holder), "H");
    if (listed.saveFile_(listed.getFileName()) < 0) throw std::runtime_error("cannot save");
    StringList log;
    if (made.saveAs_(dir + "/m.mxa", log) < 0)
      throw std::runtime_error("cannot save the memo file");
  }
  MemoFile file;
  StringList errors;
  if (readMemoFile_(file, dir + "/m.mxa", errors) != 0) throw std::runtime_error("cannot read");
  MemoHolder& holder = *file.holderAt_(0);
  if (file.ensureHolderLoaded_(holder, errors) != 0) throw std::runtime_error("cannot load");
  MemoNode& node = *holder.nodeAt_(n / 2);

  ::setenv("XDG_STATE_HOME", (dir + "/state").c_str(), 1);
  JournalCollector collector(file, "bench");
  JournalFolder journal(newJournalFolder_());
  EditorTexts editor{holder.getName(),
                     unquote_(node.getField_("UID")),
                     false,
                     node.getName(),
                     std::string(kMemoBytes, 'x'),
                     "",
                     ""};
  Typing typing;
  double writes = 0;
  for (int key = 1; key <= kKeys; ++key) {
    editor.memo += 'a';
    const bool commit = key % kCommitEvery == 0;
    const auto start = Clock::now();
    if (commit) {  // the node editor's commit, as the frame makes it
      const std::uint64_t before = holder.flagChanged.countRaised();
      node.aMemo = {editor.memo};
      holder.flagChanged = true;
      collector.noteNodeCommit_(holder, node, before);
    }
    JournalBatch batch =
        collector.collect_(commit ? std::vector<EditorTexts>{} : std::vector<EditorTexts>{editor});
    const double look = std::chrono::duration<double>(Clock::now() - start).count();
    for (const JournalOp& op : batch)
      typing.keptWhole = typing.keptWhole || op.bytes.find("snapshot ") == 0 ||
                         op.bytes.find("\nsnapshot ") != std::string::npos;
    // The writer's share, on its own thread as in the window.
    const auto written = Clock::now();
    std::thread writer([&] { journal.write_(batch); });
    writer.join();
    writes += std::chrono::duration<double>(Clock::now() - written).count();
    typing.meanLookS += look / kKeys;
    typing.maxLookS = std::max(typing.maxLookS, look);
  }
  typing.meanWriteS = writes / kKeys;
  journal.removeAll_();
  return typing;
}

nlohmann::json asJson(const Typing& typing) {
  return {{"mean_look_s", typing.meanLookS},
          {"max_look_s", typing.maxLookS},
          {"mean_write_s_other_thread", typing.meanWriteS},
          {"kept_whole", typing.keptWhole}};
}

}  // namespace

int runJournal(const std::vector<std::string>& args) {
  int large = 100000;
  int small = 100;
  for (std::size_t i = 0; i + 1 < args.size(); ++i) {
    if (args[i] == "--nodes") large = std::stoi(args[i + 1]);
    if (args[i] == "--small") small = std::stoi(args[i + 1]);
  }
  return inTemporaryFolder("journal", [&](const std::string& folder) {
    const Typing inSmall = typeInto(folder, small);
    const Typing inLarge = typeInto(folder, large);
    nlohmann::json doc;
    doc["keys"] = kKeys;
    doc["commit_every"] = kCommitEvery;
    doc["small"] = asJson(inSmall);
    doc["small"]["nodes"] = small;
    doc["large"] = asJson(inLarge);
    doc["large"]["nodes"] = large;
    doc["ratios"]["look_large_vs_small"] = inLarge.meanLookS / inSmall.meanLookS;
    doc["largest_pause_ms"] = inLarge.maxLookS * 1000;
    std::printf("%s\n", doc.dump(2).c_str());
  });
}

}  // namespace vrk::bench
