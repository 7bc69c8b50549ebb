// The recovery journal in the window: work that was typed, committed and
// left in a node window comes back after the window is gone without a word,
// and saving it then writes what saving it before would have written. And a
// vrk ended by SIGTERM leaves its journal behind, complete.
#include <signal.h>
#include <stdlib.h>

#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProcess>
#include <QThread>
#include <filesystem>
#include <map>
#include <optional>

#include "MainWindowTestSupport.h"
#include "model/RecoveryJournal.h"
#include "shell/FrameSlots.h"
#include "shell/RecoveryKeeper.h"
#include "shell/TFormMemoNode.h"
#include "support/TestStateHome.h"

namespace vrk::windowtest {
namespace {

namespace fs = std::filesystem;

std::map<std::string, std::string> filesOf(const std::string& dir) {
  std::map<std::string, std::string> files;
  for (const fs::directory_entry& item : fs::directory_iterator(dir))
    if (item.is_regular_file())
      files[item.path().filename().string()] = readFile(item.path().string());
  return files;
}

void putFiles(const std::string& dir, const std::map<std::string, std::string>& files) {
  for (const fs::directory_entry& item : fs::directory_iterator(dir))
    if (item.is_regular_file()) fs::remove(item.path());
  for (const auto& [name, bytes] : files) {
    std::ofstream out(dir + "/" + name, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
}

class RecoveryWindow : public MainWindowFixture {
 protected:
  void SetUp() override {
    // Before the window: its journal folder is chosen when it is made.
    stateHome.emplace(dir.file("state"));
    MainWindowFixture::SetUp();
  }
  void TearDown() override { stateHome.reset(); }
  std::optional<ScopedStateHome> stateHome;

  void saveEverything(TestForm& window) {
    window.UISaveAllHolders();
    window.UISaveFileWithoutMSG();
  }
};

TEST_F(RecoveryWindow, TypedCommittedAndNodeWindowWorkComesBack) {
  const std::string path = writeMemoFile(
      dir, {{"A", {{"a1", "u1"}, {"a2", "u2"}, {"a3", "u3"}}}, {"B", {{"b1", "u4"}}}});
  ASSERT_EQ(form->_loadMemoFile_(path), 0);
  const std::map<std::string, std::string> before = filesOf(dir.path());

  // Committed: a1 and a2 edited, the user moving on each time.
  form->getMemoEditor()->setPlainText(QStringLiteral("a1 committed €"));
  form->gotoMemoNode(holder(0).nodeAt_(1));
  form->getMemoEditor()->setPlainText(QStringLiteral("a2 committed"));
  form->gotoMemoNode(holder(0).nodeAt_(2));
  // Typed and not committed: a3 in the main editor, b1 in a node window.
  form->getMemoEditor()->setPlainText(QStringLiteral("a3 typed"));
  StringList log;
  ASSERT_EQ(file().ensureHolderLoaded_(holder(1), log), 0);
  QPointer<TFormMemoNode> window =
      TFormMemoNode::openFor_(form.get(), *holder(1).nodeAt_(0), false);
  window->frame().memoEditor()->setPlainText(QStringLiteral("b1 typed in its window"));
  form->recovery()->flush_();

  FoundJournal kept;
  ASSERT_EQ(readJournal_(form->recovery()->folder(), kept), 0);
  ASSERT_EQ(kept.holders.size(), 1u);
  EXPECT_FALSE(kept.holders[0].snapshot) << "an edit keeps the node, not the holder";
  EXPECT_EQ(kept.holders[0].records.size(), 2u);
  EXPECT_EQ(kept.editors.size(), 2u);

  // What saving now would write; then the files go back as they were and
  // the window goes without closing, as at a crash.
  saveEverything(*form);
  const std::map<std::string, std::string> saved = filesOf(dir.path());
  putFiles(dir.path(), before);
  if (window) window->deleteLater();
  form.reset();

  TestPorts again;
  again.prompter.answerIndex(0);  // Restore
  auto restored = TFormMainBase0007::create<TestForm>(again.services());
  restored->show();
  restored->newMemoFile_();
  ASSERT_EQ(restored->_loadMemoFile_(path), 0);
  ASSERT_FALSE(again.prompter.asked.empty());
  const std::string question = again.prompter.asked.front().text;
  EXPECT_NE(question.find("holder \"A\": nodes changed \"a1\", \"a2\""), std::string::npos)
      << question;
  EXPECT_NE(question.find("(node window)"), std::string::npos) << question;
  EXPECT_EQ(qStringToSjis(restored->getMemoEditor()->toPlainText()), "a3 typed");
  saveEverything(*restored);
  EXPECT_EQ(filesOf(dir.path()), saved);
  // The work is saved: no journal is left of either window.
  restored->recovery()->flush_();
  EXPECT_TRUE(findJournals_(path).empty());
  EXPECT_FALSE(fs::exists(restored->recovery()->folder()));
  restored->close();
}

TEST_F(RecoveryWindow, ACommandKeepsTheHolderWholeAndLaterDiscardsIt) {
  const std::string path = openMemoFile({{"A", {{"a1", "u1"}, {"a2", "u2"}}}});
  form->newMemoNode_();
  holder(0).deleteNode_(holder(0).nodeAt_(1));
  holder(0).flagChanged = true;
  form->recovery()->flush_();
  FoundJournal kept;
  ASSERT_EQ(readJournal_(form->recovery()->folder(), kept), 0);
  ASSERT_EQ(kept.holders.size(), 1u);
  ASSERT_TRUE(kept.holders[0].snapshot);
  const std::string folder = form->recovery()->folder();
  form.reset();

  TestPorts again;
  again.prompter.answerIndex(2);  // Later: kept, offered again
  again.prompter.answerIndex(1);  // Discard
  auto next = TFormMainBase0007::create<TestForm>(again.services());
  next->show();
  next->newMemoFile_();
  ASSERT_EQ(next->_loadMemoFile_(path), 0);
  EXPECT_FALSE(next->getFile()->holderAt_(0)->flagChanged);
  EXPECT_TRUE(fs::exists(folder));
  ASSERT_EQ(next->_loadMemoFile_(path), 0);
  EXPECT_FALSE(fs::exists(folder));
  ASSERT_EQ(again.prompter.asked.size(), 2u);
  EXPECT_NE(again.prompter.asked[0].text.find("holder \"A\": nodes changed or new"),
            std::string::npos)
      << again.prompter.asked[0].text;
  next->close();
}

// A vrk ended by SIGTERM (logout, shutdown) ends at once with 0 and keeps
// its unsaved work in the journal for the next start.
TEST_F(RecoveryWindow, SigtermEndsAChildVrkWithZeroAndItsJournalStays) {
  const std::string memo = dir.file("not-yet.mxa");  // a new memo file: unsaved from the start
  QProcess vrk;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("QT_QPA_PLATFORM", "offscreen");
  env.insert("XDG_STATE_HOME", QString::fromStdString(dir.file("state")));
  env.insert("VRK_PROGRAM_DIR", QString::fromStdString(dir.path()));
  vrk.setProcessEnvironment(env);
  vrk.setWorkingDirectory(QString::fromStdString(dir.path()));
  vrk.start(VRK_PROGRAM_PATH, {QString::fromStdString(memo)});
  ASSERT_TRUE(vrk.waitForStarted(10000));
  const std::string recovery = dir.file("state/vrk/recovery");
  QElapsedTimer waited;
  waited.start();
  bool journaled = false;
  while (!journaled && waited.elapsed() < 20000) {
    QThread::msleep(100);
    std::error_code ec;
    for (const fs::directory_entry& item : fs::directory_iterator(recovery, ec))
      journaled = journaled || fs::exists(item.path() / "file.jnl");
  }
  ASSERT_TRUE(journaled) << "no journal within 20 s";
  ::kill(static_cast<pid_t>(vrk.processId()), SIGTERM);
  ASSERT_TRUE(vrk.waitForFinished(10000));
  EXPECT_EQ(vrk.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(vrk.exitCode(), 0);
  const std::vector<FoundJournal> found = findJournals_(memo);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_TRUE(found[0].memoFile) << "the new memo file's holder list is kept";
}

}  // namespace
}  // namespace vrk::windowtest

namespace vrk::windowtest {
namespace {

// An untitled memo file (File > New) has no file to be opened by: its work
// is offered by the next File > New.
TEST_F(RecoveryWindow, UntitledWorkIsOfferedByTheNextFileNew) {
  form->newMemoFile_();  // untitled, as File > New makes it
  form->getMemoEditor()->setPlainText(QStringLiteral("typed into an untitled file"));
  holder(0).newNode();
  holder(0).flagChanged = true;
  form->recovery()->flush_();
  ASSERT_EQ(findJournals_("").size(), 0u) << "held while its vrk runs";
  form.reset();

  TestPorts again;
  again.prompter.answerIndex(0);  // Restore
  auto next = TFormMainBase0007::create<TestForm>(again.services());
  next->show();
  next->newMemoFile_();  // as every start does: nothing is asked yet
  EXPECT_TRUE(again.prompter.asked.empty());
  next->flagOfferUntitledWork = true;  // File > New, once its save question is answered
  next->newMemoFile_();
  ASSERT_EQ(again.prompter.asked.size(), 1u);
  EXPECT_NE(again.prompter.asked[0].text.find("an untitled memo file"), std::string::npos);
  EXPECT_EQ(qStringToSjis(next->getMemoEditor()->toPlainText()), "typed into an untitled file");
  EXPECT_EQ(next->getFile()->holderAt_(0)->countOfNodes(), 2);
  EXPECT_TRUE(next->getFile()->holderAt_(0)->flagChanged);
  next->recovery()->discard_();
}

}  // namespace
}  // namespace vrk::windowtest

namespace vrk::windowtest {
namespace {

// A journal that cannot be written is said: the work is only as safe as the
// last save.
TEST(RecoveryWindowFailure, AJournalThatCannotBeWrittenIsSaid) {
  ScratchDir dir;
  const ScopedStateHome blocked(dir.write("not-a-folder", "a file stands where the folder goes"));
  TestPorts ports;
  auto form = TFormMainBase0007::create<TestForm>(ports.services());
  form->show();
  form->newMemoFile_();
  form->getFile()->holderAt_(0)->flagChanged = true;
  form->recovery()->flush_();
  form->recovery()->flush_();  // the writer's failure is said at the next look
  EXPECT_NE(form->getLogMemo()->toPlainText().indexOf("The recovery journal could not be written"),
            -1);
  form->recovery()->discard_();
}

}  // namespace
}  // namespace vrk::windowtest
