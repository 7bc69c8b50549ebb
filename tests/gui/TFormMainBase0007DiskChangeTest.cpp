// A file another program changed after the window read it (a sync client, an
// editor) is never written over without the user's word: saves ask, auto
// save leaves it alone, a deleted file is simply written again.
#include <cstdlib>
#include <filesystem>

#include "MainWindowTestSupport.h"

namespace vrk::windowtest {
namespace {
namespace fs = std::filesystem;

// Fixture that points XDG_STATE_HOME at a "state" folder inside the test directory, so the copies
// the window keeps before a reload land under state/vrk/kept, and restores the variable
// afterwards.
class TFormMainBase0007DiskChange : public MainWindowFixture {
 protected:
  void SetUp() override {
    MainWindowFixture::SetUp();
    // The previous value is saved before it is overwritten; savedState stays empty when the
    // variable was unset.
    if (const char* state = std::getenv("XDG_STATE_HOME")) savedState = state;
    ::setenv("XDG_STATE_HOME", dir.file("state").c_str(), 1);
  }
  void TearDown() override {
    // Restores the saved value, or unsets the variable when it was unset at SetUp, before the base
    // fixture tears down.
    if (savedState)
      ::setenv("XDG_STATE_HOME", savedState->c_str(), 1);
    else
      ::unsetenv("XDG_STATE_HOME");
    MainWindowFixture::TearDown();
  }
  std::string keptFolder() const { return dir.file("state/vrk/kept"); }
  // Returns bare file names; a kept folder that does not exist counts as nothing kept.
  std::vector<std::string> keptFiles() const {
    std::vector<std::string> names;
    if (fs::is_directory(keptFolder()))
      for (const auto& entry : fs::directory_iterator(keptFolder()))
        names.push_back(entry.path().filename().string());
    return names;
  }
  // The questions about a changed file asked so far.
  std::vector<Prompt> diskQuestions() const {
    std::vector<Prompt> asked;
    // Only button questions count, so the file-name prompt that follows a Save As answer is not a
    // second question about the changed file.
    for (const Prompt& prompt : ports.prompter.asked)
      if (prompt.kind == Prompt::Kind::Buttons) asked.push_back(prompt);
    return asked;
  }
  static bool has(const std::string& path, std::string_view text) {
    // Checks for a regular file first, so a missing path or a directory in its place gives false
    // without being read.
    return fs::is_regular_file(path) && readFile(path).find(text) != std::string::npos;
  }

  std::optional<std::string> savedState;
};

// How a.mxh is changed after the window read it. SameSize keeps the length and changes only the
// bytes, so a size check alone cannot see it. Folder puts a directory at the file's path.
enum class Change { OtherSize, SameSize, Deleted, Folder };
enum class Trigger { Save, AutoSave, CloseAllYes };
// Overwrite, SaveAs and Reload are answered as button indices 0, 1 and 2, in the order of the
// items checked further down.
enum class Choice { None, Overwrite, SaveAs, Reload, Cancel };
enum class Disk { Theirs, Ours, Folder };

TEST_F(TFormMainBase0007DiskChange, ChangedFilesAreWrittenOnlyWithTheUsersWord) {
  struct Case {
    Change change;
    Trigger trigger;
    Choice choice;  // None: no question may be asked
    Disk disk;      // a.mxh afterwards
    bool changed;   // the holder's flag afterwards
  };
  // A deleted file is always written again with no question. Auto save never asks: it leaves a
  // changed file or a folder alone, and the flag stays set.
  const Case cases[] = {
      {Change::OtherSize, Trigger::Save, Choice::Reload, Disk::Theirs, false},
      {Change::SameSize, Trigger::Save, Choice::Overwrite, Disk::Ours, false},
      {Change::Deleted, Trigger::Save, Choice::None, Disk::Ours, false},
      {Change::Folder, Trigger::Save, Choice::Cancel, Disk::Folder, true},
      {Change::OtherSize, Trigger::AutoSave, Choice::None, Disk::Theirs, true},
      {Change::SameSize, Trigger::AutoSave, Choice::None, Disk::Theirs, true},
      {Change::Deleted, Trigger::AutoSave, Choice::None, Disk::Ours, false},
      {Change::Folder, Trigger::AutoSave, Choice::None, Disk::Folder, true},
      {Change::OtherSize, Trigger::CloseAllYes, Choice::SaveAs, Disk::Theirs, false},
      {Change::SameSize, Trigger::CloseAllYes, Choice::Cancel, Disk::Theirs, true},
      {Change::Deleted, Trigger::CloseAllYes, Choice::None, Disk::Ours, false},
      // Nothing to reload from a folder: refused, reported, the window stays.
      {Change::Folder, Trigger::CloseAllYes, Choice::Reload, Disk::Folder, true},
  };
  // Indexed by enum value, so the order must follow the declarations of Change and Trigger.
  const char* changeNames[] = {"other size", "same size other bytes", "deleted", "folder"};
  const char* triggerNames[] = {"save", "auto save", "Exit(All Yes)"};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(changeNames[int(c.change)]) + " / " + triggerNames[int(c.trigger)]);
    fs::remove_all(dir.file("state"));
    // remove_all is needed here because an earlier Folder case leaves a directory at a.mxh.
    fs::remove_all(dir.file("a.mxh"));
    fs::remove(dir.file("mine.mxh"));
    // A CloseAllYes case that closed the window hides it, so it is shown again before the next
    // case.
    if (!form->isVisible()) form->show();
    const std::string work = openMemoFile({{"a", {{"n1"}}}});
    const std::string path = dir.file("a.mxh");
    // The bytes as first written; SameSize edits them in place.
    const std::string original = readFile(path);
    MemoHolder& a = *form->getCurHolder();
    ASSERT_EQ(a.getFileName(), path);
    a.firstNode()->aMemo = {"ours"};
    a.flagChanged = true;
    // Pushes the edited model into the window before the save, so the shown text agrees with
    // "ours".
    form->Model2UI();

    std::string theirs;
    switch (c.change) {
      case Change::OtherSize:
        theirs = holderFileText({"a", {{"theirs, longer"}}});
        dir.write("a.mxh", theirs);
        break;
      case Change::SameSize:
        theirs = original;
        // "memo of n1" and "memo of N1" are both 10 characters, so the file keeps its size and
        // only one byte differs.
        theirs.replace(theirs.find("memo of n1"), 10, "memo of N1");
        dir.write("a.mxh", theirs);
        break;
      case Change::Deleted:
        fs::remove(path);
        break;
      case Change::Folder:
        fs::remove(path);
        fs::create_directory(path);
        break;
    }
    // Earlier prompts are cleared so that diskQuestions sees only this case's question.
    ports.prompter.asked.clear();
    switch (c.choice) {
      case Choice::None:
        break;
      case Choice::Overwrite:
        ports.prompter.answerIndex(0);
        break;
      case Choice::SaveAs:
        ports.prompter.answerIndex(1);
        // Save As also needs the new file name, which is taken from the text prompt.
        ports.prompter.answerText(dir.file("mine.mxh"));
        break;
      case Choice::Reload:
        ports.prompter.answerIndex(2);
        break;
      case Choice::Cancel:
        ports.prompter.answer(Answer::Cancel);
        break;
    }

    switch (c.trigger) {
      case Trigger::Save:
        form->UISaveHolderNoMSG();
        break;
      case Trigger::AutoSave:
        form->putAutoSaveTime_(61);
        form->timeAutoSave = ports.clock.now();
        // timeAutoSave is reset to now and the fake clock is moved 62,000 ms forward, so the next
        // onIdle finds the interval of 61 passed.
        ports.clock.advanceMs(62'000);
        form->onIdle();
        break;
      case Trigger::CloseAllYes:
        form->closeAllYes();
        break;
    }

    const std::vector<Prompt> asked = diskQuestions();
    if (c.choice == Choice::None) {
      // The streamed front() is evaluated only when the check fails, that is, when asked is not
      // empty.
      EXPECT_TRUE(asked.empty()) << asked.front().text;
    } else {
      ASSERT_EQ(asked.size(), 1u);
      EXPECT_EQ(asked[0].items, (StringList{"Overwrite", "Save As", "Reload"}));
      EXPECT_EQ(asked[0].initial, "Save As");  // the default never overwrites
      EXPECT_NE(asked[0].text.find(path), std::string::npos) << asked[0].text;
    }
    // A queued answer left over means an expected question was never asked.
    EXPECT_EQ(ports.prompter.countOfPending(), 0u);
    switch (c.disk) {
      case Disk::Theirs:
        EXPECT_EQ(readFile(path), theirs);
        break;
      case Disk::Ours:
        EXPECT_TRUE(has(path, "ours"));
        break;
      case Disk::Folder:
        EXPECT_TRUE(fs::is_directory(path));
        break;
    }
    EXPECT_EQ(bool(a.flagChanged), c.changed);

    if (c.trigger == Trigger::AutoSave && c.changed) {
      // A failed auto save of a changed file is reported with the path and "; not saved", both in
      // the message and in the log.
      EXPECT_NE(message().find(path), std::string::npos) << message();
      EXPECT_NE(message().find("; not saved"), std::string::npos) << message();
      EXPECT_TRUE(logHas("; not saved"));
    }
    // A reload from a folder is refused, so a kept copy exists only for the two reloads that
    // really happened.
    if (c.choice == Choice::Reload && c.change != Change::Folder) {
      // Ours first kept, then theirs read.
      ASSERT_EQ(keptFiles(), std::vector<std::string>{"a-20241208-101010.mxh"});
      EXPECT_TRUE(has(keptFolder() + "/a-20241208-101010.mxh", "ours"));
      EXPECT_NE(message().find(keptFolder() + "/a-20241208-101010.mxh"), std::string::npos)
          << message();
      // holderFileText prefixes "memo of ", so the reloaded first node holds their text.
      EXPECT_EQ(form->getCurHolder()->firstNode()->aMemo, StringList{"memo of theirs, longer"});
    } else {
      EXPECT_TRUE(keptFiles().empty());
    }
    if (c.choice == Choice::SaveAs) {
      EXPECT_TRUE(has(dir.file("mine.mxh"), "ours"));
      EXPECT_TRUE(has(work, "mine.mxh"));  // the memo file finds it there
    }
    // The window closes only after CloseAllYes has cleared the flag; a Cancel, or a refused
    // reload, keeps it open.
    const bool closes = c.trigger == Trigger::CloseAllYes && !c.changed;
    EXPECT_EQ(form->isVisible(), !closes);
    a.flagChanged = false;  // the next case opens the memo file afresh
  }
}

// The memo file itself: another program's edit is kept on Cancel, and Reload
// keeps ours before reading theirs.
TEST_F(TFormMainBase0007DiskChange, TheMemoFileAsksToo) {
  const std::string work = openMemoFile({{"a", {{"n1"}}}});
  // Written over the same path (asserted below) with a second holder "b", so the window's copy is
  // now out of date.
  const std::string theirs = writeMemoFile(dir, {{"a", {{"n1"}}}, {"b", {{"m1"}}}});
  const std::string theirBytes = readFile(theirs);
  ASSERT_EQ(theirs, work);
  file().flagChanged = true;

  ports.prompter.answer(Answer::Cancel);
  // Cancel gives -1, leaves their bytes on disk and the flag set, and keeps the single holder.
  EXPECT_EQ(form->UISaveFileWithoutMSG(), -1);
  ASSERT_EQ(diskQuestions().size(), 1u);
  EXPECT_EQ(readFile(work), theirBytes);
  EXPECT_TRUE(file().flagChanged);
  EXPECT_EQ(file().countOfHolders(), 1);

  ports.prompter.answerIndex(2);
  // Answer index 2 (Reload) gives 0. Our version, without "b", is kept first, and then their file
  // with two holders is read.
  EXPECT_EQ(form->UISaveFileWithoutMSG(), 0);
  EXPECT_EQ(readFile(work), theirBytes);
  ASSERT_EQ(keptFiles(), std::vector<std::string>{"work-20241208-101010.mxa"});
  EXPECT_FALSE(has(keptFolder() + "/work-20241208-101010.mxa", "\"b\""));
  EXPECT_EQ(file().countOfHolders(), 2);  // theirs, read again

  // Read again, it is the window's own: saved without a question.
  ports.prompter.asked.clear();
  file().flagChanged = true;
  // A positive result means the file was saved; with the file read again there is no question.
  EXPECT_GT(form->UISaveFileWithoutMSG(), 0);
  EXPECT_TRUE(diskQuestions().empty());
}

}  // namespace
}  // namespace vrk::windowtest
