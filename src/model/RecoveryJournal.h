#pragma once
// The recovery journal: unsaved work of a memo file, kept on disk within
// seconds of each change, so that a crash, a kill or a power cut loses at most
// those seconds. It lives in a folder of its own under the state folder
// ($XDG_STATE_HOME/vrk/recovery/<one per running vrk>/), held by a lock while
// its vrk runs, so a second vrk on the same memo file never takes it over.
//
// What is kept costs what changed, not what the holder holds:
// - A node the node editor committed is kept as its record, appended to the
//   holder's journal file; the base it applies to is the holder file as read
//   (its identity is kept with it).
// - Any other change of a holder (new, deleted, moved or renamed nodes, a
//   command, a script) keeps the holder whole, once per change.
// - The memo file (its holder list and fields) is kept whole when it changed.
// - Text typed but not yet committed (the node editor, node windows) is kept
//   as the boxes hold it, and goes back into the boxes on restore.
//
// Journal files are made of entries: a line "<kind> <size>\n", the bytes, then
// "\n". An entry cut by a crash ends the file's reading; what came before
// stands.
#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "model/WeakRef.h"
#include "platform/FileIdentity.h"
#include "platform/FileLock.h"
#include "text/StringList.h"

namespace vrk {

class MemoFile;
class MemoHolder;
class MemoNode;

// --- entries
void appendJournalEntry_(std::string& out, std::string_view kind, std::string_view bytes);
struct JournalEntry {
  std::string kind;
  std::string bytes;
};
// The whole entries, in order; a cut last one is left out.
std::vector<JournalEntry> readJournalEntries_(std::string_view bytes);

// What an editor shows and has not committed yet, as its boxes hold it
// (UTF-8), for the node with the UID in the holder so named.
struct EditorTexts {
  std::string holderName;  // Shift_JIS
  std::string uid;
  bool nodeWindow = false;  // a node window's, else the main window's
  std::string name, memo, comment, fields;
  bool operator==(const EditorTexts&) const = default;
};

// One step of keeping the journal up to date, as the writer carries it out.
struct JournalOp {
  enum class Kind { Replace, Append, Remove };
  Kind kind = Kind::Replace;
  std::string file;  // a name inside the journal folder
  std::string bytes;
};
using JournalBatch = std::vector<JournalOp>;

// Decides, on the thread that owns the model, what the journal must write.
class JournalCollector {
 public:
  // started: when this vrk began (text), for the restore question.
  JournalCollector(MemoFile& file, std::string started);

  // The node editor committed node, and holder's change flag was raised from
  // raisedBefore on by that commit alone: the node's record keeps it.
  void noteNodeCommit_(MemoHolder& holder, MemoNode& node, std::uint64_t raisedBefore);
  // What changed since the last call, as journal operations (empty when
  // nothing did). Holders saved since are dropped from the journal; when
  // nothing unsaved is left, the batch removes every journal file.
  JournalBatch collect_(const std::vector<EditorTexts>& editors);
  // Everything is written again by the next collect_ (a memo file was opened
  // or restored).
  void restart_();
  // Whether the journal holds anything now.

 private:
  struct HolderState {
    WeakRef<MemoHolder> holder;
    std::string file;  // its journal file
    std::string name;  // as last written
    std::uint64_t seenRaised = 0;
    bool written = false;
    std::vector<WeakRef<MemoNode>> pending;
    std::size_t appended = 0;  // bytes of records appended since written whole or anew
  };
  HolderState& stateOf_(MemoHolder& holder);
  void collectHolder_(HolderState& state, MemoHolder& holder, JournalBatch& batch);
  void collectMemoFile_(JournalBatch& batch, bool anyHolder);
  std::string holderHead_(MemoHolder& holder) const;

  MemoFile& aFile;
  std::string aStarted;
  std::vector<std::unique_ptr<HolderState>> aHolders;
  int countOfFiles = 0;
  std::uint64_t aFileSeenRaised = 0;
  std::string aFileNamesAtStart;  // the holder list as the memo file was opened
  std::string aFileNamesWritten;
  std::string aFileWritten;     // the memo file entries last written
  std::string aEditorsWritten;  // the editors file last written
};

// Carries batches out in a folder: the memo file's journal folder, made and
// locked on the first write. The calls come from one thread; the disk work
// can run on another (see RecoveryKeeper), in order.
class JournalFolder {
 public:
  // osFolder: the folder of this vrk's journal (it need not exist yet).
  explicit JournalFolder(std::string osFolder);
  // 0, or -1 with the reason in error (the rest of the batch still tried).
  int write_(const JournalBatch& batch, std::string* error = nullptr);
  // The journal goes: its files, the folder, the lock.
  void removeAll_();
  const std::string& folder() const { return aFolder; }

 private:
  int open_(std::string* error);
  std::string aFolder;
  FileLock aLock;                // held while the folder exists
  std::set<std::string> aFiles;  // journal files in the folder
};

// --- finding and restoring

// A journal left by a vrk that no longer runs.
struct FoundJournal {
  std::string folder;                   // UTF-8, ends in "/"
  std::string memoPath;                 // stored path of its memo file, "" when untitled
  std::string started;                  // when that vrk began
  std::optional<std::string> memoFile;  // the memo file text, when it changed
  struct Holder {
    std::string name;
    std::string path;                     // its file (stored path)
    std::optional<FileIdentity> base;     // the file the records apply to
    std::optional<std::string> snapshot;  // the holder file text, when kept whole
    struct Record {
      int index = -1;    // the node's place in the holder when it was kept
      std::string text;  // its Record element
    };
    std::vector<Record> records;  // in order of commit
  };
  std::vector<Holder> holders;
  std::vector<EditorTexts> editors;
};

// The memo file's path as journals name it: absolute, "" when untitled.
std::string journalPathOf_(const MemoFile& file);
// The journal folder for a new vrk: recovery/<pid>-<time>/ under the state
// folder (UTF-8); empty when there is no state folder.
std::string newJournalFolder_();
// Journals of the memo file at memoPath ("" for an untitled one) whose vrk no
// longer runs, oldest first. Unreadable ones are skipped.
std::vector<FoundJournal> findJournals_(std::string_view memoPath);
// Reads one journal folder. 0, or -1 with the reason.
int readJournal_(const std::string& folder, FoundJournal& found, std::string* error = nullptr);
// Removes a journal folder and its files (not one whose vrk still runs).
void removeJournal_(const std::string& folder);
// The holders and nodes the journal would give back, a line each, for the
// restore question.
StringList describeJournal_(const FoundJournal& found);

// Puts the journal's work into the memo file as it was read from its file:
// the memo file text when kept, then each holder (whole, or its file loaded
// through ensureHolderLoaded_ and the records applied to the nodes at their
// places, checked by UID). Everything put
// back is marked changed. Notes (a base file that changed since, a holder not
// found) go to log. 0, or -1 when nothing could be put back.
int restoreJournal_(MemoFile& file, const FoundJournal& found, StringList& log);

}  // namespace vrk
