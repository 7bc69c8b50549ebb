#include "shell/RecoveryKeeper.h"

#include <QTimer>

#include "model/MemoFile.h"
#include "shell/FrameSlots.h"
#include "shell/TFormMainBase0007.h"
#include "shell/TFormMemoNode.h"
#include "text/Format.h"

namespace vrk {

namespace {

constexpr int kLookIntervalMs = 1000;  // with the write, work is on disk within two seconds

}  // namespace

RecoveryKeeper::RecoveryKeeper(TFormMainBase0007& form, MemoFile& file)
    : QObject(&form),
      aForm(form),
      aCollector(file, formatNow_("yyyy/mm/dd hh:nn:ss", *form.services.clock)),
      aFolderPath(newJournalFolder_()),
      aFolder(aFolderPath),
      aTimer(new QTimer(this)),
      aWriter([this] { writerLoop_(); }) {
  aTimer->setInterval(kLookIntervalMs);
  connect(aTimer, &QTimer::timeout, this, [this] {
    // Not while a command changes the model halfway (it lets events run);
    // the look after it catches up.
    if (!aForm.isDoing()) aForm.guard_("recovery journal", [this] { look_(); });
  });
  aTimer->start();
}

RecoveryKeeper::~RecoveryKeeper() {
  {
    std::lock_guard lock(aMutex);
    flagStop = true;
  }
  aWake.notify_all();
  aWriter.join();
}

void RecoveryKeeper::noteNodeCommit_(MemoHolder& holder, MemoNode& node,
                                     std::uint64_t raisedBefore) {
  aCollector.noteNodeCommit_(holder, node, raisedBefore);
}

std::vector<EditorTexts> RecoveryKeeper::pendingEditors_() const {
  std::vector<EditorTexts> editors;
  if (HolderFrameSlot* frame = aForm.getFrameMemoHolder())
    if (std::optional<EditorTexts> texts = frame->nodeEditor().pendingTexts_())
      editors.push_back(std::move(*texts));
  for (TFormMemoNode* window : aForm.findChildren<TFormMemoNode*>())
    if (std::optional<EditorTexts> texts = window->frame().pendingTexts_())
      editors.push_back(std::move(*texts));
  return editors;
}

void RecoveryKeeper::look_() {
  submit_(aCollector.collect_(pendingEditors_()));
  // A journal that cannot be written is said once, in the log and on the
  // status line: the work is then only as safe as the last save.
  if (std::string error = lastError(); error != aReportedError) {
    aReportedError = std::move(error);
    if (!aReportedError.empty()) {
      const std::string text = "The recovery journal could not be written: " + aReportedError;
      aForm.addLogDT_(text);
      aForm.messageDoing_(text);
    }
  }
}

void RecoveryKeeper::submit_(JournalBatch batch) {
  if (batch.empty()) return;
  {
    std::lock_guard lock(aMutex);
    aQueue.push_back(std::move(batch));
  }
  aWake.notify_all();
}

void RecoveryKeeper::flush_() {
  look_();
  std::unique_lock lock(aMutex);
  aIdle.wait(lock, [this] { return aQueue.empty() && !flagWriting; });
}

void RecoveryKeeper::restart_() { aCollector.restart_(); }

void RecoveryKeeper::discard_() {
  aTimer->stop();
  std::unique_lock lock(aMutex);
  aIdle.wait(lock, [this] { return aQueue.empty() && !flagWriting; });
  aFolder.removeAll_();
}

std::string RecoveryKeeper::lastError() const {
  std::lock_guard lock(aMutex);
  return aError;
}

void RecoveryKeeper::writerLoop_() {
  std::unique_lock lock(aMutex);
  for (;;) {
    aWake.wait(lock, [this] { return flagStop || !aQueue.empty(); });
    if (aQueue.empty()) return;  // stopping, and all is written
    JournalBatch batch = std::move(aQueue.front());
    aQueue.pop_front();
    flagWriting = true;
    lock.unlock();
    std::string why;
    const int result = aFolder.write_(batch, &why);
    lock.lock();
    aError = result == 0 ? std::string() : why;
    flagWriting = false;
    if (aQueue.empty()) aIdle.notify_all();
  }
}

}  // namespace vrk
