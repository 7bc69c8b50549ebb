// The HTML commands in the real window: pages saved and opened, the
// calendar dialog, the page made of a node's children, the CSV page child,
// "Make HTML", "Save Each" and the file list, with scripted answers.
#include <unistd.h>
#include <QApplication>
#include <QPushButton>
#include <QTimer>
#include <filesystem>

#include "MainWindowTestSupport.h"
#include "html/qt/TFormFileList.h"
#include "html/qt/TFormHTMLCalendar.h"
#include "html/qt/TFormMakeFileHTML.h"
#include "html/qt/TFormSaveEach.h"
#include "model/MemoFile.h"
#include "platform/Path.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPlainTextEdit>

namespace vrk::windowtest {
namespace {

namespace fs = std::filesystem;

class TFormMainScriptHTMLTest : public MainWindowFixture {
 protected:
  // The calendar dialog's button pressed as soon as it is shown.
  void pressInDialog(const char* caption) {
    // The zero-delay timer fires only once the event loop runs, which is the calendar dialog's own
    // modal loop, so the click lands in the dialog opened by the command that follows; call this
    // before that command, never after. The caption is a string literal, so capturing the pointer
    // stays valid until the timer fires.
    QTimer::singleShot(0, form.get(), [caption] {
      // qobject_cast yields null for any other modal widget, and then no button is pressed.
      if (auto* dialog = qobject_cast<TFormHTMLCalendar*>(QApplication::activeModalWidget()))
        dialog->button_(caption)->click();
    });
  }
};

TEST_F(TFormMainScriptHTMLTest, HolderPageIsSavedBesideTheHolderAndOpened) {
  openMemoFile({{"H", {{"one"}, {"two"}}}});
  EXPECT_EQ(form->runCommandNamed_("UIHolderHTML"), 0);
  const std::string page = dir.file("H.html");
  EXPECT_EQ(message(), "Done: Make & Save & Open HTML File " + page);
  EXPECT_EQ(ports.desktop.calls, (StringList{"open " + page + " in " + currentDirectory_()}));
  const std::string text = readFile(page);
  // Anchors count from 0 in node order, so the second node, two, is "#1"; every page line ends in
  // CRLF.
  EXPECT_NE(text.find("<a href=\"#1\">two</a><BR>\r\n<HR>\r\n"), std::string::npos) << text;
  EXPECT_NE(text.find("memo of one<BR>\r\n"), std::string::npos);
  // The tool bar's T2 item is the same page without a task.
  fs::remove(page);
  // Removing the page first lets the existence check show that T_ExportHTML wrote it anew.
  EXPECT_EQ(form->runCommandNamed_("T_ExportHTML"), 0);
  EXPECT_TRUE(fs::exists(page));
}

// A page that cannot be written: its folder is a file (so root fails too).
TEST_F(TFormMainScriptHTMLTest, AFailedWriteEndsWithFailureAndOpensNothing) {
  openMemoFile({{"H", {{"one"}}}});
  // The blocker is a regular file, so no path below it can be created.
  const std::string blocker = dir.write("blocker", "a file, not a folder");
  // The scripted answer stands in the file dialog's place and names the page to write.
  ports.prompter.answerText(blocker + "/page.html");
  EXPECT_EQ(form->runCommandNamed_("UIMakeLinkHTML"), -1);
  // rfind with position 0 is a starts-with check: the message must begin with "Failure: ".
  EXPECT_EQ(message().rfind("Failure: ", 0), 0u) << message();
  EXPECT_NE(message().find(blocker), std::string::npos) << message();
  EXPECT_TRUE(ports.desktop.calls.empty());
  // The busy state is cleared on the failure path as well.
  EXPECT_FALSE(form->isBusy());
  // The proposed name: link.html, as no a.jpg.html exists.
  EXPECT_EQ(ports.prompter.asked.back().initial, "link.html");
}

TEST_F(TFormMainScriptHTMLTest, CalendarDialogMakesTheMonthOrTheWeekPage) {
  // Each node name starts with an eight-digit key that places it in the grid; the holder lists the
  // later node first.
  openMemoFile({{"diary", {{"20241208 today"}, {"20241201 first"}}}});
  pressInDialog("CREATE Month");
  EXPECT_EQ(form->runCommandNamed_("UIHolderHTMLCalendar"), 0);
  // The month page is named after the holder with the six-digit month appended.
  const std::string month = dir.file("diary_202412.html");
  EXPECT_EQ(message(), "Done: Make & Save & Open HTML File " + month);
  const std::string text = readFile(month);
  // Anchors count in the order of the grid.
  EXPECT_NE(text.find("<DIV align=right>12/01</DIV>\r\n<a href=\"#0\">first</a><BR>"),
            std::string::npos);
  EXPECT_NE(text.find("<DIV align=right>8</DIV>\r\n<a href=\"#1\">today</a><BR>"),
            std::string::npos);
  pressInDialog("CREATE Week");
  // Called directly, not through runCommandNamed_; the week page keeps the full node name as link
  // text, unlike the month page.
  EXPECT_EQ(form->UISaveHolderHTMLCalendar(), 0);
  EXPECT_NE(readFile(dir.file("diary_20241208.html")).find("<a href=\"#1\">20241201 first</a>"),
            std::string::npos);
  pressInDialog("CANCEL");
  // Cancel writes nothing and returns -8.
  EXPECT_EQ(form->UISaveHolderHTMLCalendar(), -8);
  EXPECT_EQ(message(), "Cancel");
}

TEST_F(TFormMainScriptHTMLTest, PageOfChildrenAndItsRefusals) {
  // The third item of a node is its parent's UID, so Menu is a child of page while Other is not;
  // the extra holder field puts the holder in TreeView mode.
  openMemoFile({{"site",
                 {{"page", "P1"}, {"Menu", "M1", "P1"}, {"Other", "O1"}},
                 "  <Field ModeNodesMngr=\"TreeView\" />\r\n"}});
  MemoNode* page = form->getCurHolder()->findNode_("page");
  MemoNode* menu = form->getCurHolder()->findNode_("Menu");
  ASSERT_TRUE(page && menu);
  form->gotoMemoNode(page);
  // Each marker comment names a node: Menu, page's child, puts its memo in the marker's place, and
  // Other leaves nothing, as the expected page shows.
  page->aMemo = {"<html><!-- vrk.exe Menu --><!-- vrk.exe Other --></html>"};
  menu->aMemo = {"<ul>"};
  form->Model2UI();  // the editor shows what the commands commit first
  // Without Filename nothing is written.
  EXPECT_EQ(form->runCommandNamed_("UINewChildHTML2"), -6);
  EXPECT_EQ(message().rfind("Failure: UINewChildHTML2", 0), 0u) << message();
  EXPECT_TRUE(ports.desktop.calls.empty());
  // The page is written beside the Filename with its extension swapped: skeleton.txt gives
  // skeleton.html.
  page->putField_("Filename", quoted_(dir.file("skeleton.txt")));
  form->Model2UI();
  EXPECT_EQ(form->runCommandNamed_("UINewChildHTML2"), 0);
  EXPECT_EQ(readFile(dir.file("skeleton.html")), "<html>\r\n<ul>\r\n</html>\r\n");
  form->getCurHolder()->putField_("ModeNodesMngr", "\"Nodes\"");
  // Outside TreeView the command refuses with -8 before writing.
  EXPECT_EQ(form->UINewChildHTML2(), -8);
  EXPECT_EQ(message(), "Exit: Mode is not TreeView.");
}

TEST_F(TFormMainScriptHTMLTest, CsvPageBecomesAChildNode) {
  openMemoFile({{"H", {{"table"}}}});
  MemoNode* source = form->getCurMemoNode();
  // The memo is the CSV text and the Filename its name; the child takes the same stem with
  // ".html".
  source->aMemo = {"a,b"};
  source->putField_("Filename", "\"t.csv\"");
  form->Model2UI();
  EXPECT_EQ(form->runCommandNamed_("UINewChildCSVHTML"), 0);
  // The new child becomes the current node, so reading the current node after the command gives
  // the child.
  MemoNode* child = form->getCurMemoNode();
  ASSERT_NE(child, source);
  EXPECT_EQ(child->getName(), "t.html");
  EXPECT_EQ(child->getParentNode(), source);
  EXPECT_EQ(child->getField_("Filename"), "\"t.html\"");
  EXPECT_EQ(child->aMemo[8], "<caption>table</caption>");
  EXPECT_EQ(message(), "Done: New Child CSV->HTML : t.html");
}

TEST_F(TFormMainScriptHTMLTest, MakeHTMLWritesEveryMonthOfTheRange) {
  // A holder name that is no file name passes safeFileName_ first.
  const std::string mxa = writeMemoFile(dir, {{"a:b", {}, {}, false}});
  // The holder's file is written by hand under the safe name a_b.mxh, so loading finds it there.
  dir.write("a_b.mxh", holderFileText({"a:b", {{"20031120 x"}}}));
  ASSERT_EQ(form->_loadMemoFile_(mxa), 0);
  const std::string before = currentDirectory_();
  // The pages land in the working directory, so the test moves into the scratch folder and moves
  // back before checking the files.
  ASSERT_EQ(::chdir(dir.path().c_str()), 0);
  EXPECT_EQ(form->runCommandNamed_("T_MakeHTML"), 0);
  TFormMakeFileHTML& window = *form->getFormMakeFileHTML();
  // The range starts inside one month and ends inside the month two after it; with "only month"
  // unchecked, each month it touches gets a page, three in all.
  window.setRange_({2003, 11, 15}, {2004, 1, 10});
  window.aOnlyMonth->setChecked(false);
  EXPECT_EQ(window.makeHTML_(), 3);
  ASSERT_EQ(::chdir(before.c_str()), 0);
  for (const char* name : {"a_b_200311.html", "a_b_200312.html", "a_b_200401.html"})
    EXPECT_TRUE(fs::exists(dir.file(name))) << name;
  // The node in the first month appears with its leading key removed from the link text.
  EXPECT_NE(readFile(dir.file("a_b_200311.html")).find(">x</a><BR>"), std::string::npos);
  // Hiding the window keeps it from staying open after the test.
  window.hide();
}

// A second scratch folder, apart from the memo file's own, receives the saved contents.
struct SaveEachFolder {
  ScratchDir out;
};

TEST_F(TFormMainScriptHTMLTest, SaveEachWritesContentsAndAsksBeforeWritingOver) {
  // Node "none" gets no Filename, so Save Each passes over it.
  openMemoFile({{"H", {{"a"}, {"b"}, {"c"}, {"none"}}}});
  MemoHolder& h = *form->getCurHolder();
  SaveEachFolder f;
  const char* names[] = {"a", "b", "c"};
  for (const char* name : names) {
    MemoNode* node = h.findNode_(name);
    // Only the file name part of these paths is used once a save directory is set, so a.txt lands
    // in the out folder.
    node->putField_("Filename", quoted_("/elsewhere/" + std::string(name) + ".txt"));
    node->aMemo = {std::string("text of ") + name};
  }
  // An existing b.txt makes Save Each ask before writing over it.
  f.out.write("b.txt", "old b");
  h.findNode_("c")->putReadOnly_(true);  // saved, but its Filename stays
  form->Model2UI();
  // The dialog opened by the command is rejected at once; the command still returns 0 and the Save
  // Each window stays reachable through getFormSaveEach.
  QTimer::singleShot(0, form.get(), [] {
    if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) dialog->reject();
  });
  EXPECT_EQ(form->runCommandNamed_("UIShowFormSaveEach_(false)"), 0);
  EXPECT_EQ(message(), "Done: UIShowFormSaveEach_ ");
  TFormSaveEach& window = *form->getFormSaveEach();
  EXPECT_EQ(window.aDirectory, file().getDirectory());
  // The trailing slash matters: the directory and the file name are joined as they stand.
  window.aDirectory = f.out.path() + "/";
  window.aChangeFilename->setChecked(true);
  ports.prompter.answer(Answer::No);  // b.txt exists: keep it
  bool startEnabled = true;
  // The hook runs while a question is showing, so it captures whether Save Each can be started
  // again at that moment.
  ports.prompter.whileOpen = [&](const Prompt&) {
    startEnabled = window.button_("Save Each")->isEnabled();
  };
  // The result counts the files written: a and c; b was declined and "none" has no Filename.
  EXPECT_EQ(window.saveEach_(), 2);
  EXPECT_FALSE(startEnabled);  // no second run while this one asks
  ports.prompter.whileOpen = nullptr;
  EXPECT_EQ(ports.prompter.asked.back().text,
            "Shall I Write Over \"" + f.out.file("b.txt") + "\" ?");
  EXPECT_EQ(readFile(f.out.file("a.txt")), "text of a\r\n");
  EXPECT_EQ(readFile(f.out.file("b.txt")), "old b");
  // One log line per node in holder order, then the total; c is saved but its read-only flag keeps
  // its Filename.
  EXPECT_EQ(
      window.logLines(),
      (StringList{"Save a : " + f.out.file("a.txt"),
                  "Should Not Save name=\"b\" Filename=\"" + f.out.file("b.txt") + "\"",
                  "Save c : " + f.out.file("c.txt"), "ReadOnly MemoNode c: Filename not changed",
                  "Not Save name=none Filename=\"\"", "Done: count of the Files saved=2"}));
  EXPECT_EQ(h.findNode_("a")->getField_("Filename"), f.out.file("a.txt"));  // without quotes
  EXPECT_EQ(h.findNode_("b")->getField_("Filename"), "\"/elsewhere/b.txt\"");
  EXPECT_EQ(h.findNode_("c")->getField_("Filename"), "\"/elsewhere/c.txt\"");
  // Only a's changed Filename marks the holder as changed.
  EXPECT_TRUE(h.flagChanged);
  EXPECT_TRUE(window.button_("Save Each")->isEnabled());

  // Change Filename on a read-only holder: refused before anything is written.
  h.flagChanged = false;
  h.putReadOnly_(true);
  fs::remove(f.out.file("a.txt"));
  // With Change Filename on, a read-only holder is refused with -7; a.txt was removed first, so
  // its absence proves nothing was written.
  EXPECT_EQ(window.saveEach_(), -7);
  EXPECT_FALSE(fs::exists(f.out.file("a.txt")));
  EXPECT_FALSE(h.flagChanged);
  // Without it the holder stays as it is and the files are written.
  window.aChangeFilename->setChecked(false);
  // Without the write-over question, b.txt is replaced and all three files are written.
  window.aConfirmWriteOver->setChecked(false);
  EXPECT_EQ(window.saveEach_(), 3);
  EXPECT_EQ(readFile(f.out.file("b.txt")), "text of b\r\n");
  EXPECT_FALSE(h.flagChanged);
}

TEST_F(TFormMainScriptHTMLTest, SaveEachStopsAtAFailedWrite) {
  openMemoFile({{"H", {{"a"}, {"b"}}}});
  MemoHolder& h = *form->getCurHolder();
  const std::string blocker = dir.write("blocker", "x");
  // a's path lies below a regular file, so its write fails; b comes after a in the holder.
  h.findNode_("a")->putField_("Filename", quoted_(blocker + "/a.txt"));
  h.findNode_("b")->putField_("Filename", quoted_(dir.file("b.txt")));
  TFormSaveEach& window = *form->getFormSaveEach();
  // Without a save directory each node's own Filename is used as it stands.
  window.aDefineSaveDirectory->setChecked(false);
  EXPECT_EQ(window.saveEach_(), -1);
  EXPECT_EQ(window.logLines().back(), "ERROR: SaveEach");
  EXPECT_EQ(message(), "Failure: SaveEach " + blocker + "/a.txt");
  // b.txt is never written: Save Each stops at the first failure and returns -1.
  EXPECT_FALSE(fs::exists(dir.file("b.txt")));
  EXPECT_FALSE(form->isBusy());
}

TEST_F(TFormMainScriptHTMLTest, FileListCollectsEditsAndMakesNodes) {
  // Node "*" has UID S1 and later becomes the parent of the made nodes.
  openMemoFile({{"H", {{"*", "S1"}, {"n"}}}});
  ScratchDir tree;
  fs::create_directories(tree.path() + "/sub/deep");
  tree.write("sub/f.txt", "f");
  tree.write("top.txt", "t");
  EXPECT_EQ(form->runCommandNamed_("UIShowFileList"), 0);
  // The time in the message comes from the test ports' clock, so it is fixed.
  EXPECT_EQ(message(), "Show FormFileList 2024/12/08 10:10:10:123");
  TFormFileList& window = *form->getFormFileList();
  window.aDropMode->setCurrentText("Extract FileName");
  window.dropFiles_({tree.file("top.txt")});
  window.aDropMode->setCurrentText("Directory Only");
  window.dropFiles_({tree.path()});
  window.aDropMode->setCurrentText("Expand Sub Dir");
  window.dropFiles_({tree.file("sub")});
  // Each drop appends: the bare name, then the folders under the tree with the tree itself last,
  // then the files under sub followed by sub.
  EXPECT_EQ(window.getLines(), (StringList{"top.txt", tree.file("sub/deep"), tree.file("sub"),
                                           tree.path(), tree.file("sub/f.txt"), tree.file("sub")}));
  window.setLines_({"b x", "A y"});
  // Sorting puts "A y" before "b x", delHead_ drops each line's first word, and numberLines_
  // prefixes five digits and a blank: "A y" becomes "y", then "00001 y".
  window.sortLines_();
  window.delHead_();
  window.numberLines_();
  EXPECT_EQ(window.getLines(), (StringList{"00001 y", "00002 x"}));
  window.setLines_({"a.txt"});
  // The anchor uses the line as both href and text.
  window.linkHTML_();
  EXPECT_EQ(window.getLines(), (StringList{"<a href=\"a.txt\" >a.txt</a>"}));
  // One answer is queued: the head call takes it, and the tail call finds none.
  ports.prompter.answerText("> ");
  window.addHeadTail_(true);
  window.addHeadTail_(false);  // cancelled: one blank
  EXPECT_EQ(window.getLines(), (StringList{"> <a href=\"a.txt\" >a.txt</a> "}));

  // Make Nodes into the current holder: children of its "*" node.
  MemoHolder& h = *form->getCurHolder();
  h.flagChanged = false;
  // The blank line makes no node, so two are made.
  window.setLines_({"/d/one.jpg", "  ", "/d/two.jpg"});
  window.aTarget->setCurrentText("Current Holder");
  EXPECT_EQ(window.makeNodes_(), 2);
  EXPECT_EQ(message(), "Done: count=2");
  MemoNode* one = h.findNode_("one.jpg");
  ASSERT_NE(one, nullptr);
  EXPECT_EQ(one->getParentNode(), h.findNode_("*"));
  EXPECT_EQ(one->getField_("Filename"), "\"/d/one.jpg\"");
  EXPECT_EQ(one->getField_("Created"), "\"20040102\"");
  // The last made node becomes the holder's current node.
  EXPECT_EQ(h.getCurNode(), h.findNode_("two.jpg"));
  EXPECT_TRUE(h.flagChanged);
  form->CheckBoxReadOnly->setChecked(true);
  // A read-only UI is refused with -8 before the holder's own read-only flag is looked at.
  EXPECT_EQ(window.makeNodes_(), -8);
  EXPECT_EQ(message(), "UI ReadOnly");
  form->CheckBoxReadOnly->setChecked(false);
  // A read-only holder is refused; a new holder takes them instead.
  h.putReadOnly_(true);
  // The holder's read-only flag alone refuses with -7.
  EXPECT_EQ(window.makeNodes_(), -7);
  window.aTarget->setCurrentText("New Holder");
  const int holders = file().countOfHolders();
  // The new holder receives exactly the two made nodes and becomes current.
  EXPECT_EQ(window.makeNodes_(), 2);
  EXPECT_EQ(file().countOfHolders(), holders + 1);
  EXPECT_EQ(form->getCurHolder()->countOfNodes(), 2);
  window.hide();
}

}  // namespace
}  // namespace vrk::windowtest
