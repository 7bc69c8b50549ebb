// The recovery journal: what it keeps of each kind of change puts the work
// back so exactly that saving it afterwards writes the files that saving it
// before the crash would have written.
#include "model/RecoveryJournal.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <functional>
#include <optional>

#include "model/MemoFile.h"
#include "model/MemoHolder.h"
#include "model/ModelTestSupport.h"
#include "platform/Path.h"
#include "support/TestStateHome.h"
#include "text/Basic.h"

namespace vrk {
namespace {

namespace fs = std::filesystem;
using modeltest::FixedServices;
using modeltest::readFile;
using modeltest::ScratchDir;

TEST(RecoveryJournalEntries, ReadBackAndACutLastEntryIsLeftOut) {
  std::string bytes;
  appendJournalEntry_(bytes, "name", "A\r\nB");
  appendJournalEntry_(bytes, "record", "");
  appendJournalEntry_(bytes, "record", std::string("\0\x86\n", 3));
  const std::vector<JournalEntry> whole = readJournalEntries_(bytes);
  ASSERT_EQ(whole.size(), 3u);
  EXPECT_EQ(whole[0].kind, "name");
  EXPECT_EQ(whole[0].bytes, "A\r\nB");
  EXPECT_EQ(whole[1].bytes, "");
  EXPECT_EQ(whole[2].bytes, std::string("\0\x86\n", 3));
  // Cut anywhere inside the last entry (a crash while appending): the
  // entries before it stand.
  const std::size_t lastStart = bytes.rfind("record 3\n");
  for (std::size_t cut = lastStart + 1; cut < bytes.size(); ++cut)
    EXPECT_EQ(readJournalEntries_(std::string_view(bytes).substr(0, cut)).size(), 2u) << cut;
  EXPECT_TRUE(readJournalEntries_("name 99\nshort\n").empty());
  EXPECT_TRUE(readJournalEntries_("name x\n\n").empty());
}

// A memo file "m.mxa" with holders A (three nodes) and B (two), saved; the
// second node of each has no UID.
void makeMemoFile(const std::string& dir) {
  FixedServices services;
  MemoFile file;
  file.putFileName_(dir + "/m.mxa");
  for (const auto& [name, count] : {std::pair{"A", 3}, std::pair{"B", 2}}) {
    std::unique_ptr<MemoHolder> made = file.createHolder();
    MemoHolder* holder = made.get();
    file.addHolder_(std::move(made), name);
    holder->flagLoaded = true;
    for (int i = 0; i < count; ++i)
      holder->newNode()->aMemo = {name + std::string(" memo ") + char('1' + i)};
    // As in files of older installations: a node without a UID, which each
    // session that needs one makes anew.
    holder->nodeAt_(1)->removeField_("UID");
    ASSERT_GT(holder->saveFile_(holder->getFileName()), 0);
  }
  StringList log;
  ASSERT_GT(file.saveAs_(dir + "/m.mxa", log), 0);
}

// Writes what changed, the way this vrk would before a crash.
struct Session {
  explicit Session(const std::string& memoPath) {
    StringList errors;
    EXPECT_EQ(readMemoFile_(file, memoPath, errors), 0);
    StringList log;
    for (int i = 0; i < file.countOfHolders(); ++i)
      EXPECT_EQ(file.ensureHolderLoaded_(*file.holderAt_(i), log), 0);
    collector.restart_();  // as the window does once a memo file is open
  }
  void journal() {
    JournalFolder folder(folderPath);
    ASSERT_EQ(folder.write_(collector.collect_({})), 0);
  }  // the folder's lock goes with it, as with a killed vrk
  MemoFile file;
  JournalCollector collector{file, "2024/12/08 10:10:10"};
  std::string folderPath = newJournalFolder_();
};

// Every changed holder and a changed memo file, saved where they belong.
void saveAll(MemoFile& file) {
  for (int i = 0; i < file.countOfHolders(); ++i) {
    MemoHolder& holder = *file.holderAt_(i);
    if (holder.flagChanged) {
      ASSERT_GT(holder.saveFile_(holder.getFileName()), 0);
    }
  }
  StringList log;
  if (file.flagChanged) {
    ASSERT_GT(file.saveAs_(file.getFilename(), log), 0);
  }
}

std::map<std::string, std::string> filesOf(const std::string& dir) {
  std::map<std::string, std::string> files;
  for (const fs::directory_entry& item : fs::directory_iterator(dir))
    files[item.path().filename().string()] = readFile(item.path().string());
  return files;
}

struct ChangeCase {
  const char* what;
  std::function<void(MemoFile&, JournalCollector&)> change;
  bool recordsOnly;  // kept as node records, without the holder whole
};

MemoHolder& holderA(MemoFile& file) { return *file.findHolder_("A"); }

void editNode(MemoFile& file, JournalCollector& collector, int index, std::string text) {
  MemoHolder& a = holderA(file);
  MemoNode& node = *a.nodeAt_(index);
  const std::uint64_t before = a.flagChanged.countRaised();
  node.aMemo = {std::move(text), utf8ToSjis("€ kept")};
  node.aComment = StringList{"a comment"};
  a.flagChanged = true;
  collector.noteNodeCommit_(a, node, before);
}

TEST(RecoveryJournal, EachKindOfChangeRestoresToTheSameSavedFiles) {
  const ChangeCase cases[] = {
      {"edit", [](MemoFile& f, JournalCollector& c) { editNode(f, c, 1, "edited"); }, true},
      {"two edits, one node twice",
       [](MemoFile& f, JournalCollector& c) {
         editNode(f, c, 0, "first");
         editNode(f, c, 2, "second");
         editNode(f, c, 0, "first again");
       },
       true},
      {"new node",
       [](MemoFile& f, JournalCollector&) {
         holderA(f).newNode()->aMemo = {"new one"};
         holderA(f).flagChanged = true;
       },
       false},
      {"delete",
       [](MemoFile& f, JournalCollector&) {
         holderA(f).deleteNode_(holderA(f).nodeAt_(1));
         holderA(f).flagChanged = true;
       },
       false},
      {"move",
       [](MemoFile& f, JournalCollector&) {
         MemoHolder& a = holderA(f);
         a.reorderNodes_({a.nodeAt_(2), a.nodeAt_(0), a.nodeAt_(1)});
         a.flagChanged = true;
       },
       false},
      {"rename",
       [](MemoFile& f, JournalCollector&) {
         holderA(f).nodeAt_(0)->putName_("renamed");
         holderA(f).flagChanged = true;
       },
       false},
      {"edit, then a command on the same holder",
       [](MemoFile& f, JournalCollector& c) {
         editNode(f, c, 1, "edited");
         holderA(f).nodeAt_(2)->putName_("renamed");
         holderA(f).flagChanged = true;
       },
       false},
      {"holder added",
       [](MemoFile& f, JournalCollector&) {
         std::unique_ptr<MemoHolder> made = f.createHolder();
         MemoHolder* c = made.get();
         f.addHolder_(std::move(made), "C");
         c->flagLoaded = true;
         c->newNode()->aMemo = {"in C"};
         c->flagChanged = true;
         f.flagChanged = true;
       },
       false},
      {"holder removed",
       [](MemoFile& f, JournalCollector&) {
         f.removeHolder_(f.findHolder_("B"));
         f.flagChanged = true;
       },
       false},
  };
  for (const ChangeCase& c : cases) {
    ScratchDir dir;
    const std::string state = dir.file("state");
    const ScopedStateHome stateHome(state);
    fs::create_directories(dir.file("base"));
    makeMemoFile(dir.file("base"));
    fs::copy(dir.file("base"), dir.file("crashed"));
    fs::copy(dir.file("base"), dir.file("saved"));

    std::string folder;
    {  // the session that crashes: its work is only in the journal
      FixedServices services;
      Session session(dir.file("crashed/m.mxa"));
      c.change(session.file, session.collector);
      session.journal();
      folder = session.folderPath;
    }
    {  // the session that saved instead
      FixedServices services;
      Session session(dir.file("saved/m.mxa"));
      c.change(session.file, session.collector);
      saveAll(session.file);
    }
    FixedServices services;
    const std::vector<FoundJournal> found = findJournals_(dir.file("crashed/m.mxa"));
    ASSERT_EQ(found.size(), 1u) << c.what;
    EXPECT_EQ(found[0].folder, folder) << c.what;
    if (c.recordsOnly) {
      ASSERT_EQ(found[0].holders.size(), 1u) << c.what;
      EXPECT_FALSE(found[0].holders[0].snapshot) << c.what << ": kept whole";
      EXPECT_FALSE(found[0].holders[0].records.empty()) << c.what;
      EXPECT_FALSE(found[0].memoFile) << c.what;
    }
    MemoFile restored;
    StringList errors, log;
    ASSERT_EQ(readMemoFile_(restored, dir.file("crashed/m.mxa"), errors), 0);
    ASSERT_EQ(restoreJournal_(restored, found[0], log), 0) << c.what;
    EXPECT_TRUE(log.empty()) << c.what << ": " << (log.empty() ? "" : log.front());
    saveAll(restored);

    std::map<std::string, std::string> crashed = filesOf(dir.file("crashed"));
    std::map<std::string, std::string> saved = filesOf(dir.file("saved"));
    // The memo file names its own folder.
    for (auto& [name, bytes] : saved)
      bytes = replaceAll_(bytes, dir.file("saved"), dir.file("crashed"));
    EXPECT_EQ(crashed, saved) << c.what;
    removeJournal_(folder);
    EXPECT_TRUE(findJournals_(dir.file("crashed/m.mxa")).empty()) << c.what;
  }
}

TEST(RecoveryJournal, SavedWorkLeavesNoJournalAndARunningVrkKeepsItsOwn) {
  ScratchDir dir;
  const ScopedStateHome stateHome(dir.file("state"));
  makeMemoFile(dir.path());
  FixedServices services;
  Session session(dir.file("m.mxa"));
  JournalFolder folder(session.folderPath);
  editNode(session.file, session.collector, 0, "typed");
  ASSERT_EQ(folder.write_(session.collector.collect_({})), 0);
  EXPECT_TRUE(fs::exists(session.folderPath));
  // Held by its running vrk: a second vrk on the memo file does not take it.
  EXPECT_TRUE(findJournals_(dir.file("m.mxa")).empty());

  EditorTexts typed{"A", "uid-1", false, "n", "typed, not committed", "", ""};
  ASSERT_EQ(folder.write_(session.collector.collect_({typed})), 0);
  saveAll(session.file);
  for (int i = 0; i < session.file.countOfHolders(); ++i)
    session.file.holderAt_(i)->flagChanged = false;
  // Saved, but the text still in the box is kept.
  ASSERT_EQ(folder.write_(session.collector.collect_({typed})), 0);
  EXPECT_TRUE(fs::exists(session.folderPath + "editors.jnl"));
  // All saved and nothing typed: the journal goes.
  ASSERT_EQ(folder.write_(session.collector.collect_({})), 0);
  EXPECT_FALSE(fs::exists(session.folderPath));
}

}  // namespace
}  // namespace vrk
