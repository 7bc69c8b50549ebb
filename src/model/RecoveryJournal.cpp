/*
 * Keeps the unsaved work of a running vrk in a journal folder of its own, so that a later run can
 * find it and put it back. JournalCollector compares the change counters of each holder and of the
 * memo file with what it last wrote, and turns the differences into a JournalBatch of Replace,
 * Append and Remove operations. JournalFolder applies that batch under the folder's lock file, and
 * drops the lock and the folder once no journal file is left. Every file is a run of "kind size\n
 * bytes\n" entries, and a reader stops at the first entry that is cut short. findJournals_ picks
 * the folders whose lock can be taken and that name the same memo path; describeJournal_
 * summarizes them and restoreJournal_ puts them back into an open memo file.
 */
#include "model/RecoveryJournal.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <map>
#include <system_error>

#include "model/HolderFileIO.h"
#include "model/MemoFile.h"
#include "model/MemoHolder.h"
#include "model/MemoNode.h"
#include "platform/Path.h"
#include "platform/XdgFolders.h"
#include "text/Basic.h"
#include "text/FileIO.h"
#include "text/StringEX.h"

namespace vrk {

namespace {

namespace fs = std::filesystem;

// Fixed file names inside a journal folder; each holder journal is named "h<n>.jnl" by stateOf_.
constexpr std::string_view kFileJournal = "file.jnl";
constexpr std::string_view kEditorsJournal = "editors.jnl";
constexpr std::string_view kLockFile = "lock";
// Records appended beyond this (or beyond the holder's own size, when larger)
// make the holder be kept whole again, so the journal stays in proportion.
constexpr std::size_t kAppendedLimit = std::size_t(1) << 20;

// Writes the three numbers separated by blanks, for example size 120, mtime 5 and crc 7 give "120
// 5 7"; identityOfText reads them back in the same order.
std::string identityText(const FileIdentity& identity) {
  return std::to_string(identity.size) + " " + std::to_string(identity.mtimeNs) + " " +
         std::to_string(identity.crc);
}

std::optional<FileIdentity> identityOfText(const std::string& text) {
  FileIdentity identity;
  unsigned long long size = 0;
  long long mtime = 0;
  unsigned long crc = 0;
  // Text with fewer than three numbers gives no identity at all, and restore then has no base to
  // compare the holder with.
  if (std::sscanf(text.c_str(), "%llu %lld %lu", &size, &mtime, &crc) != 3) return std::nullopt;
  identity.size = size;
  identity.mtimeNs = mtime;
  identity.crc = static_cast<std::uint32_t>(crc);
  identity.timeVouches = false;  // kept apart from the file: its bytes decide
  return identity;
}

// Each field is a nested entry of its own, and the whole is wrapped in one "editor" entry by
// collect_; the size prefix lets names and memos contain newlines.
std::string editorEntries(const EditorTexts& editor) {
  std::string out;
  appendJournalEntry_(out, "holder", editor.holderName);
  appendJournalEntry_(out, "uid", editor.uid);
  appendJournalEntry_(out, "window", editor.nodeWindow ? "1" : "0");
  appendJournalEntry_(out, "name", editor.name);
  appendJournalEntry_(out, "memo", editor.memo);
  appendJournalEntry_(out, "comment", editor.comment);
  appendJournalEntry_(out, "fields", editor.fields);
  return out;
}

// Unknown kinds are ignored, a later entry of the same kind overwrites an earlier one, and missing
// kinds keep their default values.
EditorTexts editorOfEntries(std::string_view bytes) {
  EditorTexts editor;
  for (JournalEntry& entry : readJournalEntries_(bytes)) {
    if (entry.kind == "holder") editor.holderName = std::move(entry.bytes);
    if (entry.kind == "uid") editor.uid = std::move(entry.bytes);
    if (entry.kind == "window") editor.nodeWindow = entry.bytes == "1";
    if (entry.kind == "name") editor.name = std::move(entry.bytes);
    if (entry.kind == "memo") editor.memo = std::move(entry.bytes);
    if (entry.kind == "comment") editor.comment = std::move(entry.bytes);
    if (entry.kind == "fields") editor.fields = std::move(entry.bytes);
  }
  return editor;
}

// One name per line, each ending in "\n". The whole string is compared, so any added, removed,
// renamed or reordered holder changes it.
std::string holderNamesOf(const MemoFile& file) {
  std::string names;
  for (int i = 0; i < file.countOfHolders(); ++i) names += file.holderAt_(i)->getName() + "\n";
  return names;
}

// The node a kept Record element makes, in scratch; null when it does not read.
MemoNode* nodeOfRecord(MemoHolder& scratch, const std::string& record) {
  // The scratch holder is cleared first, so a count of exactly one means the node came from this
  // record. Reading errors are dropped, and zero or several nodes give null.
  scratch.clear();
  StringList errors;
  readHolderBytes_(scratch, "<Holder name=\"\">\r\n" + record + "</Holder>\r\n", errors);
  return scratch.countOfNodes() == 1 ? scratch.nodeAt_(0) : nullptr;
}

// Holds the lock file of a journal folder; fails while another vrk holds it.
int lockFolder(FileLock& lock, const std::string& folder, std::string* error = nullptr) {
  // The folder is expected to end in "/", because the lock file's name is appended to it directly.
  return lock.acquire_(folder + std::string(kLockFile), error, true);
}

}  // namespace

// --- entries

void appendJournalEntry_(std::string& out, std::string_view kind, std::string_view bytes) {
  // For example, kind "at" with bytes "3" gives "at 1\n3\n". The stated size lets the bytes hold
  // newlines, and the final newline lets a reader detect a cut entry.
  out.append(kind);
  out += ' ';
  out += std::to_string(bytes.size());
  out += '\n';
  out.append(bytes);
  out += '\n';
}

std::vector<JournalEntry> readJournalEntries_(std::string_view bytes) {
  std::vector<JournalEntry> entries;
  std::size_t at = 0;
  while (at < bytes.size()) {
    const std::size_t eol = bytes.find('\n', at);
    if (eol == std::string_view::npos) break;
    const std::string_view head = bytes.substr(at, eol - at);
    const std::size_t blank = head.find(' ');
    if (blank == std::string_view::npos) break;
    std::size_t size = 0;
    const std::string_view digits = head.substr(blank + 1);
    // At most 18 digits keeps size*10+digit inside a 64-bit size_t. A head with no blank, an empty
    // size or a non-digit size ends the reading.
    if (digits.empty() || digits.size() > 18 ||
        !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
      break;
    for (const char c : digits) size = size * 10 + static_cast<std::size_t>(c - '0');
    const std::size_t start = eol + 1;
    // Checking size against the remaining bytes before subtracting avoids unsigned underflow.
    // Example: "at 1\n3\n" gives eol=4, start=5 and size=1; 7-5-1=1 and bytes[6] is '\n', so the
    // entry is taken and at becomes 7.
    if (size > bytes.size() - start || bytes.size() - start - size < 1 ||
        bytes[start + size] != '\n')
      break;  // cut by a crash: what came before stands
    // The kind is the text before the first blank, so a kind can never contain a blank.
    entries.push_back({std::string(head.substr(0, blank)), std::string(bytes.substr(start, size))});
    at = start + size + 1;
  }
  return entries;
}

// --- collecting

JournalCollector::JournalCollector(MemoFile& file, std::string started)
    : aFile(file), aStarted(std::move(started)), aFileNamesAtStart(holderNamesOf(file)) {}

// A linear search over the known holders. A new holder gets its number from the incremented
// countOfFiles, so file names are not reused while the collector lives, even after a holder's
// state is erased.
JournalCollector::HolderState& JournalCollector::stateOf_(MemoHolder& holder) {
  for (auto& state : aHolders)
    if (state->holder.get() == &holder) return *state;
  auto state = std::make_unique<HolderState>();
  state->holder = &holder;
  state->file = "h" + std::to_string(++countOfFiles) + ".jnl";
  aHolders.push_back(std::move(state));
  return *aHolders.back();
}

// raisedBefore is the holder's raise count before a node commit. The node's record explains the
// change only when the collector had seen every earlier raise and the commit raised the count.
// Otherwise seenRaised stays behind, and collectHolder_ keeps the holder whole.
void JournalCollector::noteNodeCommit_(MemoHolder& holder, MemoNode& node,
                                       std::uint64_t raisedBefore) {
  HolderState& state = stateOf_(holder);
  const std::uint64_t raised = holder.flagChanged.countRaised();
  if (state.seenRaised != raisedBefore || raised == raisedBefore) return;
  state.seenRaised = raised;  // explained by the node's record
  // A node committed several times between collections is listed once; its latest text is written
  // when the collection runs.
  if (std::find(state.pending.begin(), state.pending.end(), WeakRef<MemoNode>(&node)) ==
      state.pending.end())
    state.pending.emplace_back(&node);
}

// Every holder journal starts with this head. "base" is written only for a holder that has a disk
// identity, and restore compares that base with the file.
std::string JournalCollector::holderHead_(MemoHolder& holder) const {
  std::string head;
  appendJournalEntry_(head, "name", holder.getName());
  appendJournalEntry_(head, "path", holder.getFileName());
  if (holder.aDiskIdentity) appendJournalEntry_(head, "base", identityText(*holder.aDiskIdentity));
  return head;
}

void JournalCollector::collectHolder_(HolderState& state, MemoHolder& holder, JournalBatch& batch) {
  const std::uint64_t raised = holder.flagChanged.countRaised();
  if (!holder.flagChanged) {  // saved: the file on disk holds it
    // The holder was saved since its journal was written, so that journal is removed and counting
    // starts again from the current raise count.
    if (state.written) batch.push_back({JournalOp::Kind::Remove, state.file, {}});
    state.written = false;
    state.seenRaised = raised;
    state.pending.clear();
    return;
  }
  std::string records;
  for (const WeakRef<MemoNode>& ref : state.pending)
    if (MemoNode* node = ref.get()) {
      std::string text;
      node->writeRecord_(LineSink::joined(text), "  ");
      // Its place: between the base and the records nothing moved (anything
      // else keeps the holder whole), and a UID the file did not have is
      // made anew in every session.
      appendJournalEntry_(records, "at", std::to_string(holder.indexOfNode_(node)));
      // Each record follows an "at" entry giving the node's index, which restore tries before it
      // falls back to the UID.
      appendJournalEntry_(records, "record", text);
    }
  state.pending.clear();
  // The limit is 1 MiB, or the holder file's size when that is larger; a 3 MiB holder therefore
  // takes 3 MiB of appended records before a new snapshot.
  const std::size_t limit =
      std::max<std::size_t>(kAppendedLimit, holder.aDiskIdentity ? holder.aDiskIdentity->size : 0);
  // The holder is kept whole when a raise is not explained by pending nodes, when it has no
  // journal yet and no disk file for records to build on, when it was renamed since its journal
  // was written, or when the appended records would pass the limit.
  const bool whole = raised != state.seenRaised || (!state.written && !holder.aDiskIdentity) ||
                     (state.written && holder.getName() != state.name) ||
                     state.appended + records.size() > limit;
  state.seenRaised = raised;
  // The snapshot of the whole holder replaces the file and covers the records gathered just above,
  // so those are not written separately.
  if (whole) {
    std::string text;
    holder.writeFile_(LineSink::joined(text));
    std::string bytes = holderHead_(holder);
    appendJournalEntry_(bytes, "snapshot", text);
    batch.push_back({JournalOp::Kind::Replace, state.file, std::move(bytes)});
    state.appended = 0;
  } else if (records.empty()) {
    return;
  } else if (!state.written) {
    batch.push_back({JournalOp::Kind::Replace, state.file, holderHead_(holder) + records});
    state.appended = records.size();
  } else {
    // Later records are appended, and a reader applies them in file order after the head.
    state.appended += records.size();
    batch.push_back({JournalOp::Kind::Append, state.file, std::move(records)});
  }
  state.written = true;
  state.name = holder.getName();
}

void JournalCollector::collectMemoFile_(JournalBatch& batch, bool anyWork) {
  const std::uint64_t raised = aFile.flagChanged.countRaised();
  const std::string names = holderNamesOf(aFile);
  // When no holder journal or editor text is kept and the memo file and its holder list are as at
  // start, the file journal is removed.
  if (!anyWork && !aFile.flagChanged && names == aFileNamesAtStart) {
    if (!aFileWritten.empty())
      batch.push_back({JournalOp::Kind::Remove, std::string(kFileJournal), {}});
    aFileWritten.clear();
    aFileSeenRaised = raised;
    return;
  }
  // Nothing was raised and the holder list is unchanged since the last write, so the journal stays
  // as it is.
  if (!aFileWritten.empty() && raised == aFileSeenRaised && names == aFileNamesWritten) return;
  // The memo path and start stamp are always present, because findJournals_ matches folders by
  // memo path and orders them by start.
  std::string bytes;
  const std::string memoPath = journalPathOf_(aFile);
  appendJournalEntry_(bytes, "memo", memoPath);
  appendJournalEntry_(bytes, "started", aStarted);
  // An untitled memo file has no file that names its holders: the journal does.
  if (aFile.flagChanged || names != aFileNamesAtStart || memoPath.empty()) {
    StringList lines;
    aFile.writeFileXML_(lines);
    appendJournalEntry_(bytes, "memofile", linesToBytes_(lines));
  }
  aFileSeenRaised = raised;
  aFileNamesWritten = names;
  // Identical bytes are not written again, which saves a rewrite when only the counters moved.
  if (bytes == aFileWritten) return;
  aFileWritten = bytes;
  batch.push_back({JournalOp::Kind::Replace, std::string(kFileJournal), std::move(bytes)});
}

// The memo file is collected last, because whether its journal is kept depends on the holder
// journals and editor texts gathered before it.
JournalBatch JournalCollector::collect_(const std::vector<EditorTexts>& editors) {
  JournalBatch batch;
  bool anyWork = false;
  for (int i = 0; i < aFile.countOfHolders(); ++i) {
    MemoHolder& holder = *aFile.holderAt_(i);
    if (!holder.flagChanged && std::none_of(aHolders.begin(), aHolders.end(),
                                            [&](auto& s) { return s->holder.get() == &holder; }))
      continue;  // never changed: nothing to keep, and no state to make
    HolderState& state = stateOf_(holder);
    collectHolder_(state, holder, batch);
    anyWork = anyWork || state.written;
  }
  // Holders that left the memo file (deleted, or another file opened).
  std::erase_if(aHolders, [&](const std::unique_ptr<HolderState>& state) {
    MemoHolder* holder = state->holder.get();
    if (holder && aFile.indexOfHolder_(holder) >= 0) return false;
    if (state->written) batch.push_back({JournalOp::Kind::Remove, state->file, {}});
    return true;
  });
  std::string editorBytes;
  for (const EditorTexts& editor : editors)
    appendJournalEntry_(editorBytes, "editor", editorEntries(editor));
  // The editors journal is rewritten whole whenever the joined texts differ; an empty text means
  // no editor is kept, so the file is removed.
  if (editorBytes != aEditorsWritten) {
    if (editorBytes.empty())
      batch.push_back({JournalOp::Kind::Remove, std::string(kEditorsJournal), {}});
    else
      batch.push_back({JournalOp::Kind::Replace, std::string(kEditorsJournal), editorBytes});
    aEditorsWritten = std::move(editorBytes);
  }
  // The file journal stays while any other journal exists, because findJournals_ reaches a folder
  // only through file.jnl.
  collectMemoFile_(batch, anyWork || !aEditorsWritten.empty());
  return batch;
}

// Forgets what was written: every known holder is kept whole at the next collect_, the file
// journal is rewritten, and the holder list of the current moment becomes the new start.
void JournalCollector::restart_() {
  for (auto& state : aHolders) {
    state->seenRaised = ~std::uint64_t(0);  // kept whole at the next look
    state->pending.clear();
  }
  aFileWritten.clear();
  aFileNamesAtStart = holderNamesOf(aFile);
  aFileNamesWritten.clear();
}

// --- the folder

JournalFolder::JournalFolder(std::string osFolder) : aFolder(std::move(osFolder)) {}

// Returns at once while the lock is held; otherwise it creates the folder and takes its lock file,
// and fails while another vrk holds it.
int JournalFolder::open_(std::string* error) {
  if (aLock.isLocked()) return 0;
  if (aFolder.empty()) {
    if (error) *error = "no folder for the recovery journal (HOME and XDG_STATE_HOME unset)";
    return -1;
  }
  if (makeFolders_(aFolder, error) != 0) return -1;
  std::string why;
  if (lockFolder(aLock, aFolder, &why) != 0) {
    if (error) *error = "cannot lock " + why;
    return -1;
  }
  return 0;
}

// Operations run in batch order. A failure keeps only the first error text and sets the result to
// -1, but the later operations still run.
int JournalFolder::write_(const JournalBatch& batch, std::string* error) {
  if (batch.empty()) return 0;
  int result = 0;
  const auto fail = [&](std::string why) {
    if (result == 0 && error) *error = std::move(why);
    result = -1;
  };
  if (open_(error) != 0) return -1;
  for (const JournalOp& op : batch) {
    // aFolder ends in "/" and op.file is a bare name, so plain concatenation gives the full path.
    const std::string path = aFolder + op.file;
    switch (op.kind) {
      case JournalOp::Kind::Replace: {
        std::string why;
        if (writeFileAtomic_(path, op.bytes, &why) != 0) fail(why);
        aFiles.insert(op.file);
        break;
      }
      case JournalOp::Kind::Append: {
        // The file is created readable by its owner only. Short writes are continued and EINTR is
        // retried, and fdatasync makes the appended records reach the disk before the call
        // returns.
        const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
        std::size_t done = 0;
        while (fd >= 0 && done < op.bytes.size()) {
          const ssize_t n = ::write(fd, op.bytes.data() + done, op.bytes.size() - done);
          if (n < 0 && errno == EINTR) continue;
          if (n <= 0) break;
          done += static_cast<std::size_t>(n);
        }
        if (fd < 0 || done < op.bytes.size() || ::fdatasync(fd) != 0)
          fail("cannot append to " + path + ": " + std::strerror(errno));
        if (fd >= 0) ::close(fd);
        aFiles.insert(op.file);
        break;
      }
      case JournalOp::Kind::Remove:
        ::unlink(path.c_str());
        aFiles.erase(op.file);
        break;
    }
  }
  if (aFiles.empty()) {  // all saved: no journal is left behind
    ::unlink((aFolder + std::string(kLockFile)).c_str());
    ::rmdir(aFolder.c_str());
    aLock.release();
  }
  return result;
}

// Removes every journal file written; through write_, this also removes the lock file and the
// folder once none remain.
void JournalFolder::removeAll_() {
  JournalBatch batch;
  for (const std::string& file : aFiles) batch.push_back({JournalOp::Kind::Remove, file, {}});
  if (!batch.empty()) write_(batch);
}

// --- finding and restoring

std::string journalPathOf_(const MemoFile& file) {
  // The absolute path of the memo file, resolved against the current directory; an untitled memo
  // file gives an empty path.
  const std::string name = file.getFilename();
  return name.empty() ? std::string() : expandFileName_(name, currentDirectory_());
}

// Named by process id and the current time in milliseconds, so two runs get different folders. The
// name ends in "/", because the other functions append file names to it directly.
std::string newJournalFolder_() {
  const std::string state = stateFolder_();
  if (state.empty()) return {};
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  return state + "recovery/" + std::to_string(::getpid()) + "-" +
         std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(now).count()) + "/";
}

namespace {

// What file.jnl says: the memo file, when that vrk began, the memo file text.
int readFileJournal(const std::string& folder, FoundJournal& found, std::string* error) {
  // found is reset first, so a failed read leaves only the folder filled in.
  found = FoundJournal{};
  found.folder = folder;
  std::string bytes;
  if (readFileBytes_(folder + std::string(kFileJournal), bytes) != 0) {
    if (error) *error = "no " + std::string(kFileJournal) + " in " + folder;
    return -1;
  }
  for (JournalEntry& entry : readJournalEntries_(bytes)) {
    if (entry.kind == "memo") found.memoPath = std::move(entry.bytes);
    if (entry.kind == "started") found.started = std::move(entry.bytes);
    if (entry.kind == "memofile") found.memoFile = std::move(entry.bytes);
  }
  return 0;
}

// The holders' journals and the editors' texts.
void readWorkJournals(const std::string& folder, FoundJournal& found) {
  std::string bytes;
  std::error_code ec;
  std::vector<std::string> holderFiles;
  for (const fs::directory_entry& item : fs::directory_iterator(folder, ec)) {
    const std::string name = item.path().filename().string();
    // Only "h<something>.jnl" names are taken; the size check rules out the bare "h.jnl".
    if (name.size() > 5 && name[0] == 'h' && name.ends_with(".jnl")) holderFiles.push_back(name);
  }
  // Sorting by length and then by text puts "h2.jnl" before "h10.jnl", which is the order in which
  // the files were numbered.
  std::sort(holderFiles.begin(), holderFiles.end(), [](const std::string& a, const std::string& b) {
    return a.size() != b.size() ? a.size() < b.size() : a < b;
  });
  for (const std::string& name : holderFiles) {
    if (readFileBytes_(folder + name, bytes) != 0) continue;
    FoundJournal::Holder holder;
    int at = -1;
    for (JournalEntry& entry : readJournalEntries_(bytes)) {
      if (entry.kind == "name") holder.name = std::move(entry.bytes);
      if (entry.kind == "path") holder.path = std::move(entry.bytes);
      if (entry.kind == "base") holder.base = identityOfText(entry.bytes);
      // Records read before a snapshot are dropped; records after it are applied on top of it.
      if (entry.kind == "snapshot") {
        holder.snapshot = std::move(entry.bytes);
        holder.records.clear();
      }
      // Each record takes the index of the latest "at" entry before it, or -1 when there is none.
      if (entry.kind == "at") at = std::atoi(entry.bytes.c_str());
      if (entry.kind == "record") holder.records.push_back({at, std::move(entry.bytes)});
    }
    // A holder journal that holds only its head adds nothing and is skipped.
    if (holder.snapshot || !holder.records.empty()) found.holders.push_back(std::move(holder));
  }
  if (readFileBytes_(folder + std::string(kEditorsJournal), bytes) == 0)
    for (const JournalEntry& entry : readJournalEntries_(bytes))
      if (entry.kind == "editor") found.editors.push_back(editorOfEntries(entry.bytes));
}

}  // namespace

int readJournal_(const std::string& folder, FoundJournal& found, std::string* error) {
  if (readFileJournal(folder, found, error) != 0) return -1;
  readWorkJournals(folder, found);
  return 0;
}

std::vector<FoundJournal> findJournals_(std::string_view memoPath) {
  std::vector<FoundJournal> found;
  const std::string state = stateFolder_();
  if (state.empty()) return found;
  std::error_code ec;
  for (const fs::directory_entry& item : fs::directory_iterator(state + "recovery/", ec)) {
    if (!item.is_directory(ec)) continue;
    const std::string folder = item.path().string() + "/";
    FileLock probe;
    if (lockFolder(probe, folder) != 0) continue;  // its vrk still runs
    // Only the journals of this memo file are read whole.
    FoundJournal journal;
    if (readFileJournal(folder, journal, nullptr) != 0 || journal.memoPath != memoPath) continue;
    readWorkJournals(folder, journal);
    probe.release();
    // A matching folder that holds nothing to restore is left out.
    if (!journal.memoFile && journal.holders.empty() && journal.editors.empty()) continue;
    found.push_back(std::move(journal));
  }
  // Oldest first, with the start stamps compared as text.
  std::sort(found.begin(), found.end(),
            [](const FoundJournal& a, const FoundJournal& b) { return a.started < b.started; });
  return found;
}

void removeJournal_(const std::string& folder) {
  FileLock probe;
  // Only a folder whose lock can be taken is deleted, so a running vrk keeps its journal.
  if (lockFolder(probe, folder) != 0) return;  // its vrk still runs
  std::error_code ec;
  fs::remove_all(folder, ec);
}

namespace {

// Each node of a holder text by UID: its name and its record as written.
std::map<std::string, std::pair<std::string, std::string>> recordsByUID(MemoHolder& holder) {
  std::map<std::string, std::pair<std::string, std::string>> records;
  for (int i = 0; i < holder.countOfNodes(); ++i) {
    MemoNode& node = *holder.nodeAt_(i);
    std::string text;
    node.writeRecord_(LineSink::joined(text), "");
    // The unquoted UID is the key, so nodes with the same or an empty UID collapse into one entry,
    // and the later one wins.
    records[unquote_(node.getField_("UID"))] = {node.getName(), std::move(text)};
  }
  return records;
}

// "a", "b" and 3 more
std::string nameList(const StringList& names) {
  constexpr std::size_t kShown = 5;
  std::string text;
  // The first five names are quoted; seven names, for example, show five followed by " and 2
  // more".
  for (std::size_t i = 0; i < names.size() && i < kShown; ++i)
    text += (i ? ", \"" : "\"") + names[i] + "\"";
  if (names.size() > kShown) text += " and " + std::to_string(names.size() - kShown) + " more";
  return text;
}

// The nodes a holder kept whole has other than its file: changed or new,
// and gone.
std::string differenceFromFile(const FoundJournal::Holder& kept) {
  MemoHolder onDisk, inJournal;
  StringList errors;
  const std::optional<std::string> os = toOsPath_(kept.path);
  // A holder with no path, an unresolvable or missing file, or a file that does not read is
  // described as new.
  if (kept.path.empty() || !os || !pathExists_(kept.path) ||
      readHolderFile_(onDisk, kept.path, errors) != 0)
    return " (a new holder file)";
  readHolderBytes_(inJournal, *kept.snapshot, errors);
  const auto before = recordsByUID(onDisk);
  const auto after = recordsByUID(inJournal);
  StringList changed, gone;
  for (const auto& [uid, record] : after) {
    const auto it = before.find(uid);
    // A node counts as changed when its UID is new or when its record text differs in any way.
    if (it == before.end() || it->second.second != record.second) changed.push_back(record.first);
  }
  for (const auto& [uid, record] : before)
    if (!after.count(uid)) gone.push_back(record.first);
  std::string text;
  if (!changed.empty()) text += ": nodes changed or new " + nameList(changed);
  if (!gone.empty())
    text += (text.empty() ? ": " : "; ") + std::string("nodes gone ") + nameList(gone);
  // The holder was kept whole, yet no node differs, so the difference lies in the holder's
  // settings or in the order of its nodes.
  return text.empty() ? ": its settings or the order of its nodes" : text;
}

}  // namespace

StringList describeJournal_(const FoundJournal& found) {
  StringList lines;
  if (found.memoFile) lines.push_back("the memo file's list of holders");
  for (const FoundJournal::Holder& holder : found.holders) {
    if (holder.snapshot) {
      lines.push_back("holder \"" + holder.name + "\"" + differenceFromFile(holder));
      continue;
    }
    // For a holder kept as records, each node's name is listed once; a record that does not read
    // is skipped.
    StringList names;
    for (const FoundJournal::Holder::Record& record : holder.records) {
      MemoHolder scratch;
      const MemoNode* node = nodeOfRecord(scratch, record.text);
      if (node && std::find(names.begin(), names.end(), node->getName()) == names.end())
        names.push_back(node->getName());
    }
    lines.push_back("holder \"" + holder.name + "\": nodes changed " + nameList(names));
  }
  for (const EditorTexts& editor : found.editors)
    lines.push_back("text typed in holder \"" + editor.holderName + "\"" +
                    (editor.nodeWindow ? " (node window)" : ""));
  return lines;
}

namespace {

// The records, each applied to the node at its place (or, when the holder
// is not as it was, to the node with its UID).
void applyRecords(MemoHolder& holder, const std::vector<FoundJournal::Holder::Record>& records,
                  StringList& log) {
  for (const FoundJournal::Holder::Record& record : records) {
    MemoHolder scratch;
    const MemoNode* kept = nodeOfRecord(scratch, record.text);
    if (!kept) {
      log.push_back("Recovery: a kept node of \"" + holder.getName() + "\" could not be read");
      continue;
    }
    const std::string uid = unquote_(kept->getField_("UID"));
    // The recorded place is tried first, and it is trusted unless the node there has a different,
    // non-empty UID.
    MemoNode* node = holder.nodeAt_(record.index);
    if (node) {
      const std::string there = unquote_(node->getField_("UID"));
      if (!there.empty() && there != uid) node = nullptr;
    }
    // Otherwise the UID is looked up; a kept node with no UID and no matching place is reported
    // and not put back.
    if (!node && !uid.empty()) node = holder.findNodeByUID_(uid);
    if (!node) {
      log.push_back("Recovery: node \"" + kept->getName() + "\" is no longer in \"" +
                    holder.getName() + "\"; its kept text is not put back");
      continue;
    }
    // The name is set only when it differs; assign_ then takes the rest of the kept node, and the
    // comment is copied separately.
    if (node->getName() != kept->getName()) node->putName_(kept->getName());
    node->assign_(*kept);
    node->aComment = kept->aComment;
  }
}

}  // namespace

int restoreJournal_(MemoFile& file, const FoundJournal& found, StringList& log) {
  int restored = 0;
  if (found.memoFile) {
    StringList errors;
    const std::string path = file.getFilename();
    const std::optional<FileIdentity> onDisk = file.aDiskIdentity;  // the file itself is as read
    const int read = readMemoFileText_(file, *found.memoFile, path, errors);
    // Reading the kept text would otherwise replace the disk identity, while the file itself is
    // unchanged.
    file.aDiskIdentity = onDisk;
    if (read == 0) {
      // The memo file is marked as changed, so the restored holder list is saved like any other
      // edit.
      file.flagChanged = true;
      ++restored;
    } else {
      log.push_back("Recovery: the kept list of holders could not be read");
    }
    for (std::string& line : errors) log.push_back(std::move(line));
  }
  for (const FoundJournal::Holder& kept : found.holders) {
    MemoHolder* holder = file.findHolder_(kept.name);
    if (!holder) {
      log.push_back("Recovery: holder \"" + kept.name + "\" is not in the memo file");
      continue;
    }
    if (kept.snapshot) {
      // The holder is cleared and read from the snapshot. flagLoaded keeps it from being read
      // again from disk, and its base becomes the identity the snapshot was built on.
      holder->clear();
      StringList errors;
      if (readHolderBytes_(*holder, *kept.snapshot, errors) != 0) {
        log.push_back("Recovery: the kept holder \"" + kept.name + "\" could not be read");
        for (std::string& line : errors) log.push_back(std::move(line));
      }
      holder->flagLoaded = true;
      holder->aDiskIdentity = kept.base;
    } else {
      // Records apply to the holder as it is on disk, so that content must be loaded first.
      if (!holder->flagLoaded && file.ensureHolderLoaded_(*holder, log) != 0) {
        log.push_back("Recovery: the file of holder \"" + kept.name +
                      "\" does not read; its kept nodes are not put back");
        continue;
      }
      const std::optional<FileIdentity>& now = holder->aDiskIdentity;
      // Only size and crc are compared, not the time; a difference only gives a warning, and the
      // records are still applied.
      if (kept.base && (!now || now->size != kept.base->size || now->crc != kept.base->crc))
        log.push_back("Recovery: the file of holder \"" + kept.name +
                      "\" changed since the work was kept; the kept nodes are put into it as it "
                      "is now");
    }
    if (!kept.records.empty()) applyRecords(*holder, kept.records, log);
    holder->flagChanged = true;
    ++restored;
  }
  // Success means something was restored, or editor texts remain for the caller to reopen;
  // otherwise the result is -1.
  return restored > 0 || !found.editors.empty() ? 0 : -1;
}

}  // namespace vrk
