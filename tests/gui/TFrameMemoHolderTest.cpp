// The holder frame in the main window: selection, checks, drag and drop in
// the check list and the tree, Left/Right between holders, the wheel, the
// name commands, clones, the list's query columns and its CSV.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDialog>
#include <QDropEvent>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <QWheelEvent>

#include "MainWindowTestSupport.h"
#include "gui/ViewTestSupport.h"
#include "platform/SJ.h"
#include "platform/qt/QtSjis.h"
#include "shell/NodeBodies.h"
#include "shell/TFrameMemoHolder.h"
#include "shell/TFrameMemoNode.h"

namespace vrk::windowtest {
namespace {

using viewtest::outline;
using Kind = TFrameMemoHolder::MenuKind;

// Holder field lines passed as the third element of a holder to openMemoFile. kTree puts that
// holder's nodes in the tree view. kList puts them in the list view and names node "q" as the
// query node, which the Show Query, Set Query and CSV tests read.
const std::string kTree = "  <Field ModeNodesMngr=\"TreeView\"/>\r\n";
const std::string kList = "  <Field ModeNodesMngr=\"ListView\" QueryNode=\"q\"/>\r\n";

// Walks a slash-separated path through nested menus. Each segment before a slash picks the submenu
// whose action text matches it exactly; if several match, the last one wins. The final segment
// must match an action that has no submenu. For example, "Rename/Inc1" finds the "Rename" submenu,
// then its "Inc1" item. Any segment that matches nothing gives nullptr.
QAction* actionAt(QMenu* menu, std::string_view path) {
  for (std::size_t slash = path.find('/'); menu && slash != std::string_view::npos;
       slash = path.find('/')) {
    // The title is the UTF-8 text before the slash. Matching is exact, so a caption with an
    // accelerator ampersand would need the ampersand in the path.
    const QString title = QString::fromUtf8(path.data(), static_cast<qsizetype>(slash));
    QMenu* sub = nullptr;
    for (QAction* a : menu->actions())
      if (a->menu() && a->text() == title) sub = a->menu();
    // No matching submenu leaves menu null, which ends the loop and makes the function return
    // nullptr.
    menu = sub;
    // Drops the segment and its slash, so the next find looks only at the rest of the path.
    path.remove_prefix(slash + 1);
  }
  if (!menu) return nullptr;
  for (QAction* a : menu->actions())
    if (!a->menu() && a->text() == QString::fromUtf8(path.data(), path.size())) return a;
  return nullptr;
}

// A whole drag of the view's own items (or of something else) onto a point
// of its viewport.
void dragOnto(QAbstractItemView& view, QPoint at, bool ownItems = true) {
  // The same mime data goes through enter, move and drop, as in a real drag. markDragSource_ tags
  // the data as coming from this view; without the tag the view treats the drag as foreign, and
  // the tests expect a foreign drop to change nothing.
  QMimeData data;
  if (ownItems) markDragSource_(&data, view);
  const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction;
  QDragEnterEvent enter(at, actions, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(view.viewport(), &enter);
  QDragMoveEvent move(at, actions, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(view.viewport(), &move);
  QDropEvent drop(QPointF(at), actions, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(view.viewport(), &drop);
}

// Shortcuts into the main window's holder frame for holder 0 and the current node. Each helper
// dereferences what it finds, so the named node or view must exist.
class TFrameMemoHolderTest : public MainWindowFixture {
 protected:
  TFrameMemoHolder& frame() { return *dynamic_cast<TFrameMemoHolder*>(form->getFrameMemoHolder()); }
  MemoHolderUI& ui(int index) { return static_cast<MemoHolderUI&>(holder(index)); }
  MemoNode& node(int holderIndex, std::string_view name) {
    return *holder(holderIndex).findNode_(name);
  }
  std::string current() { return form->getCurMemoNode()->getName(); }
  // Joins the node names in holder order with single spaces, such as "a1 a2 a3", so an order can
  // be compared as one string.
  std::string names(int index) {
    std::string out;
    for (int i = 0; i < holder(index).countOfNodes(); ++i)
      out += (i ? " " : "") + holder(index).nodeAt_(i)->getName();
    return out;
  }
  // Checks that the action exists and is enabled before firing it. A failed ASSERT here leaves
  // only this helper, so the calling test carries on and reports its own expectations.
  void trigger(Kind kind, std::string_view path) {
    QAction* action = actionAt(frame().menu(kind), path);
    ASSERT_NE(action, nullptr) << path;
    ASSERT_TRUE(action->isEnabled()) << path;
    action->trigger();
  }
  TNodeTreeItem* itemOf(std::string_view name) {
    return static_cast<MemoNodeUI&>(node(0, name)).aUITN;
  }
  // The centre of the item's rectangle in viewport coordinates, used as the drop point on that
  // item.
  QPoint centreOf(TNodeTreeItem* item) { return ui(0).aUITV->visualItemRect(item).center(); }
};

TEST_F(TFrameMemoHolderTest, KeysAndClicksChooseTheCurrentNodeAndTheStatusShowsItsPlace) {
  openMemoFile({{"A", {{"a1"}, {"a2"}, {"a3"}}}});
  TCheckListBoxUI& list = *ui(0).aUILB;
  ASSERT_EQ(current(), "a1");
  // The history count is taken before the two choices, so the check at the end counts only the key
  // press and the click.
  const std::size_t visited = form->aHistory.count();
  EXPECT_EQ(frame().statusText(), "1 / 3");
  // Cleared so that the next check shows the move itself sets the flag.
  holder(0).flagChanged = false;

  QTest::keyClick(&list, Qt::Key_Down);
  EXPECT_EQ(current(), "a2");
  EXPECT_EQ(frame().statusText(), "2 / 3");
  EXPECT_TRUE(holder(0).flagChanged);  // the holder records its current node
  QTest::mouseClick(list.viewport(), Qt::LeftButton, {},
                    list.visualRect(list.rows().index(2, 0)).center());
  EXPECT_EQ(current(), "a3");
  EXPECT_EQ(form->aHistory.count(), visited + 2);  // each choice goes into the history

  // In the tree the status begins with the outline number.
  openMemoFile({{"T", {{"r", "U1"}, {"c1", "U2", "U1"}, {"s", "U3"}}, kTree}});
  ASSERT_EQ(current(), "r");
  TTreeViewUI& tree = *ui(0).aUITV;
  QTest::keyClick(&tree, Qt::Key_Down);
  EXPECT_EQ(current(), "c1");
  // c1 is a child of r and sits second of three nodes overall. The bracketed part differs between
  // a child and a top-level item, as the check on s below shows.
  EXPECT_EQ(frame().statusText(), "[1/1]   2 / 3");
  // A right press chooses the item first, so that its pop-up menu acts on it.
  QApplication::setActiveWindow(form.get());
  tree.setFocus();
  const auto& s = static_cast<MemoNodeUI&>(node(0, "s"));
  // Only a press is sent, not a click: the choice must already happen on the press.
  QTest::mousePress(tree.viewport(), Qt::RightButton, {}, tree.visualItemRect(s.aUITN).center());
  EXPECT_EQ(current(), "s");
  EXPECT_EQ(frame().statusText(), "[2]   3 / 3");
}

TEST_F(TFrameMemoHolderTest, TickingTheShownNodeKeepsTheEditorsTextAndMarksIt) {
  openMemoFile({{"A", {{"a1"}, {"a2"}}}});
  QPlainTextEdit* memo = frame().nodeEditor().memoEditor();
  // Typed into the editor but not committed yet.
  memo->setPlainText("typed before the tick");
  TNodeRowsModel& rows = ui(0).aUILB->rows();
  // Ticking the shown node must first commit the editor's pending text into the node, then leave
  // the editor's text untouched.
  rows.setData(rows.index(0, 0), Qt::Checked, Qt::CheckStateRole);  // as the user's click does
  EXPECT_TRUE(node(0, "a1").isMarked());
  EXPECT_EQ(node(0, "a1").aMemo, StringList{"typed before the tick"});
  EXPECT_EQ(memo->toPlainText(), "typed before the tick");
  EXPECT_TRUE(holder(0).flagChanged);

  // Not the shown node, ticked by a click on its box, then unticked by Space.
  TCheckListBoxUI& list = *ui(0).aUILB;
  // The click point is half a row height in from the row's left edge, where the check box is
  // expected to be.
  const QRect second = list.visualRect(rows.index(1, 0));
  QTest::mouseClick(list.viewport(), Qt::LeftButton, {},
                    QPoint(second.left() + second.height() / 2, second.center().y()));
  EXPECT_TRUE(node(0, "a2").isMarked());
  EXPECT_EQ(holder(0).countOfMarked(), 2);
  // Space toggles the current row, so row 1 is made current first.
  list.setCurrentIndex(rows.index(1, 0));
  QTest::keyClick(&list, Qt::Key_Space);
  EXPECT_FALSE(node(0, "a2").isMarked());
  EXPECT_EQ(holder(0).countOfMarked(), 1);
}

// Each case reopens the file, so it starts from "a1 a2 a3". The expected order shows both "first
// onto the last" and "below the end" send a1 to the end. A drop onto itself, a foreign drop, and
// any drop while ReadOnly is set leave the order unchanged.
TEST_F(TFrameMemoHolderTest, CheckListDropMovesTheSelectedItem) {
  struct Case {
    const char* what;
    int selected;
    int onto;  // row under the drop point; -1 below the last item
    bool ownItems;
    bool readOnly;
    const char* order;
  } cases[] = {
      {"first onto the last", 0, 2, true, false, "a2 a3 a1"},
      {"last onto the first", 2, 0, true, false, "a3 a1 a2"},
      {"below the end", 0, -1, true, false, "a2 a3 a1"},
      {"onto itself", 1, 1, true, false, "a1 a2 a3"},
      {"dropped from elsewhere", 0, 2, false, false, "a1 a2 a3"},
      {"ReadOnly is set", 0, 2, true, true, "a1 a2 a3"},
  };
  for (const Case& c : cases) {
    openMemoFile({{"A", {{"a1"}, {"a2"}, {"a3"}}}});
    TCheckListBoxUI& list = *ui(0).aUILB;
    form->CheckBoxReadOnly->setChecked(c.readOnly);
    list.setCurrentIndex(list.rows().index(c.selected, 0));
    holder(0).flagChanged = false;
    // Three pixels above the viewport's bottom edge, below the three rows.
    const QPoint at = c.onto < 0 ? QPoint(5, list.viewport()->height() - 3)
                                 : list.visualRect(list.rows().index(c.onto, 0)).center();
    dragOnto(list, at, c.ownItems);
    EXPECT_EQ(names(0), c.order) << c.what;
    // A case counts as a move when its expected order differs from the starting one, and only then
    // must the holder be flagged as changed.
    const bool moved = std::string(c.order) != "a1 a2 a3";
    EXPECT_EQ(holder(0).flagChanged, moved) << c.what;
    // After a move, the current row still holds the dragged node, and the status gives its new
    // 1-based place. For example, in "first onto the last" a1 ends at index 2, so the status reads
    // "3 / 3".
    if (moved) {
      const std::string chosen = "a" + std::to_string(c.selected + 1);
      EXPECT_EQ(list.nodeAt_(list.currentIndex().row())->getName(), chosen) << c.what;
      EXPECT_EQ(frame().statusText(),
                std::to_string(holder(0).indexOfNode_(form->getCurMemoNode()) + 1) + " / 3");
    }
    // The switch belongs to the window and survives the reopen, so it is cleared before the next
    // case.
    form->CheckBoxReadOnly->setChecked(false);
  }
}

TEST_F(TFrameMemoHolderTest, TreeDropPlacesBeforeTheTargetAndNeverBelowItself) {
  struct Case {
    const char* what;
    std::vector<const char*> selected;
    const char* onto;
    const char* outline;
    const char* message;
  } cases[] = {
      {"one item before a child", {"s"}, "c1", "r .s .c1 ..g .c2", ""},
      {"a parent to the top, child along", {"c1"}, "s", "r .c2 c1 .g s", ""},
      {"one item into its own subtree", {"c1"}, "g", "r .c1 ..g .c2 s", ""},
      {"two items before a child", {"c2", "s"}, "c1", "r .c2 .s .c1 ..g", ""},
      {"three items onto one of them", {"c1", "c2", "s"}, "c2", "r .c1 ..g .c2 s", "Don't Move."},
      // A cycle: c1 would become a child of its own child g.
      {"two items into a subtree of one", {"c1", "c2"}, "g", "r .c1 ..g .c2 s", "Don't Move."},
  };
  for (const Case& c : cases) {
    // Each node entry is name, UID, and the UID of its parent. Here g hangs under c1, c1 and c2
    // under r, and r and s are top level.
    openMemoFile(
        {{"T",
          {{"r", "U1"}, {"c1", "U2", "U1"}, {"g", "U3", "U2"}, {"c2", "U4", "U1"}, {"s", "U5"}},
          kTree}});
    TTreeViewUI& tree = *ui(0).aUITV;
    // Cleared so each case sees only the message of its own drop; an accepted drop leaves it
    // empty.
    form->messageDoing_("");
    tree.clearSelection();
    for (const char* name : c.selected) itemOf(name)->setSelected(true);
    dragOnto(tree, centreOf(itemOf(c.onto)));
    EXPECT_EQ(outline(holder(0)), c.outline) << c.what;
    EXPECT_EQ(message(), c.message) << c.what;
    // Every node's ParentNodeID follows its item, and none is its own ancestor.
    for (int i = 0; i < holder(0).countOfNodes(); ++i) {
      MemoNode& n = *holder(0).nodeAt_(i);
      const MemoNode* parent = n.getParentNode();
      EXPECT_EQ(n.getField_("ParentNodeID"), parent ? parent->getField_("UID") : "")
          << c.what << " " << n.getName();
    }
  }
  // The moved parent keeps its child expanded.
  EXPECT_TRUE(itemOf("c1")->isExpanded());
}

TEST_F(TFrameMemoHolderTest, TreeDropIsRefusedWhileReadOnlyAndFromAnotherView) {
  // Two attempts, both refused. The first drag is foreign, without the view's own tag. The second
  // is the view's own drag, but made with ReadOnly set. The outline stays as opened.
  openMemoFile({{"T", {{"r", "U1"}, {"c1", "U2", "U1"}, {"s", "U3"}}, kTree}});
  TTreeViewUI& tree = *ui(0).aUITV;
  tree.clearSelection();
  itemOf("s")->setSelected(true);
  dragOnto(tree, centreOf(itemOf("c1")), false);
  form->CheckBoxReadOnly->setChecked(true);
  dragOnto(tree, centreOf(itemOf("c1")));
  EXPECT_EQ(outline(holder(0)), "r .c1 s");
}

TEST_F(TFrameMemoHolderTest, LeftAndRightKeysStepThroughTheHolders) {
  // Holder A shows a check list, B a tree and C a list view, so the keys are tried in all three
  // views.
  openMemoFile({{"A", {{"a1"}}}, {"B", {{"b1", "U1"}}, kTree}, {"C", {{"c1"}}, kList}});
  // Sends a key release to the shown holder's view and returns the index of the holder that is
  // current afterwards. A list view receives the key on its report widget.
  const auto release = [&](int shown, Qt::Key key) {
    QWidget* target = ui(shown).getView();
    if (auto* list = dynamic_cast<TListViewUI*>(target)) target = list->report();
    QTest::keyRelease(target, key);
    return file().indexOfHolder_(form->getCurHolder());
  };
  // Up changes no holder; Left and Right step one holder and stop at either end.
  EXPECT_EQ(release(0, Qt::Key_Up), 0);
  EXPECT_EQ(release(0, Qt::Key_Left), 0);  // at the first holder
  EXPECT_EQ(release(0, Qt::Key_Right), 1);
  EXPECT_EQ(release(1, Qt::Key_Right), 2);  // the tree
  EXPECT_EQ(release(2, Qt::Key_Right), 2);  // the list, at the last holder
  EXPECT_EQ(release(2, Qt::Key_Left), 1);
  EXPECT_EQ(release(1, Qt::Key_Left), 0);
  // Back on the first holder, its node is current again and the tab bar follows the holder.
  EXPECT_EQ(current(), "a1");
  EXPECT_EQ(form->TabControl1->currentIndex(), 0);
}

TEST_F(TFrameMemoHolderTest, WheelWalksTheNodesUnlessAMemoBoxOrAWebPageWantsIt) {
  openMemoFile({{"A", {{"a1"}, {"a2"}, {"a3"}}}});
  // Each notch is an angle delta of 120. A negative delta moves to the next node, a positive one
  // to the previous node.
  const auto wheel = [&](int notches) {
    QWheelEvent event(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, 120 * notches),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&frame(), &event);
    return current();
  };
  EXPECT_EQ(wheel(-1), "a2");
  EXPECT_EQ(wheel(-2), "a3");  // and the last stays
  EXPECT_EQ(wheel(1), "a2");

  // With a URL encoding on the current node, the wheel moves in neither direction, until FlagWheel
  // "true" allows it again.
  node(0, "a2").putField_("Content-Transfer-Encoding", "\"URL\"");
  EXPECT_EQ(wheel(-1), "a2");
  EXPECT_EQ(wheel(1), "a2");
  node(0, "a2").putField_("FlagWheel", "\"true\"");
  EXPECT_EQ(wheel(-1), "a3");

  // With the memo box focused, the wheel belongs to the box and the current node stays a3.
  QApplication::setActiveWindow(form.get());
  frame().nodeEditor().memoEditor()->setFocus();
  // Some platforms, such as offscreen ones, give no real focus, so the check would prove nothing
  // there.
  if (QApplication::focusWidget() != frame().nodeEditor().memoEditor())
    GTEST_SKIP() << "this platform gives no focus";
  EXPECT_EQ(wheel(1), "a3");
}

TEST_F(TFrameMemoHolderTest, NameRules) {
  // cutFirstWord_ skips leading blanks, drops the first word and trims what is left. For example,
  // "  first second third " gives "second third", and a tab separates words like a space. It gives
  // nullopt when nothing is left, as for "word" or "x   ".
  const struct {
    const char* name;
    std::optional<std::string> cut;
  } cuts[] = {{"word", std::nullopt},
              {"  first second third ", "second third"},
              {"a\tb", "b"},
              {"x   ", std::nullopt}};
  for (const auto& c : cuts) EXPECT_EQ(cutFirstWord_(c.name), c.cut) << c.name;
  // The mark counts as a word of its own, so cutting it leaves "word".
  EXPECT_EQ(cutFirstWord_(SJ("● word")), "word");

  // pastedName_ removes the line breaks. Text that is only blanks and breaks gives nullopt, so it
  // cannot become a name.
  EXPECT_EQ(pastedName_("ab\r\ncd\n"), "abcd");
  EXPECT_EQ(pastedName_(" \r\n\t"), std::nullopt);
}

TEST_F(TFrameMemoHolderTest, RenameItemsActOnTheCurrentNode) {
  // The name contains both a backslash and a slash, so ExtractFilename has to cut at either
  // separator.
  openMemoFile({{"T", {{"r", "U1"}, {"dir\\sub/file9 x", "U2"}}, kTree}});
  form->gotoMemoNode(&node(0, "dir\\sub/file9 x"));
  const auto name = [&] { return current(); };

  // The digits keep their count: 9 increments to 0, not to 10.
  trigger(Kind::TV, "Rename/Inc1");
  EXPECT_EQ(name(), "dir\\sub/file0 x");  // the first word's last digits
  // Everything up to the last slash or backslash goes, so "dir\\sub/file0 x" becomes "file0 x".
  // The tree item's caption follows the rename.
  trigger(Kind::TV, "Rename/ExtractFilename");
  EXPECT_EQ(name(), "file0 x");
  EXPECT_EQ(ui(0).aUITV->nameOf_(static_cast<MemoNodeUI&>(*form->getCurMemoNode())), "file0 x");
  trigger(Kind::TV, "Rename/Cut1");
  EXPECT_EQ(name(), "x");
  // "x" has no second word, so cutting would leave an empty name. The rename is refused and the
  // name stays.
  trigger(Kind::TV, "Rename/Cut1");
  EXPECT_EQ(name(), "x");
  EXPECT_EQ(message(), "Do not rename empty characters.");

  // The clipboard's line break is removed, so "two\nlines" becomes "twolines". A blank-only
  // clipboard is refused and leaves the name.
  QGuiApplication::clipboard()->setText(QStringLiteral("two\nlines"));
  trigger(Kind::TV, "Rename/Paste");
  EXPECT_EQ(name(), "twolines");
  QGuiApplication::clipboard()->setText(QStringLiteral(" \n "));
  trigger(Kind::TV, "Rename/Paste");
  EXPECT_EQ(name(), "twolines");
  trigger(Kind::TV, "Rename/Copy");
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("twolines"));

  // With the window's read-only switch on, a rename item only reports "UI ReadOnly".
  form->CheckBoxReadOnly->setChecked(true);
  trigger(Kind::TV, "Rename/Dec1");
  EXPECT_EQ(message(), "UI ReadOnly");
  form->CheckBoxReadOnly->setChecked(false);

  // The mark items get their captions when the submenu opens; marks stack.
  QAction* star = actionAt(frame().menu(Kind::LB), "Rename/★");
  // The caption is spoiled on purpose, to prove that opening the submenu writes it back.
  star->setText(QStringLiteral("?"));
  openMemoFile({{"A", {{"a1"}}}});
  // Opening the Rename submenu is simulated by emitting aboutToShow on it, since no menu is shown
  // on screen.
  for (QAction* a : frame().menu(Kind::LB)->actions())
    if (a->menu() && a->text() == QStringLiteral("Rename")) emit a->menu()->aboutToShow();
  EXPECT_EQ(star->text(), QStringLiteral("★"));
  // Each trigger puts the mark and a space before the name: "a1" becomes "★ a1", then "★ ★ a1".
  // The check-list row shows the same text.
  star->trigger();
  star->trigger();
  const std::string mark = SJ("★");
  EXPECT_EQ(name(), mark + " " + mark + " a1");
  EXPECT_EQ(qStringToSjis(ui(0).aUILB->rows().index(0, 0).data().toString()),
            mark + " " + mark + " a1");
  EXPECT_TRUE(holder(0).flagChanged);
}

TEST_F(TFrameMemoHolderTest, CloneXAsksForTheCountAndRemembersIt) {
  openMemoFile({{"A", {{"a1"}}}});
  // The prompter's answers are queued before each trigger, and asked records every prompt in
  // order.
  ports.prompter.answerText("3");
  trigger(Kind::LB, "Clone/X");
  ASSERT_EQ(ports.prompter.asked.size(), 1u);
  EXPECT_EQ(ports.prompter.asked[0].title, "Input Number");
  // The first prompt offers 15; the next one offers the count last entered.
  EXPECT_EQ(ports.prompter.asked[0].initial, "15");
  EXPECT_EQ(holder(0).countOfNodes(), 4);

  // Asking for zero still makes one clone, so the count goes from 4 to 5.
  ports.prompter.answerText("0");  // at least one
  trigger(Kind::TV, "Clone/X");
  EXPECT_EQ(ports.prompter.asked[1].initial, "3");
  EXPECT_EQ(holder(0).countOfNodes(), 5);
  // An empty answer, a cancel and non-numeric text each clone nothing.
  ports.prompter.answerText("");
  trigger(Kind::LV, "Clone/X");
  ports.prompter.answer(Answer::Cancel);
  trigger(Kind::LB, "Clone/X");
  ports.prompter.answerText("x2");
  trigger(Kind::LB, "Clone/X");
  EXPECT_EQ(holder(0).countOfNodes(), 5);
  // asked[3] is the prompt that was cancelled, and it offers "0".
  EXPECT_EQ(ports.prompter.asked[3].initial, "0");
  // The fixed item makes ten clones at once: 5 nodes become 15.
  trigger(Kind::LB, "Clone/10");
  EXPECT_EQ(holder(0).countOfNodes(), 15);
}

TEST_F(TFrameMemoHolderTest, ShowQueryMakesColumnsFromTheQueryNode) {
  openMemoFile({{"L", {{"q"}, {"n1"}, {"n2"}}, kList}});
  // Each memo line of the query node names a column, optionally followed by its width. A line
  // starting with "#" and a blank line are skipped. Without a width, or with one below 1, the
  // width is ten per letter: "Price" gets 50 and "Neg" gets 30.
  node(0, "q").aMemo = {"# Ignored 20", "  ", "Price", "Title 80", "Neg -5"};
  node(0, "n1").putField_("Price", "\"12\"");
  // The field is "title" but the column is "Title", and the value still shows in column 2, so
  // field names match without regard to case.
  node(0, "n2").putField_("title", "\"T2\"");
  TListViewUI& list = *ui(0).aUILV;
  list.setViewStyle_(ListStyle::Icon);

  trigger(Kind::LV, "Show Query");
  ASSERT_EQ(list.countOfColumns(), 4);
  EXPECT_EQ(list.columnCaption(0), "name");
  EXPECT_EQ(list.columnCaption(1), "Price");
  EXPECT_EQ(list.report()->columnWidth(1), 50);  // ten times five letters
  EXPECT_EQ(list.report()->columnWidth(2), 80);
  EXPECT_EQ(list.report()->columnWidth(3), 30);
  const int n1 = holder(0).indexOfNode_(&node(0, "n1"));
  const int n2 = holder(0).indexOfNode_(&node(0, "n2"));
  // Cells show field values as stored, quotes included. A node without the field shows an empty
  // cell.
  EXPECT_EQ(list.subItemText(n1, 1), "\"12\"");
  EXPECT_EQ(list.subItemText(n2, 2), "\"T2\"");
  EXPECT_EQ(list.subItemText(n2, 1), "");
  EXPECT_EQ(list.nodeAt_(n1), &node(0, "n1"));  // the name column stays the nodes'
  // Show Query switches an icon view to the report style, since only that style shows columns.
  EXPECT_EQ(list.viewStyle(), ListStyle::Report);
  EXPECT_EQ(message(), "Done");

  trigger(Kind::LV, "ViewStyle/SmallIcon");
  EXPECT_EQ(list.viewStyle(), ListStyle::SmallIcon);

  // Without a query node only the name's column is left, the icons shown last.
  holder(0).putField_("QueryNode", "");
  list.setViewStyle_(ListStyle::Icon);
  trigger(Kind::LV, "Show Query");
  EXPECT_EQ(list.countOfColumns(), 1);
  EXPECT_EQ(list.subItemText(n1, 0), "n1");
  EXPECT_EQ(list.subItemText(n1, 1), "");
}

TEST_F(TFrameMemoHolderTest, SaveAsCSVWritesTheListOrReportsTheFailure) {
  openMemoFile({{"L", {{"q"}, {"n1"}}, kList}});
  // The query names the columns; only n1 has a value.
  node(0, "q").aMemo = {"Price", "Size"};
  node(0, "n1").putField_("Price", "\"12\"");
  trigger(Kind::LV, "Show Query");

  // The prompter supplies the target path. The prompt offers the holder's name with ".csv" in the
  // same folder.
  const std::string path = dir.file("out.csv");
  ports.prompter.answerText(path);
  EXPECT_EQ(frame().saveAsCSV(), 0);
  EXPECT_EQ(ports.prompter.asked.back().initial, dir.file("L.csv"));
  EXPECT_EQ(message(), "Done: Save As CSV");
  const std::string written = readFile(path);
  // The file begins with a "# " line. A header row follows, then one row per node in holder order,
  // with CRLF line ends. q has neither field, so its row is ",". n1's Price keeps its stored
  // quotes.
  EXPECT_EQ(written.substr(0, 2), "# ");
  EXPECT_NE(written.find("\r\nPrice,Size\r\n,\r\n\"12\",\r\n"), std::string::npos) << written;

  // A folder that does not exist makes the write fail. saveAsCSV returns -1, and the message
  // starts with the failure text.
  ports.prompter.answerText(dir.file("missing/out.csv"));
  EXPECT_EQ(frame().saveAsCSV(), -1);
  // rfind with position 0 tests whether the message starts with the prefix.
  EXPECT_EQ(message().rfind("Failure: Save As CSV ", 0), 0u) << message();
  ports.prompter.answer(Answer::Cancel);
  EXPECT_EQ(frame().saveAsCSV(), -1);

  // A check-list holder has no columns, so both list commands return -1.
  openMemoFile({{"A", {{"a1"}}}});  // not a list
  EXPECT_EQ(frame().saveAsCSV(), -1);
  EXPECT_EQ(frame().showQuery(), -1);
}

TEST_F(TFrameMemoHolderTest, SwitchingTheViewKeepsOrderAndCurrentNode) {
  // a2 has a1 as its parent, so the tree shows it one level down, while the flat views keep the
  // stored order.
  openMemoFile({{"A", {{"a1", "U1"}, {"a2", "U2", "U1"}, {"a3", "U3"}}}});
  form->gotoMemoNode(&node(0, "a2"));
  frame().switchViewMode_(NodesMode::TreeView);
  EXPECT_EQ(outline(holder(0)), "a1 .a2 a3");
  EXPECT_FALSE(ui(0).aUILB->isVisible());
  EXPECT_TRUE(ui(0).aUITV->isVisible());
  // The current node stays selected across the switch, and the status follows the new view's
  // format.
  EXPECT_EQ(ui(0).aUITV->selectedNode(), &node(0, "a2"));
  EXPECT_EQ(frame().statusText(), "[1/1]   2 / 3");
  frame().switchViewMode_(NodesMode::ListView);
  EXPECT_EQ(names(0), "a1 a2 a3");
  EXPECT_FALSE(ui(0).aUITV->isVisible());
  EXPECT_EQ(frame().statusText(), "2 / 3");
}

TEST_F(TFrameMemoHolderTest, NewChildGrepAnyIsGuardedAndOpensTheGrepDialog) {
  openMemoFile({{"T", {{"r", "U1"}}, kTree}});
  // With the window's read-only switch on, the command only reports and opens no dialog.
  form->CheckBoxReadOnly->setChecked(true);
  trigger(Kind::TV, "New Child/Grep/Any");
  EXPECT_EQ(message(), "UI ReadOnly");
  form->CheckBoxReadOnly->setChecked(false);
  // The dialog opens; cancelling it makes nothing.
  QTimer::singleShot(0, form.get(), [] {
    if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) dialog->reject();
  });
  trigger(Kind::TV, "New Child/Grep/Any");
  EXPECT_EQ(message(), "Cancel \"New Child Grep\"");
  // Other items of the same submenu stay enabled after the cancel.
  EXPECT_TRUE(actionAt(frame().menu(Kind::TV), "New Child/Grep/<a href")->isEnabled());
}

TEST_F(TFrameMemoHolderTest, HTMLItemsOfTheTreePopUp) {
  openMemoFile({{"T", {{"r", "U1"}}, kTree}});
  MemoNode* node = form->getCurMemoNode();
  node->aMemo = {"a,b"};
  node->putField_("Filename", "\"t.csv\"");
  // Model2UI makes the editor show the memo and field set on the model before the command runs.
  form->Model2UI();
  trigger(Kind::TV, "New Child/Convert/CSV->HTML");
  // The CSV node's Filename t.csv gives a new child t.html under the current node, and the child
  // becomes current.
  EXPECT_EQ(message(), "Done: New Child CSV->HTML : t.html");
  EXPECT_EQ(form->getCurMemoNode()->getParentNode(), node);
  trigger(Kind::TV, "New Child/HTML Page");
  // This item only shows a notice through the prompter.
  EXPECT_EQ(ports.prompter.asked.back().text, "Still not implemented. ");
}

// Every item of the three pop-up menus runs something: none is greyed out.
TEST_F(TFrameMemoHolderTest, NoPopUpItemIsWithoutItsCommand) {
  // Menus nest, so the walk recurses into each submenu. A std::function is used because the lambda
  // must call itself. Separators have no command and are skipped.
  openMemoFile({{"A", {{"a1"}}}});
  std::function<void(QMenu*)> walk = [&](QMenu* menu) {
    for (QAction* action : menu->actions()) {
      if (action->isSeparator()) continue;
      if (action->menu()) {
        walk(action->menu());
        continue;
      }
      EXPECT_TRUE(action->isEnabled()) << action->text().toStdString();
    }
  };
  for (Kind kind : {Kind::LB, Kind::TV, Kind::LV}) walk(frame().menu(kind));
}

// Top, UP, Down and Bottom move the node among all nodes of a flat view and
// among its siblings in the tree; "->" and "<-" move it a level in and out.
TEST_F(TFrameMemoHolderTest, TheNodeMovesWithinAFlatView) {
  // a2 stays current through each step, and each item starts from the order the one before left.
  // For example, Top takes "a1 a2 a3" to "a2 a1 a3", and Down brings a2 back to second place.
  openMemoFile({{"A", {{"a1"}, {"a2"}, {"a3"}}}});
  struct Case {
    const char* item;
    const char* order;
  };
  form->gotoMemoNode(&node(0, "a2"));
  for (const Case& c : {Case{"Top", "a2 a1 a3"}, Case{"Down", "a1 a2 a3"},
                        Case{"Bottom", "a1 a3 a2"}, Case{"UP", "a1 a2 a3"}}) {
    trigger(Kind::LB, c.item);
    EXPECT_EQ(names(0), c.order) << c.item;
    EXPECT_EQ(current(), "a2") << c.item;
  }
  EXPECT_TRUE(holder(0).flagChanged);
  // UP on the first node is refused with a message.
  form->gotoMemoNode(&node(0, "a1"));
  trigger(Kind::LB, "UP");
  EXPECT_EQ(message(), "Don't Move.");
}

TEST_F(TFrameMemoHolderTest, TheNodeMovesAmongItsSiblingsAndLevelsInTheTree) {
  // r has children c1 (UID U2) and c2 (U3); s is top level.
  openMemoFile({{"T", {{"r", "U1"}, {"c1", "U2", "U1"}, {"c2", "U3", "U1"}, {"s", "U4"}}, kTree}});
  form->gotoMemoNode(&node(0, "c2"));
  trigger(Kind::TV, "UP");  // among its siblings only
  EXPECT_EQ(viewtest::outline(holder(0)), "r .c2 .c1 s");
  trigger(Kind::TV, "->");  // the first child has no sibling before it
  EXPECT_EQ(message(), "Don't Move.");
  form->gotoMemoNode(&node(0, "c1"));
  // c1 becomes the last child of c2, the sibling before it, and takes c2's UID as its
  // ParentNodeID.
  trigger(Kind::TV, "->");  // into the sibling before it
  EXPECT_EQ(viewtest::outline(holder(0)), "r .c2 ..c1 s");
  EXPECT_EQ(node(0, "c1").getField_("ParentNodeID"), "\"U3\"");
  // Each "<-" lifts c1 one level and places it after its old parent. At the top level, a further
  // "<-" is refused.
  trigger(Kind::TV, "<-");
  EXPECT_EQ(viewtest::outline(holder(0)), "r .c2 .c1 s");
  trigger(Kind::TV, "<-");  // out of the tree to the top level, after its parent
  EXPECT_EQ(viewtest::outline(holder(0)), "r .c2 c1 s");
  EXPECT_EQ(node(0, "c1").getField_("ParentNodeID"), "");
  trigger(Kind::TV, "<-");
  EXPECT_EQ(message(), "Don't Move.");
}

TEST_F(TFrameMemoHolderTest, TheTreesLevelsChildrenAndShadows) {
  // The children are given in the order b, a, so sorting has something to change.
  openMemoFile({{"T", {{"r", "U1"}, {"b", "U2", "U1"}, {"a", "U3", "U1"}, {"s", "U4"}}, kTree}});
  form->gotoMemoNode(&node(0, "r"));
  // Child1 items act on the current node's children: Sort orders them by name, Reverse flips their
  // order.
  trigger(Kind::TV, "Child1/Sort");
  EXPECT_EQ(viewtest::outline(holder(0)), "r .a .b s");
  trigger(Kind::TV, "Child1/Reverse");
  EXPECT_EQ(viewtest::outline(holder(0)), "r .b .a s");
  // Update Level writes each node's depth as a quoted field: a child of r gets "1", a top-level
  // node "0".
  trigger(Kind::TV, "TreeView/Update Level");
  EXPECT_EQ(node(0, "a").getField_("Level"), "\"1\"");
  EXPECT_EQ(node(0, "s").getField_("Level"), "\"0\"");

  // The lists go into the memo at the selection.
  QPlainTextEdit* memo =
      dynamic_cast<TFrameMemoNode&>(form->getFrameMemoHolder()->nodeEditor()).memoEditor();
  memo->clear();
  // The whole tree is listed one name per line, with one tab per level. Child1/List lists only r's
  // children, without tabs.
  trigger(Kind::TV, "TreeView/List Level=0+");
  EXPECT_EQ(memo->toPlainText().trimmed(), "r\n\tb\n\ta\ns");
  memo->clear();
  trigger(Kind::TV, "Child1/List");
  EXPECT_EQ(memo->toPlainText().trimmed(), "b\na");
  memo->clear();

  // A shadow of the current node finds it by its UID.
  trigger(Kind::TV, "New/Shadow");
  MemoNode& shadow = *form->getCurMemoNode();
  EXPECT_EQ(shadow.getField_("Content-Transfer-Encoding"), "\"Shadow\"");
  EXPECT_EQ(resolveShadow_(shadow), &node(0, "r"));

  form->gotoMemoNode(&node(0, "a"));
  // New RootNode moves the current node to the top level, leaving it without a parent.
  trigger(Kind::TV, "Child/New RootNode");
  EXPECT_EQ(node(0, "a").getParentNode(), nullptr);
}

TEST_F(TFrameMemoHolderTest, SetQueryAndJumpQueryOfTheList) {
  openMemoFile({{"L", {{"q"}, {"x"}}, kList}});
  form->gotoMemoNode(&node(0, "x"));
  // Set Query stores the current node's name, quoted, in the holder's QueryNode field. Jump Query
  // goes to the node that field names.
  trigger(Kind::LV, "Set Query");
  EXPECT_EQ(holder(0).getField_("QueryNode"), "\"x\"");
  form->gotoMemoNode(&node(0, "q"));
  trigger(Kind::LV, "Jump Query");
  EXPECT_EQ(current(), "x");
}

}  // namespace
}  // namespace vrk::windowtest
