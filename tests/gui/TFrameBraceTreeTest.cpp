// The tree viewer of brace-structured memos in the main window's node editor.
#include "shell/TFrameBraceTree.h"

#include <QLabel>
#include <QTimer>
#include <QTreeWidget>

#include "gui/MainWindowTestSupport.h"
#include "model/MemoNode.h"
#include "shell/NodeBodies.h"

namespace vrk::windowtest {
namespace {

class BraceTreeTest : public MainWindowFixture {
 protected:
  void SetUp() override {
    MainWindowFixture::SetUp();
    registerStandardBodies();
  }
  void TearDown() override {
    form.reset();
    for (BodyKind kind : {BodyKind::Picture, BodyKind::Tree}) registerNodeBody_(kind, {});
    MainWindowFixture::TearDown();
  }
  // The current node as a "Poser" (or "PoserLike") node of these lines, shown.
  MemoNode& show(const StringList& memo, const char* encoding = "\"Poser\"") {
    MemoNode& node = *form->getCurMemoNode();
    node.aMemo = memo;
    node.putField_("Content-Transfer-Encoding", encoding);
    form->Model2UI();
    return node;
  }
  TFrameBraceTree& body() {
    auto* found = form->findChild<TFrameBraceTree*>();
    EXPECT_NE(found, nullptr);
    return *found;
  }
  QTreeWidgetItem* top(int k) { return body().tree()->topLevelItem(k); }
};

const StringList kFigure{"version",    "{", "number 4", "}", "figure",    "{",
                         "deltas PBM", "{", "d 1",      "}", "name Body", "}"};

TEST_F(BraceTreeTest, EditsAreWrittenBackWhenTheEditorCommits) {
  MemoNode& node = show(kFigure);
  TFrameBraceTree& tree = body();
  ASSERT_TRUE(tree.isVisible());
  ASSERT_EQ(tree.tree()->topLevelItemCount(), 2);
  EXPECT_EQ(top(0)->text(0), "version");
  QTreeWidgetItem* figure = top(1);
  ASSERT_EQ(figure->childCount(), 2);
  EXPECT_EQ(figure->child(0)->text(0), "deltas PBM");  // kept whole
  EXPECT_EQ(figure->child(0)->childCount(), 0);
  EXPECT_FALSE(tree.isEdited());

  // The user renames an item, and clones the bulky block.
  figure->child(1)->setText(0, "name Head");
  EXPECT_TRUE(tree.isEdited());
  EXPECT_EQ(message(), "Edit TreeNode name Head");
  tree.tree()->setCurrentItem(figure->child(0));
  tree.cloneItem();
  form->UI2Model();
  EXPECT_FALSE(tree.isEdited());
  EXPECT_EQ(node.aMemo, (StringList{"{", "version", "\t{", "\tnumber 4", "\t}", "figure", "\t{",
                                    "\tdeltas PBM", "\t\t{", "\t\td 1", "\t\t}", "\tdeltas PBM",
                                    "\t\t{", "\t\td 1", "\t\t}", "\tname Head", "\t}", "}"}));
  EXPECT_EQ(node.getField_("Content-Transfer-Encoding"), "\"Poser\"");

  // A brace typed as a text would change the blocks: refused.
  top(0)->setText(0, "}");
  EXPECT_EQ(top(0)->text(0), "version");
  EXPECT_FALSE(tree.isEdited());

  // "->text" shows the memo as text again.
  tree.toText();
  EXPECT_EQ(node.getField_("Content-Transfer-Encoding"), "\"text\"");
  EXPECT_FALSE(tree.isVisible());
}

TEST_F(BraceTreeTest, MovingItemsInAndOut) {
  MemoNode& node = show({"a", "b", "c"}, "\"PoserLike\"");
  TFrameBraceTree& tree = body();
  tree.tree()->setCurrentItem(top(1));
  tree.moveIn();  // b under a
  tree.tree()->setCurrentItem(top(1));
  tree.moveIn();  // c under a, after b
  tree.tree()->setCurrentItem(top(0)->child(0));
  tree.moveOut();  // b after a again
  tree.tree()->setCurrentItem(top(1));
  tree.addChildNode();
  tree.tree()->currentItem()->setText(0, "d");
  form->UI2Model();
  EXPECT_EQ(node.aMemo, (StringList{"{", "a", "\t{", "\tc", "\t}", "b", "\t{", "\td", "\t}", "}"}));
}

TEST_F(BraceTreeTest, ATreeNotReadWholeStaysReadOnlyAndTheMemoIsKept) {
  const StringList memo{"A", "}", "B", "{", "C", "}"};
  MemoNode& node = show(memo, "\"PoserLike\"");
  TFrameBraceTree& tree = body();
  EXPECT_TRUE(tree.isIncomplete());
  EXPECT_TRUE(tree.isReadOnly());
  auto* notice = tree.findChild<QLabel*>(QStringLiteral("BraceTreeNotice"));
  ASSERT_NE(notice, nullptr);
  EXPECT_TRUE(notice->isVisible());
  EXPECT_TRUE(notice->text().contains("line 2"));
  EXPECT_EQ(tree.tree()->topLevelItemCount(), 1);

  tree.tree()->setCurrentItem(top(0));
  tree.deleteItem();
  EXPECT_EQ(tree.tree()->topLevelItemCount(), 1);
  top(0)->setText(0, "changed");
  EXPECT_FALSE(tree.isEdited());
  form->UI2Model();
  EXPECT_EQ(node.aMemo, memo);
  // Out of the tree, the whole memo is there to mend.
  tree.toText();
  EXPECT_EQ(node.aMemo, memo);
}

TEST_F(BraceTreeTest, BreakWhileWritingKeepsTheMemo) {
  StringList memo;
  for (int k = 0; k < 500; ++k) memo.push_back("line " + std::to_string(k));
  MemoNode& node = show(memo, "\"PoserLike\"");
  TFrameBraceTree& tree = body();
  tree.tree()->setCurrentItem(top(0));
  tree.deleteItem();
  ASSERT_TRUE(tree.isEdited());
  QTimer::singleShot(0, form.get(), [this] { form->breakDoing(); });
  form->UI2Model();
  EXPECT_EQ(node.aMemo, memo);
  EXPECT_TRUE(tree.isEdited());  // still to be written
  EXPECT_EQ(message(), "Break: Write Tree: the memo is kept as it was");
  // Without Break it goes in.
  form->UI2Model();
  EXPECT_EQ(node.aMemo.size(), 501u);
  EXPECT_EQ(node.aMemo[1], "line 1");
}

}  // namespace
}  // namespace vrk::windowtest
