// The [Holder] and [MemoNode] Extra items, the memo tools of [MemoNode], Save
// Each Over and the list items of [MarkWord], run from their menu items.
#include <QCheckBox>
#include <QPlainTextEdit>
#include <QTextCursor>

#include "MainWindowTestSupport.h"
#include "model/ContentsTestSupport.h"
#include "platform/Path.h"
#include "shell/MemoHolderUI.h"
#include "shell/TFrameMemoNode.h"

namespace vrk::windowtest {
namespace {

// Each test starts with one memo file holding a holder "H" whose nodes are in the order beta,
// Alpha, gamma, so that sorting and reversing both visibly change the node order.
class TFormMainScriptExtra : public MainWindowFixture {
 protected:
  void SetUp() override {
    MainWindowFixture::SetUp();
    openMemoFile({{"H", {{"beta"}, {"Alpha"}, {"gamma"}}}});
  }
  // Fails the test, naming the caption, if the menu item is missing or disabled. In a void helper,
  // gtest's ASSERT returns only from this helper, so the calling test goes on after such a
  // failure.
  void run(const char* menu, const char* submenu, const char* caption) {
    QAction* item = form->menuItem_(menu, submenu, caption);
    ASSERT_NE(item, nullptr) << caption;
    ASSERT_TRUE(item->isEnabled()) << caption;
    item->trigger();
  }
  // Reads the node names of the first holder in index order, so the checks compare the model's
  // order rather than what a widget shows.
  StringList names() {
    StringList list;
    for (int i = 0; i < holder(0).countOfNodes(); ++i)
      list.push_back(holder(0).nodeAt_(i)->getName());
    return list;
  }
  // dynamic_cast on a reference throws std::bad_cast if the node editor is not a TFrameMemoNode,
  // so a wrong frame type ends the test rather than yielding null.
  QPlainTextEdit* memo() {
    return dynamic_cast<TFrameMemoNode&>(form->getFrameMemoHolder()->nodeEditor()).memoEditor();
  }
};

TEST_F(TFormMainScriptExtra, SortNameAndReverseReorderTheViewAndMarkTheHolder) {
  run("[Holder]", "Extra", "Sort Name");
  EXPECT_EQ(names(), (StringList{"Alpha", "beta", "gamma"}));
  EXPECT_TRUE(holder(0).flagChanged);
  run("[Holder]", "Extra", "Reverse");
  EXPECT_EQ(names(), (StringList{"gamma", "beta", "Alpha"}));
  // The order is the one saved.
  ASSERT_EQ(form->UISaveHolderNoMSG(), 0);
  const std::string saved = contenttest::readBytes(dir.file("H.mxh"));
  // "gamma" must come before "Alpha" in the written bytes, which shows the reversed order reached
  // the file and not the earlier sorted one.
  EXPECT_LT(saved.find("\"gamma\""), saved.find("\"Alpha\""));

  // In the tree view too; a read-only holder is refused.
  form->UIChangeView_(NodesMode::TreeView);
  run("[Holder]", "Extra", "Sort Name");
  EXPECT_EQ(names(), (StringList{"Alpha", "beta", "gamma"}));
  // The holder is made read-only before calling the reverse directly, so the unchanged sorted list
  // shows the reverse was refused.
  holder(0).putReadOnly_(true);
  form->UIReverseMemoHolder();
  EXPECT_EQ(names(), (StringList{"Alpha", "beta", "gamma"}));
}

// Nodes 0 and 1 get the same Title and node 2 is read-only. Only two renames are expected, and the
// second one collides with the first.
TEST_F(TFormMainScriptExtra, FieldToNameRenamesUniquelyAndSkipsReadOnlyNodes) {
  MemoHolder& h = holder(0);
  h.nodeAt_(0)->putField_("Title", "\"same\"");
  h.nodeAt_(1)->putField_("Title", "\"same\"");
  h.nodeAt_(2)->putReadOnly_(true);
  form->Model2UI();
  // Cleared here so that the later check proves the rename itself set the flag.
  h.flagChanged = false;

  ports.prompter.answerText("Title");
  EXPECT_EQ(form->UIField2Name(), 2);
  const StringList after = names();
  EXPECT_EQ(after[0], "same");
  EXPECT_NE(after[1], "same");  // the holder made it unique
  EXPECT_EQ(after[1].substr(0, 4), "same");
  EXPECT_EQ(after[2], "gamma");
  EXPECT_EQ(h.nodeAt_(0)->getField_("OldName"), "\"beta\"");
  EXPECT_TRUE(h.flagChanged);

  // Whitespace alone counts as no name. The command returns -6 and leaves the names as they are.
  ports.prompter.answerText("  ");  // an empty field name is refused
  EXPECT_EQ(form->UIField2Name(), -6);
  EXPECT_EQ(message(), "Cancel: Field->Name: no field name was given");
}

TEST_F(TFormMainScriptExtra, TheNodesFileIsExploredOpenedCheckedAndRun) {
  MemoNode& node = *form->getCurMemoNode();
  const std::string file = dir.write("doc.txt", "words");

  struct Case {
    const char* caption;
    const char* message;
  };
  // Without a Filename or Link every item says so and calls nothing.
  for (const Case& c :
       {Case{"Explorer Filename", "Do not open directory. because filename is empty."},
        Case{"Explorer Link", "Do not open directory. because Link is empty."},
        Case{"Open Filename", "Do not open. because Filename is empty. "},
        Case{"Open Link", "Do not open. because Link is empty. "},
        Case{"Exists Filename", "Filename is empty. "},
        Case{"ReLoad", "Do not reload. because filename is empty."}}) {
    run("[MemoNode]", "Extra", c.caption);
    EXPECT_EQ(message(), c.message) << c.caption;
  }
  EXPECT_TRUE(ports.desktop.calls.empty());

  node.putField_("Filename", quoted_(file));
  node.putField_("Link", quoted_(dir.file("gone.txt")));
  form->Model2UI();
  run("[MemoNode]", "Extra", "Exists Filename");
  EXPECT_EQ(message(), "File exists on Local. " + file);
  run("[MemoNode]", "Extra", "Explorer Filename");
  run("[MemoNode]", "Extra", "Open Filename");
  // Exists Filename makes no desktop call, and the missing Link is refused. That leaves exactly
  // two calls: the explore and the open of the existing file.
  run("[MemoNode]", "Extra", "Open Link");  // missing: not opened
  EXPECT_EQ(message(), "WARRNING: Link does not exists on Local. " + dir.file("gone.txt"));
  ASSERT_EQ(ports.desktop.calls.size(), 2u);
  EXPECT_EQ(ports.desktop.calls[0].substr(0, 8), "explore ");
  // The prefix length is 5 for "open " plus the path length, so only the command and path are
  // compared, whatever follows them.
  EXPECT_EQ(ports.desktop.calls[1].substr(0, 5 + file.size()), "open " + file);

  // Execute asks first, naming the file; No runs nothing.
  ports.prompter.answer(Answer::No);
  run("[MemoNode]", "Extra", "Execute");
  ASSERT_FALSE(ports.prompter.asked.empty());
  EXPECT_NE(ports.prompter.asked.back().text.find(file), std::string::npos);
  // After the No answer the call count is still 2, so nothing ran. After Yes it rises to 3.
  EXPECT_EQ(ports.desktop.calls.size(), 2u);
  ports.prompter.answer(Answer::Yes);
  run("[MemoNode]", "Extra", "Execute");
  EXPECT_EQ(message(), "Done: Execute " + file);
  EXPECT_EQ(ports.desktop.calls.size(), 3u);

  // ReLoad reads the file into the node (a text file becomes its memo).
  run("[MemoNode]", "Extra", "ReLoad");
  EXPECT_EQ(message(), "Reload " + file);
  EXPECT_TRUE(holder(0).flagChanged);
}

TEST_F(TFormMainScriptExtra, MemoToolsEditTheWholeMemoAsOneEdit) {
  struct Case {
    const char* caption;
    const char* before;
    const char* after;
  };
  // "Number" prefixes each line with its 1-based index and a space. "Mark Dup" keeps the first
  // copy and marks each later copy with "* ".
  const Case cases[] = {
      {"Sort", "b\nA\nc", "A\nb\nc"}, {"Number", "a\nb", "1 a\n2 b"},
      {"NoDup", "b\na\nb", "a\nb"},   {"Mark Dup", "a\na\nb", "a\n* a\nb"},
      {"Clear", "a\nb", ""},
  };
  for (const Case& c : cases) {
    memo()->setPlainText(QString::fromUtf8(c.before));
    run("[MemoNode]", "", c.caption);
    EXPECT_EQ(memo()->toPlainText(), QString::fromUtf8(c.after)) << c.caption;
    // A single undo must bring back the exact starting text, which shows each tool applied its
    // change as one undoable edit.
    memo()->undo();  // one edit, undone at once
    EXPECT_EQ(memo()->toPlainText(), QString::fromUtf8(c.before)) << c.caption;
  }
  memo()->setPlainText("b\na");
  run("[MemoNode]", "", "Sort");
  // UI2Model copies the editor text into the node, so the sort must reach aMemo as separate lines.
  form->UI2Model();
  EXPECT_EQ(form->getCurMemoNode()->aMemo, (StringList{"a", "b"}));

  // Under UI read-only the text is expected to stay as the previous sort left it.
  form->CheckBoxReadOnly->setChecked(true);  // refused under UI read-only
  form->UISortMemo();
  EXPECT_EQ(memo()->toPlainText(), "a\nb");
  form->CheckBoxReadOnly->setChecked(false);
}

TEST_F(TFormMainScriptExtra, CountWordReadOnlyAndRename) {
  memo()->setPlainText("Apple apple\napple pie");
  ports.prompter.answerText("APPLE");
  // The prompt word "APPLE" is matched against "Apple", "apple" and "apple" across both lines,
  // giving a count of 3.
  EXPECT_EQ(form->UICountWord(), 3);
  EXPECT_EQ(message(), "3times,  \"APPLE\"");
  ports.prompter.answerText("");
  EXPECT_EQ(form->UICountWord(), -6);
  EXPECT_EQ(message(), "Cancel: Count Word: no word was given");

  MemoNode& node = *form->getCurMemoNode();
  run("[MemoNode]", "", "ReadOnly");
  EXPECT_TRUE(node.isReadOnly());
  EXPECT_TRUE(memo()->isReadOnly());
  // While the node is read-only, Rename only reports the flag. With UI read-only, it reports
  // UIReadOnly instead.
  run("[MemoNode]", "", "Rename");
  EXPECT_EQ(message(), "flagReadOnly=\"true\"");
  run("[MemoNode]", "", "ReadOnly");
  EXPECT_FALSE(node.isReadOnly());
  form->CheckBoxReadOnly->setChecked(true);
  form->UIRenameMemoNode();
  EXPECT_EQ(message(), "UIReadOnly=\"true\"");
}

TEST_F(TFormMainScriptExtra, SaveEachOverAsksOnceAndWritesTheCheckedNodes) {
  MemoHolder& h = holder(0);
  h.nodeAt_(0)->putField_("FileName", quoted_(dir.file("one.txt")));
  h.nodeAt_(1)->putField_("FileName", quoted_(dir.file("two.txt")));
  h.nodeAt_(2)->putField_("FileName", quoted_(dir.file("three.txt")));
  // Only nodes 0 and 1 are checked, so the count in the question is 2 and three.txt must never be
  // written.
  h.nodeAt_(0)->putMarked_(true);
  h.nodeAt_(1)->putMarked_(true);
  form->Model2UI();

  ports.prompter.answer(Answer::No);
  EXPECT_EQ(form->UISaveEachOver(), -6);
  EXPECT_FALSE(pathExists_(dir.file("one.txt")));
  const std::string question = ports.prompter.asked.back().text;
  EXPECT_NE(question.find("Overwrite 2 files ?"), std::string::npos);
  EXPECT_NE(question.find(dir.file("one.txt")), std::string::npos);

  ports.prompter.answer(Answer::Yes);
  EXPECT_EQ(form->UISaveEachOver(), 2);
  // The node's memo is written with CRLF line endings.
  EXPECT_EQ(contenttest::readBytes(dir.file("one.txt")), "memo of beta\r\n");
  EXPECT_TRUE(pathExists_(dir.file("two.txt")));
  EXPECT_FALSE(pathExists_(dir.file("three.txt")));

  // Outside CheckListBox mode the command returns -1 without asking anything.
  form->UIChangeView_(NodesMode::ListView);  // outside the check list it says so
  EXPECT_EQ(form->UISaveEachOver(), -1);
  EXPECT_EQ(message(), "Cancel: Save Each Over works on the checked nodes of the CheckListBox");
}

TEST_F(TFormMainScriptExtra, MarkWordListsGoIntoTheSelection) {
  memo()->setPlainText("<p>a <b>b</b></p>");
  memo()->selectAll();
  run("[MarkWord]", "", "TAGWordList");
  // Each tag and each run of text between tags goes on a line of its own, replacing the selected
  // text.
  EXPECT_EQ(memo()->toPlainText(), "<p>\na \n<b>\nb\n</b>\n</p>");

  memo()->setPlainText("");
  holder(0).nodeAt_(0)->putField_("UID", "\"U1\"");
  run("[MarkWord]", "", "TBLUID");
  // TBLUID lists the UID and node name joined by a tab.
  EXPECT_NE(memo()->toPlainText().indexOf("U1\tbeta"), -1);

  // An empty stray.mxh placed beside H.mxh gives Check Holder a holder file that the memo file
  // does not include.
  dir.write("stray.mxh", "");
  memo()->setPlainText("");
  run("[MarkWord]", "", "Check Holder");
  const QString listed = memo()->toPlainText();
  EXPECT_NE(listed.indexOf(QString::fromStdString(dir.file("H.mxh") + " exists")), -1)
      << listed.toStdString();
  EXPECT_NE(listed.indexOf(QString::fromStdString(dir.file("H.mxh") + " included")), -1);
  EXPECT_NE(listed.indexOf(QString::fromStdString(dir.file("stray.mxh") + " not include")), -1);
}

}  // namespace
}  // namespace vrk::windowtest
