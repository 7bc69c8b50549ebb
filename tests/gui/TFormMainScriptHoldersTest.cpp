// The holder commands with scripted answers: deleting with each answer, the
// save report, CSV in and out, the "Each" commands, clone, move, rename and
// reload.
#include <QPlainTextEdit>
#include <QTabBar>
#include <filesystem>

#include "MainWindowTestSupport.h"
#include "platform/Path.h"
#include "platform/SjisBridge.h"
#include "shell/TFrameMemoHolder.h"
#include "text/CharEX.h"

namespace vrk::windowtest {
namespace {
namespace fs = std::filesystem;

// Adds name lists and shortcuts over the shared main-window fixture for the holder commands.
class TFormMainScriptHolders : public MainWindowFixture {
 protected:
  StringList holderNames() {
    StringList names;
    for (int i = 0; i < file().countOfHolders(); ++i) names.push_back(holder(i).getName());
    return names;
  }
  // Tab texts are turned back into the model's encoding so they compare equal to holder names.
  StringList tabNames() {
    StringList names;
    for (int i = 0; i < form->TabControl1->count(); ++i)
      names.push_back(qStringToSjis(form->TabControl1->tabText(i)));
    return names;
  }
  std::string current() { return form->getCurHolder()->getName(); }
  // The holder frame is expected to be a TFrameMemoHolder; the cast result is dereferenced as it
  // is.
  TFrameMemoHolder& frame() { return *dynamic_cast<TFrameMemoHolder*>(form->getFrameMemoHolder()); }
};

// The current holder B has changed. Each row: the answers, whether B goes,
// whether its file is written.
TEST_F(TFormMainScriptHolders, DeleteAsksToSaveThenToDelete) {
  struct Case {
    std::vector<Answer> answers;
    bool deleted;
    bool saved;
  };
  // The first answer goes to the save question, the second to the delete question; Cancel ends the
  // command after the first.
  const Case cases[] = {
      {{Answer::Cancel}, false, false},         {{Answer::No, Answer::No}, false, false},
      {{Answer::No, Answer::Yes}, true, false}, {{Answer::Yes, Answer::Yes}, true, true},
      {{Answer::Yes, Answer::No}, false, true},
  };
  for (const Case& c : cases) {
    // Each row opens a fresh file, so rows share no state.
    openMemoFile({{"A", {{"a1"}}}, {"B", {{"b1"}}}, {"C", {{"c1"}}}});
    form->_changeCurrentHolder_(&holder(1), true);
    holder(1).newNode();
    // A new node and the changed flag make the command ask about saving first.
    holder(1).flagChanged = true;
    // The bytes before the command show whether the holder's file was written.
    const std::string before = readFile(dir.file("B.mxh"));
    // Clearing the record makes front() this row's first question.
    ports.prompter.asked.clear();
    for (Answer a : c.answers) ports.prompter.answer(a);
    form->UIDeleteMemoHolder();
    // Every row queues exactly as many answers as questions are asked, so none may remain.
    EXPECT_EQ(ports.prompter.countOfPending(), 0u);
    EXPECT_EQ(ports.prompter.asked.front().text,
              "Shall I Save Current Holder ? \r\n" + dir.file("B.mxh"));
    if (c.answers.size() > 1) {
      EXPECT_EQ(ports.prompter.asked.back().text, "Shall I delete Current Holder Realy ?");
    }
    EXPECT_EQ(holderNames(), c.deleted ? StringList({"A", "C"}) : StringList({"A", "B", "C"}));
    EXPECT_EQ(tabNames(), holderNames());
    // The file differs from before only when the answer to the save question was Yes.
    EXPECT_EQ(readFile(dir.file("B.mxh")) != before, c.saved);
    // The holder that took the deleted one's place is shown.
    EXPECT_EQ(current(), c.deleted ? "C" : "B");
    EXPECT_TRUE(fs::exists(dir.file("B.mxh")));  // the file stays on disk
  }
}

TEST_F(TFormMainScriptHolders, HolderFieldsAreEditedAsLinesFromTheMenu) {
  openMemoFile({{"H", {{"n"}}}});
  MemoHolder& h = holder(0);
  const std::string duplicate = "Note=\"\xED\x40\"";  // comes back through the bridge as FA5C
  h.aFields = {duplicate, "Mode=\"a\""};
  h.flagChanged = false;

  // Cancel leaves the fields untouched and the holder unchanged.
  ports.prompter.answer(Answer::Cancel);
  // The holder's Fields menu item runs the same command as UIShowHolderFields.
  form->menuItem_("[Holder]", "", "Fields")->trigger();
  ASSERT_EQ(ports.prompter.asked.size(), 1u);
  EXPECT_EQ(ports.prompter.asked.back().title, "FormHolderFields  H");
  EXPECT_TRUE(ports.prompter.asked.back().multiLine);
  EXPECT_FALSE(h.flagChanged);

  // The line left alone keeps its stored bytes; the edited one is taken.
  std::string text = ports.prompter.asked.back().initial;
  text.replace(text.find("\xED\x40"), 2, "\xFA\x5C");  // as the real dialog gives it back
  // The Mode line is edited, so its new value replaces the old one.
  text.replace(text.find("\"a\""), 3, "\"b\"");
  // The appended line becomes a new field at the end.
  ports.prompter.answerText(text + "\nNew=\"1\"");
  EXPECT_EQ(form->UIShowHolderFields(), 0);
  EXPECT_EQ(h.aFields, (StringList{duplicate, "Mode=\"b\"", "New=\"1\""}));
  EXPECT_TRUE(h.flagChanged);

  // A read-only holder is not asked.
  h.putReadOnly_(true);
  ports.prompter.asked.clear();
  EXPECT_LT(form->UIShowHolderFields(), 0);
  // The read-only check comes before any question is asked.
  EXPECT_TRUE(ports.prompter.asked.empty());
}

TEST_F(TFormMainScriptHolders, DeleteTheLastOrTheOnlyHolder) {
  // A fresh window has one holder, which is never deleted.
  EXPECT_EQ(form->UIDeleteMemoHolder(), -1);
  EXPECT_EQ(message(), "Don't Delete Holder.  Only One Holder!");
  EXPECT_EQ(file().countOfHolders(), 1);

  openMemoFile({{"A", {{"a1"}}}, {"B", {{"b1"}}}});
  form->_changeCurrentHolder_(&holder(1), true);
  // Unchanged, B causes no save question, so one Yes answers the delete question.
  holder(1).flagChanged = false;
  ports.prompter.answer(Answer::Yes);
  EXPECT_EQ(form->UIDeleteMemoHolder(), 0);
  EXPECT_EQ(holderNames(), StringList({"A"}));
  EXPECT_EQ(current(), "A");
  // Removing a holder marks the memo file itself as changed.
  EXPECT_TRUE(file().flagChanged);
}

// A failed save keeps the holder: deleting it would lose what was not saved.
TEST_F(TFormMainScriptHolders, DeleteKeepsAHolderWhoseSaveFailed) {
  openMemoFile({{"A", {{"a1"}}}, {"B", {{"b1"}}}});
  form->_changeCurrentHolder_(&holder(1), true);
  holder(1).flagChanged = true;
  fs::remove(dir.file("B.mxh"));
  // A folder in the file's place makes the save fail.
  fs::create_directory(dir.file("B.mxh"));
  ports.prompter.answer(Answer::Yes);
  // Yes to the save question, the first choice to the overwrite question; the last Yes is meant
  // for the delete question.
  ports.prompter.answerIndex(0);  // overwrite what took the file's place: the write fails
  ports.prompter.answer(Answer::Yes);
  // The failed save ends the command with -1 before the delete question.
  EXPECT_EQ(form->UIDeleteMemoHolder(), -1);
  EXPECT_EQ(holderNames(), StringList({"A", "B"}));
  EXPECT_EQ(ports.prompter.countOfPending(), 1u);  // the delete question was not asked
}

TEST_F(TFormMainScriptHolders, SavedSizeIsBytesUpTo1024ThenKBytes) {
  const std::pair<long long, const char*> cases[] = {
      {0, "0Bytes"}, {1024, "1024Bytes"}, {1025, "1KBytes"}, {2047, "1KBytes"}, {2048, "2KBytes"}};
  // Up to 1024 bytes the size is shown in bytes; above that it is whole KBytes rounded down, so
  // 2047 gives 1 and 2048 gives 2.
  for (const auto& [size, text] : cases) EXPECT_EQ(TFormMainScript::savedSizeText_(size), text);
}

// The report of a save, at the edge of the two units: the holder's text is
// padded until its file is exactly 1024, then 1025 bytes.
TEST_F(TFormMainScriptHolders, SaveReportsTheSizeCountAndTime) {
  // A fresh window saves its holder as new.mxh in the scratch folder.
  MemoNode& node = *form->getCurMemoNode();
  const std::string path = dir.file("new.mxh");
  // This first save counts in CountSave, so saves starts at 1.
  ASSERT_EQ(form->UISaveHolderNoMSG(), 0);
  int saves = 1;
  std::size_t length = 1;  // of the one memo line: the file grows with it byte for byte
  // Each round corrects the memo length by the gap: a file of 1000 bytes with length 1 gives
  // length 25, and the next save reaches 1024; three rounds at most.
  for (const long long wanted : {1024LL, 1025LL}) {
    for (int round = 0; round < 3; ++round) {
      node.aMemo = {std::string(length, 'x')};
      form->Model2UI();
      ASSERT_EQ(form->UISaveHolderNoMSG(), 0);
      ++saves;
      const long long size = static_cast<long long>(fs::file_size(path));
      if (size == wanted) break;
      length = static_cast<std::size_t>(static_cast<long long>(length) + wanted - size);
    }
    ASSERT_EQ(static_cast<long long>(fs::file_size(path)), wanted);
    const std::string expected = (wanted == 1024 ? "1024Bytes" : "1KBytes");
    // CountSave rises with every save of this session, so it equals the local count.
    EXPECT_EQ(message(), "Done: Saved size=" + expected + " count of Nodes=1 CountSave=" +
                             std::to_string(saves) + " 2024/12/08 10:10:10:123 " + path);
    EXPECT_FALSE(holder(0).flagChanged);
  }
}

TEST_F(TFormMainScriptHolders, SaveWithMessageAndSaveAs) {
  ports.prompter.answer(Answer::Cancel);
  // Cancel writes nothing and returns -1.
  EXPECT_EQ(form->UISaveHolderWithMSG(), -1);
  EXPECT_EQ(ports.prompter.asked.back().text,
            "Sould I save Holder named \"" + dir.file("new.mxh") + "\"");
  EXPECT_FALSE(fs::exists(dir.file("new.mxh")));

  const std::string packed = dir.file("packed.mhz");
  ports.prompter.answerText(packed);
  EXPECT_EQ(form->UISaveAsHolder_(".mhz"), 0);
  // The dialog is offered this filter string as it stands.
  EXPECT_EQ(ports.prompter.asked.back().filter,
            "Holder(*.mxh)|*.mxh|compress Holder(*.mhz)|ALL files (*.*)|*.*");
  EXPECT_TRUE(startsWith_(message(), "Done size="));
  EXPECT_TRUE(fs::exists(packed));
  // After Save As, the holder's Filename points at the new file, quoted.
  EXPECT_EQ(holder(0).getField_("Filename"), "\"" + packed + "\"");

  ports.prompter.answerText(dir.file("wrong.txt"));
  // A name whose extension differs from the one asked for is refused, and the Filename stays as it
  // was.
  EXPECT_EQ(form->UISaveAsHolder_(".mxh"), -1);
  EXPECT_EQ(message(), "FileExtention is missmatch.  \"" + dir.file("wrong.txt") + "\"");
  EXPECT_EQ(holder(0).getField_("Filename"), "\"" + packed + "\"");  // as before
}

// --- CSV

// The table of CSV cases is the model's; the command reads the file, names
// the holder after it and shows it.
TEST_F(TFormMainScriptHolders, OpenCsvMakesACurrentHolderNamedAfterTheFile) {
  // The "#" line, then a header line, then two rows: two nodes.
  const std::string csv = dir.write("people.csv", "# list\r\nname,age\r\nann,31\r\nbob,42\r\n");
  ports.prompter.answerText(csv);
  EXPECT_EQ(form->UIOpenCSV(), 0);
  EXPECT_EQ(current(), "people");
  EXPECT_EQ(form->getCurHolder()->countOfNodes(), 2);
  // The holder is marked as loaded, and the memo file as changed by the new holder.
  EXPECT_TRUE(form->getCurHolder()->flagLoaded);
  EXPECT_TRUE(file().flagChanged);
  EXPECT_EQ(message(), "Done: Open CSV -> Holder " + csv);
}

// A list view's columns go out as CSV and come back as the same fields:
// what code page 932 lacks as references, a reference typed kept literal.
TEST_F(TFormMainScriptHolders, CsvExportThenImportGivesTheSameFields) {
  openMemoFile({{"P", {{"Columns"}, {"ann"}, {"bob"}, {"eve"}}}});
  MemoHolder& people = holder(0);
  // QueryNode names the node whose memo lines name the list's columns, one per line.
  people.putField_("QueryNode", "\"Columns\"");
  people.findNode_("Columns")->aMemo = {"age 40", "town 80"};
  people.findNode_("ann")->putField_("age", "\"31\"");
  people.findNode_("ann")->putField_("town", "\"Kyoto\"");
  people.findNode_("bob")->putField_("age", "\"42\"");
  // Eve's values hold characters that code page 932 lacks.
  people.findNode_("eve")->putField_("age", quoted_(utf8ToSjis("€ é 😀")));
  people.findNode_("eve")->putField_("town", quoted_(utf8ToSjis("한 简 &#8364; &#;")));
  // The query is shown only in list view, so the view changes first.
  ASSERT_EQ(form->UIChangeView_(NodesMode::ListView), 0);
  EXPECT_EQ(message(), "Change ListView");
  ASSERT_EQ(frame().showQuery(), 0);

  form->getMemoEditor()->clear();
  const int lines = form->UICSV2SEL();
  // The first line is the title, then the column line, then one line per node, Columns included.
  EXPECT_EQ(lines, 6);  // the title, the columns, one per node
  // selectedText separates lines with the paragraph separator, so splitting on it gives the lines.
  const StringList text = [&] {
    StringList list;
    for (const QString& line :
         form->getMemoEditor()->textCursor().selectedText().split(QChar::ParagraphSeparator))
      list.push_back(qStringToSjis(line));
    return list;
  }();
  ASSERT_EQ(text.size(), 6u);
  EXPECT_EQ(text[1], "age,town");
  // Characters the code page lacks become numeric references; a reference typed by hand keeps its
  // ampersand as "&amp;", and "&#;" passes unchanged.
  EXPECT_EQ(text[5], "\"&#8364; &#233; &#128512;\",\"&#54620; &#31616; &amp;#8364; &#;\"");

  // The exported lines are read back as a new holder with one node per row.
  MemoHolder* back = form->importCSV_(text);
  ASSERT_NE(back, nullptr);
  ASSERT_EQ(back->countOfNodes(), 4);
  // By value: an empty field and no field are the same.
  for (int i = 0; i < 4; ++i) {
    const MemoNode& source = *people.nodeAt_(i);
    for (const char* key : {"age", "town"})
      EXPECT_EQ(unquote_(back->nodeAt_(i)->getField_(key)), unquote_(source.getField_(key)))
          << source.getName() << " " << key;
  }
  // A value comes back quoted, like the source's.
  EXPECT_EQ(back->nodeAt_(1)->getField_("town"), "\"Kyoto\"");
}

// --- the Each commands

TEST_F(TFormMainScriptHolders, SetRelativePathEachTakesOnlyAbsolutePaths) {
  // The holder's file is new.mxh in this folder, so relative paths start here.
  const std::string base = dir.path() + "/";  // beside the holder's file, new.mxh
  // Only absolute paths change: below the base they become "./", in its parent "../"; relative
  // names, "$Parent", URLs and bare names stay.
  const std::pair<std::string, std::string> cases[] = {
      {"\"" + base + "pics/a.jpg\"", "\"./pics/a.jpg\""},
      {"\"" + extractFilePath_(base.substr(0, base.size() - 1)) + "b.jpg\"", "\"../b.jpg\""},
      {"\"./c.jpg\"", "\"./c.jpg\""},
      {"\"$Parent/d.jpg\"", "\"$Parent/d.jpg\""},
      {"\"https://example.org/e.jpg\"", "\"https://example.org/e.jpg\""},
      {"\"f.jpg\"", "\"f.jpg\""},
  };
  MemoHolder& h = holder(0);
  while (h.countOfNodes() < static_cast<int>(std::size(cases))) h.newNode();
  for (int i = 0; i < h.countOfNodes(); ++i)
    h.nodeAt_(i)->putField_("Filename", cases[static_cast<std::size_t>(i)].first);
  // Cleared so the check below shows that the command marked the holder.
  h.flagChanged = false;
  EXPECT_EQ(form->UISetRelativePathEach(), 0);
  for (int i = 0; i < h.countOfNodes(); ++i)
    EXPECT_EQ(h.nodeAt_(i)->getField_("Filename"), cases[static_cast<std::size_t>(i)].second)
        << cases[static_cast<std::size_t>(i)].first;
  EXPECT_TRUE(h.flagChanged);
}

TEST_F(TFormMainScriptHolders, ExtractFilenameAndSetUpdateEach) {
  // Node names look like paths with either kind of separator.
  openMemoFile({{"A", {{"/home/u/a.txt"}, {"C:\\docs\\b.txt"}, {"plain"}}}});
  MemoHolder& h = holder(0);
  // A line starting with the ● mark, after blanks, gives Update the word after the mark; a comment
  // line works too, up to the tab.
  h.nodeAt_(0)->aMemo = {"text", utf8LiteralToSjis("  ●20240101 New year"), "more"};
  h.nodeAt_(2)->aComment = StringList{utf8LiteralToSjis("●v2\tnotes")};
  EXPECT_EQ(form->UIExtractFilenameEach(), 0);
  EXPECT_EQ(h.nodeAt_(0)->getName(), "a.txt");
  EXPECT_EQ(h.nodeAt_(1)->getName(), "b.txt");
  EXPECT_EQ(h.nodeAt_(2)->getName(), "plain");

  h.flagChanged = false;
  EXPECT_EQ(form->UISetUpdateEach(), 0);
  EXPECT_EQ(h.nodeAt_(0)->getField_("Update"), "\"20240101\"");
  // A node with no marked line gets no Update field.
  EXPECT_EQ(h.nodeAt_(1)->getField_("Update"), "");
  EXPECT_EQ(h.nodeAt_(2)->getField_("Update"), "\"v2\"");
  // UISetUpdateEach leaves the holder unmarked though fields were added.
  EXPECT_FALSE(h.flagChanged);
}

// --- names, new holders, clones, order

TEST_F(TFormMainScriptHolders, RenameNewAndMove) {
  openMemoFile({{"A", {{"a1"}}}, {"B", {{"b1"}}}});
  ports.prompter.answerText("   ");
  // A name of blanks only is refused with -1, and the current holder keeps its name.
  EXPECT_EQ(form->UIRenameMemoHolder(), -1);
  EXPECT_EQ(current(), "A");
  ports.prompter.answerText("Alpha");
  EXPECT_EQ(form->UIRenameMemoHolder(), 0);
  EXPECT_EQ(message(), "Changed MemoHolder Name Alpha");
  // Named by the unique-name rule against all names, its own included: the
  // number is the place of the name taken, the first.
  const std::string other = "Alpha_00";
  // UIRenameMemoHolderOther returns 0 and the current holder takes the generated name.
  EXPECT_EQ(form->UIRenameMemoHolderOther(), 0);
  EXPECT_EQ(current(), other);

  EXPECT_EQ(form->UINewMemoHolder(), 0);
  // The new holder goes after the current one and is named "new".
  EXPECT_EQ(message(), "Done: New MemoHolder new");
  EXPECT_EQ(holderNames(), StringList({other, "new", "B"}));
  EXPECT_EQ(form->UINewHolderLeft(), 0);
  EXPECT_EQ(form->UINewHolderRight(), 0);
  EXPECT_EQ(message(), "Done: New Holder Right");
  // new_01 lands first and new_02 last; each suffix counts up from the name already taken.
  EXPECT_EQ(holderNames(), StringList({"new_01", other, "new", "B", "new_02"}));

  form->_changeCurrentHolder_(&holder(1), true);
  // holder(1) is Alpha_00; it swaps with its right neighbour and its tab stays selected.
  EXPECT_EQ(form->UIMoveHolderRight(), 0);
  EXPECT_EQ(holderNames(), StringList({"new_01", "new", other, "B", "new_02"}));
  EXPECT_EQ(tabNames(), holderNames());
  EXPECT_EQ(form->TabControl1->currentIndex(), 2);
  EXPECT_EQ(form->UIMoveHolderLeft(), 0);
  EXPECT_EQ(form->UIMoveHolderLeft(), 0);
  // At the first place, moving left returns -9 and changes nothing.
  EXPECT_EQ(form->UIMoveHolderLeft(), -9);  // the first already
  EXPECT_EQ(holderNames(), StringList({other, "new_01", "new", "B", "new_02"}));
}

TEST_F(TFormMainScriptHolders, CloneKeepsTheTreeAndNeverSharesAFile) {
  // The third item is the parent's UID, so child hangs below root.
  openMemoFile({{"T",
                 {{"root", "20240101_000000000_00000001"},
                  {"child", "20240101_000000000_00000002", "20240101_000000000_00000001"}}}});
  holder(0).putField_("FlagExtra", "\"true\"");
  // The source names its own file; the clone must not take the same one.
  holder(0).putField_("Filename", "\"" + dir.file("T.mxh") + "\"");
  ASSERT_EQ(form->UIChangeView_(NodesMode::TreeView), 0);
  EXPECT_EQ(form->UICloneMemoHolder(), 0);
  EXPECT_EQ(holderNames(), StringList({"T", "T_copy"}));
  // The cast to MemoHolderUI gives access to the view mode.
  auto& copy = static_cast<MemoHolderUI&>(holder(1));
  EXPECT_EQ(current(), "T_copy");
  EXPECT_EQ(copy.getMode(), NodesMode::TreeView);
  EXPECT_EQ(copy.countOfNodes(), 2);
  EXPECT_EQ(copy.getFileName(), dir.file("T_copy.mxh"));  // not T.mxh, the source's own
}

TEST_F(TFormMainScriptHolders, ReloadDropsEditsForTheFile) {
  openMemoFile({{"A", {{"a1"}, {"a2"}}}});
  // A new node and a changed memo are edits not in the file.
  holder(0).newNode();
  holder(0).firstNode()->aMemo = {"changed"};
  ASSERT_EQ(holder(0).countOfNodes(), 3);
  // Reloading reads A.mxh again, dropping both edits.
  EXPECT_EQ(form->UIReloadMemoHolder(), 0);
  EXPECT_EQ(message(), "Done:UIReLoadMemoHolder " + dir.file("A.mxh"));
  ASSERT_EQ(holder(0).countOfNodes(), 2);
  EXPECT_EQ(holder(0).firstNode()->aMemo, StringList({"memo of a1"}));
  EXPECT_EQ(form->getCurHolder(), &holder(0));
  // A current node is set again after the reload.
  EXPECT_NE(form->getCurMemoNode(), nullptr);
}

TEST_F(TFormMainScriptHolders, ListsGoIntoTheEditorsSelection) {
  openMemoFile({{"A", {{"a1"}, {"a2"}}}, {"B", {{"b1"}}}});
  holder(0).nodeAt_(0)->putField_("Kind", "\"x\"");
  form->getMemoEditor()->clear();
  EXPECT_EQ(form->UIHolderList2SEL(), 0);
  EXPECT_EQ(form->getMemoEditor()->textCursor().selectedText(), QStringLiteral("A\u2029B"));
  ports.prompter.answerText("Kind");
  // Answered with the field name: a header line, a line naming the columns, then one row per node
  // with the value first; a2 has no Kind, so its value is empty.
  EXPECT_EQ(form->UINameValue2SEL(true), 0);
  EXPECT_EQ(form->getMemoEditor()->textCursor().selectedText(),
            QStringLiteral("# vrk.exe \"YYYYMMDD\"\u2029name, Kind\u2029\"x\",a1\u2029,a2"));
}

}  // namespace
}  // namespace vrk::windowtest
