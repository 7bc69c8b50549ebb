// The window-level items: the Jump menu's history and jump list (weak
// handles), [Form]'s sizes, moves, font steps and panes, the programs and the
// manual of Window and Help, the Mark Word window, and the T1 to T3 reports.
#include <sys/stat.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTreeWidget>
#include <cstdlib>
#include <filesystem>
#include <optional>

#include "MainWindowTestSupport.h"
#include "commands/TFormMarkWord.h"
#include "markup/qt/TFormTAGLParser.h"
#include "shell/Startup.h"
#include "shell/TFrameMemoNode.h"

namespace vrk::windowtest {
namespace {

// PATH for the test's length: programs are looked for there only.
class ScopedPath {
 public:
  // Saves the current PATH only when one is set, then overwrites it; the third argument to setenv
  // makes the new value replace the old one.
  explicit ScopedPath(const std::string& path) {
    if (const char* old = std::getenv("PATH")) old_ = old;
    ::setenv("PATH", path.c_str(), 1);
  }
  // Puts the saved PATH back, or removes PATH if none was set before, so later tests see the
  // environment they started with.
  ~ScopedPath() { old_ ? ::setenv("PATH", old_->c_str(), 1) : ::unsetenv("PATH"); }

 private:
  // Empty when PATH was unset at construction, which tells the destructor to unset rather than
  // restore.
  std::optional<std::string> old_;
};

// Each test works on the fixture's form, with programs, the ini file and the manual page all
// placed under the test's temporary directory.
class WindowItems : public MainWindowFixture {
 protected:
  void SetUp() override {
    MainWindowFixture::SetUp();
    // Points the form's program directory at the temporary directory, so the ini file written by
    // writeIni and the manual.html written by the tests are where the form looks, as the Calc and
    // Manual tests check.
    form->aSettings.programDir = dir.path() + "/";
  }
  // Finds a menu item by menu, optional submenu and caption; a missing item records a nonfatal
  // failure naming the path, and null is still returned to the caller.
  QAction* item(const char* menu, const char* caption, const char* submenu = "") {
    QAction* action = form->menuItem_(menu, submenu, caption);
    EXPECT_NE(action, nullptr) << menu << " > " << caption;
    return action;
  }
  // The sub-items of a node list item, as its opening fills them.
  QStringList listed(const char* caption) {
    // Emitting aboutToShow makes the menu fill its entries as it does when really opened; without
    // it the actions would be whatever the last opening left.
    QMenu* menu = item("Jump", caption)->menu();
    emit menu->aboutToShow();
    QStringList texts;
    for (QAction* action : menu->actions()) texts << action->text();
    return texts;
  }
  // Writes the ini file into the temporary directory under the file name part of the path that
  // iniFilePath_ gives for programDir.
  void writeIni(const std::string& lines) {
    dir.write(std::filesystem::path(iniFilePath_(form->aSettings.programDir)).filename().string(),
              lines);
  }
  // Makes an executable shell script under dir/bin; the 0755 bits let a PATH search treat it as a
  // program.
  std::string program(const std::string& name) {
    std::filesystem::create_directories(dir.file("bin"));
    const std::string path = dir.write("bin/" + name, "#!/bin/sh\n");
    ::chmod(path.c_str(), 0755);
    return path;
  }
  // Index into the current holder's nodes, in the order openMemoFile gave them.
  MemoNode* node(int index) { return form->getCurHolder()->nodeAt_(index); }
};

TEST_F(WindowItems, HistoryListsTheVisitedNodesAndChoosingOneJumps) {
  openMemoFile({{"A", {{"a1"}, {"a2"}}}, {"B", {{"b1"}}}});
  MemoNode* a1 = node(0);
  form->gotoMemoNode(a1);
  form->gotoMemoNode(node(1));
  // Switching to holder B shows b1, so the history now reads newest first: b1, a2, a1.
  ASSERT_NE(form->_changeCurrentHolder_(form->getFile()->holderAt_(1), true), nullptr);
  ASSERT_EQ(listed("History"), QStringList({"B: b1", "A: a2", "A: a1"}));

  // Entry 2 is "A: a1", the oldest visit.
  item("Jump", "History")->menu()->actions().at(2)->trigger();
  EXPECT_EQ(form->getCurMemoNode(), a1);
  EXPECT_EQ(message(), "Done:Jump MenoNode. \"a1\"");
  // After the jump, entry 0 is a1 itself, so the jump is refused with -2 and a CANCEL message.
  EXPECT_EQ(form->UIJumpTo_(TFormMainScript::JumpList::History, 0), -2);
  EXPECT_EQ(message(), "CANCEL:Jump MemoNode. Target is Current MemoNode.");

  // The copy lists names newest first and keeps the jump back to a1 as its own entry, so a1
  // appears twice.
  item("Jump", "Copy History")->trigger();
  EXPECT_EQ(QApplication::clipboard()->text(), "a1\nb1\na2\na1\n");
  // Reset drops every entry but the current node.
  item("Jump", "Reset")->trigger();
  EXPECT_EQ(listed("History"), QStringList({"A: a1"}));
  EXPECT_EQ(message(), "Done: Reset History");

  // Chosen from a list when the item itself runs.
  form->gotoMemoNode(node(1));
  // The scripted prompter picks index 1 of the offered list a2, a1, which is a1.
  ports.prompter.answerIndex(1);
  EXPECT_EQ(form->runCommandNamed_("UIJumpHistory"), 0);
  EXPECT_EQ(ports.prompter.asked.back().items, StringList({"A: a2", "A: a1"}));
  EXPECT_EQ(form->getCurMemoNode(), a1);
}

TEST_F(WindowItems, PushJumpPopAndNodesThatAreGone) {
  openMemoFile({{"A", {{"a1"}, {"a2"}, {"a3"}}}});
  form->gotoMemoNode(node(0));
  item("Jump", "Push")->trigger();
  EXPECT_EQ(message(), "Done: Push \"a1\" Count=1");
  form->gotoMemoNode(node(2));
  item("Jump", "Push")->trigger();
  form->gotoMemoNode(node(1));
  // The jump list keeps push order, oldest first, unlike History.
  EXPECT_EQ(listed("Jump"), QStringList({"A: a1", "A: a3"}));
  item("Jump", "Copy List")->trigger();
  EXPECT_EQ(QApplication::clipboard()->text(), "a1\na3\n");

  item("Jump", "Jump")->menu()->actions().at(0)->trigger();
  EXPECT_EQ(form->getCurMemoNode()->getName(), "a1");
  // Pop takes the newest push, a3, and removes it; the next Pop gives a1.
  item("Jump", "Pop")->trigger();  // the newest first
  EXPECT_EQ(form->getCurMemoNode()->getName(), "a3");
  EXPECT_EQ(message(), "Done:Jump MenoNode. \"a3\"");
  item("Jump", "Pop")->trigger();
  EXPECT_EQ(form->getCurMemoNode()->getName(), "a1");
  // With the list empty, Pop cancels and leaves the current node where it was.
  item("Jump", "Pop")->trigger();
  EXPECT_EQ(message(), "CANCEL: Pop. The jump list is empty.");
  EXPECT_EQ(form->getCurMemoNode()->getName(), "a1");

  // The nodes of a file that was closed are skipped, never touched.
  item("Jump", "Push")->trigger();
  // A new file replaces the one holding a1; the pushed entry is kept only as a weak handle, so it
  // is skipped rather than followed, and a jump to it returns -9.
  form->newMemoFile_();
  EXPECT_EQ(listed("Jump"), QStringList());
  EXPECT_EQ(form->UIJumpTo_(TFormMainScript::JumpList::Pushed, 0), -9);
  EXPECT_EQ(message(), "CANCEL:Jump MemoNode. Because Not found Jump target.");
  EXPECT_EQ(form->UIPopNode(), -9);
  EXPECT_EQ(message(), "CANCEL: Pop. The jump list is empty.");
  for (const QString& entry : listed("History"))
    EXPECT_FALSE(entry.contains("a1")) << entry.toStdString();
}

// Sizes count the window's frame: the whole window stays on the screen.
TEST_F(WindowItems, SizesAndMovesStayOnTheScreen) {
  // availableGeometry leaves out the parts of the screen that the desktop keeps for itself.
  const QRect area = form->screen()->availableGeometry();
  item("[Form]", "1600x1200", "Size&&Pos")->trigger();
  // The window is placed 3 pixels in from the area's top-left corner.
  EXPECT_EQ(form->pos(), area.topLeft() + QPoint(3, 3));
  EXPECT_EQ(form->frameGeometry().size(),
            QSize(std::min(1600, area.width() - 3), std::min(1200, area.height() - 3)));
  EXPECT_TRUE(area.contains(form->frameGeometry()));
  item("[Form]", "640x480", "Size&&Pos")->trigger();
  EXPECT_EQ(form->frameGeometry().size(), QSize(640, 480));
  EXPECT_EQ(message(), "Done: Size&Pos 640x480");

  // Left of its width: it moves right, but no further than the screen's edge.
  item("[Form]", "Move Pos")->trigger();
  // Trace: a 640-wide window at left+3 moves right by its width to left+643, unless that would
  // pass the right edge; then it stops at right+1-640.
  EXPECT_EQ(form->x(), std::min(area.left() + 3 + 640, area.right() + 1 - 640));
  EXPECT_TRUE(area.contains(form->frameGeometry()));
  // outer is the frame's extra width; resizing the client to 200-outer makes the frame exactly 200
  // wide.
  const int outer = form->frameGeometry().width() - form->width();
  form->resize(200 - outer, 200);
  form->move(area.left() + 50, form->y());
  // At left+50, which is less than its width 200, it moves right by 200 to left+250.
  item("[Form]", "Move Pos")->trigger();
  EXPECT_EQ(form->x(), area.left() + 250);
  item("[Form]", "Move Pos")->trigger();  // at its width or more: left by its width
  EXPECT_EQ(form->x(), area.left() + 50);
  // Max Height puts the window at the area's top with the frame as tall as the area.
  item("[Form]", "Max Height")->trigger();
  EXPECT_EQ(form->y(), area.top());
  EXPECT_EQ(form->frameGeometry().height(), area.height());
  EXPECT_TRUE(area.contains(form->frameGeometry()));
}

// From 6, one step up gives 7; four steps down give 6 and 5, then twice refuse, because 5 is the
// lowest of the range 5 to 72.
TEST_F(WindowItems, FontSizeStepsAndStopsAtFive) {
  QFont font = form->font();
  font.setPointSize(6);
  form->setFont(font);
  item("[Form]", "FontSize+")->trigger();
  EXPECT_EQ(form->font().pointSize(), 7);
  EXPECT_EQ(message(), "Done: Increment FontSize FontSize=7");
  for (int i = 0; i < 4; ++i) item("[Form]", "FontSize-")->trigger();
  EXPECT_EQ(form->font().pointSize(), 5);
  EXPECT_EQ(message(), "CANCEL: Decrement FontSize FontSize=5 (5 to 72)");
  // A refused step returns -1 and leaves the size unchanged.
  EXPECT_EQ(form->UIFontSize_(-1), -1);
  EXPECT_EQ(form->font().pointSize(), 5);
}

TEST_F(WindowItems, CommentAndFieldHideAndShowTheirPanes) {
  // The cast to a reference throws std::bad_cast if the editor is not a TFrameMemoNode.
  auto& frame = dynamic_cast<TFrameMemoNode&>(form->getFrameMemoHolder()->nodeEditor());
  const char* const captions[] = {"Comment", "Field"};
  QWidget* const panes[] = {frame.commentEditor(), frame.fieldsEditor()};
  for (int i = 0; i < 2; ++i) {
    const char* caption = captions[i];
    QWidget* pane = panes[i];
    QAction* action = item("[Form]", caption);
    EXPECT_TRUE(action->isChecked());
    action->trigger();
    EXPECT_TRUE(pane->isHidden()) << caption;
    EXPECT_FALSE(action->isChecked());
    EXPECT_EQ(message(), std::string("Done: Hide ") + caption);
    // Showing a new node does not bring the pane back; hiding it is kept until the item is checked
    // again.
    form->newMemoNode_();  // another node shown keeps it hidden
    EXPECT_TRUE(pane->isHidden()) << caption;
    action->trigger();
    EXPECT_FALSE(pane->isHidden()) << caption;
    EXPECT_TRUE(action->isChecked());
  }
}

TEST_F(WindowItems, CalcAndTerminalStartTheIniProgramElseAFallbackElseSayWhatWasTried) {
  // PATH holds only dir/bin, which has no programs yet, so both items fail and each message lists
  // the names tried and the ini key.
  ScopedPath path(dir.path() + "/bin");
  item("Window", "Calc")->trigger();
  EXPECT_EQ(message(),
            "Failure: Calc Not found gnome-calculator, galculator, xcalc (ini CalcProgram)");
  item("Window", "cmd.exe")->trigger();
  EXPECT_EQ(message(),
            "Failure: cmd.exe Not found x-terminal-emulator, xterm (ini TerminalProgram)");
  EXPECT_TRUE(ports.desktop.calls.empty());

  const std::string xcalc = program("xcalc");
  const std::string xterm = program("xterm");
  item("Window", "Calc")->trigger();
  item("Window", "cmd.exe")->trigger();
  ASSERT_EQ(ports.desktop.calls.size(), 2u);
  // rfind with position 0 is a starts-with test; "in /" checks that a working directory path
  // follows the program.
  EXPECT_EQ(ports.desktop.calls[0].rfind("start " + xcalc + " in /", 0), 0u)
      << ports.desktop.calls[0];
  EXPECT_EQ(ports.desktop.calls[1].rfind("start " + xterm + " in /", 0), 0u);
  EXPECT_EQ(message(), "Done: cmd.exe " + xterm);

  // The ini file's program comes first, by path or by name.
  const std::string mine = program("my-calc");
  // The ini lines end in CRLF; CalcProgram is a full path, while TerminalProgram is a quoted name
  // not found on PATH, so Terminal falls back to xterm.
  writeIni("CalcProgram=" + mine + "\r\nTerminalProgram=\"galculator\"\r\n");
  item("Window", "Calc")->trigger();
  EXPECT_EQ(ports.desktop.calls.back().rfind("start " + mine + " in ", 0), 0u);
  item("Window", "cmd.exe")->trigger();  // not there: the fallbacks
  EXPECT_EQ(ports.desktop.calls.back().rfind("start " + xterm + " in ", 0), 0u);

  // A result of -1 from the desktop port makes the start fail, and the message names the program
  // that was tried.
  ports.desktop.result = -1;
  item("Window", "Calc")->trigger();
  EXPECT_EQ(message(), "Failure: Calc Could not start " + mine);
  // The hints say what runs.
  EXPECT_EQ(item("Window", "Calc")->toolTip(),
            "Starts the ini file's CalcProgram, else gnome-calculator, galculator or xcalc");
  // Items with no hint of their own say which command they run.
  EXPECT_EQ(item("&File", "&Open File")->toolTip(), "Runs UIOpenMemoFile");
}

TEST_F(WindowItems, ManualOpensTheLocalPageOrSaysWhereItLooked) {
  // The message begins with the full path that was looked for, and the check allows more text
  // after it.
  item("&Help", "Manual(Internet J)")->trigger();
  EXPECT_EQ(message().rfind("Failure: Manual Not found " + dir.file("manual.html"), 0), 0u)
      << message();
  EXPECT_TRUE(ports.desktop.calls.empty());
  const std::string page = dir.write("manual.html", "<html></html>");
  // Both captions must match the T2 menu texts exactly as written there.
  for (const char* caption : {"Manaul(Internet E)", "Manual(Local)"}) {
    item("T2", caption)->trigger();
    EXPECT_EQ(ports.desktop.calls.back().rfind("open " + page + " in ", 0), 0u);
    EXPECT_EQ(message(), "Done: Manual " + page);
  }
}

TEST_F(WindowItems, MarkWordButtonsRunTheirItemsOnTheSelection) {
  // Leading and trailing blanks on each line are what trim removes, which gives "a\nb".
  form->getMemoEditor()->setPlainText(QStringLiteral("  a  \n b"));
  form->getMemoEditor()->selectAll();
  item("Window", "Mark Word")->trigger();
  auto* window = form->findChild<TFormMarkWord*>();
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->isVisible());
  ASSERT_NE(window->button_("", "trim"), nullptr);
  window->button_("", "trim")->click();
  EXPECT_EQ(form->getMemoEditor()->toPlainText(), QStringLiteral("a\nb"));
  // Add Head puts the mark at the start of every selected line.
  window->button_("Add Head", "●")->click();
  EXPECT_EQ(form->getMemoEditor()->toPlainText(), QStringLiteral("●a\n●b"));
  // The button's text joins its group label and its caption.
  EXPECT_EQ(window->button_("Set Number", "%.2d")->text(), QStringLiteral("Set Number %.2d"));
  // Opening the item again reuses the existing window instead of making a second one.
  item("Window", "Mark Word")->trigger();  // the same window again
  EXPECT_EQ(form->findChildren<TFormMarkWord*>().size(), 1);
}

TEST_F(WindowItems, DeveloperItemsReportToTheLogAndChangeNothing) {
  // one and two share a UID and three has none, so the report finds 1 without a UID and 1 whose
  // UID is already taken.
  openMemoFile({{"A",
                 {{"one", "20240101_000000000_00000001"},
                  {"two", "20240101_000000000_00000001"},
                  {"three"}}}});
  const std::string before = readFile(dir.file("A.mxh"));
  item("T3", "RepareUID")->trigger();
  EXPECT_TRUE(logHas("Same UID: \"two\" 20240101_000000000_00000001"));
  EXPECT_TRUE(logHas("RepareUID: 1 without UID, 1 with a UID taken. Nothing changed."));
  EXPECT_EQ(message(), "Done: RepareUID (see FormLog)");
  // Only reported: two keeps its duplicate UID, and the holder is not marked as changed.
  EXPECT_EQ(node(1)->getField_("UID"), "\"20240101_000000000_00000001\"");
  EXPECT_FALSE(form->getCurHolder()->flagChanged);

  item("T1", "NodesList+")->trigger();
  EXPECT_TRUE(logHas("three UID= ParentNodeID="));
  item("T1", "Holders.count")->trigger();
  EXPECT_TRUE(logHas("Holders.count = 1"));
  item("T2", "Uninstall")->trigger();
  EXPECT_TRUE(logHas("Uninstall: nothing removed."));
  // Every report item ends with a status text.
  for (const char* caption : {"&CurMemo", "Report", "UI2Model", "Mode2UI", "FrameMemoNode",
                              "NodesList", "PrintTest", "ModeHoldersMngr", "messageDo_"}) {
    // The status is cleared first, so the "Done: " check below reflects only this item.
    form->messageDoing_("");
    item("T1", caption)->trigger();
    EXPECT_EQ(message().rfind("Done: ", 0), 0u) << caption;
  }
  // The file's bytes are the same as before every report was run.
  EXPECT_EQ(readFile(dir.file("A.mxh")), before);
}

TEST_F(WindowItems, DebugOpensTheTagTreeWindow) {
  item("T1", "&Debug")->trigger();
  auto* window = form->findChild<TFormTAGLParser*>();
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->isVisible());
  // 300 characters is more than the tree shows: the item text carries the first 240 and is marked
  // OVER, while the tooltip keeps the whole text.
  const std::string longText(300, 'x');
  const std::string file =
      dir.write("t.xml", "<Holder name=\"h\"><Record>" + longText + "</Record><?pi?></Holder>");
  EXPECT_EQ(window->loadFile_(file), 6);
  QTreeWidgetItem* holder = window->TreeView1->topLevelItem(0);
  ASSERT_NE(holder, nullptr);
  EXPECT_EQ(holder->text(0), "ELEMENT:Holder");
  // The three children are the attribute list, the Record element and the processing instruction.
  ASSERT_EQ(holder->childCount(), 3);
  EXPECT_EQ(holder->child(0)->text(0), "ATTLIST:");
  EXPECT_EQ(holder->child(0)->child(0)->text(0), "name=\"h\"");
  EXPECT_EQ(holder->child(2)->text(0), "SPECIAL:?pi?");
  QTreeWidgetItem* text = holder->child(1)->child(0);
  EXPECT_EQ(text->text(0), "#PCDATA-OVER:" + QString(240, 'x'));
  EXPECT_EQ(text->toolTip(0), QString::fromStdString(longText));
  EXPECT_TRUE(window->MemoErrors->toPlainText().isEmpty());

  // The HTML dictionary mode stops at an unknown tag and says so.
  window->CheckBoxHTML->setChecked(true);
  dir.write("p.html", "<HTML><BODY>x<BR><blink></BODY></HTML>");
  EXPECT_GT(window->loadFile_(dir.file("p.html")), 0);
  EXPECT_TRUE(window->MemoErrors->toPlainText().contains("BLINK"))
      << window->MemoErrors->toPlainText().toStdString();
  // A file that does not exist gives -1.
  EXPECT_EQ(window->loadFile_(dir.file("missing.xml")), -1);
}

}  // namespace
}  // namespace vrk::windowtest
