// The tree's own items and model: every change keeps the model consistent
// for the view, and the items of an outline of any depth come and go.
#include "shell/NodeTree.h"

#include <QAbstractItemModelTester>
#include <string>
#include <vector>

#include "gui/ViewTestSupport.h"
#include "model/ModelTestSupport.h"
#include "shell/TreeItemOps.h"

namespace vrk {
namespace {

using modeltest::FixedServices;
using viewtest::holderOf;
using viewtest::NodeDef;
using viewtest::outline;

TNodeTreeItem* itemOf(MemoHolder& holder, std::string_view name) {
  return static_cast<MemoNodeUI*>(holder.findNode_(name))->aUITN;
}

// Each item is found at the index its parent's index and its row lead to,
// and its node at its place in tree order.
void expectIndexesLeadToItems(const TTreeViewUI& tree) {
  const QAbstractItemModel& model = *tree.model();
  int position = 0;
  for (TNodeTreeItem* item = tree.topLevelItem(0); item; item = nextInTreeOrder_(item)) {
    const TNodeTreeItem* parent = item->parent() ? item->parent() : tree.invisibleRootItem();
    const QModelIndex index =
        model.index(parent->indexOfChild(item), 0, tree.indexFromItem(item->parent()));
    EXPECT_EQ(TNodeTreeModel::itemOf(index), item) << nameOfItem_(*item);
    EXPECT_EQ(tree.nodeAt_(position++), item->node) << nameOfItem_(*item);
  }
  EXPECT_EQ(position, tree.count());
}

TEST(NodeTree, TheModelStaysConsistentThroughEveryChange) {
  FixedServices services;
  // a[a1 a2] b c[c1] and a level of twelve below d.
  std::vector<NodeDef> defs = {{"a", "ua"}, {"a1", "ua1", "ua"}, {"a2", "ua2", "ua"}, {"b", "ub"},
                               {"c", "uc"}, {"c1", "uc1", "uc"}, {"d", "ud"}};
  std::vector<std::string> names;
  for (int i = 0; i < 12; ++i) names.push_back("d" + std::to_string(i));
  for (const std::string& name : names) defs.push_back({name.c_str(), "", "ud"});
  auto holder = holderOf(defs);
  holder->buildView_(NodesMode::TreeView, nullptr);
  TTreeViewUI& tree = *holder->aUITV;
  auto& a = *static_cast<MemoNodeUI*>(holder->findNode_("a"));
  QAbstractItemModelTester tester(tree.model(),
                                  QAbstractItemModelTester::FailureReportingMode::Fatal);

  placeAfter_(itemOf(*holder, "c1"), itemOf(*holder, "a1"));
  placeUnder_(itemOf(*holder, "b"), itemOf(*holder, "d"));
  reverseChildren_(itemOf(*holder, "a"));
  EXPECT_EQ(outline(*holder).substr(0, 16), "a .a2 .c1 .a1 c ");
  // Out of the middle of the level, one by one: the rows after them move up.
  for (const char* name : {"d3", "d4", "d9", "d0"}) holder->removeNode_(holder->findNode_(name));
  expectIndexesLeadToItems(tree);
  liftChildren_(itemOf(*holder, "a"));
  EXPECT_EQ(outline(*holder), "a a2 c1 a1 c d .d1 .d2 .d5 .d6 .d7 .d8 .d10 .d11 .b");
  holder->putCurNode_(holder->findNode_("d7"));
  auto& made = *static_cast<MemoNodeUI*>(holder->newNode());  // beside the current node
  EXPECT_EQ(made.aUITN->parent(), itemOf(*holder, "d"));
  auto& d8 = *static_cast<MemoNodeUI*>(holder->findNode_("d8"));
  tree.rename_(d8, "renamed");
  expectIndexesLeadToItems(tree);
  EXPECT_EQ(tree.nameOf_(d8), "renamed");

  holder->buildView_(NodesMode::TreeView, nullptr);  // filled again
  expectIndexesLeadToItems(tree);
  tree.clearItems();
  EXPECT_EQ(tree.topLevelItemCount(), 0);
  EXPECT_EQ(a.aUITN, nullptr);
}

TEST(NodeTree, SelectedItemsComeInTreeOrder) {
  FixedServices services;
  auto holder = holderOf({{"a", "ua"},
                          {"a1", "ua1", "ua"},
                          {"a2", "ua2", "ua"},
                          {"b", "ub"},
                          {"c", "uc"},
                          {"c1", "uc1", "uc"}});
  holder->buildView_(NodesMode::TreeView, nullptr);
  TTreeViewUI& tree = *holder->aUITV;
  const struct {
    std::vector<const char*> picked;
    const char* inOrder;
  } cases[] = {{{"c1", "a"}, "a c1"}, {{"b", "a2", "c", "a1"}, "a1 a2 b c"}, {{}, ""}};
  for (const auto& c : cases) {
    tree.clearSelection();
    for (const char* name : c.picked) itemOf(*holder, name)->setSelected(true);
    std::string names;
    for (const TNodeTreeItem* item : tree.selectedItems())
      names += (names.empty() ? "" : " ") + nameOfItem_(*item);
    EXPECT_EQ(names, c.inOrder);
  }
}

TEST(NodeTree, AnItemIsNeverPlacedBelowItself) {
  FixedServices services;
  auto holder = holderOf({{"a"}});
  MemoNodeUI& node = *static_cast<MemoNodeUI*>(holder->nodeAt_(0));
  TNodeTreeItem top(node, "top", false);  // out of any view, as copies are
  auto* middle = new TNodeTreeItem(node, "middle", false);
  top.addChild(middle);
  auto* bottom = new TNodeTreeItem(node, "bottom", false);
  middle->addChild(bottom);
  bottom->addChild(&top);
  middle->addChild(middle);
  auto* spare = new TNodeTreeItem(node, "spare", false);
  top.insertChildren(1, {spare, spare, bottom});  // once, and not one with a parent
  EXPECT_EQ(bottom->childCount(), 0);
  EXPECT_EQ(middle->childCount(), 1);
  EXPECT_EQ(top.childCount(), 2);
  EXPECT_EQ(top.parent(), nullptr);
  EXPECT_EQ(nextInTreeOrder_(bottom), spare);
  EXPECT_EQ(nextInTreeOrder_(spare), nullptr);
  EXPECT_EQ(previousInTreeOrder_(middle), &top);
  EXPECT_EQ(previousInTreeOrder_(&top), nullptr);  // the top of an outline out of a view
}

TEST(NodeTree, TheItemsOfAnOutlineOfAnyDepthComeAndGoWithoutRecursion) {
  FixedServices services;
  constexpr int kDepth = 200000;
  std::vector<std::string> texts;
  texts.reserve(2 * kDepth);
  std::vector<NodeDef> defs;
  for (int i = 0; i < kDepth; ++i) {
    texts.push_back("n" + std::to_string(i));
    texts.push_back("u" + std::to_string(i));
  }
  for (int i = 0; i < kDepth; ++i)
    defs.push_back(
        {texts[2 * i].c_str(), texts[2 * i + 1].c_str(), i > 0 ? texts[2 * i - 1].c_str() : ""});
  auto holder = holderOf(defs);
  holder->buildView_(NodesMode::TreeView, nullptr);
  TTreeViewUI& tree = *holder->aUITV;
  TNodeTreeItem* deepest = itemOf(*holder, texts[2 * (kDepth - 1)]);
  EXPECT_EQ(levelOf_(deepest), kDepth - 1);
  EXPECT_EQ(tree.indexOf_(*deepest->node), kDepth - 1);
  EXPECT_EQ(previousInTreeOrder_(deepest)->node, holder->nodeAt_(kDepth - 2));
  holder->buildView_(NodesMode::TreeView, nullptr);  // the old outline goes
  holder.reset();                                    // and the new one with the view
}

}  // namespace
}  // namespace vrk
