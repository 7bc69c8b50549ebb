/*
 * Carries the base main window's model-side work: fallbacks that report an operation as missing,
 * the long-operation state, the current holder and node, holder loading, saving with a disk check,
 * closing and auto save. beginDoing_ and endDoing_ share flagDoing, flagBreak, taskOpen,
 * taskSerial and failureNote with TaskScope and noteFailure_. A save runs through saveHolder_ or
 * saveMemoFile_. Their checkDiskBeforeSave_ compares the file with the identity it had when read
 * and, if it changed, asks whether to overwrite, save elsewhere or keep and reload. endOfSave_
 * turns that step into a return code. formCreate starts the one-second timer that drives auto
 * save.
 */
#include "shell/TFormMainBase0007.h"

#include <QApplication>
#include <QCloseEvent>
#include <QTimer>
#include <cstdlib>
#include <filesystem>

#include "model/HolderFileIO.h"
#include "model/MemoFile.h"
#include "model/MemoHolder.h"
#include "model/MemoNode.h"
#include "platform/FileIdentity.h"
#include "platform/Path.h"
#include "platform/XdgFolders.h"
#include "shell/FrameSlots.h"
#include "shell/MemoHolderUI.h"
#include "shell/RecoveryKeeper.h"
#include "shell/TFormMemoNode.h"
#include "text/Basic.h"
#include "text/CharEX.h"
#include "text/FileIO.h"
#include "text/Format.h"
#include "text/StringEX.h"

namespace vrk {
namespace {

// The auto save condition is checked at most once a second, so a save can start up to a second
// after its interval has passed.
constexpr int kIdleIntervalMs = 1000;
constexpr int kAutoSaveMinimum = 60;  // seconds; auto save is off up to this interval

// Folds the day number, hour, minute, second and millisecond into one count. For example, day 0 at
// 00:01:00.250 gives 60250.
std::int64_t millisecondsOf(const LocalTime& t) {
  return ((t.dayNumber() * 24 + t.hour) * 60 + t.minute) * 60000 + t.second * 1000 + t.millisecond;
}

std::string userNameFromEnvironment() {
  // USERNAME is tried before USER. An unset or empty variable is skipped, and with neither set the
  // name is empty.
  for (const char* key : {"USERNAME", "USER"}) {
    const char* value = std::getenv(key);
    if (value && *value) return fromOsPath_(value);
  }
  return {};
}

}  // namespace

// The agent passes break checks and messages straight to the form it was made for.
bool AgentAPLVRK::getFlagBreak() { return aForm.getFlagBreak(); }

// Always reports success once the text is on the status line.
int AgentAPLVRK::sendMessage_(std::string_view text) {
  aForm.messageDoing_(text);
  return 0;
}

std::string AgentAPLVRK::query_(std::string_view key) {
  // Only the key "getUIInternet" is answered, with "true" or "false"; any other key gets an empty
  // text.
  if (key == "getUIInternet") return aForm.isUIInternet() ? "true" : "false";
  return {};
}

TFormMainBase0007::TFormMainBase0007(const Services& services, FormKey)
    : services(services), aModelPorts(services) {}

TFormMainBase0007::~TFormMainBase0007() = default;

void TFormMainBase0007::formCreate() {
  flagAllYes = false;
  userName = userNameFromEnvironment();
  flagFileLock = false;
  // The auto save interval is counted from this moment until the first save resets it.
  timeAutoSave = services.clock->now();
  aAgent = std::make_unique<AgentAPLVRK>(*this);
  aIdleTimer = new QTimer(this);
  aIdleTimer->setInterval(kIdleIntervalMs);
  connect(aIdleTimer, &QTimer::timeout, this, [this] { guard_("onIdle", [this] { onIdle(); }); });
  aIdleTimer->start();
}

// --- level-1 stand-ins of operations a later level supplies

void TFormMainBase0007::notHere_(std::string_view operation, std::string_view what) const {
  // The message is the prefix, then the class and the operation, for example "Abstract Method:
  // TFormMainBase0007.setCheckListBox_".
  services.prompter->inform(std::string(what) + "TFormMainBase0007." + std::string(operation));
}

void TFormMainBase0007::mouseCursor(int) { notHere_("mouseCursor"); }
void TFormMainBase0007::messageDoing_(std::string_view) { notHere_("messageDoing_"); }
int TFormMainBase0007::addLog_(std::string_view) {
  notHere_("addLog_");
  return -1;
}
int TFormMainBase0007::showFormLog() {
  notHere_("showFormLog");
  return -1;
}
void TFormMainBase0007::setCheckListBox_(QWidget*) {
  notHere_("setCheckListBox_", "Abstract Method: ");
}
void TFormMainBase0007::setTreeView_(QWidget*) { notHere_("setTreeView_"); }
void TFormMainBase0007::setListView_(QWidget*) { notHere_("setListView_"); }
void TFormMainBase0007::showHolder_(MemoHolder*) { notHere_("showHolder_"); }
void TFormMainBase0007::hideHolder_(MemoHolder*) { notHere_("hideHolder_"); }
MemoHolder* TFormMainBase0007::newHolder_(int) {
  notHere_("newHolder_");
  return nullptr;
}
int TFormMainBase0007::UI2Model() {
  notHere_("UI2Model");
  return -1;
}
void TFormMainBase0007::updateCaption() { notHere_("updateCaption"); }

// Returns how many node windows were committed. The main editor is committed through UI2Model but
// is not counted.
int TFormMainBase0007::commitAllEditors_() {
  UI2Model();
  int count = 0;
  // A node window that is not the current node's is committed by nobody
  // else until it closes.
  for (TFormMemoNode* window : findChildren<TFormMemoNode*>(Qt::FindDirectChildrenOnly)) {
    // A node window without a node has nothing to commit and is not counted.
    if (!window->getNode()) continue;
    window->frame().UI2Model();
    ++count;
  }
  return count;
}
void TFormMainBase0007::applyFileColor() { notHere_("applyFileColor"); }
int TFormMainBase0007::showCurMemoNodeInList() {
  notHere_("showCurMemoNodeInList");
  return -1;
}
void TFormMainBase0007::showReadOnlyMark() { notHere_("showReadOnlyMark"); }
void TFormMainBase0007::Model2UI() { notHere_("Model2UI"); }
void TFormMainBase0007::newMemoFile_() { notHere_("newMemoFile_"); }
void TFormMainBase0007::writeVersionTS_(StringList&) { notHere_("writeVersionTS_"); }
QPlainTextEdit* TFormMainBase0007::getLogMemo() {
  notHere_("getLogMemo");
  return nullptr;
}
QPlainTextEdit* TFormMainBase0007::getMemoEditor() {
  notHere_("getMemoEditor");
  return nullptr;
}
bool TFormMainBase0007::isUIReadOnly() {
  notHere_("isUIReadOnly");
  return false;
}
bool TFormMainBase0007::isUIInternet() {
  notHere_("isUIInternet");
  return false;
}
int TFormMainBase0007::PlayScript(MemoNode*) {
  notHere_("PlayScript", "Still not implemented. ");
  return -1;
}
std::string TFormMainBase0007::getTempDir() const {
  notHere_("getTempDir");
  return {};
}
void TFormMainBase0007::putTempDir_(std::string_view) { notHere_("putTempDir_"); }
void TFormMainBase0007::showHolderCount() { notHere_("showHolderCount"); }
int TFormMainBase0007::getAutoSaveTime() {
  notHere_("getAutoSaveTime");
  return 0;
}
void TFormMainBase0007::putAutoSaveTime_(int) { notHere_("putAutoSaveTime_"); }
HolderFrameSlot* TFormMainBase0007::getFrameMemoHolder() {
  notHere_("getFrameMemoHolder");
  return nullptr;
}
int TFormMainBase0007::newMemoNode_() {
  notHere_("newMemoNode_");
  return -1;
}

const Clock& TFormMainBase0007::dialogClock_() const { return *services.clock; }

// Without a current holder the pattern is empty; otherwise it is the holder's date format with its
// quotes taken off.
std::string TFormMainBase0007::dialogDatePattern_() {
  return getCurHolder() ? unquote_(getCurFormatDate()) : std::string();
}

std::string TFormMainBase0007::getCurFormatDate() {
  MemoHolder* holder = getCurHolder();
  // Without a holder the default comes quoted, in the same form as a holder's field.
  return holder ? holder->getFormatDate() : std::string("\"yyyymmdd\"");
}

std::string TFormMainBase0007::getCurFormatNumber() {
  MemoHolder* holder = getCurHolder();
  return holder ? holder->getFormatNumber() : std::string("\"%.5d\"");
}

// --- long operations

std::string TFormMainBase0007::now_(std::string_view pattern) const {
  return formatNow_(pattern, *services.clock);
}

// Clears the failure note left by any earlier task and raises taskSerial, which TaskScope keeps to
// tell its own task from a later one.
void TFormMainBase0007::beginDoing_(std::string_view name) {
  textDoing = name;
  failureNote.clear();
  messageDoing_("*Doing* " + textDoing);
  flagBreak = false;
  flagDoing = true;
  ++taskSerial;
  taskOpen = true;
  mouseCursor(-11);
}

void TFormMainBase0007::endDoing_(std::string_view text) {
  const std::string trimmed = trim_(text);
  // An explicit text wins. Otherwise the closing is "Break: " or "Done: " followed by the task's
  // name, for example "Done: Auto Save".
  std::string closing = !trimmed.empty() ? trimmed : (flagBreak ? "Break: " : "Done: ") + textDoing;
  // A file that did not read whole is never reported as loaded.
  if (!failureNote.empty() && closing.starts_with("Done")) closing = "Failure: " + failureNote;
  failureNote.clear();
  flagBreak = false;
  flagDoing = false;
  taskOpen = false;
  messageDoing_(closing);
  mouseCursor(0);
}

// True means another task is running, so the caller must not begin its own; the time of the
// refusal goes on the status line.
bool TFormMainBase0007::isBusy() {
  if (!isDoing()) return false;
  messageDoing_("Now Doing " + now_("yyyy/mm/dd hh:nn:ss:zzz"));
  return true;
}

// Clears flagDoing but leaves taskOpen set, so the task's own end_ still closes it, with "Break: "
// before its name.
void TFormMainBase0007::breakDoing() {
  flagBreak = true;
  flagDoing = false;
  messageDoing_("Break " + now_("yyyymmdd hhnnss"));
}

// Runs pending events, during which breakDoing may be called; returns false once it has been, so a
// loop knows to stop.
bool TFormMainBase0007::pumpEvents() {
  QCoreApplication::processEvents();
  return !flagBreak;
}

// Any throw while logging is swallowed, so this can be called from the handler of another failure.
void TFormMainBase0007::reportFailure_(std::string_view what, const char* why) noexcept {
  try {
    const std::string text = "ERROR: " + std::string(what) + " " + why;
    addLogDT_(text);
    messageDoing_(text);
  } catch (...) {  // nothing is left to report with
  }
}

// When the form is busy the scope never begins: began() stays false and end_ does nothing, so the
// caller must check began(). countOfTasks counts the scopes that are open.
TaskScope::TaskScope(TFormMainBase0007& form, std::string_view name) : form_(form) {
  if (form_.isBusy()) return;
  form_.beginDoing_(name);
  ++form_.countOfTasks;
  serial_ = form_.taskSerial;
  began_ = true;
}

void TaskScope::end_(std::string_view text) {
  // Ending twice, or ending a scope that never began, does nothing.
  if (!began_ || ended_) return;
  ended_ = true;
  --form_.countOfTasks;
  // The "Done" button may have ended it already, or a later task begun.
  if (form_.taskSerial == serial_ && form_.taskOpen) form_.endDoing_(text);
}

// --- log and messages

void TFormMainBase0007::addLogDT_(std::string_view text) {
  // The text follows the time stamp and a colon.
  addLog_(now_("yyyymmdd hhnnss ") + ":" + std::string(text));
}

void TFormMainBase0007::noteFailure_(std::string_view text) {
  addLog_("Failure: " + std::string(text));
  messageDoing_("Failure: " + std::string(text));
  // Only the first failure of a task is kept, and endDoing_ reports it in place of a "Done"
  // closing.
  if (failureNote.empty()) failureNote = text;
}

// Shown in a box first, then logged and put on the status line.
void TFormMainBase0007::showSystemError_(const std::string& text) {
  services.prompter->error(text);
  addLog_(text);
  messageDoing_(text);
}

// --- the current node and holder

MemoNode* TFormMainBase0007::getCurMemoNode() const {
  // Null when there is no memo file.
  return aFile ? aFile->aCurMemoNode.get() : nullptr;
}

MemoHolder* TFormMainBase0007::getCurHolder() const {
  MemoNode* node = getCurMemoNode();
  // The current node's holder as a MemoHolder. It is null when there is no current node or the
  // holder is not a MemoHolder.
  return node ? dynamic_cast<MemoHolder*>(node->getHolder()) : nullptr;
}

void TFormMainBase0007::setCurMemoNode(MemoNode* node) {
  // Setting the same node again does nothing, with no commit or refresh. Otherwise aFile must be
  // set: the old node's editor is committed before the pointer moves, then the holder records the
  // new node and the UI is refilled.
  if (node == getCurMemoNode()) return;
  UI2Model();
  aFile->aCurMemoNode = node;
  if (MemoHolder* holder = getCurHolder()) holder->putCurNode_(node);
  Model2UI();
  showCurMemoNodeInList();
}

void TFormMainBase0007::gotoMemoNode(MemoNode* node) {
  // The node goes into the history before it becomes current.
  aHistory.add_(node);
  setCurMemoNode(node);
}

MemoHolder* TFormMainBase0007::_changeCurrentHolder_(MemoHolder* holder, bool withHistory) {
  // Returns null for a null holder, a missing file or a holder the file does not list. The current
  // holder is returned unchanged, and the file is not marked.
  if (!holder || !aFile) return nullptr;
  if (holder == getCurHolder()) return holder;
  if (aFile->indexOfHolder_(holder) < 0) return nullptr;
  // The outgoing holder keeps its current node, so returning to it shows that same node.
  if (MemoHolder* previous = getCurHolder()) {
    UI2Model();
    hideHolder_(previous);
    previous->putCurNode_(getCurMemoNode());
  }
  _changeCurrentHolder__(holder, withHistory);
  // Which holder is current is part of the memo file, so switching marks the file changed.
  aFile->flagChanged = true;
  return holder;
}

void TFormMainBase0007::_changeCurrentHolder__(MemoHolder* holder, bool withHistory) {
  if (!holder) {
    addLog_("aH=nil in TFormMainBase0007._changeCurrentHolder__ ");
    return;
  }
  aFile->aCurHolder = holder;
  // A holder is read from disk only the first time it is shown.
  if (!holder->flagLoaded) _loadHolder_(*holder);
  showHolder_(holder);
  MemoNode* node = holder->getCurNode();
  if (!node) {
    // An empty holder is reported and given a new node; otherwise its first node is used. Either
    // way there is a node to make current.
    if (holder->countOfNodes() == 0) {
      showSystemError_("SYSTEM ERROR: aH.countOfNodes = 0 in _changeCurrentHolder__ " +
                       holder->getName());
      node = holder->newNode();
    } else {
      node = holder->firstNode();
    }
  }
  if (withHistory)
    gotoMemoNode(node);
  else
    setCurMemoNode(node);
  showHolderCount();
  repaint();
}

void TFormMainBase0007::_loadHolder_(MemoHolder& holder, bool runAutoexec) {
  const std::string name = holder.getName();
  // Loading into a holder that already has nodes would mix old and new, so it is reported and
  // marked loaded as it stands.
  if (holder.countOfNodes() > 0) {
    showSystemError_("SYSTEM ERROR: Still exists Nodes before loading. Holder=\"" + name +
                     "\" aH.aNodes.countOfNodes = " + std::to_string(holder.countOfNodes()));
    holder.flagLoaded = true;
    return;
  }
  const std::string loading = "Now Loading a Holder named as \"" + name + "\"";
  std::optional<TaskScope> task;
  // Inside a running task only the status line changes; otherwise the load opens a TaskScope of
  // its own.
  if (isDoing())
    messageDoing_(loading);
  else
    task.emplace(*this, loading);
  const std::string path = holder.getFileName();
  if (!holder.isUnplaced() && pathExists_(path)) {
    _readHolderFile_(holder, path);
  } else {
    // A path with no system form is logged in the form unnamablePathText_ gives it.
    addLog_("Not Found MemoHolder: " + (toOsPath_(path) ? path : unnamablePathText_(path)));
    showFormLog();
  }
  // Whatever the read did, the holder comes out of loading with at least one node.
  if (holder.countOfNodes() == 0) holder.newNode();
  holder.flagLoaded = true;
  // With runAutoexec false, as saveHolder_ passes it, the holder loads without running its
  // "*Autoexec.ppa" node.
  if (!runAutoexec) return;
  if (MemoNode* script = holder.findNode_("*Autoexec.ppa")) PlayScript(script);
}

int TFormMainBase0007::_readHolderFile_(MemoHolder& holder, const std::string& path) {
  StringList errors;
  const int code = readHolderFile_(holder, path, errors);
  for (const std::string& line : errors) addLog_(line);
  // A cut-short file returns here, before the parse and code checks, so it is reported only once.
  if (!holder.incompleteFile.empty()) {
    // Cut short: what was read whole is shown, read-only, and the file kept.
    noteFailure_("MemoHolder \"" + holder.getName() + "\" was cut short: " +
                 std::to_string(holder.countOfNodes()) + " records read whole from " + path +
                 "; shown read-only, the file is not saved over");
    showFormLog();
    return code;
  }
  if (holder.flagParseFailed) {
    addLog_("MemoHolder \"" + holder.getName() +
            "\" could not be read; it is not saved over until it reads: " + path);
    showFormLog();
  }
  // A nonzero code is noted as the task's failure, which turns a later "Done" closing into
  // "Failure".
  if (code != 0) noteFailure_("MemoHolder \"" + holder.getName() + "\" could not be read: " + path);
  return code;
}

// --- guards

bool TFormMainBase0007::checkUIReadOnly() {
  if (!isUIReadOnly()) return false;
  messageDoing_("UI ReadOnly");
  return true;
}

bool TFormMainBase0007::checkHolderReadOnly() {
  MemoHolder* holder = getCurHolder();
  // With no current holder this answers read-only, so an edit guarded by it is refused.
  if (!holder) return true;
  if (!holder->isReadOnlyHolder()) return false;
  messageDoing_("This MemoHolder is Read Only. (" + holder->getName() + ")");
  return true;
}

// --- saving and closing

namespace {

constexpr std::string_view kHolderFilter =
    "Holder(*.mxh)|*.mxh|compress Holder(*.mhz)|*.mhz|ALL files (*.*)|*.*";
constexpr std::string_view kMemoFileFilter =
    "MXA files (*.mxa)|*.mxa|MXV files (*.mxv)|*.mxv|MAZ files (*.maz)|*.maz|ALL files (*.*)|*.*";

}  // namespace

// Decides whether the save may write. Write lets it go on; Done means the file was already saved
// elsewhere or reloaded; Stop means cancelled or unattended; Fail means an error. Why is set for
// Done, Stop and Fail.
TFormMainBase0007::DiskStep TFormMainBase0007::checkDiskBeforeSave_(MemoHolder* holder,
                                                                    SaveMode mode,
                                                                    std::string* why) {
  const std::string path = holder ? holder->getFileName() : aFile->getFilePathMXA();
  // A holder is checked against its own disk identity; with no holder, the memo file's identity is
  // used.
  const std::optional<FileIdentity>& known = holder ? holder->aDiskIdentity : aFile->aDiskIdentity;
  const std::optional<std::string> os = toOsPath_(path);
  if (!os) return DiskStep::Write;  // the writer says why it cannot
  // With no identity and no file at the path, the state stays Missing and the save writes.
  DiskChange change = DiskChange::Missing;
  if (known) {
    change = diskChangeSince_(*os, *known);
  } else if (pathExists_(path)) {
    // Never read nor written here, yet there: someone else's file.
    change = isFile_(path) ? DiskChange::Changed : DiskChange::NotAFile;
  }
  // A file unchanged since it was read, or removed since, needs no question.
  if (change == DiskChange::Unchanged || change == DiskChange::Missing) return DiskStep::Write;

  const std::string what =
      holder ? "MemoHolder \"" + holder->getName() + "\" (" + path + ")" : "MemoFile " + path;
  const std::string how = change == DiskChange::NotAFile
                              ? " is no file any more (a folder or another thing took its place)"
                              : " changed on disk since it was read";
  if (mode == SaveMode::Unattended) {
    *why = what + how + "; not saved";
    return DiskStep::Stop;
  }
  // The buttons are numbered 0 Overwrite, 1 Save As and 2 Reload; no choice at all means Cancel.
  const std::optional<int> choice = services.prompter->askNamed(
      BoxKind::Warning,
      what + how +
          ".\n\nOverwrite: replace it with this version.\n"
          "Save As: save this version to another file; this one stays as it is.\n"
          "Reload: read it again; this version is first kept in " +
          fromOsPath_(stateFolder_()) + "kept/\nCancel: save nothing now.",
      {"Overwrite", "Save As", "Reload"}, 1);
  if (!choice) {
    *why = what + how + "; not saved (cancelled)";
    return DiskStep::Stop;
  }
  switch (*choice) {
    case 0:
      addLogDT_(what + how + "; overwritten as asked");
      return DiskStep::Write;
    case 1:
      return holder ? saveHolderElsewhere_(*holder, why) : saveMemoFileElsewhere_(why);
    default:
      // A path now taken by a folder or other object has no file to read again.
      if (change == DiskChange::NotAFile) {
        *why = what + how + "; there is nothing to reload, nothing was saved";
        return DiskStep::Fail;
      }
      return keepAndReload_(holder, why);
  }
}

TFormMainBase0007::DiskStep TFormMainBase0007::saveHolderElsewhere_(MemoHolder& holder,
                                                                    std::string* why) {
  const std::string path = holder.getFileName();
  // The suggested name puts the current time before the extension, so notes.mxh becomes
  // notes-yyyymmdd-hhnnss.mxh.
  const std::optional<std::string> chosen = services.prompter->saveFileName(
      "", changeFileExt_(path, "") + "-" + now_("yyyymmdd-hhnnss") + extractFileExt_(path),
      std::string(kHolderFilter));
  if (!chosen) {
    *why = "MemoHolder \"" + holder.getName() + "\" not saved (cancelled): " + path;
    return DiskStep::Stop;
  }
  // A path already used by another holder of this memo file is refused, so two holders never write
  // one file.
  if (const MemoHolder* other = aFile->holderOfFile_(*chosen, &holder)) {
    *why = "Not Saved: " + *chosen + " is the file of MemoHolder \"" + other->getName() + "\"";
    return DiskStep::Fail;
  }
  // The holder lives in the chosen file from now on; the memo file, which
  // names that path, needs saving.
  const StringList fields = holder.aFields;
  holder.putField_("Filename", quoted_(*chosen));
  holder.putField_("FlagAbsolutePath", "\"true\"");
  std::string cause;
  if (holder.saveFile_(*chosen, &cause) < 0) {
    holder.aFields = fields;
    *why = "Could not save MemoHolder \"" + holder.getName() + "\": " + cause;
    return DiskStep::Fail;
  }
  for (const std::string& line : holder.aWriteLosses) addLog_(line);
  // The holder is now saved. The memo file names the new path, so the memo file is what stays
  // changed.
  holder.flagChanged = false;
  aFile->flagChanged = true;
  *why = "Saved MemoHolder \"" + holder.getName() + "\" to " + *chosen + "; " + path +
         " is left as it is";
  addLogDT_(*why);
  return DiskStep::Done;
}

TFormMainBase0007::DiskStep TFormMainBase0007::saveMemoFileElsewhere_(std::string* why) {
  const std::string path = aFile->getFilePathMXA();
  const std::optional<std::string> chosen = services.prompter->saveFileName(
      "", changeFileExt_(path, "") + "-" + now_("yyyymmdd-hhnnss") + extractFileExt_(path),
      std::string(kMemoFileFilter));
  if (!chosen) {
    *why = "MemoFile not saved (cancelled): " + path;
    return DiskStep::Stop;
  }
  // Compares the chosen folder with the memo file's present one, taken before saveAs_ moves it.
  const bool elsewhere = !isSameFile_(extractFilePath_(*chosen), aFile->getDirectory());
  // Releasing the lock clears flagFileLock too, so later saves go through saveAs_ on the new path.
  if (lockStream.isLocked()) {  // it holds the old file
    flagFileLock = false;
    lockStream.release();
    addLog_("FlagFileLock=false in TFormMainBase0007.saveMemoFileElsewhere_");
  }
  StringList log;
  std::string cause;
  const int written = aFile->saveAs_(*chosen, log, &cause);
  for (const std::string& line : log) addLog_(line);
  if (written < 0) {
    *why = "Could not save the MemoFile: " + cause;
    return DiskStep::Fail;
  }
  aFile->flagChanged = false;
  updateCaption();
  *why = "Saved the MemoFile to " + *chosen + "; " + path + " is left as it is";
  // Its holders are looked for beside it now: they go there too, each
  // through the same check.
  for (int i = 0; elsewhere && i < aFile->countOfHolders(); ++i) {
    MemoHolder& holder = *aFile->holderAt_(i);
    // Only loaded holders kept beside the memo file are written again; a holder not yet loaded
    // still has only its old file.
    if (!holder.flagLoaded || holder.hasOwnPath()) continue;
    holder.flagChanged = true;
    std::string note;
    // A holder's failure or note is appended to why, but the step still ends as Done.
    if (saveHolder_(holder, &note) != 0 || !note.empty()) *why += "\n" + note;
  }
  addLogDT_(*why);
  return DiskStep::Done;
}

std::optional<std::string> TFormMainBase0007::keepCopy_(const std::string& path,
                                                        std::string_view bytes, std::string* why) {
  // Copies go to the "kept/" subfolder of the state folder, which is made if needed.
  const std::string folder = stateFolder_();
  if (folder.empty()) {
    *why = "no folder to keep this version in (neither XDG_STATE_HOME nor HOME is set)";
    return std::nullopt;
  }
  const std::string kept = folder + "kept/";
  std::string cause;
  if (makeFolders_(kept, &cause) != 0) {
    *why = fromOsMessage_(cause);
    return std::nullopt;
  }
  const std::optional<std::string> osName = toOsPath_(changeFileExt_(extractFileName_(path), ""));
  if (!osName) {
    *why = unnamablePathText_(path);
    return std::nullopt;
  }
  // Never over an earlier kept copy, even one of the same second.
  const std::string stem = kept + *osName + "-" + now_("yyyymmdd-hhnnss");
  const std::string ext = *toOsPath_(extractFileExt_(path));
  std::string target = stem + ext;
  // If stem.mxh exists the copy goes to stem-2.mxh, then stem-3.mxh, and so on until a name is
  // free.
  for (int n = 2; std::filesystem::exists(std::filesystem::path(target)); ++n)
    target = stem + "-" + std::to_string(n) + ext;
  if (writeFileAtomic_(target, bytes, &cause) != 0) {
    *why = fromOsMessage_(cause);
    return std::nullopt;
  }
  // Returns the kept path in stored form, ready for messages.
  return fromOsPath_(target);
}

namespace {

// The bytes a holder's own file would get now.
std::string holderBytes(MemoHolder& holder, const std::string& path) {
  StringList lines;
  holder.writeFile_(lines);
  std::string text = linesToBytes_(lines);
  // Only a ".mhz" path gets deflated bytes, and if deflating fails the plain text is used.
  if (lowerCase_(extractFileExt_(path)) != ".mhz") return text;
  std::string packed;
  return deflateBytes_(text, packed) == 0 ? packed : text;
}

}  // namespace

TFormMainBase0007::DiskStep TFormMainBase0007::keepAndReload_(MemoHolder* holder,
                                                              std::string* why) {
  std::string cause;
  if (holder) {
    const std::string path = holder->getFileName();
    // The version in memory is kept before the reload drops it; if it cannot be kept, nothing is
    // reloaded.
    const std::optional<std::string> kept = keepCopy_(path, holderBytes(*holder, path), &cause);
    if (!kept) {
      *why = "This version of MemoHolder \"" + holder->getName() +
             "\" could not be kept, so it is not reloaded: " + cause;
      return DiskStep::Fail;
    }
    reloadHolder_(*holder);
    *why = "Reloaded MemoHolder \"" + holder->getName() + "\" from " + path +
           "; this version is kept in " + *kept;
    addLogDT_(*why);
    return DiskStep::Done;
  }
  // The memo file names the holders: their unsaved edits are kept too, as
  // reading it again drops them.
  const std::string path = aFile->getFilePathMXA();
  // A ".maz" package is refused before anything is kept.
  if (lowerCase_(extractFileExt_(path)) == ".maz") {
    *why = "A package is not reloaded here; open it again with File > Open: " + path;
    return DiskStep::Fail;
  }
  StringList lines;
  aFile->writeFileXML_(lines);
  StringList keptPaths;
  const std::optional<std::string> kept = keepCopy_(path, linesToBytes_(lines), &cause);
  if (kept) keptPaths.push_back(*kept);
  // Every changed, loaded holder is kept as well. One failure empties the list, so the memo file
  // is not reloaded and the message gives only the cause.
  for (int i = 0; kept && i < aFile->countOfHolders(); ++i) {
    MemoHolder& changed = *aFile->holderAt_(i);
    if (!changed.flagChanged || !changed.flagLoaded) continue;
    const std::string file = changed.getFileName();
    const std::optional<std::string> keptHolder =
        keepCopy_(file, holderBytes(changed, file), &cause);
    if (!keptHolder) {
      keptPaths.clear();
      break;
    }
    keptPaths.push_back(*keptHolder);
  }
  // An empty list means the memo file itself, or one of its holders, could not be kept.
  if (keptPaths.empty()) {
    *why = "This version of the MemoFile could not be kept, so it is not reloaded: " + cause;
    return DiskStep::Fail;
  }
  if (reloadMemoFile_() != 0) {
    *why = "Could not reload the MemoFile " + path;
    for (const std::string& keptPath : keptPaths) *why += "\nKept: " + keptPath;
    return DiskStep::Fail;
  }
  *why = "Reloaded the MemoFile from " + path + "; this version is kept in " + keptPaths.front();
  for (std::size_t i = 1; i < keptPaths.size(); ++i) *why += ", " + keptPaths[i];
  addLogDT_(*why);
  return DiskStep::Done;
}

int TFormMainBase0007::reloadMemoFile_() { return -1; }

void TFormMainBase0007::reloadHolder_(MemoHolder& holder) {
  const std::string path = holder.getFileName();
  const std::string name = holder.getName();
  // Whether this holder is the one shown decides if the editor is emptied first and the holder
  // shown again at the end.
  const bool shown = getCurHolder() == &holder;
  // What places the holder (its own path, absolute or read-only) stays
  // when its file does not say otherwise.
  const StringList before = holder.aFields;
  // Its node windows close before its nodes are cleared.
  static_cast<MemoHolderUI&>(holder).closeNodeWindows();
  if (shown) {
    aFile->aCurMemoNode = nullptr;
    getFrameMemoHolder()->nodeEditor().showNode_(nullptr);
  }
  holder.putCurNode_(nullptr);
  holder.clear();
  // If clearing changed the name, it is set back through the memo file.
  if (holder.getName() != name) aFile->putNameChild_as_(&holder, name);
  // A failed read that left no nodes gets one, so the holder is never left empty.
  if (_readHolderFile_(holder, path) != 0 && holder.countOfNodes() == 0) holder.newNode();
  MemoBasic kept;
  kept.aFields = before;
  // Only fields the file left empty are restored; for example, a reloaded file without Filename
  // keeps the old one.
  for (const char* key : {"Filename", "FlagExtra", "FlagAbsolutePath", "FlagReadOnly"})
    if (holder.getField_(key).empty() && !kept.getField_(key).empty())
      holder.putField_(key, kept.getField_(key));
  holder.flagLoaded = true;
  aFile->flagChanged = true;
  // The history is pruned once the old nodes are gone.
  aHistory.dropInvalid();
  if (shown) _changeCurrentHolder__(&holder, true);
}

// Write gives no code, so the caller goes on to write; Done gives 0, Stop -2 and Fail -1.
std::optional<int> TFormMainBase0007::endOfSave_(DiskStep step) {
  switch (step) {
    case DiskStep::Write:
      return std::nullopt;
    case DiskStep::Done:
      return 0;
    case DiskStep::Stop:
      return -2;
    case DiskStep::Fail:
      break;
  }
  return -1;
}

int TFormMainBase0007::saveHolder_(MemoHolder& holder, std::string* why, long long* size,
                                   SaveMode mode) {
  // A holder of an untitled memo file: an attended save first asks for the memo file's name, which
  // gives the holder its folder.
  if (holder.isUnplaced()) {
    if (mode == SaveMode::Unattended) {  // only a save that asks gives it a folder
      *why = "Not Saved MemoHolder \"" + holder.getName() + "\": the MemoFile has no name yet";
      return -2;
    }
    if (const int placed = placeUntitledMemoFile_(why); placed != 0) return placed;
  }
  // Loaded without the autoexec script, so a save never runs one.
  if (!holder.flagLoaded) _loadHolder_(holder, false);
  const std::string path = holder.getFileName();
  // A holder whose file could not be read, or was cut short, refuses to write, and the message
  // says which case applies.
  if (holder.refusesToWrite_(path)) {
    *why = "MemoHolder \"" + holder.getName() + "\" is not saved: its file " +
           (holder.incompleteFile.empty() ? "could not be read" : "was cut short") +
           " and is kept as it is: " + path;
    return -1;
  }
  // Two holders on one file: the one listed first keeps it.
  if (const MemoHolder* first = aFile->earlierHolderOfFile_(holder)) {
    *why = sharedFileText_(*first, holder);
    return -1;
  }
  // *size stays 0 when the save ends early after the disk check, and holds the written byte count
  // on success.
  if (size) *size = 0;
  if (const std::optional<int> ended = endOfSave_(checkDiskBeforeSave_(&holder, mode, why)))
    return *ended;
  std::string cause;
  const int written = holder.saveFile_(path, &cause);
  if (written < 0) {
    *why = "Could not save MemoHolder \"" + holder.getName() + "\": " + cause;
    return -1;
  }
  // What the write could not keep is only logged; the save still counts as done.
  for (const std::string& line : holder.aWriteLosses) addLog_(line);
  holder.flagChanged = false;
  if (size) *size = written;
  return 0;
}

int TFormMainBase0007::saveMemoFile_(std::string* why, long long* size, SaveMode mode) {
  // With no name yet, an unattended save skips with -2. Otherwise the Save As question places the
  // file, and a size of -1 tells the caller that this failed or was cancelled.
  if (aFile->getFilename().empty()) {
    if (mode == SaveMode::Unattended) {
      *why = "Not Saved: the MemoFile has no name yet";
      return -2;
    }
    const int placed = placeUntitledMemoFile_(why, size);
    if (placed != 0 && size) *size = -1;
    return placed;
  }
  const std::string path = aFile->getFilePathMXA();
  StringList refused;
  if (aFile->refusesToWrite_(path, refused)) {  // also through the lock
    for (const std::string& line : refused) addLog_(line);
    *why = refused.front();
    if (size) *size = -1;
    return -1;
  }
  if (size) *size = 0;
  if (const std::optional<int> ended = endOfSave_(checkDiskBeforeSave_(nullptr, mode, why)))
    return *ended;
  int result = 0;
  long long written = 0;
  // Through the lock only while it holds this very file: after a new name
  // the rewrite would land on the old one.
  if (flagFileLock && lockStream.isLocked() && toOsPath_(path) == lockStream.path()) {
    StringList lines;
    aFile->writeFileXML_(lines);
    const std::string bytes = linesToBytes_(lines);
    written = static_cast<long long>(bytes.size());
    std::string cause;
    result = lockStream.rewrite_(bytes, &cause) == 0 ? 0 : -1;
    if (result != 0) *why = "Could not save the MemoFile: " + fromOsMessage_(cause);
    // After a write through the lock, the identity is taken from the written bytes, so the next
    // disk check sees no change.
    if (result == 0) aFile->aDiskIdentity = identityAfter_(lockStream.path(), bytes);
  } else {
    StringList log;
    std::string cause;
    // Without the lock, saveAs_ writes the path and returns the byte count, negative on failure.
    written = aFile->saveAs_(path, log, &cause);
    result = written < 0 ? -1 : 0;
    for (const std::string& line : log) addLog_(line);
    if (result != 0) *why = "Could not save the MemoFile: " + cause;
  }
  if (result == 0) aFile->flagChanged = false;
  // A size of -1 marks a failure for the caller.
  if (size) *size = result == 0 ? written : -1;
  return result;
}

void TFormMainBase0007::keepFilesOfOthers_(const std::string& folder) {
  // The holders have never been written: a file of their name in that folder
  // is another memo file's, and stays as it is.
  const auto fileThere = [&](const MemoHolder& holder, std::string_view name) {
    return pathExists_(joinPath_(folder, holder.fileNameAs_(name)));
  };
  for (int i = 0; i < aFile->countOfHolders(); ++i) {
    MemoHolder& holder = *aFile->holderAt_(i);
    const std::string name = holder.getName();
    // Only unplaced holders whose file name is already taken in that folder are renamed.
    if (!holder.isUnplaced() || !fileThere(holder, name)) continue;
    std::string free;
    // Tries name_01 to name_09, then name_10 up to name_999. For example, "Memo" with its file
    // taken becomes "Memo_01" if that name is free in both places.
    for (int n = 1; free.empty() && n < 1000; ++n) {
      const std::string candidate = name + (n < 10 ? "_0" : "_") + std::to_string(n);
      if (!aFile->findHolder_(candidate) && !fileThere(holder, candidate)) free = candidate;
    }
    if (free.empty()) continue;  // left to the save, which reports the name taken
    aFile->putNameChild_as_(&holder, free);
    addLogDT_("MemoHolder \"" + name + "\" is saved as \"" + holder.getName() +
              "\": " + joinPath_(folder, holder.fileNameAs_(name)) + " is another file's");
  }
}

int TFormMainBase0007::placeUntitledMemoFile_(std::string* why, long long* size) {
  if (!aFile->getFilename().empty()) return 0;
  const std::optional<std::string> chosen = services.prompter->saveFileName(
      "Save As", aFile->getFilePathMXA(), "MemoFile(*.mxa)|*.mxa|ALL files (*.*)|*.*");
  // A cancelled or blank answer returns -2, the same code as a cancelled disk check.
  if (!chosen || isBlank_(*chosen)) {
    messageDoing_("Cancel: Save As MemoFile");
    return -2;
  }
  // A relative answer is taken against the current directory, and a name without an extension gets
  // ".mxa".
  std::string path = expandFileName_(*chosen, currentDirectory_());
  if (extractFileExt_(extractFileName_(path)).empty()) path += ".mxa";
  // Done before the write, so the holders get names whose files are free in the new folder.
  keepFilesOfOthers_(extractFilePath_(path));
  StringList log;
  std::string cause;
  const int written = aFile->saveAs_(path, log, &cause);
  for (const std::string& line : log) addLog_(line);
  if (written < 0) {
    *why = "Could not save the MemoFile: " + cause;
    return -1;
  }
  aFile->flagChanged = false;
  updateCaption();
  if (size) *size = written;
  return 0;
}

bool TFormMainBase0007::closeQuerySave() {
  if (isDoing()) {
    // Closing now would drop what the running operation has not finished:
    // stop it instead, and let the next close ask as usual.
    const std::string busy = "Now Doing " + now_("yyyy/mm/dd hh:nn:ss:zzz");
    breakDoing();
    messageDoing_(busy);
    return false;
  }
  return querySaveChanges_();
}

bool TFormMainBase0007::querySaveChanges_() {
  commitAllEditors_();
  constexpr Buttons kFour = Answer::Yes | Answer::No | Answer::Cancel | Answer::YesToAll;
  const auto answerFor = [&](const std::string& question) {
    // After one Yes to All, every later question is answered that way without a box, also in later
    // closes, until closeNormal clears flagAllYes.
    if (flagAllYes) return Answer::YesToAll;
    const Answer answer = services.prompter->ask(BoxKind::Confirmation, question, kFour);
    if (answer == Answer::YesToAll) flagAllYes = true;
    return answer;
  };
  const auto failed = [&](const std::string& why) {
    addLogDT_(why);
    services.prompter->error(why);
    return false;
  };
  // The questions come in their usual order, but the memo file is written
  // after its holders: it names them, so a holder that cannot be written
  // must not leave it naming a file that is not there (or still old). It is
  // written when every holder the user agreed to is, also when a later
  // question is cancelled: the holders not yet asked keep their files.
  bool saveFile = false;
  // Records whether the memo file was asked about before any holder's Save As can mark it changed.
  const bool askedFile = aFile->flagChanged;
  if (aFile->flagChanged) {
    const Answer answer =
        answerFor("Shall I Save a MemoFile named as \n\"" + aFile->getFilePathMXA() + "\"");
    if (answer == Answer::Cancel) return false;
    saveFile = answer != Answer::No;
  }
  std::string why;
  StringList saved;
  bool cancelled = false;
  for (int i = 0; i < aFile->countOfHolders() && !cancelled; ++i) {
    MemoHolder& holder = *aFile->holderAt_(i);
    if (!holder.flagChanged) continue;
    const Answer answer =
        answerFor("Should I Save a MemoHolder named as \n\"" + holder.getFileName() + "\" ?");
    cancelled = answer == Answer::Cancel;
    if (cancelled || answer == Answer::No) continue;
    why.clear();
    const int code = saveHolder_(holder, &why);
    if (code == -2) {  // its file changed on disk and the user kept it: as Cancel
      addLogDT_(why);
      messageDoing_(why);
      cancelled = true;
      continue;
    }
    // One failing holder ends the close. The message lists the holders already saved and says the
    // memo file was not written.
    if (code != 0) {
      std::string text = why;
      for (const std::string& path : saved) text += "\nSaved: " + path;
      if (saveFile)
        text += "\nNot saved, it is written after its holders: " + aFile->getFilePathMXA();
      return failed(text);
    }
    saved.push_back(holder.getFileName());
  }
  // A holder saved elsewhere at the question of its changed file is named
  // by the memo file from now on: it is asked for, if it was not.
  if (!saveFile && !askedFile && !cancelled && aFile->flagChanged) {
    const Answer answer =
        answerFor("Shall I Save a MemoFile named as \n\"" + aFile->getFilePathMXA() + "\"");
    if (answer == Answer::Cancel) return false;
    saveFile = answer != Answer::No;
  }
  if (saveFile) {
    why.clear();
    const int code = saveMemoFile_(&why);
    if (code == -2) {
      addLogDT_(why);
      messageDoing_(why);
      return false;
    }
    if (code != 0) return failed(why);
  }
  // A cancel during the holder questions still writes the files already agreed to, but the window
  // stays open.
  return !cancelled;
}

void TFormMainBase0007::closeEvent(QCloseEvent* event) {
  bool accept = false;
  // flagTerminate, set by a No to the terminate question or by an end from outside, lets the close
  // through without questions.
  guard_("closeEvent", [&] { accept = flagTerminate || closeQuerySave(); });
  event->setAccepted(accept);
  if (!accept) return;
  aIdleTimer->stop();
  // Once the close is accepted, nothing is left to recover, so the journal is discarded and the
  // lock released.
  if (aRecovery) aRecovery->discard_();
  lockStream.release();
}

void TFormMainBase0007::closeNormal() {
  // Clears any Yes to All left from an earlier close, so each question is asked.
  flagAllYes = false;
  close();
}

void TFormMainBase0007::closeAllYes() {
  flagAllYes = true;
  close();
}

void TFormMainBase0007::terminateAsk_() {
  const Answer answer = services.prompter->ask(
      BoxKind::Warning,
      "Terminate vrk.exe \n\nYes: Terminate vrk.exe after save memo holders that you changed.\n"
      "No: Terminate vrk.exe without saveing memo holders.\nCancel: Cancel the termination.",
      Answer::Yes | Answer::No | Answer::Cancel);
  if (answer == Answer::Yes) {
    closeNormal();
  } else if (answer == Answer::No) {
    // No closes through flagTerminate without any question; Cancel does nothing.
    flagTerminate = true;
    close();
  }
}

// --- the recovery journal

void TFormMainBase0007::startRecovery_() {
  // Made at most once, and only when there is a memo file.
  if (!aRecovery && aFile) aRecovery = new RecoveryKeeper(*this, *aFile);
}

void TFormMainBase0007::noteNodeCommit_(MemoHolder& holder, MemoNode& node,
                                        std::uint64_t raisedBefore) {
  if (aRecovery) aRecovery->noteNodeCommit_(holder, node, raisedBefore);
}

void TFormMainBase0007::endFromOutside_() {
  // The journal is flushed rather than discarded, and flagTerminate makes any close that follows
  // accept without questions.
  if (aRecovery) aRecovery->flush_();
  flagTerminate = true;
  QCoreApplication::exit(0);
}

// --- auto save

void TFormMainBase0007::onIdle() {
  // Not behind a running operation, a dialog or the close prompts: each runs
  // an event loop of its own in which this timer still ticks.
  if (isDoing() || services.prompter->countOfOpen() > 0 || QApplication::activeModalWidget())
    return;
  const int interval = getAutoSaveTime();
  // An interval of 60 or less, 0 included, turns auto save off. With 61, the elapsed whole seconds
  // must exceed 61, so the save comes from 62 s on.
  if (interval <= kAutoSaveMinimum) return;
  const LocalTime now = services.clock->now();
  if ((millisecondsOf(now) - millisecondsOf(timeAutoSave)) / 1000 <= interval) return;
  TaskScope task(*this, "Auto Save");
  commitAllEditors_();
  // Unattended: a file changed on disk meanwhile is left alone, and its
  // holder stays changed for a save the user sees.
  std::string failure, skipped;
  for (int i = 0; i < aFile->countOfHolders(); ++i) {
    MemoHolder& holder = *aFile->holderAt_(i);
    if (!holder.flagChanged) continue;
    std::string why;
    // Unattended, an untitled memo file or a file changed on disk gives -2 and is skipped; -1 is a
    // failure.
    const int code = saveHolder_(holder, &why, nullptr, SaveMode::Unattended);
    if (code == 0) continue;
    if (code == -1) addLogDT_("Not Saved MemoHolder: " + holder.getFileName());
    addLogDT_(why);
    // The first failure and the first skip are kept apart, and a failure takes priority in the
    // closing message.
    std::string& first = code == -2 ? skipped : failure;
    if (first.empty()) first = why;
  }
  // The interval restarts after every attempt, failed or not, so a failing holder is tried again
  // only after another full interval.
  timeAutoSave = services.clock->now();
  task.end_(!failure.empty()   ? "ERROR: Auto Save. " + failure
            : !skipped.empty() ? "Auto Save: " + skipped
                               : now_("YYYYMMDD hh:nn:ss") + " Done Save Auto.");
}

}  // namespace vrk
