// Unsaved work that a vrk ended by a crash, a kill or a power cut left in
// its recovery journal: offered back when its memo file opens.
#include "model/MemoFile.h"
#include "model/MemoHolder.h"
#include "platform/Path.h"
#include "shell/FrameSlots.h"
#include "shell/RecoveryKeeper.h"
#include "shell/TFormMainBaseVRK.h"
#include "shell/TFormMemoNode.h"
#include "text/StringEX.h"

namespace vrk {

namespace {

// Logged when restoreJournal_ reports failure, so the log always says why nothing came back.
constexpr std::string_view kNothingRestored = "Recovery: nothing could be put back";

}  // namespace

// Clears any earlier pending restore, then looks up the journals kept under this memo file's
// journal path and offers the last one found. The choices are 0 = Restore, 1 = Discard and 2 =
// Later, and a closed box counts as Later and leaves the journal on disk. Restore writes the
// journal into aFile now. The editor texts are put back later, by finishRecovery_, once
// _loadMemoFile_ has shown the holders.
void TFormMainBaseVRK::offerRecovery_() {
  aRestored.reset();
  const std::string path = journalPathOf_(*aFile);
  std::vector<FoundJournal> found = findJournals_(path);
  if (found.empty()) return;
  // Only this entry is offered; any earlier entries in the list are neither restored nor removed
  // here.
  FoundJournal& newest = found.back();
  std::string text = "Unsaved work of ";
  text += path.empty() ? std::string("an untitled memo file") : path;
  text += " from " + newest.started + " was found:\n";
  for (const std::string& line : describeJournal_(newest)) text += "  " + line + "\n";
  text +=
      "\nRestore puts it back, marked changed and not yet saved.\nDiscard removes it for "
      "good.\nLater (or Cancel) keeps it for the next start (File > Recover Unsaved Work).";
  const std::optional<int> choice =
      services.prompter->askNamed(BoxKind::Confirmation, text, {"Restore", "Discard", "Later"}, 0);
  if (!choice || *choice == 2) {
    addLog_("Unsaved work kept for later: " + newest.folder);
    return;
  }
  if (*choice == 1) {
    removeJournal_(newest.folder);
    addLog_("Unsaved work discarded: " + newest.folder);
    return;
  }
  StringList log;
  // The log is shown only when it has lines, so a quiet restore opens no log window.
  if (restoreJournal_(*aFile, newest, log) != 0) log.emplace_back(kNothingRestored);
  for (const std::string& line : log) addLog_(line);
  if (!log.empty()) showFormLog();
  // Handed to finishRecovery_; its folder is removed there, only after the texts are back.
  aRestored = std::move(newest);
}

// With nothing restored, only the keeper restarts its journal for this memo file. Otherwise each
// saved editor text goes back to its node, found by UID in its named holder. A node that no longer
// exists is logged and skipped.
void TFormMainBaseVRK::finishRecovery_() {
  if (!aRestored) {
    if (RecoveryKeeper* keeper = recovery()) keeper->restart_();
    return;
  }
  // Taken out and reset first, so a later call finds nothing and applies no text twice.
  const FoundJournal restored = std::move(*aRestored);
  aRestored.reset();
  for (const EditorTexts& texts : restored.editors) {
    MemoHolder* holder = aFile->findHolder_(texts.holderName);
    // An unloaded holder has no nodes to search, so it is loaded before the UID lookup.
    if (holder && !holder->flagLoaded) _loadHolder_(*holder, false);
    MemoNode* node = holder ? holder->findNodeByUID_(texts.uid) : nullptr;
    if (!node) {
      addLog_("Recovery: the node of text typed in \"" + texts.holderName +
              "\" is no longer there: " + texts.uid);
      continue;
    }
    // Text typed in a node window goes back into that node's window, opened editable or reused.
    // Other text goes to the main editor, after the holder and then the node are made current.
    if (texts.nodeWindow) {
      TFormMemoNode::openFor_(this, *node, false)->frame().putPendingTexts_(texts);
    } else {
      _changeCurrentHolder_(holder, false);
      gotoMemoNode(node);
      getFrameMemoHolder()->nodeEditor().putPendingTexts_(texts);
    }
  }
  // The work is in this vrk's journal before the old one goes.
  if (RecoveryKeeper* keeper = recovery()) {
    keeper->restart_();
    keeper->flush_();
  }
  removeJournal_(restored.folder);
  messageDoing_("Unsaved work restored from " + restored.started + "; it is not saved yet");
  addLog_("Unsaved work restored: " + restored.folder);
}

// An untitled memo file's work is offered by the fresh empty memo file that newMemoFile_ makes
// with flagOfferUntitledWork set. A titled one must still exist on disk, because reloading it
// through _loadMemoFile_ is what runs offerRecovery_ again.
void TFormMainBaseVRK::recoverUnsavedWork() {
  const std::string path = aFile->getFilename();
  if (path.empty()) {  // work of untitled memo files: as File > New offers it
    if (findJournals_("").empty()) {
      services.prompter->inform("No unsaved work of an untitled memo file was found");
      return;
    }
    if (!querySaveChanges_()) return;
    // The lock on the current file goes before the memo file is replaced by an empty one.
    lockStream.release();
    flagOfferUntitledWork = true;
    newMemoFile_();
    return;
  }
  if (!isFile_(path)) {
    services.prompter->inform("Unsaved work is looked for when its memo file opens; open " + path +
                              " first.");
    return;
  }
  if (findJournals_(journalPathOf_(*aFile)).empty()) {
    services.prompter->inform("No unsaved work was found for " + path);
    return;
  }
  // Declining to save or discard the current changes leaves everything as it is.
  if (querySaveChanges_()) _loadMemoFile_(path);
}

}  // namespace vrk
