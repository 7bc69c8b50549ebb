// The scan windows over the memo file's holders and over the current holder,
// and the new child grep: three holders, one not yet read and one filed in
// another folder.
#include <algorithm>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPalette>
#include <QPushButton>
#include <QTimer>

#include "MainWindowTestSupport.h"
#include "search/TFormGrep.h"
#include "search/TFormScanHolder.h"
#include "search/TFormScanHolders.h"

namespace vrk::windowtest {
namespace {

// One record of a holder file: its name, its memo lines and the raw attribute text for its Field
// element, which defaults to empty so two-part initializers leave that element bare.
struct Rec {
  std::string name;
  StringList memo;
  std::string fields = {};  // attributes of its Field element
};

// Builds a holder file as text: the header, the Holder element, any holder-level elements in
// fields, then each record with its Field element and one line per memo entry. For example {"a2",
// {"banana"}} adds a Record a2, a Field element with no attributes, then banana<BR/> and the
// closing Record tag.
std::string holderText(const std::string& name, const std::vector<Rec>& records,
                       const std::string& fields = "") {
  // fields goes in raw right after the opening Holder tag, so the caller must pass whole elements.
  std::string text = "<?xml version=\"1.0\" encoding=\"Shift_JIS\" ?>\r\n<Holder name=\"" + name +
                     "\">\r\n" + fields;
  for (const Rec& r : records) {
    text += "<Record name=\"" + r.name + "\">\r\n<Field " + r.fields + " />\r\n";
    for (const std::string& line : r.memo) text += line + "<BR/>\r\n";
    text += "</Record>\r\n";
  }
  return text + "</Holder>\r\n";
}

// Adds a second scratch folder, elsewhere, so one holder can be filed outside the memo file's
// folder.
class TFormScanHoldersTest : public MainWindowFixture {
 protected:
  // Main (current, read), Lazy (not read yet, with an autoexec script) and
  // Far (filed in another folder; a decoy of its name lies beside work.mxa).
  void openThree(const std::string& mainFields = "") {
    // a1 has two lines that match apple when case is ignored, and a UID that the child grep test
    // later reads back as ParentNodeID.
    dir.write(
        "Main.mxh",
        holderText("Main", {{"a1", {"apple pie", "Apple"}, "UID=\"u-a1\""}, {"a2", {"banana"}}},
                   mainFields));
    // l1 matches only when case is ignored; the autoexec record lets the tests check that reading
    // this holder during a scan plays no script.
    dir.write("Lazy.mxh",
              holderText("Lazy", {{"l1", {"APPLE tart"}}, {"*Autoexec.ppa", {"x := 1;"}}}));
    // The real Far lives in elsewhere while a decoy of the same name sits beside work.mxa; seeing
    // f1 rather than decoy in results shows the Filename attribute is followed.
    elsewhere.write("Far.mxh", holderText("Far", {{"f1", {"an apple"}}}));
    dir.write("Far.mxh", holderText("Far", {{"decoy", {"decoy apple"}}}));
    // Every holder is listed as not loaded; Far alone carries FlagExtra and a Filename pointing at
    // elsewhere, and CurrentHolder names Main.
    const std::string mxa =
        "<?xml version=\"1.0\" encoding=\"Shift_JIS\" ?>\r\n<File name=\"work\">\r\n"
        "<Field CurrentHolder=\"Main\" />\r\n"
        "<Holder name=\"Main\"><Field FlagLoaded=\"false\" /></Holder>\r\n"
        "<Holder name=\"Lazy\"><Field FlagLoaded=\"false\" /></Holder>\r\n"
        "<Holder name=\"Far\"><Field FlagLoaded=\"false\" FlagExtra=\"true\" Filename=\"" +
        elsewhere.file("Far.mxh") + "\" /></Holder>\r\n</File>\r\n";
    // An ASSERT failure in this helper returns from the helper only, so the calling test still
    // goes on.
    ASSERT_EQ(form->_loadMemoFile_(dir.write("work.mxa", mxa)), 0);
    // Cleared after loading, so later checks that played is empty cover only what the scans run.
    form->played.clear();
  }
  // Shows the holders window and clicks ALL only when it is hidden; later calls return the visible
  // window with its checks as they were left.
  TFormScanHolders& all() {
    TFormScanHolders& window = *form->getFormScanHolders();
    if (!window.isVisible()) {
      EXPECT_EQ(form->UIShowScanMemoHolders(), 0);
      window.button_("ALL")->click();
    }
    return window;
  }
  // Sets only the edit text of the keyword combo; the history is filled by the window when a scan
  // runs.
  static void keyword(TFormScanHolders& window, const char* text) {
    window.keywordBox()->setCurrentText(QString::fromUtf8(text));
  }
  // Keeps only each entry's display text, so whole result lists compare as string lists.
  static StringList texts(const ScanEntries& entries) {
    StringList list;
    for (const ScanEntry& entry : entries) list.push_back(entry.text);
    return list;
  }

  ScratchDir elsewhere;
};

TEST_F(TFormScanHoldersTest, AllHoldersScanLoadsWithoutAutoexec) {
  openThree();
  // holder(1) is Lazy, still unread after the memo file loads.
  EXPECT_FALSE(holder(1).flagLoaded);
  form->getFile()->putField_("Color", "\"$00FF0000\"");  // blue, as 00BBGGRR
  TFormScanHolders& window = all();
  EXPECT_EQ(message(), "Show FormScanHolders 2024/12/08 10:10:10:123");
  EXPECT_EQ(window.windowTitle(), "FormScanHolder work");
  EXPECT_EQ(window.panelTop()->palette().color(QPalette::Window), QColor(Qt::blue));
  keyword(window, "apple");
  window.button_("Scan")->click();
  // One entry per matching node: a1 appears once though two of its lines match, and Far's entry
  // comes from its own file, not the decoy.
  EXPECT_EQ(texts(window.listEntries()), (StringList{"Main a1", "Lazy l1", "Far f1"}));
  EXPECT_EQ(window.statusText(), "*Done Scan* count=3 keyWord=apple");
  // The scan read Lazy in to search it.
  EXPECT_TRUE(holder(1).flagLoaded);
  EXPECT_TRUE(form->played.empty());  // no script ran in the middle of the walk

  // With Ignore off the match is case-sensitive, so l1's APPLE tart drops while a1's apple pie
  // stays.
  window.check_("Ignore")->setChecked(false);
  window.button_("Scan")->click();
  EXPECT_EQ(texts(window.listEntries()), (StringList{"Main a1", "Far f1"}));
  // ALL OFF clears the part checks; with only Name on, no node name contains apple.
  window.button_("ALL OFF")->click();
  window.check_("Name")->setChecked(true);
  window.button_("Scan")->click();
  EXPECT_TRUE(window.listEntries().empty());
  EXPECT_EQ(window.statusText(), "*Done Scan* No match KeyWord=apple");
  // A scan with no match also reports its status through the prompter.
  ASSERT_FALSE(ports.prompter.asked.empty());
  EXPECT_EQ(ports.prompter.asked.back().text, "*Done Scan* No match KeyWord=apple");
  // Three scans ran with the same keyword.
  EXPECT_EQ(window.keywordBox()->count(), 1);  // the history holds the keyword once

  // An empty keyword stops the scan with a warning box.
  keyword(window, "");
  window.button_("Scan")->click();
  EXPECT_EQ(window.statusText(), "KeyWord is Empty.");
  EXPECT_EQ(ports.prompter.asked.back().box, BoxKind::Warning);
}

TEST_F(TFormScanHoldersTest, GrepReadsAnUnreadHolderFromItsOwnFile) {
  openThree();
  TFormScanHolders& window = all();
  keyword(window, "apple");
  window.button_("Grep")->click();
  // Grep lists one entry per matching line, as holder, node, part, a six-digit line number and the
  // numbered line, so a1 gives two entries.
  EXPECT_EQ(texts(window.grepEntries()), (StringList{"Main:a1:Memo:000001:      1: apple pie",
                                                     "Main:a1:Memo:000002:      2: Apple",
                                                     "Lazy:l1:Memo:000001:      1: APPLE tart",
                                                     "Far:f1:Memo:000001:      1: an apple"}));
  // The status shows the last holder walked, not a count.
  EXPECT_EQ(window.statusText(), "*Grep* apple Far");  // the last holder's text stays
  EXPECT_TRUE(holder(1).flagLoaded);
  EXPECT_TRUE(holder(2).flagLoaded);
  EXPECT_TRUE(form->played.empty());

  // Clicking an entry goes to its holder and node.
  window.clickEntry_(3, true);
  // Entry 3 is Far's f1 line, so clicking it makes Far current.
  EXPECT_EQ(form->getCurHolder(), &holder(2));
  EXPECT_EQ(form->getCurMemoNode()->getName(), "f1");
}

TEST_F(TFormScanHoldersTest, AHolderThatDoesNotReadStaysUnread) {
  // Bad.mxh stops partway through, and Gone has no file at all.
  dir.write("Bad.mxh", "<Holder name=\"Bad\">\r\n<Record name=\"x\">\r\napple<BR/>\r\n");
  const std::string mxa =
      "<?xml version=\"1.0\" encoding=\"Shift_JIS\" ?>\r\n<File name=\"work\">\r\n"
      "<Holder name=\"Main\"><Field FlagLoaded=\"false\" /></Holder>\r\n"
      "<Holder name=\"Bad\"><Field FlagLoaded=\"false\" /></Holder>\r\n"
      "<Holder name=\"Gone\"><Field FlagLoaded=\"false\" /></Holder>\r\n</File>\r\n";
  dir.write("Main.mxh", holderText("Main", {{"m", {"pear"}}}));
  ASSERT_EQ(form->_loadMemoFile_(dir.write("work.mxa", mxa)), 0);
  TFormScanHolders& window = all();
  keyword(window, "apple");
  window.button_("Grep")->click();
  // Main holds only pear, and the other two holders add nothing.
  EXPECT_TRUE(window.grepEntries().empty());
  EXPECT_EQ(window.statusText(), "No match");
  // Bad and Gone stay marked unread after the failed reads.
  EXPECT_FALSE(holder(1).flagLoaded);
  EXPECT_FALSE(holder(2).flagLoaded);

  // A scan or replace that passes over a holder says which, in a warning and the log.
  const auto warned = [this] {
    // Searches the whole list, because other prompts can follow the warning.
    for (const auto& question : ports.prompter.asked)
      if (question.text == "Skipped, its file did not read whole: Bad") return true;
    return false;
  };
  window.button_("Scan")->click();
  EXPECT_TRUE(warned());
  EXPECT_EQ(window.statusText(), "*Done Scan* No match KeyWord=apple");
  // Cleared so that Replace's own warning is checked apart from Scan's.
  ports.prompter.asked.clear();
  window.button_("Replace")->click();
  EXPECT_TRUE(warned());
  // Replace changed nothing in Bad.
  EXPECT_FALSE(holder(1).flagChanged);
}

TEST_F(TFormScanHoldersTest, ReplaceFlagsChangedHoldersAndSkipsReadOnlyOnes) {
  openThree();
  // a2 is read-only but given a matching line, so a skip shows up in its unchanged memo.
  holder(0).findNode_("a2")->putReadOnly_(true);
  holder(0).findNode_("a2")->aMemo = {"apple"};
  TFormScanHolders& window = all();
  // Far becomes read-only: its lines stay.
  form->_changeCurrentHolder_(&holder(2), false);
  holder(2).putReadOnly_(true);
  form->_changeCurrentHolder_(&holder(0), false);
  // Flags are reset so that only the replace below can set them.
  holder(0).flagChanged = holder(1).flagChanged = holder(2).flagChanged = false;
  keyword(window, "apple");
  window.replaceBox()->setText("pear");
  window.button_("Replace")->click();
  // One entry per replaced line; a2 and Far add none.
  EXPECT_EQ(texts(window.listEntries()),
            (StringList{"Main:a1:replace Memo 000001", "Main:a1:replace Memo 000002",
                        "Lazy:l1:replace Memo 000001"}));
  EXPECT_EQ(window.statusText(), "*Done Replace* count=3 KeyWord=apple");
  EXPECT_EQ(holder(0).findNode_("a1")->aMemo, (StringList{"pear pie", "pear"}));
  EXPECT_EQ(holder(0).findNode_("a2")->aMemo, StringList{"apple"});  // read-only node
  EXPECT_EQ(holder(2).findNode_("f1")->aMemo, StringList{"an apple"});
  EXPECT_TRUE(holder(0).flagChanged);
  EXPECT_TRUE(holder(1).flagChanged);
  EXPECT_FALSE(holder(2).flagChanged);
  // Far is passed over with a warning naming it.
  EXPECT_TRUE(std::any_of(ports.prompter.asked.begin(), ports.prompter.asked.end(),
                          [](const auto& q) { return q.text == "Skipped, ReadOnly: Far"; }));

  // Mark counts entries, not nodes.
  window.button_("Mark")->click();
  // Three entries over two nodes give a count of 3, since a1 has two.
  EXPECT_EQ(window.statusText(), "Done: Mark count=3");
  EXPECT_TRUE(holder(0).findNode_("a1")->isMarked());
  EXPECT_TRUE(holder(1).findNode_("l1")->isMarked());

  // Under the UI read-only switch nothing is replaced or marked.
  form->CheckBoxReadOnly->setChecked(true);
  // Under the switch, pear would match a1, yet its memo and its mark must stay.
  window.replaceBox()->setText("plum");
  keyword(window, "pear");
  window.button_("Replace")->click();
  window.button_("Unmark")->click();
  EXPECT_EQ(holder(0).findNode_("a1")->aMemo, (StringList{"pear pie", "pear"}));
  EXPECT_TRUE(holder(0).findNode_("a1")->isMarked());
  // The status is the one left by the last refused action.
  EXPECT_EQ(window.statusText(), "UI ReadOnly");
}

TEST_F(TFormScanHoldersTest, EntriesOfAFreedNodeAreSkipped) {
  openThree();
  TFormScanHolders& window = all();
  keyword(window, "apple");
  window.button_("Scan")->click();
  ASSERT_EQ(window.listEntries().size(), 3u);
  // Lazy becomes current and its current node moves to the autoexec record before l1 is deleted.
  form->_changeCurrentHolder_(&holder(1), false);
  MemoNode* l1 = holder(1).findNode_("l1");
  form->setCurMemoNode(holder(1).findNode_("*Autoexec.ppa"));
  // Resetting the returned pointer frees l1 while the window still holds its scan entry.
  holder(1).deleteNode_(l1).reset();
  window.button_("Mark")->click();
  // The freed l1 entry is skipped, leaving the two a1 entries.
  EXPECT_EQ(window.statusText(), "Done: Mark count=2");
  form->_changeCurrentHolder_(&holder(0), false);
  window.clickEntry_(1, false);  // the freed node: nothing happens
  EXPECT_EQ(form->getCurHolder(), &holder(0));
}

TEST_F(TFormScanHoldersTest, OneHolderWindowListsBlankAndName) {
  openThree();
  EXPECT_EQ(form->UIShowScanMemoHolder(), 0);
  TFormScanHolder& window = *form->getFormScanHolder();
  EXPECT_EQ(window.windowTitle(), "FormScanHolder work : Main");
  EXPECT_EQ(message(), "Show FormScanHolder 2024/12/08 10:10:10:123");
  // The one-holder window has no holder list.
  EXPECT_EQ(window.holderList(), nullptr);
  keyword(window, "apple");
  window.button_("Scan")->click();
  // The holder part of an entry is left blank, so the text is a space then the node name.
  EXPECT_EQ(texts(window.listEntries()), StringList{" a1"});
  EXPECT_EQ(window.statusText(), "*Done Scan* apple 1");
  window.button_("Grep")->click();
  // Grep counts lines: a1's two, from the current holder only.
  EXPECT_EQ(window.statusText(), "*Done Grep* count=2 KeyWord=apple");
  window.replaceBox()->setText("plum");
  window.button_("Replace")->click();
  EXPECT_EQ(texts(window.listEntries()),
            (StringList{":a1:replace Memo 000001", ":a1:replace Memo 000002"}));
  // Scan, Grep and Replace used the same keyword, which is stored once.
  EXPECT_EQ(form->aKeywordHistory, StringList{"apple"});  // shared with the main window

  // New Node puts the active page into a new node's memo.
  window.button_("New Node")->click();
  EXPECT_EQ(form->getCurMemoNode()->aMemo,
            (StringList{":a1:replace Memo 000001", ":a1:replace Memo 000002"}));
}

TEST_F(TFormScanHoldersTest, NewChildGrepKeepsMatchingLinesUnderTheNode) {
  openThree();
  MemoNode* a1 = holder(0).findNode_("a1");
  form->setCurMemoNode(a1);
  a1->aMemo = {"<img src=1>", "text <img", "<IMG x>", "<a href=2>"};
  TFormGrep& dialog = *form->getFormGrep();
  // Index 1 of the option box selects Head.
  dialog.optionBox()->setCurrentIndex(1);  // Head
  dialog.check_("Number")->setChecked(true);
  EXPECT_EQ(form->runCommandNamed_("UINewChildGrep(<img)"), 0);
  MemoNode* child = form->getCurMemoNode();
  ASSERT_NE(child, a1);
  EXPECT_TRUE(endsWith_(child->getName(), " Grep <img")) << child->getName();
  // With Number on, each kept line carries its original line number.
  EXPECT_EQ(child->aMemo, (StringList{"      1: <img src=1>", "      3: <IMG x>"}));
  // The child's ParentNodeID is a1's UID, quotes included.
  EXPECT_EQ(child->getField_("ParentNodeID"), "\"u-a1\"");
  EXPECT_EQ(message(), "Done: New Child Grep5 : <img");

  // "Any": the dialog's keyword, NOT on, plain contains.
  form->setCurMemoNode(a1);
  dialog.optionBox()->setCurrentIndex(0);
  dialog.check_("Number")->setChecked(false);
  dialog.check_("NOT")->setChecked(true);
  // The timer fires once the dialog's modal loop is running, then fills in the keyword and
  // accepts.
  QTimer::singleShot(0, &dialog, [&dialog] {
    dialog.keywordBox()->setCurrentText("href");
    dialog.button_("OK")->click();
  });
  EXPECT_EQ(form->runCommandNamed_("UINewChildGrepAny"), 0);
  child = form->getCurMemoNode();
  EXPECT_TRUE(endsWith_(child->getName(), " Grep href NOT ")) << child->getName();
  // With NOT on, only the lines that lack href are kept.
  EXPECT_EQ(child->aMemo, (StringList{"<img src=1>", "text <img", "<IMG x>"}));

  // Counted before both cancelled runs, to show neither adds a node.
  const int before = holder(0).countOfNodes();
  form->setCurMemoNode(a1);
  QTimer::singleShot(0, &dialog, [&dialog] { dialog.button_("Cancel")->click(); });
  // Cancelling the dialog makes the command return -6.
  EXPECT_EQ(form->runCommandNamed_("UINewChildGrepAny"), -6);
  EXPECT_EQ(message(), "Cancel \"New Child Grep\"");
  QTimer::singleShot(0, &dialog, [&dialog] {
    // A keyword of only spaces is also treated as a cancel, and its message names the Any command.
    dialog.keywordBox()->setCurrentText("  ");
    dialog.button_("OK")->click();
  });
  EXPECT_EQ(form->runCommandNamed_("UINewChildGrepAny"), -6);
  EXPECT_EQ(message(), "Cancel \"New Child Grep Any\"");
  EXPECT_EQ(holder(0).countOfNodes(), before);
}

}  // namespace
}  // namespace vrk::windowtest
