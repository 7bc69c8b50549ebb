// The node scan window: working copies of the node's parts, the find and
// replace steps of a page ("Replace All" replaces every occurrence), and the
// node's grep lines.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

#include "MainWindowTestSupport.h"
#include "search/TFormGroupTree.h"
#include "search/TFormScanNode.h"
#include "search/TFormSelField.h"

namespace vrk::windowtest {
namespace {

class TFormScanNodeTest : public MainWindowFixture {};

TEST_F(TFormScanNodeTest, PagesAreWorkingCopiesWithFindAndReplace) {
  openMemoFile({{"H", {{"n"}}}});
  MemoNode* node = form->getCurMemoNode();
  node->aMemo = {"abc abc", "ABC"};
  node->aComment = StringList{"note abc"};
  QTimer::singleShot(0, form.get(), [] {
    if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) dialog->reject();
  });
  EXPECT_EQ(form->UIShowScanMemoNode(), 0);
  EXPECT_EQ(message(), "Show FormScanMemoNode 2024/12/08 10:10:10:123");
  TFormScanNode& window = *form->getFormScanNode();
  EXPECT_EQ(window.windowTitle(), "FormScanNode work : H : n");
  EXPECT_EQ(window.editor_(TFormScanNode::Memo)->toPlainText(), "abc abc\nABC");
  EXPECT_EQ(window.editor_(TFormScanNode::Comment)->toPlainText(), "note abc");

  // Find next: exact case, from the end of the selection.
  EXPECT_TRUE(window.findNext_(TFormScanNode::Memo, "abc"));
  EXPECT_EQ(window.editor_(TFormScanNode::Memo)->textCursor().selectionStart(), 0);
  EXPECT_TRUE(window.findNext_(TFormScanNode::Memo, "abc"));
  EXPECT_EQ(window.editor_(TFormScanNode::Memo)->textCursor().selectionStart(), 4);
  EXPECT_FALSE(window.findNext_(TFormScanNode::Memo, "abc"));

  EXPECT_TRUE(window.replaceOne_(TFormScanNode::Comment, "abc", "x"));
  EXPECT_EQ(window.editor_(TFormScanNode::Comment)->toPlainText(), "note x");
  EXPECT_EQ(window.replaceAll_(TFormScanNode::Memo, "abc", "y"), 2);
  EXPECT_EQ(window.editor_(TFormScanNode::Memo)->toPlainText(), "y y\nABC");
  EXPECT_FALSE(window.replaceOne_(TFormScanNode::Memo, "zz", "y"));
  EXPECT_EQ(ports.prompter.asked.back().text, "Could not find \"zz\" in Memo1.");
  EXPECT_EQ(node->aMemo, (StringList{"abc abc", "ABC"}));  // the node is untouched

  window.keywordBox()->setCurrentText("abc");
  EXPECT_EQ(window.grep(), 2);  // Ignore is off here
  EXPECT_EQ(window.grepEntries().front().text, ":n:Memo:000001:      1: abc abc");
  EXPECT_EQ(window.statusText(), "*Done Grep* count=2 KeyWord=abc");
  window.ignoreBox()->setChecked(true);
  EXPECT_EQ(window.grep(), 3);
}

TEST_F(TFormScanNodeTest, SetWritesBackOnlyWhatWasChanged) {
  openMemoFile({{"H", {{"n"}, {"other"}}}});
  MemoHolder& h = holder(0);
  MemoNode* node = h.findNode_("n");
  // ED40 is a duplicate code: through the bridge it would come back as FA5C.
  // Left alone, its line keeps the stored bytes.
  const std::string stored = "kept \xED\x40";
  node->aMemo = {stored, "abc"};
  node->putField_("Color", "\"$0000FF00\"");
  form->setCurMemoNode(node);
  TFormScanNode& window = *form->getFormScanNode();
  window.update_(node);
  EXPECT_EQ(window.panelTop()->palette().color(QPalette::Window), QColor(Qt::green));
  EXPECT_EQ(window.editor_(TFormScanNode::Name)->toPlainText(), "n");

  h.flagChanged = false;
  EXPECT_EQ(window.set(), 0);  // nothing touched: nothing written, nothing flagged
  EXPECT_FALSE(h.flagChanged);

  window.replaceAll_(TFormScanNode::Memo, "abc", "xyz");
  window.editor_(TFormScanNode::Comment)->setPlainText(QString::fromUtf8("メモ"));
  window.editor_(TFormScanNode::Name)->setPlainText("renamed");
  EXPECT_EQ(window.set(), 3);  // memo, comment and name; the fields were not touched
  EXPECT_EQ(node->aMemo, (StringList{stored, "xyz"}));
  EXPECT_EQ(*node->aComment, StringList{"\x83\x81\x83\x82"});
  EXPECT_EQ(node->getName(), "renamed");
  EXPECT_TRUE(h.flagChanged);
  EXPECT_EQ(window.statusText(), "*Done Set* count=3 " + node->getName());

  // A character Shift_JIS cannot hold is kept.
  window.editor_(TFormScanNode::Memo)->setPlainText(QString::fromUtf8("ok\n\U0001F600"));
  EXPECT_EQ(window.set(), 1);
  EXPECT_EQ(node->aMemo, (StringList{"ok", "\x86\x88\x85\x9C\x85\x8C"}));
  window.update_(node);

  // Refused, and nothing written: an empty name, a read-only node.
  window.editor_(TFormScanNode::Name)->setPlainText(" ");
  EXPECT_EQ(window.set(), -1);
  EXPECT_EQ(window.statusText(), "Do not rename Empty characters.");
  window.update_(node);
  node->putReadOnly_(true);
  window.editor_(TFormScanNode::Memo)->setPlainText("changed");
  EXPECT_EQ(window.set(), -1);
  EXPECT_EQ(node->aMemo, (StringList{"ok", "\x86\x88\x85\x9C\x85\x8C"}));
}

TEST_F(TFormScanNodeTest, GroupTreeAndSelFieldOnlyShowAndHide) {
  EXPECT_EQ(form->runCommandNamed_("T_GroupTree"), 0);
  auto* group = form->findChild<TFormGroupTree*>();
  ASSERT_NE(group, nullptr);
  EXPECT_TRUE(group->isVisible());
  group->button_("Hide")->click();
  EXPECT_FALSE(group->isVisible());
  EXPECT_EQ(form->runCommandNamed_("T_SelField"), 0);
  auto* sel = form->findChild<TFormSelField*>();
  ASSERT_NE(sel, nullptr);
  sel->button_("Hide")->click();
  EXPECT_FALSE(sel->isVisible());
}

}  // namespace
}  // namespace vrk::windowtest
