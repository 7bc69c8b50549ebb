#pragma once
// Keeps the recovery journal of the main window's memo file up to date: a
// look every second at what changed (on the window's thread, costing what
// changed), the disk work on a thread of its own, so typing never waits for
// the disk. Also what ends vrk from outside (a signal, the desktop's logout)
// brings the journal up to date first.
#include <QObject>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "model/RecoveryJournal.h"

class QTimer;

namespace vrk {

class MemoFile;
class MemoHolder;
class MemoNode;
class TFormMainBase0007;

class RecoveryKeeper : public QObject {
  Q_OBJECT

 public:
  RecoveryKeeper(TFormMainBase0007& form, MemoFile& file);
  ~RecoveryKeeper() override;  // what was handed to the writer is written first

  void noteNodeCommit_(MemoHolder& holder, MemoNode& node, std::uint64_t raisedBefore);
  // Looks now and waits until the journal is on disk.
  void flush_();
  // Another memo file was opened (or work restored): everything unsaved of
  // it is written again.
  void restart_();
  // The user closed vrk and answered for every change (saved or let go):
  // the journal goes, and nothing is kept from now on.
  void discard_();
  // This vrk's journal folder (UTF-8).
  const std::string& folder() const { return aFolderPath; }
  // The last failure of the writer; empty when it wrote.
  std::string lastError() const;

 private:
  void look_();
  std::vector<EditorTexts> pendingEditors_() const;
  void submit_(JournalBatch batch);
  void writerLoop_();

  TFormMainBase0007& aForm;
  JournalCollector aCollector;
  std::string aFolderPath;
  JournalFolder aFolder;
  QTimer* aTimer;

  mutable std::mutex aMutex;
  std::condition_variable aWake;
  std::condition_variable aIdle;
  std::deque<JournalBatch> aQueue;
  bool flagWriting = false;
  bool flagStop = false;
  std::string aError;
  std::string aReportedError;  // the writer's failure last said (window's thread)
  std::thread aWriter;         // last: it starts once the rest is made
};

}  // namespace vrk
