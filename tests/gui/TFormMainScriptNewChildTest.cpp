// New children of the current node: the dump of its binary content, the
// output of running it (by a real /bin/sh), the page it shows.
#include <QElapsedTimer>
#include <QTimer>
#include <filesystem>

#include <QAction>
#include <QMenu>

#include "gui/MainWindowTestSupport.h"
#include "model/MemoHolder.h"
#include "model/MemoNode.h"
#include "platform/SJ.h"
#include "shell/CommandFrame.h"
#include "shell/TFrameMemoHolder.h"
#include "text/StringEX.h"

namespace vrk::windowtest {
namespace {

class NewChildTest : public MainWindowFixture {
 protected:
  void SetUp() override {
    MainWindowFixture::SetUp();
    // Putting the temporary directory here makes executed scripts land in the test's own
    // directory, which the log check of the Execute test relies on.
    form->putTempDir_(dir.path());
  }
  // The current node, its memo and fields set (field lines key="value").
  MemoNode& source(const StringList& memo, const StringList& fields = {}) {
    // source() rewrites the current node in place: its memo and each key=value line as a field,
    // with the value stored exactly as written, quotes included. Model2UI then shows the changed
    // node, so the commands see it.
    MemoNode& node = *form->getCurMemoNode();
    node.aMemo = memo;
    for (const std::string& line : fields) {
      const auto [key, value] = splitAt_(line, "=");
      node.putField_(key, value);
    }
    form->Model2UI();
    return node;
  }
  // Only the first holder is counted, because every node that these commands make lands there.
  int countOfNodes() { return holder(0).countOfNodes(); }
  std::string parentOf(const MemoNode& node) { return node.getField_("ParentNodeID"); }
};

// The bytes of a dump, read back from its lines.
std::string undump(const StringList& lines) {
  std::string bytes;
  for (std::size_t k = 2; k < lines.size(); ++k) {
    const std::string& line = lines[k];
    for (std::size_t at = 14; at + 2 <= line.size(); at += 3)
      bytes += static_cast<char>(std::stoi(line.substr(at, 2), nullptr, 16));
  }
  return bytes;
}

TEST_F(NewChildTest, BinToTextDumpsTheContentAndReadsBackToIt) {
  MemoNode& blob = source({});
  std::string bytes;
  // (k*7)&0xFF over 300 steps covers high and low byte values and wraps around, so the dump cannot
  // pass by showing text-like bytes only.
  for (int k = 0; k < 300; ++k) bytes += static_cast<char>((k * 7) & 0xFF);
  blob.loadContentStream_(bytes, "application/octet-stream", "binary");
  // The transfer encoding is set to binary so that the node counts as binary content and not as
  // text.
  blob.putField_("Content-Transfer-Encoding", "\"binary\"");
  const std::string uid = blob.getField_("UID");

  const int length = form->UINewChildBinText();
  MemoNode& dump = *form->getCurMemoNode();
  ASSERT_NE(&dump, &blob);
  // The returned length is the byte size of the child's lines joined, not the number of lines.
  EXPECT_EQ(length, static_cast<int>(linesToBytes_(dump.aMemo).size()));
  EXPECT_EQ(dump.aMemo[0], "#size=300");
  EXPECT_EQ(undump(dump.aMemo), bytes);
  EXPECT_EQ(parentOf(dump), uid);
  EXPECT_EQ(message(), "Done: New Child Bin->DumpText : " + dump.getName());

  // A text node makes nothing.
  const int before = countOfNodes();
  // The dump child is text now, so a second dump is refused with -2, its message names the child,
  // and no node is made.
  EXPECT_EQ(form->UINewChildBinText(), -2);
  EXPECT_EQ(message(), "Cacel:Current MemoNode did not have binary content. " + dump.getName());
  EXPECT_EQ(countOfNodes(), before);
}

// Without a current node there is no current holder either: the command
// frame refuses each of them before it looks at the node.
TEST_F(NewChildTest, WithoutACurrentNodeEachIsRefusedAndMakesNothing) {
  // Clearing the current node leaves no current holder, so each command below is stopped at the
  // holder check.
  form->setCurMemoNode(nullptr);
  ASSERT_EQ(form->getCurMemoNode(), nullptr);
  const int before = countOfNodes();
  // The four commands take no arguments, so they are called through pointers to members. Grep has
  // arguments and is called separately below it.
  for (auto command : {&TFormMainScript::UINewChildBinText, &TFormMainScript::UINewChildExecuted,
                       &TFormMainScript::UINewChildSource, &TFormMainScript::UINewChildLinks})
    EXPECT_EQ((form.get()->*command)(), kRefusedHolderReadOnly);
  EXPECT_EQ(form->UINewChildGrep("x", 0, false, false, false), kRefusedHolderReadOnly);
  EXPECT_EQ(countOfNodes(), before);
}

TEST_F(NewChildTest, ExecuteRunsTheNodeAndItsOutputBecomesTheChild) {
  // No Filename: the memo runs from the temporary directory.
  MemoNode& script = source(
      {"printf 'a\\r\\nb\\n'", "printf 'err\\n' >&2", "printf '\\343\\201\\202\\n'", "printf c"});
  const std::string uid = script.getField_("UID");
  ASSERT_EQ(form->UINewChildExecuted(), 0) << message();
  MemoNode& out = *form->getCurMemoNode();
  EXPECT_EQ(out.aMemo, (StringList{"a", "b", "err", SJ("あ"), "c"}));
  EXPECT_EQ(parentOf(out), uid);
  EXPECT_EQ(message(), "Done: New Child Executed : " + out.getName());
  // The log shows that the memo was written to a vrk-execute- file in the temporary directory and
  // run with /bin/sh.
  EXPECT_TRUE(logHas("New Child Executed : /bin/sh '" + dir.path() + "/vrk-execute-"));
}

// The tree view's pop-up runs it.
TEST_F(NewChildTest, TheTreePopUpExecutes) {
  MemoNode& script = source({"echo from the menu"});
  auto& frame = *dynamic_cast<TFrameMemoHolder*>(form->getFrameMemoHolder());
  QAction* execute = nullptr;
  // The Execute action is searched for by its text, inside the submenu titled New Child of the
  // tree view's pop-up.
  for (QAction* a : frame.menu(TFrameMemoHolder::MenuKind::TV)->actions())
    if (a->menu() && a->text() == "New Child")
      for (QAction* b : a->menu()->actions())
        if (b->text() == "Execute") execute = b;
  ASSERT_NE(execute, nullptr);
  execute->trigger();
  // A new current node shows that a child was made; its memo is the command's output.
  ASSERT_NE(form->getCurMemoNode(), &script);
  EXPECT_EQ(form->getCurMemoNode()->aMemo, (StringList{"from the menu"}));
}

TEST_F(NewChildTest, ExecuteEndsInFailureForAFailedCommandOrField) {
  struct Case {
    const char* name;
    StringList memo;
    StringList fields;
    int result;
    // tail holds the last lines of the child, which the test matches against the end of its memo,
    // so lines that come before them do not matter.
    StringList tail;      // the child's last lines; empty: no child
    std::string message;  // begins so
  } cases[] = {
      {"exit code",
       {"echo out; exit 3"},
       {},
       3,
       {"out", "Failure: New Child Executed", "exit 3"},
       "Failure: New Child Executed"},
      {"a value is one word",
       {"unused"},
       {"CommandLine=\"echo %Evil%\"", "Evil=\"a; touch pwned\""},
       0,
       {"a; touch pwned"},
       "Done: New Child Executed"},
      {"% alone", {"x"}, {"CommandLine=\"touch ran %\""}, -1, {}, "Failure: New Child Executed : "},
      {"unknown field",
       {"x"},
       {"CommandLine=\"touch ran %Nope%\""},
       -1,
       {},
       "Failure: New Child Executed : no field Nope"},
  };
  // Each case starts again from the same node and blanks CommandLine and Evil, so fields from an
  // earlier case cannot leak into the next.
  MemoNode* start = form->getCurMemoNode();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    form->setCurMemoNode(start);
    for (const char* key : {"CommandLine", "Evil"}) start->putField_(key, "");
    // CurrentDir points the command at the test directory, where any touch that did run would have
    // left its file.
    source(c.memo, c.fields).putField_("CurrentDir", quoted_(dir.path()));
    const int before = countOfNodes();
    EXPECT_EQ(form->UINewChildExecuted(), c.result);
    EXPECT_EQ(message().substr(0, c.message.size()), c.message);
    if (c.tail.empty()) {
      EXPECT_EQ(countOfNodes(), before);
    } else {
      const StringList& memo = form->getCurMemoNode()->aMemo;
      ASSERT_GE(memo.size(), c.tail.size());
      // The comparison takes the last tail.size() lines, counted back from the end of the memo.
      EXPECT_EQ(StringList(memo.end() - static_cast<long>(c.tail.size()), memo.end()), c.tail);
    }
  }
  // The absence of both files proves that neither the substituted value nor a refused command line
  // ran touch.
  EXPECT_FALSE(std::filesystem::exists(dir.file("pwned")));
  EXPECT_FALSE(std::filesystem::exists(dir.file("ran")));
}

TEST_F(NewChildTest, BreakEndsAChildLeftRunningWhileTimersTick) {
  // The background sleep keeps the command from ending on its own after the shell's echo.
  source({"sleep 60 &", "echo started"});
  int ticks = 0;
  QTimer ticker;
  QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
  // A 20 ms ticker proves that the event loop runs while the command waits. The break comes at 300
  // ms, so about 15 ticks fit before it and at least 5 are demanded.
  ticker.start(20);
  QElapsedTimer sinceBreak;
  QTimer::singleShot(300, form.get(), [&] {
    sinceBreak.start();
    form->breakDoing();
  });
  // The shell itself exited with 0, yet a break makes the result -1. The child records a Break
  // line and that exit code.
  EXPECT_EQ(form->UINewChildExecuted(), -1);  // the shell itself had ended well
  // The command must return within a second of the break, so the wait for the background sleep has
  // been cut short.
  EXPECT_LT(sinceBreak.elapsed(), 1000);
  EXPECT_GE(ticks, 5);
  const StringList& memo = form->getCurMemoNode()->aMemo;
  EXPECT_EQ(memo, (StringList{"started", "Break: New Child Executed", "exit 0"}));
  EXPECT_EQ(message(), "Failure: New Child Executed : Break");
}

TEST_F(NewChildTest, SourceOfAFileNodeOrBinaryNodeAndNoPageForAnAddress) {
  const std::string file = dir.write("page.txt", "line 1\r\nline 2\r\n");
  // The file node takes its Filename from the written file, whose CRLF lines come back as two
  // clean memo lines.
  MemoNode& start = source({"x"}, {"Filename=" + quoted_(file)});
  ASSERT_GT(form->UINewChildSource(), 0) << message();
  MemoNode& child = *form->getCurMemoNode();
  EXPECT_EQ(child.getName(), "SOURCE " + file);
  EXPECT_EQ(child.aMemo, (StringList{"line 1", "line 2"}));
  // Created comes from the fake clock of the test ports, so the value is fixed.
  EXPECT_EQ(child.getField_("Created"), "\"2024/12/08 10:10:10:123\"");

  // An address node whose page no web view has loaded: refused.
  form->setCurMemoNode(&start);
  source({}, {"Content-Transfer-Encoding=\"URL\"", "Filename=\"https://example.org/\""});
  const int before = countOfNodes();
  // An address node has no page until a web view has loaded one, so Source and Links both return
  // -3 and make no node.
  EXPECT_EQ(form->UINewChildSource(), -3);
  EXPECT_EQ(message(), "Failure: New Child DownLoaded : no web page is shown");
  EXPECT_EQ(form->UINewChildLinks(), -3);
  EXPECT_EQ(countOfNodes(), before);
}

}  // namespace
}  // namespace vrk::windowtest
