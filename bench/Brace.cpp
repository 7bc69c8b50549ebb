// brace: the node editor's tree viewer against its memo editor on one memo.
#include "Brace.h"
#include "Views.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <numeric>

#include "model/MemoNode.h"
#include "model/ModelServices.h"
#include "shell/NodeBodies.h"
#include "shell/TFrameBraceTree.h"
#include "shell/TFrameMemoNode.h"

namespace vrk::bench {
namespace {

// A frame of its own, as a node window has: no main window, no agent.
class BenchOwner final : public TFrameOwner {
 public:
  TFormMainBase0007* mainForm() const override { return nullptr; }
  bool isMainForm() const override { return false; }
  void showMessage_(std::string_view) override {}
  AgentAPLAbs* agent() override { return nullptr; }
  QWidget* ownerWindow() override { return nullptr; }
};

// A figure file of about `bytes`: actors with channels of keys, morph
// deltas (kept whole in a "Poser" node), and long vertex lines.
StringList figureMemo(std::size_t bytes) {
  StringList lines{"{", "version", "\t{", "\tnumber 4.01", "\t}"};
  std::size_t size = 0;
  const auto add = [&](std::string line) {
    size += line.size() + 2;
    lines.push_back(std::move(line));
  };
  for (int actor = 0; size < bytes; ++actor) {
    add("actor body_" + std::to_string(actor));
    add("\t{");
    add("\tname Body" + std::to_string(actor));
    add("\tchannels");
    add("\t\t{");
    for (int channel = 0; channel < 8; ++channel) {
      add("\t\ttargetGeom PBMCC_" + std::to_string(channel));
      add("\t\t\t{");
      add("\t\t\tname Morph " + std::to_string(channel));
      add("\t\t\tkeys");
      add("\t\t\t\t{");
      for (int key = 0; key < 4; ++key) add("\t\t\t\tk " + std::to_string(key) + " 0.25");
      add("\t\t\t\t}");
      add("\t\t\tdeltas");
      add("\t\t\t\t{");
      for (int d = 0; d < 40; ++d) add("\t\t\t\td " + std::to_string(d) + " 0.0012 -0.0034 0.0056");
      add("\t\t\t\t}");
      add("\t\t\t}");
    }
    add("\t\t}");
    add("\tv " + std::string(300, '1'));
    add("\t}");
  }
  lines.push_back("}");
  return lines;
}

double secondsOf(const std::function<void()>& work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int runBraceBench(const std::vector<std::string>& args) {
  std::size_t megabytes = 20;
  for (std::size_t i = 0; i + 1 < args.size(); ++i)
    if (args[i] == "--megabytes")
      megabytes = static_cast<std::size_t>(std::max(1, std::stoi(args[i + 1])));

  const std::unique_ptr<QApplication> app = offscreenApplication_();
  FixedClock clock(LocalTime{2024, 12, 8, 10, 10, 10, 0});
  SeededRng rng(1);
  ScopedModelServices scope(ModelServices{&clock, &rng, nullptr, nullptr, {}});
  registerStandardBodies();

  const StringList memo = figureMemo(megabytes << 20);
  std::size_t bytes = 0;
  for (const std::string& line : memo) bytes += line.size() + 2;

  TFrameMemoNode frame(std::make_unique<BenchOwner>(), nullptr);
  frame.resize(800, 600);
  MemoNode node;

  // As a tree: shown (read into items), one item changed, committed (written back).
  node.aMemo = memo;
  node.putField_("Content-Transfer-Encoding", "\"Poser\"");
  const double treeShowS = secondsOf([&] { frame.showNode_(&node); });
  auto* tree = frame.findChild<TFrameBraceTree*>();
  if (!tree || !tree->tree()->topLevelItem(1)) return 1;
  const int items = [&] {
    int count = 0;
    for (QTreeWidgetItemIterator it(tree->tree()); *it; ++it) ++count;
    return count;
  }();
  tree->tree()->topLevelItem(1)->setText(0, "actor body_renamed");
  const double treeCommitS = secondsOf([&] { frame.commitNode(); });
  // The memo comes back as it was (it is written as the tree writes), but for the renamed line.
  const bool treeWritten = node.aMemo.size() == memo.size() &&
                           std::inner_product(memo.begin(), memo.end(), node.aMemo.begin(), 0,
                                              std::plus<>(), std::not_equal_to<>()) == 1;

  // As text: shown in the memo editor, one line changed, committed.
  node.aMemo = memo;
  node.putField_("Content-Transfer-Encoding", "");
  const double textShowS = secondsOf([&] { frame.showNode_(&node); });
  QTextCursor cursor(frame.memoEditor()->document());
  cursor.insertText(QStringLiteral("x"));
  const double textCommitS = secondsOf([&] { frame.commitNode(); });

  const nlohmann::json out = {
      {"bytes", bytes},
      {"lines", memo.size()},
      {"tree_items", items},
      {"tree_written_whole", treeWritten},
      {"tree_show_s", treeShowS},
      {"tree_commit_s", treeCommitS},
      {"text_show_s", textShowS},
      {"text_commit_s", textCommitS},
      {"ratios",
       {{"tree_show_vs_text", treeShowS / textShowS},
        {"tree_commit_vs_text", treeCommitS / textCommitS}}},
  };
  std::printf("%s\n", out.dump(2).c_str());
  return treeWritten ? 0 : 1;
}

}  // namespace vrk::bench
