// The view-aware holder: its sequence in the view of its mode.
#include <QBuffer>
#include <QImage>
#include <QSignalSpy>
#include <QTreeView>

#include "gui/ViewTestSupport.h"
#include "model/ModelTestSupport.h"
#include "model/TContent.h"
#include "platform/SJ.h"
#include "platform/qt/QtSjis.h"
#include "shell/MemoFileUI.h"

namespace vrk {
namespace {

using modeltest::FixedServices;
using viewtest::holderOf;
using viewtest::NodeDef;
using viewtest::outline;

// Tests the view-aware memo holder in each node mode: plain nodes, check list, tree and list. Each
// test builds the view with buildView_ and checks the order, names, icons, marks and selection it
// shows against the holder's own answers. Holders come from holderOf with name, UID and optional
// ParentNodeID per node, and each test keeps a FixedServices alive while they are built. Many
// tests rebuild the view several times to check that switching modes keeps the node order and
// rebuilds the tree from ParentNodeID. The outline strings give one dot per level, so "a .c ..d b"
// puts c under a and d under c.
MemoNodeUI* nodeNamed(MemoHolder& holder, std::string_view name) {
  return static_cast<MemoNodeUI*>(holder.findNode_(name));
}

TEST(MemoHolderUI, TreeFromUIDAndParentNodeID) {
  FixedServices services;
  // Each case gives its nodes as name, UID and optional ParentNodeID, plus the outline expected
  // after a tree build. The two-node cycle expects "b .a", so a is placed under b and b stays on
  // top. With duplicate UIDs, c lands under a, so u1 resolves to the first node that carries it.
  struct Case {
    const char* what;
    std::vector<NodeDef> nodes;
    const char* outline;
  } cases[] = {
      {"third under first",
       {{"first", "u1"}, {"second", "u2"}, {"third", "u3", "u1"}},
       "first .third second"},
      {"unknown parent stays on top", {{"a", "ua"}, {"b", "ub", "zz"}}, "a b"},
      {"child before its parent", {{"c", "uc", "ua"}, {"a", "ua"}, {"d", "ud", "uc"}}, "a .c ..d"},
      {"two-node cycle", {{"a", "ua", "ub"}, {"b", "ub", "ua"}}, "b .a"},
      {"duplicate UIDs: the first wins", {{"a", "u1"}, {"b", "u1"}, {"c", "u3", "u1"}}, "a .c b"},
      {"chain listed backwards", {{"c", "uc", "ub"}, {"b", "ub", "ua"}, {"a", "ua"}}, "a .b ..c"},
  };
  for (const Case& c : cases) {
    auto holder = holderOf(c.nodes);
    // buildView_ answers the widget it built, so null here means no tree was made.
    ASSERT_NE(holder->buildView_(NodesMode::TreeView, nullptr), nullptr);
    EXPECT_EQ(outline(*holder), c.outline) << c.what;
    // Arranging the tree neither drops nor duplicates nodes, even with cycles, unknown parents and
    // shared UIDs.
    EXPECT_EQ(holder->countOfNodes(), static_cast<int>(c.nodes.size())) << c.what;
    // Building a view records its mode in ModeNodesMngr, stored quoted like every field value.
    EXPECT_EQ(holder->getField_("ModeNodesMngr"), "\"TreeView\"");
  }
}

TEST(MemoHolderUI, ParentsStayExpandedUnlessFlagExpandedIsFalse) {
  FixedServices services;
  // An absent flag, quoted false and quoted true: only the exact quoted "false" collapses the
  // parent.
  for (const char* flag : {"", "\"false\"", "\"true\""}) {
    auto holder = holderOf({{"first", "u1"}, {"second", "u2"}, {"third", "u3", "u1"}});
    nodeNamed(*holder, "first")->putField_("FlagExpanded", flag);
    holder->buildView_(NodesMode::TreeView, nullptr);
    MemoNodeUI* first = nodeNamed(*holder, "first");
    const bool open = std::string_view(flag) != "\"false\"";
    EXPECT_EQ(first->aUITN->isExpanded(), open) << flag;
    EXPECT_EQ(nodeNamed(*holder, "third")->getParentNode(), first);
    // Once laid out, the tree shows the child row exactly when its parent is open.
    TTreeViewUI& tree = *holder->aUITV;
    tree.resize(200, 200);
    tree.show();
    // visualItemRect is valid only for a row actually laid out, which is why the tree is resized
    // and shown first.
    EXPECT_EQ(tree.visualItemRect(nodeNamed(*holder, "third")->aUITN).isValid(), open) << flag;
  }
}

TEST(MemoHolderUI, TreeToListToTreeKeepsTheOrderAndFollowsParentNodeID) {
  FixedServices services;
  auto holder = holderOf({{"a", "ua"}, {"b", "ub"}, {"c", "uc", "ua"}, {"d", "ud", "uc"}});
  holder->buildView_(NodesMode::TreeView, nullptr);
  // holderOf listed a b c d; the tree nests c under a and d under c.
  EXPECT_EQ(outline(*holder), "a .c ..d b");

  holder->buildView_(NodesMode::ListView, nullptr);
  // The list takes the tree's depth-first order, not the a b c d order the holder was made with.
  EXPECT_EQ(outline(*holder), "a c d b");  // tree order, flat
  EXPECT_EQ(holder->aUITV->topLevelItemCount(), 0);
  // Leaving the tree clears its items and each node's item pointer, so no node keeps a destroyed
  // item.
  EXPECT_EQ(nodeNamed(*holder, "d")->aUITN, nullptr);

  holder->buildView_(NodesMode::TreeView, nullptr);
  EXPECT_EQ(outline(*holder), "a .c ..d b");
  // The tree build takes the nodes out of the list widget, so indexOf_ answers -1 for d.
  EXPECT_EQ(holder->aUILV->indexOf_(*nodeNamed(*holder, "d")), -1);

  // ParentNodeID decides again, even for a parent listed after its child.
  holder->buildView_(NodesMode::ListView, nullptr);
  // This is set while in list mode. In the current order a c d b, b comes after d, yet the next
  // tree build puts d under b.
  nodeNamed(*holder, "d")->putField_("ParentNodeID", "\"ub\"");
  holder->buildView_(NodesMode::TreeView, nullptr);
  EXPECT_EQ(outline(*holder), "a .c b .d");
}

TEST(MemoHolderUI, TreeItemsShowTheListedNamesAndRenamesAfterEveryFill) {
  FixedServices services;
  // Node names are held as the bytes SJ gives, while the tree item must show the same text as a
  // Unicode QString.
  const std::string meeting = SJ("会議");
  auto holder = holderOf({{meeting.c_str(), "ua"}, {"b", "ub", "ua"}});
  const auto shown = [&](std::string_view name) {
    return nodeNamed(*holder, name)->aUITN->data(Qt::DisplayRole).toString();
  };
  holder->buildView_(NodesMode::TreeView, nullptr);
  EXPECT_EQ(shown(SJ("会議")), QString::fromUtf8("会議"));
  // The rename reaches the existing tree item at once, without a rebuild.
  holder->putNameChild_as_(nodeNamed(*holder, "b"), SJ("ポスター"));
  EXPECT_EQ(shown(SJ("ポスター")), QString::fromUtf8("ポスター"));
  // Through another view and back, and refilled in place, the names stay.
  holder->buildView_(NodesMode::CheckListBox, nullptr);
  holder->buildView_(NodesMode::TreeView, nullptr);
  // reorderNodes_ refills the tree in place. ポスター still ends up under 会議 because its ParentNodeID
  // names ua, whatever order is passed.
  holder->reorderNodes_({nodeNamed(*holder, SJ("ポスター")), nodeNamed(*holder, SJ("会議"))});
  EXPECT_EQ(shown(SJ("ポスター")), QString::fromUtf8("ポスター"));
  EXPECT_EQ(outline(*holder), SJ("会議 .ポスター"));
}

TEST(MemoHolderUI, FindNodeIgnoresLetterCaseOnlyInTheCheckList) {
  FixedServices services;
  struct Case {
    NodesMode mode;
    const char* name;
    bool found;
  } cases[] = {
      {NodesMode::Nodes, "ABC", true},         {NodesMode::CheckListBox, "ABC", true},
      {NodesMode::TreeView, "ABC", false},     {NodesMode::ListView, "ABC", false},
      {NodesMode::TreeView, "abc", true},      {NodesMode::ListView, "abc", true},
      {NodesMode::CheckListBox, "abd", false},
  };
  for (const Case& c : cases) {
    auto holder = holderOf({{"x"}, {"abc"}});
    // Taken before the build, so each case checks that the view answers the very same node object.
    MemoNode* abc = holder->nodeAt_(1);
    holder->buildView_(c.mode, nullptr);
    EXPECT_EQ(holder->findNode_(c.name), c.found ? abc : nullptr)
        << nodesModeName_(c.mode) << " " << c.name;
  }
}

// Encodes an 8 by 8 red image as PNG bytes in memory, used as the data of every icon node.
std::string pngBytes() {
  QImage image(8, 8, QImage::Format_RGB32);
  image.fill(Qt::red);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes.toStdString();
}

// Icon nodes "icon <index> <key>" in this order, then a node "n".
std::unique_ptr<MemoHolderUI> iconHolder(const std::vector<const char*>& iconNames) {
  auto holder = std::make_unique<MemoHolderUI>();
  for (const char* name : iconNames) {
    std::unique_ptr<MemoNode> icon = holder->createNode();
    // Together with the image content, this quoted Content-Type is what makes the node an icon the
    // holder collects into aIconImages.
    icon->putField_("Content-Type", "\"Image/ICO\"");
    icon->aContent = std::make_unique<TContent>();
    icon->aContent->aData = pngBytes();
    holder->addNode_(std::move(icon), name);
  }
  // n comes after every icon and is the node whose icon field each case sets.
  holder->addNode_(holder->createNode(), "n");
  return holder;
}

TEST(MemoHolderUI, IconIndexRules) {
  FixedServices services;
  struct Case {
    const char* field;
    int index;
  } cases[] = {
      {"\"b\"", 1}, {"\"1\"", 1}, {"\"0\"", 0}, {"\"c\"", -1}, {"\"1x\"", -1}, {"", -1},
  };
  for (const Case& c : cases) {
    // The second name, with a leading space, capitals and a double space, still counts as index 0
    // key a, since two images are expected below.
    auto holder = iconHolder({"icon 1 b", " ICON  0 a"});
    MemoNodeUI* node = nodeNamed(*holder, "n");
    node->putField_("icon", c.field);
    // The image shown is the one at the index; without one a blank keeps the
    // names in line.
    const auto showsIndex = [&](const QIcon& shown) {
      for (std::size_t i = 0; i < holder->aIconImages.size(); ++i)
        if (shown.cacheKey() == holder->aIconImages[i].cacheKey()) return static_cast<int>(i);
      // -2 marks a null icon, kept apart from -1, a non-null icon matching no image. The -1 cases
      // therefore expect a blank but non-null icon.
      return shown.isNull() ? -2 : -1;
    };
    holder->buildView_(NodesMode::TreeView, nullptr);
    ASSERT_EQ(holder->aIconImages.size(), 2u);
    EXPECT_EQ(holder->iconIndexOf_(*node), c.index) << c.field;
    EXPECT_EQ(showsIndex(node->aUITN->data(Qt::DecorationRole).value<QIcon>()), c.index) << c.field;
    holder->buildView_(NodesMode::ListView, nullptr);
    const TListViewUI& list = *holder->aUILV;
    // The list is checked through its report model, column 0 of the row indexOf_ gives for n.
    const QModelIndex row = list.report()->model()->index(list.indexOf_(*node), 0);
    EXPECT_EQ(showsIndex(row.data(Qt::DecorationRole).value<QIcon>()), c.index) << c.field;
  }
}

TEST(MemoHolderUI, IconsWithAGapGiveNoImages) {
  FixedServices services;
  // Indices 0 and 2 leave slot 1 empty.
  auto holder = iconHolder({"icon 0 a", "icon 2 b"});
  MemoNodeUI* node = nodeNamed(*holder, "n");
  node->putField_("icon", "\"a\"");
  holder->buildView_(NodesMode::TreeView, nullptr);
  // With the gap, no images are built at all.
  EXPECT_TRUE(holder->aIconImages.empty());
  // Only the key below the gap, a=0, is recorded.
  EXPECT_EQ(holder->aIconKeys, StringList{"a=0"});
  // Unlike the -1 cases, the item gets a null icon here, not a blank one.
  EXPECT_TRUE(node->aUITN->data(Qt::DecorationRole).value<QIcon>().isNull());
}

TEST(MemoHolderUI, TreeAddAndInsertFollowTheCurrentItem) {
  FixedServices services;
  auto holder = holderOf({{"top", "u1"}, {"child", "u2", "u1"}, {"other", "u3"}});
  holder->buildView_(NodesMode::TreeView, nullptr);
  holder->putCurNode_(nodeNamed(*holder, "child"));

  // The new node is named 20241208, the date of the fixed clock, and placed right after child.
  MemoNode* made = holder->newNode();  // inserted after the current node, as its sibling
  EXPECT_EQ(outline(*holder), "top .child .20241208 other");
  // It takes the current node's ParentNodeID, so a later rebuild from the fields puts it in the
  // same place.
  EXPECT_EQ(made->getField_("ParentNodeID"), "\"u1\"");
  EXPECT_EQ(holder->getCurNode(), made);  // the new item is selected

  auto added = holder->createNode();
  MemoNode* last = added.get();
  holder->addNode_(std::move(added), "x");  // the last sibling of the current item
  EXPECT_EQ(outline(*holder), "top .child .20241208 .x other");
  EXPECT_EQ(last->getField_("ParentNodeID"), "\"u1\"");

  holder->aUITV->clearSelection();
  // Both steps are needed, since getCurNode falls back to the recorded node when nothing is
  // selected.
  holder->putCurNode_(nullptr);
  auto stray = holder->createNode();
  stray->putField_("ParentNodeID", "\"u3\"");
  MemoNode* top = stray.get();
  holder->addNode_(std::move(stray), "y");  // no current node: top level, no stale parent
  EXPECT_EQ(outline(*holder), "top .child .20241208 .x other y");
  // addNode_ drops the u3 the node came with, so a rebuild will not move it under other.
  EXPECT_EQ(top->getField_("ParentNodeID"), "");
}

TEST(MemoHolderUI, SetParentNodeRefusesCyclesAndMovesTheItem) {
  FixedServices services;
  struct Case {
    const char* node;
    const char* parent;
    bool accepted;
  } cases[] = {
      {"a", "a", false},  // itself
      {"a", "c", false},  // below it
      {"b", "c", false},
      {"c", "a", true},
  };
  // Run once with a tree and once with no view built, so the refusal does not depend on tree
  // items.
  for (const bool tree : {true, false}) {
    for (const Case& c : cases) {
      auto holder = holderOf({{"a", "ua"}, {"b", "ub", "ua"}, {"c", "uc", "ub"}});
      if (tree) holder->buildView_(NodesMode::TreeView, nullptr);
      MemoNode* node = holder->findNode_(c.node);
      const std::string before = node->getField_("ParentNodeID");
      node->setParentNode_(holder->findNode_(c.parent));
      // For c under a the expected field is quoted_("ua"); a refused move leaves the field exactly
      // as before.
      const std::string expected = c.accepted ? quoted_("u" + std::string(c.parent)) : before;
      EXPECT_EQ(node->getField_("ParentNodeID"), expected) << c.node << " under " << c.parent;
      if (tree) {
        // Accepted, c leaves b and becomes b's sibling under a.
        EXPECT_EQ(outline(*holder), c.accepted ? "a .b .c" : "a .b ..c") << c.node;
      }
    }
  }
}

TEST(MemoHolderUI, CheckListTicksMarksAndShowsTheDerivedText) {
  FixedServices services;
  auto holder = holderOf({{"x"}, {"y"}});
  holder->nodeAt_(0)->putMarked_(true);
  std::unique_ptr<MemoNode> japanese = holder->createNode();
  MemoNode* hyouji = japanese.get();
  holder->addNode_(std::move(japanese), SJ("表示"));
  holder->buildView_(NodesMode::CheckListBox, nullptr);
  TCheckListBoxUI& list = *holder->aUILB;
  TNodeRowsModel& rows = list.rows();
  const auto checkOf = [&](int row) { return rows.index(row, 0).data(Qt::CheckStateRole); };
  // The mark set before the build shows as the check state.
  EXPECT_EQ(checkOf(0), Qt::Checked);
  EXPECT_EQ(rows.index(2, 0).data().toString(), QString::fromUtf8("表示"));
  EXPECT_EQ(hyouji->getName(), SJ("表示"));
  EXPECT_EQ(holder->countOfMarked(), 1);

  QSignalSpy changed(&list, &TCheckListBoxUI::nodeCheckChanged);
  holder->nodeAt_(1)->putMarked_(true);
  EXPECT_EQ(checkOf(1), Qt::Checked);
  EXPECT_EQ(changed.count(), 0);  // programmatic: the frame is not told
  rows.setData(rows.index(0, 0), Qt::Unchecked, Qt::CheckStateRole);  // as the user's click does
  EXPECT_EQ(changed.count(), 1);
  NodeList marked;
  // Unticking row 0 through the model cleared x's mark, so only y is left marked.
  holder->listMarked_(marked);
  ASSERT_EQ(marked.size(), 1u);
  EXPECT_EQ(marked[0].first, "y");

  // In the check list a taken name is changed, unlike in the tree and list tested further down.
  EXPECT_NE(holder->uniqueNodeName_("x"), "x");
  holder->putFlagSort_(true);
  // The rename answers the name it gave, unchanged here because "a" is free.
  EXPECT_EQ(holder->putNameChild_as_(holder->nodeAt_(1), "a"), "a");
  // With the sort flag on, the renamed node moves to the front.
  EXPECT_EQ(outline(*holder), "a x " + SJ("表示"));
  // Lookup in the check list ignores letter case, so "A" finds a.
  EXPECT_EQ(holder->findNode_("A"), holder->nodeAt_(0));
}

// The check list and the list find a node's row through an index that rows
// coming, going and moving leave behind; every answer must still be the row.
TEST(MemoHolderUI, ListedRowsAreFoundAfterInsertionsRemovalsMovesAndSorts) {
  FixedServices services;
  for (const NodesMode mode : {NodesMode::CheckListBox, NodesMode::ListView}) {
    std::vector<std::string> names;
    // Forty nodes named n100 to n119, each name twice, so a row found by name alone could be the
    // wrong node.
    for (int i = 0; i < 40; ++i) names.push_back("n" + std::to_string(100 + i % 20));
    std::vector<NodeDef> defs;
    for (const std::string& name : names) defs.push_back({name.c_str()});
    auto holder = holderOf(defs);
    holder->buildView_(mode, nullptr);
    TNodesView& view =
        mode == NodesMode::CheckListBox ? static_cast<TNodesView&>(*holder->aUILB) : *holder->aUILV;
    std::vector<MemoNodeUI*> all;
    for (int i = 0; i < view.count(); ++i) all.push_back(view.nodeAt_(i));
    std::vector<MemoNodeUI*> gone;
    const auto expectRowsFound = [&](const char* when) {
      for (MemoNodeUI* node : all) {
        const bool removed = std::find(gone.begin(), gone.end(), node) != gone.end();
        const int row = view.indexOf_(*node);
        if (removed)
          EXPECT_EQ(row, -1) << when;
        else
          EXPECT_EQ(view.nodeAt_(row), node) << when;
      }
    };
    expectRowsFound("filled");
    const auto removeAt = [&](int row) {
      gone.push_back(view.nodeAt_(row));
      view.remove_(*gone.back());
    };
    // Each index is read after the earlier removals, so the second 0 takes the next first row.
    for (const int row : {0, 0, 17, 30}) removeAt(row);
    expectRowsFound("removed");
    const auto insertAt = [&](int row) {
      std::unique_ptr<MemoNode> node = holder->createNode();
      all.push_back(static_cast<MemoNodeUI*>(node.get()));
      holder->insertNode_(std::move(node), "new" + std::to_string(all.size()), row);
    };
    // 200 lies past the last of the 39 rows present at that point.
    for (const int row : {0, 5, 5, 200}) insertAt(row);
    expectRowsFound("inserted");
    // A row shows the name the holder lists its node under, renamed or new.
    const QAbstractItemModel& rows = mode == NodesMode::CheckListBox
                                         ? static_cast<QAbstractItemModel&>(holder->aUILB->rows())
                                         : *holder->aUILV->report()->model();
    holder->putNameChild_as_(view.nodeAt_(3), SJ("改名"));
    EXPECT_EQ(rows.index(3, 0).data().toString(), QString::fromUtf8("改名"));
    // Row 5 holds the last of the three inserts at rows 0, 5 and 5. It was named new43 when all
    // held 43, and all now holds 44.
    EXPECT_EQ(rows.index(5, 0).data().toString(), "new" + QString::number(all.size() - 1));
    if (mode == NodesMode::CheckListBox) {
      // The selected node stays selected as rows move and sort.
      MemoNodeUI* chosen = view.nodeAt_(0);
      view.select_(*chosen);
      // Moves are tested in the check list only, the view that has moveRow_ and sortByName_.
      holder->aUILB->moveRow_(0, 20);
      holder->aUILB->moveRow_(30, 2);
      expectRowsFound("moved");
      EXPECT_EQ(view.selectedNode(), chosen);
      NodeSequence ascending;
      holder->aUILB->sortByName_(true);
      // The ascending order is captured so the descending sort can be compared with it in reverse.
      view.listSequence_(ascending);
      holder->aUILB->sortByName_(false);
      expectRowsFound("sorted");
      EXPECT_EQ(view.selectedNode(), chosen);
      // Descending is ascending reversed, equal names too.
      for (std::size_t i = 0; i < ascending.size(); ++i)
        EXPECT_EQ(view.nodeAt_(static_cast<int>(ascending.size() - 1 - i)), ascending[i].node);
    }
  }
}

TEST(MemoHolderUI, NamesAreUniqueOnlyInTheCheckList) {
  FixedServices services;
  for (const NodesMode mode : {NodesMode::TreeView, NodesMode::ListView}) {
    auto holder = holderOf({{"x"}});
    holder->buildView_(mode, nullptr);
    // Tree and list leave a taken name as it is.
    EXPECT_EQ(holder->uniqueNodeName_("x"), "x");
  }
}

TEST(MemoHolderUI, ACheckListFilledAtOnceBehavesAsOneFilledItemByItem) {
  FixedServices services;
  std::vector<NodeDef> defs;
  std::vector<std::string> names;
  // Three hundred nodes, so the bulk fill spans well beyond the visible rows.
  for (int i = 0; i < 300; ++i) names.push_back("n" + std::to_string(i));
  for (const std::string& name : names) defs.push_back({name.c_str()});
  auto holder = holderOf(defs);
  for (const char* when : {"first fill", "refilled while shown"}) {
    holder->buildView_(NodesMode::CheckListBox, nullptr);
    TCheckListBoxUI& list = *holder->aUILB;
    list.resize(200, 300);
    list.show();
    MemoNodeUI* last = static_cast<MemoNodeUI*>(holder->lastNode());
    holder->putCurNode_(last);
    const QRect rect = list.visualRect(list.indexOfNode(*last));
    ASSERT_TRUE(rect.isValid()) << when;
    // The hit test at the row's centre gives back the same index, so the bulk-filled layout
    // matches its rows.
    EXPECT_EQ(list.indexAt(rect.center()), list.indexOfNode(*last)) << when;
    EXPECT_EQ(holder->getCurNode(), last) << when;
    EXPECT_EQ(holder->indexOfNode_(last), 299) << when;
    EXPECT_EQ(holder->prevNode_(last)->getName(), "n298") << when;
    // Switching away makes the next round build the check list again on a widget already shown.
    holder->buildView_(NodesMode::TreeView, nullptr);
  }
}

TEST(MemoHolderUI, RemovingATreeNodeLiftsItsChildren) {
  FixedServices services;
  auto holder = holderOf({{"a", "ua"}, {"b", "ub", "ua"}, {"c", "uc", "ub"}, {"d", "ud", "ub"}});
  holder->buildView_(NodesMode::TreeView, nullptr);
  MemoNodeUI* b = nodeNamed(*holder, "b");
  // removeNode_ hands the node back to the caller, who now owns it.
  std::unique_ptr<MemoNode> removed = holder->removeNode_(b);
  ASSERT_EQ(removed.get(), b);
  EXPECT_EQ(b->aUITN, nullptr);
  // b's children c and d move up to b's level under a.
  EXPECT_EQ(outline(*holder), "a .c .d");
  EXPECT_EQ(holder->countOfNodes(), 3);
}

TEST(MemoHolderUI, CheckUIDRepairsParentNodeIDFromTheTree) {
  FixedServices services;
  auto holder = holderOf({{"a", "ua"}, {"b", "ub", "ua"}, {"c"}});
  holder->buildView_(NodesMode::TreeView, nullptr);
  nodeNamed(*holder, "b")->putField_("ParentNodeID", "\"moved\"");
  StringList log;
  // The log names each repair as kind:node, in the order the nodes are checked.
  holder->checkUID_(&log);
  EXPECT_EQ(nodeNamed(*holder, "b")->getField_("ParentNodeID"), "\"ua\"");
  // c had no UID and gets one generated; b's ParentNodeID is reset from its place in the tree.
  EXPECT_EQ(log, (StringList{"genUID:c", "ParentNodeID:b"}));
}

TEST(MemoHolderUI, SelectionIsTheCurrentNodeAndProgrammaticSelectionIsSilent) {
  FixedServices services;
  auto holder = holderOf({{"a"}, {"b"}});
  holder->buildView_(NodesMode::TreeView, nullptr);
  QSignalSpy selected(holder->aUITV.data(), &TTreeViewUI::itemSelectionChanged);
  holder->putCurNode_(holder->nodeAt_(1));
  // putCurNode_ selects without emitting itemSelectionChanged.
  EXPECT_EQ(selected.count(), 0);
  EXPECT_EQ(holder->getCurNode(), holder->nodeAt_(1));
  // A selection made on the widget replaces the node recorded by putCurNode_.
  holder->aUITV->setCurrentItem(nodeNamed(*holder, "a")->aUITN);  // the user's choice wins
  EXPECT_EQ(holder->getCurNode(), holder->nodeAt_(0));
  holder->aUITV->clearSelection();  // nothing selected: the recorded one
  EXPECT_EQ(holder->getCurNode(), holder->nodeAt_(1));
}

TEST(MemoHolderUI, ShowHideCursorAndNodeWindows) {
  FixedServices services;
  auto holder = holderOf({{"a"}, {"b"}});
  // The field names ListView but no view is built yet, so getView stays null.
  holder->putField_("ModeNodesMngr", "\"ListView\"");
  EXPECT_EQ(holder->getView(), nullptr);
  holder->mouseCursor_(QCursor(Qt::WaitCursor));  // no list view yet
  // The cursor change is reported as an error through the message sink rather than applied.
  EXPECT_EQ(services.messages.messages, StringList{"ERROR: MemoHolderUI.mouseCursor_"});

  QWidget* view = holder->buildView_(NodesMode::TreeView, nullptr);
  EXPECT_EQ(holder->getView(), view);
  holder->showView();
  EXPECT_TRUE(view->isVisible() && view->isEnabled());
  holder->mouseCursor_(QCursor(Qt::WaitCursor));
  EXPECT_EQ(view->cursor().shape(), Qt::WaitCursor);
  holder->hideView();
  // hideView both hides and disables the view.
  EXPECT_FALSE(view->isVisible() || view->isEnabled());

  QWidget window;
  window.show();
  // b's node form is this shown window, which closeNodeWindows must hide.
  nodeNamed(*holder, "b")->aNodeForm = &window;
  EXPECT_EQ(holder->closeNodeWindows(), 2);
  EXPECT_FALSE(window.isVisible());
}

TEST(MemoHolderUI, ExportListByMode) {
  FixedServices services;
  MemoFileUI file;
  file.putName_("work");
  MemoHolder* made = file.newHolderAt_(0);
  auto& holder = static_cast<MemoHolderUI&>(*made);
  holder.putName_("notes");
  for (const char* name : {"a", "b"}) holder.addNode_(holder.createNode(), name);

  for (const NodesMode mode : {NodesMode::Nodes, NodesMode::CheckListBox, NodesMode::TreeView}) {
    holder.buildView_(mode, nullptr);
    StringList lines;
    EXPECT_EQ(holder.exportList_(lines, services.clock), 2);
    ASSERT_EQ(lines.size(), 3u);
    // The header joins the file and holder names with the fixed clock's stamp.
    EXPECT_TRUE(lines[0].starts_with("# ") && lines[0].ends_with(" work:notes  20241208 101010"))
        << lines[0];
    // In these three modes, each node gives one line with its name.
    EXPECT_EQ(StringList(lines.begin() + 1, lines.end()), (StringList{"a", "b"}));
  }

  holder.buildView_(NodesMode::ListView, nullptr);
  StringList nameOnly;
  EXPECT_EQ(holder.exportList_(nameOnly, services.clock), 2);
  // With no columns set, the list gives an empty column line and an empty line per node.
  EXPECT_EQ(StringList(nameOnly.begin() + 1, nameOnly.end()), (StringList{"", "", ""}));

  // The first column is left out of the export; the rest are joined with commas, and a, with no
  // sub-items, gives ",".
  holder.aUILV->setColumns_({{"name", 50}, {"Key", 40}, {"Value", 40}});
  holder.aUILV->setSubItems_(*nodeNamed(holder, "b"), {"\"k\"", SJ("表")});
  StringList columns;
  EXPECT_EQ(holder.exportList_(columns, services.clock), 2);
  EXPECT_EQ(StringList(columns.begin() + 1, columns.end()),
            (StringList{"Key,Value", ",", "\"k\"," + SJ("表")}));

  holder.putField_("ModeNodesMngr", "\"Other\"");
  StringList other;
  // A mode name the holder does not know gives -1.
  EXPECT_EQ(holder.exportList_(other, services.clock), -1);
}

TEST(MemoHolderUI, CloneInHolderTakesTheCurrentPlaceAndAFreshUID) {
  FixedServices services;
  auto holder = holderOf({{"a", "ua"}, {"b", "ub"}, {"c", "uc"}});
  holder->buildView_(NodesMode::CheckListBox, nullptr);
  holder->putCurNode_(holder->nodeAt_(1));
  // The current node is b at row 1, so the clone takes row 1 and pushes b down.
  MemoNode* clone = holder->cloneInHolder_(*nodeNamed(*holder, "c"));
  EXPECT_EQ(outline(*holder), "a c b c");
  EXPECT_EQ(holder->nodeAt_(1), clone);
  EXPECT_NE(clone->getField_("UID"), "\"uc\"");
  // Twenty-nine characters with the quotes, a freshly made UID rather than a copy of uc.
  EXPECT_EQ(clone->getField_("UID").size(), 29u);
  EXPECT_TRUE(holder->flagChanged);
  EXPECT_NE(dynamic_cast<MemoNodeUI*>(clone), nullptr);
}

TEST(MemoHolderUI, DeepCopiesStayViewAwareInTheViewsOrder) {
  FixedServices services;
  auto holder = holderOf({{"a", "ua"}, {"b", "ub"}, {"c", "uc", "ua"}});
  holder->buildView_(NodesMode::TreeView, nullptr);
  std::unique_ptr<TObjectNamed> copied = holder->deepCopy();
  auto* copy = dynamic_cast<MemoHolderUI*>(copied.get());
  ASSERT_NE(copy, nullptr);
  // The copy has no views of its own.
  EXPECT_FALSE(copy->flagViewsActive);
  EXPECT_EQ(copy->getField_("ModeNodesMngr"), "\"Nodes\"");
  // The copy takes the tree's order a c b, not the a b c it was built with, and its mode is back
  // to Nodes.
  EXPECT_EQ(outline(*copy), "a c b");
  EXPECT_NE(dynamic_cast<MemoNodeUI*>(copy->nodeAt_(1)), nullptr);
}

}  // namespace
}  // namespace vrk
