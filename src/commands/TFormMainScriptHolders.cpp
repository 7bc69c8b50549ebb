// The commands on holders: open, CSV import and export, new, save and save
// as, reload, the "Each" and "Extra" commands over all nodes, rename, delete,
// clone, move, the view switch and the lists put into the node editor.
// Operations of TFormMainScript.
#include <QPlainTextEdit>
#include <QTextCursor>

#include "commands/TFormMainScript.h"
#include "model/CsvImport.h"
#include "model/MemoFile.h"
#include "model/MemoHolder.h"
#include "model/MemoNode.h"
#include "model/ShownLines.h"
#include "platform/Path.h"
#include "platform/SJ.h"
#include "platform/qt/QtSjis.h"
#include "shell/CommandFrame.h"
#include "shell/FrameSlots.h"
#include "shell/MemoHolderUI.h"
#include "shell/TFrameMemoNode.h"
#include "text/CharEX.h"
#include "text/FileIO.h"
#include "text/Format.h"
#include "text/StringEX.h"

namespace vrk {

// --- helpers of the commands

int TFormMainScript::switchHolderView_(NodesMode) { return -1; }

// Puts lines, joined by "\n" with no trailing newline and converted from Shift-JIS to a QString,
// into the node editor when it is a TFrameMemoNode. Otherwise the text goes into the plain memo
// editor. Returns -1 only when neither editor is available.
int TFormMainScript::insertAtSelection_(const StringList& lines) {
  std::string text;
  for (std::size_t i = 0; i < lines.size(); ++i) text += (i ? "\n" : "") + lines[i];
  const QString inserted = sjisToQString(text);
  if (auto* editor = dynamic_cast<TFrameMemoNode*>(&getFrameMemoHolder()->nodeEditor())) {
    editor->insertText_(editor->activeEditor(), inserted);
    return 0;
  }
  QPlainTextEdit* memo = getMemoEditor();
  if (!memo) return -1;
  // insertText replaces any selection. The cursor is then moved back to where the selection
  // started and extended over the inserted text, so the new text stays selected. QString size
  // counts the same UTF-16 units the cursor positions use.
  QTextCursor cursor = memo->textCursor();
  const int start = cursor.selectionStart();
  cursor.insertText(inserted);
  cursor.setPosition(start);
  cursor.setPosition(start + static_cast<int>(inserted.size()), QTextCursor::KeepAnchor);
  memo->setTextCursor(cursor);
  return 0;
}

// Sizes up to 1024 are shown in bytes, and anything larger in whole kilobytes rounded down. For
// example, 1024 gives "1024Bytes" and 2047 gives "1KBytes".
std::string TFormMainScript::savedSizeText_(long long size) {
  return size <= 1024 ? std::to_string(size) + "Bytes" : std::to_string(size / 1024) + "KBytes";
}

// --- opening

int TFormMainScript::UIOpenMemoHolder() {
  // Returns -1 when the dialog is cancelled or when _openHolder_ reports failure.
  return runCommand_(*this, {"UIOpenMemoHolder", kCheckBusy | kCheckUIReadOnly}, [this] {
    aOpenFilter = "MXH files (*.mxh)|*.mxh| MHZ (*.mhz) | *.mhz | ALL files (*.*)|*.*";
    const std::optional<std::string> path =
        services.prompter->openFileName("", aFile->getDirectory() + "new.mxh", aOpenFilter);
    if (!path) return -1;
    return _openHolder_(*path) ? 0 : -1;
  });
}

// Reads a CSV file as raw bytes and splits it into lines in aTextList. importCSV_ then makes a
// holder from those lines. The holder's name comes from the file name without its extension
// ("data.csv" gives "data"), adjusted by freeHolderName_. The holder is marked loaded, the memo
// file is marked changed, and the new holder becomes current.
int TFormMainScript::UIOpenCSV() {
  return runCommand_(*this, {"UIOpenCSV", kCheckBusy | kCheckUIReadOnly}, [this] {
    aOpenFilter = "CSV files (*.csv)|*.csv| text (*.txt) | *.txt | ALL files (*.*)|*.*";
    const std::optional<std::string> path =
        services.prompter->openFileName("", aFile->getDirectory() + "new.csv", aOpenFilter);
    if (!path) return -1;
    TaskScope task(*this, "Open CSV -> Holder " + *path);
    // A path that cannot be turned into an OS path fails the same way a failed read does.
    const std::optional<std::string> os = toOsPath_(*path);
    std::string bytes, why;
    if (!os || readFileBytes_(*os, bytes, &why) != 0) {
      task.end_("Failure: Open CSV -> Holder " + *path);
      return -1;
    }
    aTextList.clear();
    bytesToLines_(bytes, aTextList);
    MemoHolder* holder = importCSV_(aTextList);
    if (!holder) return -1;
    aFile->putNameChild_as_(
        holder, aFile->freeHolderName_(*holder, changeFileExt_(extractFileName_(*path), "")));
    holder->flagLoaded = true;
    aFile->flagChanged = true;
    _changeCurrentHolder_(holder, true);
    return 0;
  });
}

// Same import as UIOpenCSV, but the lines come from the current node's memo, and the suggested
// name "CSV" goes through freeHolderName_.
int TFormMainScript::UICSV2Holder() {
  return runCommand_(*this, {"UICSV2Holder", kCheckBusy | kCommitBefore}, [this] {
    MemoNode* node = getCurMemoNode();
    if (!node || !getCurHolder()) return -1;
    TaskScope task(*this, "CSV -> Holder");
    MemoHolder* holder = importCSV_(node->aMemo);
    if (!holder) return -1;
    aFile->putNameChild_as_(holder, aFile->freeHolderName_(*holder, "CSV"));
    holder->flagLoaded = true;
    aFile->flagChanged = true;
    _changeCurrentHolder_(holder, true);
    return 0;
  });
}

// --- new holders

int TFormMainScript::UINewMemoHolder() {
  // The new holder is placed right after the current one. With no current holder the index is -1,
  // the same position UINewHolderRight asks for. Every new holder gets one fresh node as its
  // current node before it is shown.
  return runCommand_(*this, {"UINewMemoHolder", kCheckUIReadOnly}, [this] {
    TaskScope task(*this, "New MemoHolder");
    if (!task.began()) return kRefusedBusy;
    const int current = aFile->indexOfHolder_(getCurHolder());
    MemoHolder* holder = newHolder_(current < 0 ? -1 : current + 1);
    holder->putCurNode_(holder->newNode());
    _changeCurrentHolder_(holder, true);
    task.end_("Done: New MemoHolder " + holder->getName());
    return 0;
  });
}

int TFormMainScript::UINewHolderLeft() {
  return runCommand_(*this, {"UINewHolderLeft", kCheckUIReadOnly}, [this] {
    TaskScope task(*this, "New Holder Left");
    if (!task.began()) return kRefusedBusy;
    MemoHolder* holder = newHolder_(0);
    holder->putCurNode_(holder->newNode());
    _changeCurrentHolder_(holder, true);
    return 0;
  });
}

int TFormMainScript::UINewHolderRight() {
  return runCommand_(*this, {"UINewHolderRight", kCheckUIReadOnly}, [this] {
    TaskScope task(*this, "New Holder Right");
    if (!task.began()) return kRefusedBusy;
    MemoHolder* holder = newHolder_(-1);
    holder->putCurNode_(holder->newNode());
    _changeCurrentHolder_(holder, true);
    return 0;
  });
}

// --- saving

int TFormMainScript::UISaveHolderWithMSG() {
  // Editors are committed before the question, so what gets saved is what the user sees. Only
  // Cancel stops the save.
  return runCommand_(*this, {"UISaveHolderWithMSG", kCheckBusy}, [this] {
    MemoHolder* holder = getCurHolder();
    if (!holder || !getCurMemoNode()) return -1;
    commitAllEditors_();
    const Answer answer = services.prompter->ask(
        BoxKind::Confirmation, "Sould I save Holder named \"" + holder->getFileName() + "\"",
        Answer::Yes | Answer::Cancel);
    if (answer == Answer::Cancel) return -1;
    return _UISaveHolder();
  });
}

int TFormMainScript::UISaveHolderNoMSG() {
  return runCommand_(*this, {"UISaveHolderNoMSG", kCheckBusy}, [this] {
    if (!getCurHolder() || !getCurMemoNode()) return -1;
    commitAllEditors_();
    return _UISaveHolder();
  });
}

// Does the save work shared by the UISaveHolder* commands. A holder with no place yet first gets
// its memo file placed. Only the -1 result from that step is logged; any other non-zero result,
// such as a cancel, just returns -1. The folder of the holder file is created when needed.
int TFormMainScript::_UISaveHolder() {
  MemoHolder* holder = getCurHolder();
  if (!holder) return -1;
  if (holder->isUnplaced()) {  // its memo file is saved first, where the user says
    std::string why;
    const int placed = placeUntitledMemoFile_(&why);
    if (placed == -1) {
      addLogDT_("ERROR: _UISaveHolder " + why);
      messageDoing_("ERROR: _UISaveHolder " + why);
    }
    if (placed != 0) return -1;
  }
  const std::string path = holder->getFileName();
  if (!ensureFolder_(extractFilePath_(path))) return -1;
  TaskScope task(*this, "_UISaveHolder");
  if (!task.began()) return -1;
  // count is read before saving so that the failure text can report how many nodes there were.
  const int count = holder->countOfNodes();
  const std::string failure = "ERROR c:=" + std::to_string(count) + " in _UISaveHolder.";
  try {
    std::string why;
    long long size = 0;
    const int code = saveHolder_(*holder, &why, &size);
    if (code == -2) {  // its file changed on disk, and stays as it is
      addLogDT_(why);
      task.end_(why);
      return -1;
    }
    if (code != 0) {
      // The file is as it was and the holder stays changed.
      addLogDT_(failure + " " + why);
      task.end_(failure + " " + why);
      return -1;
    }
    if (!why.empty()) {  // saved elsewhere, or reloaded, as the user chose
      task.end_(why);
      return 0;
    }
    task.end_("Done: Saved size=" + savedSizeText_(size) +
              " count of Nodes=" + std::to_string(holder->countOfNodes()) +
              " CountSave=" + std::to_string(holder->CountSave) + " " +
              formatDateTime_("yyyy/mm/dd hh:nn:ss:zzz", holder->TimeSaved) + " " + path);
    return 0;
  } catch (...) {
    addLogDT_(failure);
    task.end_(failure);
    throw;
  }
}

// Saves the current holder under a new path, suggested as its file name with ext as the extension.
// A path that already belongs to another holder is refused, so that two holders never write the
// same file.
int TFormMainScript::UISaveAsHolder_(std::string_view ext) {
  return runCommand_(*this, {"UISaveAsHolder_", kCheckBusy}, [this, ext] {
    MemoHolder* holder = getCurHolder();
    if (!holder || !getCurMemoNode()) return -1;
    commitAllEditors_();
    aSaveFilter = "Holder(*.mxh)|*.mxh|compress Holder(*.mhz)|ALL files (*.*)|*.*";
    const std::optional<std::string> chosen = services.prompter->saveFileName(
        "", changeFileExt_(holder->getFileName(), ext), aSaveFilter);
    if (!chosen) return -1;
    const std::string path = *chosen;
    if (const MemoHolder* other = aFile->holderOfFile_(path, holder)) {
      messageDoing_("Not Saved: " + path + " is the file of MemoHolder \"" + other->getName() +
                    "\"");
      return -1;
    }
    // Read from where it is now, before its name moves.
    if (!holder->flagLoaded) _loadHolder_(*holder, false);
    const std::string oldFilename = holder->getField_("Filename");
    holder->putField_("Filename", quoted_(path));
    TaskScope task(*this, "Save as Holder " + std::string(ext));
    std::string why;
    // The Filename field is set before saveFile_ runs, and it is restored when the result is
    // negative. A failed save with ".mxh" or ".mhz" is logged with its reason. Any other extension
    // is only reported as an extension mismatch.
    const int size = holder->saveFile_(path, &why);
    if (size < 0) {
      holder->putField_("Filename", oldFilename);  // it was not saved under the new name
      const std::string lower = lowerCase_(extractFileExt_(path));
      const bool known = lower == ".mxh" || lower == ".mhz";
      if (known) addLogDT_("Failure: Save as Holder: " + why);
      task.end_(known ? "Failure: Save as Holder: " + why
                      : "FileExtention is missmatch.  \"" + path + "\"");
      updateCaption();
      return -1;
    }
    // Each line in aWriteLosses is copied to the log before the holder is marked unchanged.
    for (const std::string& line : holder->aWriteLosses) addLog_(line);
    holder->flagChanged = false;
    task.end_("Done size=" + std::to_string(size));
    updateCaption();
    return 0;
  });
}

// --- the holder's folder, reloading

int TFormMainScript::UIExplorerMemoHolder() {
  // Opens the folder of the holder file, or the memo file's folder when the holder has no
  // Filename.
  return runCommand_(*this, {"UIExplorerMemoHolder"}, [this] {
    MemoHolder* holder = getCurHolder();
    if (!holder) return -9;
    const std::string filename = holder->getFilename();
    const std::string dir = filename.empty() ? aFile->getDirectory() : extractFilePath_(filename);
    services.desktop->explore(dir);
    messageDoing_("Done:UIExplorerMemoHolder " + dir);
    return 0;
  });
}

int TFormMainScript::UIReloadMemoHolder() {
  return runCommand_(*this, {"UIReloadMemoHolder", kCheckBusy}, [this] {
    auto* holder = static_cast<MemoHolderUI*>(getCurHolder());
    if (!holder) return -9;
    TaskScope task(*this, "UIReloadMemoHolder");
    // The path is read before reloadHolder_ runs, so the message names the file that was reloaded.
    const std::string path = holder->getFileName();
    reloadHolder_(*holder);
    task.end_("Done:UIReLoadMemoHolder " + path);
    return 0;
  });
}

// Returns how many nodes reported linked content loaded, meaning loadLinkedContent returned more
// than 0. UI2Model and Model2UI wrap the loop so that edits go in before it and the new text shows
// after it.
int TFormMainScript::UIReLoadEach() {
  return runCommand_(*this, {"UIReLoadEach", kCheckBusy}, [this] {
    MemoHolder* holder = getCurHolder();
    if (!holder) return -9;
    TaskScope task(*this, "UIReLoadEach");
    UI2Model();
    int count = 0;
    for (int i = 0; i < holder->countOfNodes(); ++i)
      if (holder->nodeAt_(i)->loadLinkedContent() > 0) ++count;
    Model2UI();
    task.end_("Done:UIReLoadEach " + std::to_string(count));
    return count;
  });
}

// --- every node of the holder

int TFormMainScript::changeEachNode_(std::string_view command, std::string_view task,
                                     const std::function<void(MemoHolder&, MemoNode&)>& change) {
  // Runs change on every node of the current holder between UI2Model and Model2UI. The node count
  // is appended to the task text, for example "ExtractFilename MemoHolder=5". The holder is marked
  // changed even when no node was altered. An empty holder returns -9.
  return runCommand_(*this, {command, kCheckBusy | kCheckUIReadOnly | kCheckHolderReadOnly}, [&] {
    MemoHolder* holder = getCurHolder();
    const int count = holder->countOfNodes();
    if (count == 0) {
      messageDoing_("No MemoNode.");
      return -9;
    }
    TaskScope scope(*this, std::string(task) + std::to_string(count));
    UI2Model();
    for (int i = 0; i < holder->countOfNodes(); ++i) change(*holder, *holder->nodeAt_(i));
    Model2UI();
    holder->flagChanged = true;
    return 0;
  });
}

int TFormMainScript::UISetRelativePathEach() {
  // Absolute values only ("/x" as well as "X:"); ".", "$" and web addresses
  // stay as they are.
  return changeEachNode_("UISetRelativePathEach",
                         "Set Relative Paht MemoHolder=", [](MemoHolder& holder, MemoNode& node) {
                           // Each node's Filename field is made relative to the folder of the
                           // holder's own file.
                           node.makePathRelative_("Filename",
                                                  extractFilePath_(holder.getFileName()));
                         });
}

int TFormMainScript::UIExtractFilenameEach() {
  return changeEachNode_("UIExtractFilenameEach",
                         "ExtractFilename MemoHolder=", [](MemoHolder& holder, MemoNode& node) {
                           // A node is renamed only when its name holds a path part, meaning the
                           // extracted name differs and is not empty.
                           const std::string name = extractFileName_(node.getName());
                           if (!name.empty() && name != node.getName())
                             holder.putNameChild_as_(&node, name);
                         });
}

// For each node that has a headline, skips as many leading bytes as the mark "●" takes, then
// stores the first word up to a space or tab, quoted, as the Update field. For example "●abc def"
// gives Update "abc". Nodes with an empty headline are left alone.
int TFormMainScript::UISetUpdateEach() {
  return runCommand_(*this,
                     {"UISetUpdateEach", kCheckBusy | kCheckUIReadOnly | kCheckHolderReadOnly |
                                             kCommitBefore | kRefreshAfter},
                     [this] {
                       MemoHolder* holder = getCurHolder();
                       const std::string mark = SJ("●");
                       for (int i = 0; i < holder->countOfNodes(); ++i) {
                         MemoNode* node = holder->nodeAt_(i);
                         const std::string headline = node->getHeadline();
                         if (headline.empty()) continue;
                         const std::string word =
                             splitAt_(headline.substr(mark.size()), " \t").first;
                         node->putField_("Update", quoted_(word));
                       }
                       return 0;
                     });
}

// --- naming, deleting, cloning, moving

int TFormMainScript::UIShowHolderFields() {
  constexpr unsigned kChecks = kCheckBusy | kCheckUIReadOnly | kCheckHolder | kCheckHolderReadOnly;
  // Lets the user edit the holder's field lines in a box. Cancel returns -6. The holder is marked
  // changed only when the committed lines differ from the stored ones.
  return runCommand_(*this, {"UIShowHolderFields", kChecks}, [this] {
    MemoHolder* holder = getCurHolder();
    const std::optional<StringList> edited = services.prompter->inputLines(
        "FormHolderFields  " + holder->getName(), "", holder->aFields);
    messageDoing_("");
    if (!edited) return -6;
    // Lines left as they were keep their stored bytes.
    ShownLines shown;
    shown.fill_(holder->aFields, boxText_(holder->aFields));
    StringList lines = shown.commit_(boxText_(*edited));
    if (lines == holder->aFields) return 0;
    holder->aFields = std::move(lines);
    holder->flagChanged = true;
    return 0;
  });
}

// An empty or cancelled answer returns -1. The name check runs only when the answer differs from
// the current name. It uses uniqueHolderName_ to foresee the final name and the file that name
// would give.
int TFormMainScript::UIRenameMemoHolder() {
  return runCommand_(*this, {"UIRenameMemoHolder", kCheckBusy}, [this] {
    MemoHolder* holder = getCurHolder();
    if (!holder) return -9;
    const std::string answer =
        trim_(services.prompter
                  ->inputText("Rename Current MemoHolder", "Input new Name.", holder->getName())
                  .value_or(""));
    if (answer.empty()) return -1;
    // A name whose file another holder has would make the two write one file.
    if (!sameText_(answer, holder->getName())) {
      const std::string wanted = aFile->uniqueHolderName_(answer);
      const std::string path = holder->fileNameAs_(wanted);
      if (const MemoHolder* other = aFile->holderOfFile_(path, holder)) {
        messageDoing_("Not Renamed: \"" + wanted + "\" would share the file " + path +
                      " with MemoHolder \"" + other->getName() + "\"");
        return -1;
      }
    }
    // putNameChild_as_ returns the name actually given, and that name is the one shown in the
    // message.
    const std::string name = aFile->putNameChild_as_(holder, answer);
    holder->flagChanged = true;
    aFile->flagChanged = true;
    messageDoing_("Changed MemoHolder Name " + name);
    return 0;
  });
}

// Renames the holder to a free, unique name built from its own current name. No prompt is shown.
int TFormMainScript::UIRenameMemoHolderOther() {
  return runCommand_(*this, {"UIRenameMemoHolderOther", kCheckBusy}, [this] {
    MemoHolder* holder = getCurHolder();
    if (!holder) return -9;
    aFile->putNameChild_as_(
        holder, aFile->freeHolderName_(*holder, aFile->uniqueHolderName_(holder->getName())));
    holder->flagChanged = true;
    aFile->flagChanged = true;
    return 0;
  });
}

// The last holder can never be deleted. Unsaved changes are offered for saving first, and a second
// confirmation is needed before anything is removed.
int TFormMainScript::UIDeleteMemoHolder() {
  return runCommand_(*this, {"UIDeleteMemoHolder", kCheckBusy}, [this] {
    auto* holder = static_cast<MemoHolderUI*>(getCurHolder());
    if (!holder) return -9;
    if (aFile->countOfHolders() <= 1) {
      messageDoing_("Don't Delete Holder.  Only One Holder!");
      return -1;
    }
    commitAllEditors_();
    if (holder->flagChanged) {
      const Answer answer = services.prompter->ask(
          BoxKind::Confirmation, "Shall I Save Current Holder ? \r\n" + holder->getFileName(),
          Answer::Yes | Answer::No | Answer::Cancel);
      if (answer == Answer::Cancel) return -1;
      // A holder whose save failed is kept: deleting it would lose the edits.
      if (answer == Answer::Yes && UISaveHolderNoMSG() != 0) return -1;
    }
    if (services.prompter->ask(BoxKind::Confirmation, "Shall I delete Current Holder Realy ?",
                               Answer::Yes | Answer::No) != Answer::Yes)
      return -1;
    // The index is taken before removal. Node windows, the current node and the editor's node are
    // all cleared, and the holder is hidden, before its object is freed, so nothing refers to it
    // afterwards. aHistory then drops entries that are no longer valid.
    int index = aFile->indexOfHolder_(holder);
    holder->closeNodeWindows();
    aFile->aCurMemoNode = nullptr;
    getFrameMemoHolder()->nodeEditor().showNode_(nullptr);
    hideHolder_(holder);
    std::unique_ptr<MemoHolder> removed = aFile->removeHolder_(holder);
    removed.reset();  // its file on disk stays
    aHistory.dropInvalid();
    // Removal keeps the same index unless it was the last one. For example, deleting index 2 of 3
    // holders leaves 2, so the index becomes 1.
    if (index > aFile->countOfHolders() - 1) index = aFile->countOfHolders() - 1;
    _changeCurrentHolder__(aFile->holderAt_(index), true);
    aFile->flagChanged = true;
    return 0;
  });
}

// The source is loaded first so that the deep copy holds its nodes. The copy's view mode is
// written as a quoted field, using TreeView or else CheckListBox.
int TFormMainScript::UICloneMemoHolder() {
  return runCommand_(*this, {"UICloneMemoHolder", kCheckBusy | kCommitBefore}, [this] {
    auto* source = static_cast<MemoHolderUI*>(getCurHolder());
    if (!source) return -9;
    if (!source->flagLoaded) _loadHolder_(*source, false);
    const NodesMode mode = source->getMode();
    std::unique_ptr<TObjectNamed> copied = source->deepCopy();
    std::unique_ptr<MemoHolder> copy(static_cast<MemoHolder*>(copied.release()));
    // A copy of a holder with a file of its own would be saved over that file.
    copy->putField_("Filename", "");
    copy->putField_("FlagExtra", "");
    copy->putField_("ModeNodesMngr",
                    quoted_(mode == NodesMode::TreeView ? "TreeView" : "CheckListBox"));
    copy->flagLoaded = true;
    copy->flagChanged = true;
    // The raw pointer is taken before the copy is moved into the memo file, because copy is empty
    // after the move. The name "<source>_copy" goes through freeHolderName_.
    MemoHolder* made = copy.get();
    const std::string name = aFile->freeHolderName_(*copy, source->getName() + "_copy");
    aFile->addHolder_(std::move(copy), name);
    aFile->flagChanged = true;
    _changeCurrentHolder_(made, true);
    return 0;
  });
}

// Moves the holder one tab to the right. The last holder (index count-1, for example 2 of 3) and a
// holder that is not found both return -9.
int TFormMainScript::UIMoveHolderRight() {
  return runCommand_(
      *this, {"UIMoveHolderRight", kCheckBusy | kCheckUIReadOnly | kCheckHolderReadOnly}, [this] {
        const int index = aFile->indexOfHolder_(getCurHolder());
        if (index < 0 || index >= aFile->countOfHolders() - 1) return -9;
        aFile->moveHolder_(index, index + 1);
        aFile->flagChanged = true;
        aFile->refreshTabs_();
        return 0;
      });
}

// Moves the holder one tab to the left. The first holder and a holder that is not found both
// return -9.
int TFormMainScript::UIMoveHolderLeft() {
  return runCommand_(
      *this, {"UIMoveHolderLeft", kCheckBusy | kCheckUIReadOnly | kCheckHolderReadOnly}, [this] {
        const int index = aFile->indexOfHolder_(getCurHolder());
        if (index <= 0) return -9;
        aFile->moveHolder_(index, index - 1);
        aFile->flagChanged = true;
        aFile->refreshTabs_();
        return 0;
      });
}

// Nodes is not accepted as a target view and returns -9, the same as having no holder.
int TFormMainScript::UIChangeView_(NodesMode mode) {
  return runCommand_(*this, {"UIChangeView_", kCheckBusy}, [this, mode] {
    if (!getCurHolder() || mode == NodesMode::Nodes) return -9;
    if (switchHolderView_(mode) != 0) return -1;
    messageDoing_("Change " + nodesModeName_(mode));
    return 0;
  });
}

// --- lists into the node editor

int TFormMainScript::UICSV2SEL() {
  // Exports the holder's list using the clock and inserts it at the editor selection. Returns the
  // number of lines inserted, or -1 when the holder has no view.
  return runCommand_(*this, {"UICSV2SEL", kCheckBusy | kCheckUIReadOnly | kCheckHolderReadOnly},
                     [this] {
                       auto* holder = static_cast<MemoHolderUI*>(getCurHolder());
                       if (!holder->getView()) return -1;
                       TaskScope task(*this, "CSV");
                       StringList lines;
                       holder->exportList_(lines, *services.clock);
                       insertAtSelection_(lines);
                       return static_cast<int>(lines.size());
                     });
}

// Asks for a field name and inserts a list: a header naming the holder's FormatDate (or "YYYYMMDD"
// when it is empty), the line "name, <field>", then one row per node. With valueFirst a row reads
// "value,name"; otherwise it reads "name,value". A node without the field gives an empty value.
int TFormMainScript::UINameValue2SEL(bool valueFirst) {
  return runCommand_(*this, {"UINameValue2SEL", kCheckBusy | kCommitBefore}, [this, valueFirst] {
    auto* holder = static_cast<MemoHolderUI*>(getCurHolder());
    if (!holder || !holder->getView()) return -1;
    const std::string field = trim_(
        services.prompter->inputText("Input the name of Field.", "Field's Name", "").value_or(""));
    if (field.empty()) return -1;
    TaskScope task(*this, "Make List Name, Field Value");
    const std::string format = holder->getField_("FormatDate");
    StringList lines{"# vrk.exe " + (format.empty() ? std::string("\"YYYYMMDD\"") : format),
                     "name, " + field};
    for (int i = 0; i < holder->countOfNodes(); ++i) {
      const MemoNode& node = *holder->nodeAt_(i);
      const std::string value = node.getField_(field);
      lines.push_back(valueFirst ? value + "," + node.getName() : node.getName() + "," + value);
    }
    insertAtSelection_(lines);
    return 0;
  });
}

// Inserts one line per holder in tab order, each line holding that holder's name.
int TFormMainScript::UIHolderList2SEL() {
  return runCommand_(*this, {"UIHolderList2SEL"}, [this] {
    auto* holder = static_cast<MemoHolderUI*>(getCurHolder());
    if (!holder || !holder->getView()) return -1;
    TaskScope task(*this, "UIHolderList2Sel");
    StringList lines;
    for (int i = 0; i < aFile->countOfHolders(); ++i)
      lines.push_back(aFile->holderAt_(i)->getName());
    insertAtSelection_(lines);
    return 0;
  });
}

}  // namespace vrk
