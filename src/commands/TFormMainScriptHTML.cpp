// The HTML commands: pages of a holder, a node, a month and the holder index
// saved and opened; the page made of a node's children; the CSV page child;
// and the windows "Make HTML", "Save Each" and the file list.
#include <QCheckBox>
#include <QDialog>

#include "commands/TFormMainScript.h"
#include "html/HTMLGEN.h"
#include "html/HolderHTML.h"
#include "html/qt/TFormFileList.h"
#include "html/qt/TFormHTMLCalendar.h"
#include "html/qt/TFormMakeFileHTML.h"
#include "html/qt/TFormSaveEach.h"
#include "model/MemoFile.h"
#include "platform/Path.h"
#include "shell/CommandFrame.h"
#include "text/CharEX.h"
#include "text/Format.h"
#include "text/StringEX.h"

namespace vrk {

// Writes the shared aHTMLLines buffer to path and opens the result with the desktop handler, using
// the current directory as the working folder. Each HTML command clears and fills aHTMLLines first
// and then calls this. On a failed save the task ends with the reason, nothing is opened and -1
// comes back; on success the task ends with doneText and 0 comes back.
int TFormMainScript::savePageAndOpen_(TaskScope& task, const std::string& path,
                                      std::string_view doneText) {
  messageDoing_("Saving " + path);
  std::string why;
  if (saveHTMLLines_(aHTMLLines, path, &why) != 0) {
    task.end_("Failure: " + why);
    return -1;
  }
  messageDoing_("Opening " + path);
  services.desktop->openDocument(path, currentDirectory_());
  task.end_(doneText);
  return 0;
}

// Makes the current holder's page without a TaskScope, so progress and failure only reach the
// status text. The page goes next to the holder file with its extension changed (for example
// "memo.mxh" becomes "memo.html"). The result is whatever ShellExecuteOpen_ returns. With no
// current holder it returns -9 before aHTMLLines is touched.
int TFormMainScript::UIExportHTML() {
  return runCommand_(*this, {"UIExportHTML", kCheckBusy | kCommitBefore}, [this] {
    MemoHolder* holder = getCurHolder();
    if (!holder) return -9;
    aHTMLLines.clear();
    makeHolderHTML_(*holder, aHTMLLines);
    const std::string path = changeFileExt_(holder->getFileName(), ".html");
    std::string why;
    if (saveHTMLLines_(aHTMLLines, path, &why) != 0) {
      messageDoing_("Failure: " + why);
      return -1;
    }
    return ShellExecuteOpen_(path);
  });
}

int TFormMainScript::UISaveHolderHTML() { return saveHolderHTML_("UISaveHolderHTML"); }

// Shared by UISaveHolderHTML and UINewChildHTML; command names both the runCommand_ entry and the
// TaskScope. kRefusedBusy comes back when the task cannot begin, -9 when there is no current
// holder, and otherwise the result of savePageAndOpen_.
int TFormMainScript::saveHolderHTML_(const char* command) {
  return runCommand_(*this, {command, kCheckBusy | kCommitBefore}, [this, command] {
    TaskScope task(*this, command);
    if (!task.began()) return kRefusedBusy;
    MemoHolder* holder = getCurHolder();
    if (!holder) {
      task.end_("Exit: Current MemoHolder is nil.");
      return -9;
    }
    aHTMLLines.clear();
    makeHolderHTML_(*holder, aHTMLLines);
    const std::string path = changeFileExt_(holder->getFileName(), ".html");
    return savePageAndOpen_(task, path, "Done: Make & Save & Open HTML File " + path);
  });
}

int TFormMainScript::UINewChildHTML() {
  services.prompter->inform("Still not implemented. ");
  return saveHolderHTML_("UINewChildHTML");
}

// Built once with the clock's current time and kept afterwards, so the date and mode chosen stay
// in the dialog the next time it opens.
TFormHTMLCalendar* TFormMainScript::getFormHTMLCalendar() {
  if (!aFormHTMLCalendar) aFormHTMLCalendar = new TFormHTMLCalendar(this, services.clock->now());
  return aFormHTMLCalendar;
}

// The modal dialog runs before the TaskScope begins, so a cancel leaves no task open. UI2Model
// pushes the editors' text into the model before the page is built. In "Week" mode the plain page
// gets a day-stamped name; any other mode gets the calendar page with a month stamp. The extension
// is removed first, so for "memo.mxh" the name is "memo_" plus the formatted date plus ".html".
int TFormMainScript::UISaveHolderHTMLCalendar() {
  return runCommand_(*this, {"UISaveHolderHTMLCalendar", kCheckBusy}, [this] {
    TFormHTMLCalendar* dialog = getFormHTMLCalendar();
    if (!dialog) {
      messageDoing_("ERROR: UISaveHolderHTMLCalendar");
      return -8;
    }
    if (dialog->exec() != QDialog::Accepted) {
      messageDoing_("Cancel");
      return -8;
    }
    const LocalTime date = dialog->getDate();
    const std::string mode = dialog->getMode();
    TaskScope task(*this, "UISaveHolderHTML Calender");
    if (!task.began()) return kRefusedBusy;
    UI2Model();
    MemoHolder* holder = getCurHolder();
    if (!holder) {
      task.end_("Exit: Current MemoHolder is nil.");
      return -9;
    }
    aHTMLLines.clear();
    std::string suffix;
    if (mode == "Week") {
      makePlainHTML_(*holder, aHTMLLines);
      suffix = "_" + formatDateTime_("yyyymmdd", date) + ".html";
    } else {
      makeCalendarHTML_(*holder, aHTMLLines, date);
      suffix = "_" + formatDateTime_("yyyymm", date) + ".html";
    }
    const std::string path = changeFileExt_(holder->getFileName(), "") + suffix;
    return savePageAndOpen_(task, path, "Done: Make & Save & Open HTML File " + path);
  });
}

// Makes the current node's page and asks where to save it, offering a name derived from the node.
// Cancelling the dialog returns -6.
int TFormMainScript::UISaveMemoNodeHTML() {
  return runCommand_(*this, {"UISaveMemoNodeHTML", kCheckBusy | kCommitBefore}, [this] {
    TaskScope task(*this, "UISaveMemoNodeHTML");
    if (!task.began()) return kRefusedBusy;
    MemoNode* node = getCurMemoNode();
    if (!node) {
      task.end_("Exit: Current MemoNode is nil.");
      return -9;
    }
    aHTMLLines.clear();
    exportHTML_(node, aHTMLLines);
    // The proposed name is the unquoted FilenameLocal field, or else the node's Filename. The
    // extension check ignores case and adds ".html" to any other name, so "notes.txt" becomes
    // "notes.txt.html". If the name built this way is not an existing path, the dialog offers
    // "link.html" instead.
    std::string proposed = unquote_(node->getField_("FilenameLocal"));
    if (proposed.empty()) proposed = node->getFilename();
    const std::string ext = lowerCase_(extractFileExt_(proposed));
    if (ext != ".html" && ext != ".htm") proposed += ".html";
    if (!pathExists_(proposed)) proposed = "link.html";
    const std::optional<std::string> path =
        services.prompter->saveFileName("", proposed, aSaveFilter);
    if (!path) {
      task.end_("Cancel: UISaveMemoNodeHTML");
      return -6;
    }
    return savePageAndOpen_(task, *path, "Done: Make & Save & Open HTML File " + *path);
  });
}

// Returns -9 before any task starts when no memo file is loaded or it has no holders.
int TFormMainScript::UISaveHolderListHTML() {
  return runCommand_(*this, {"UISaveHolderListHTML", kCheckBusy | kCommitBefore}, [this] {
    if (!aFile || aFile->countOfHolders() == 0) return -9;
    TaskScope task(*this, "UISaveHolderListHTML");
    if (!task.began()) return kRefusedBusy;
    aHTMLLines.clear();
    makeHolderListHTML_(*aFile, aHTMLLines);
    // The index page goes in the memo file's folder as "holders_" plus its name with an .html
    // extension, so "book.mxa" gives "holders_book.html". A file with no name gives
    // "holders_noname.html".
    std::string name = extractFileName_(aFile->getFilename());
    if (name.empty()) name = "noname.mxa";
    const std::string path = aFile->getDirectory() + "holders_" + changeFileExt_(name, ".html");
    return savePageAndOpen_(task, path, "Done: " + now_("yyyy/mm/dd hh:nn:ss:zzz"));
  });
}

// Builds a page from the current node's memo, letting expandIncludes_ pull in the memos of that
// node's children by name. This only works in TreeView mode, where the parent links exist. The
// mode field is stored with its quotes, the same form UICloneMemoHolder writes.
int TFormMainScript::UINewChildHTML2() {
  return runCommand_(*this, {"UINewChildHTML2", kCheckBusy | kCommitBefore}, [this] {
    MemoHolder* holder = getCurHolder();
    if (!holder) {
      messageDoing_("Exit: Current MemoHolder is nil.");
      return -9;
    }
    if (holder->getModeNodesMngr() != "\"TreeView\"") {
      messageDoing_("Exit: Mode is not TreeView.");
      return -8;
    }
    TaskScope task(*this, "UINewChildHTML2");
    if (!task.began()) return kRefusedBusy;
    MemoNode* node = getCurMemoNode();
    if (!node) {
      task.end_("Exit: Current MemoNode is nil.");
      return -9;
    }
    // Without a Filename the page has no name: nothing is made.
    const std::string filename = node->getFilename();
    if (filename.empty()) {
      task.end_("Failure: UINewChildHTML2 : Filename of " + node->getName() + " is empty");
      return -6;
    }
    // setNodeList_ fills the list of every node in the holder. childMemo then looks for a direct
    // child of the current node with the asked name and returns a copy of its memo, or nullopt
    // when no such child exists.
    NodeList nodes;
    holder->setNodeList_(nodes);
    const auto childMemo = [&](const std::string& name) -> std::optional<StringList> {
      for (const auto& [shown, child] : nodes)
        if (child->getParentNode() == node && child->getName() == name) return child->aMemo;
      return std::nullopt;
    };
    aHTMLLines.clear();
    expandIncludes_(node->aMemo, childMemo, aHTMLLines);
    const std::string path = changeFileExt_(filename, ".html");
    return savePageAndOpen_(task, path, "Done: Make & Save & Open HTML File " + path);
  });
}

// Turns the current node's CSV text into an HTML page and stores the page as a new text child of
// that node. No file is written. Binary nodes are refused with -2. The page title is the node's
// name, and the program's file name plus its version text are passed along with it.
int TFormMainScript::UINewChildCSVHTML() {
  const std::string taskName = "New Child CSV->HTML";
  return runCommand_(*this, {taskName, kCheckUIReadOnly | kCheckHolderReadOnly | kCommitBefore},
                     [&] {
                       MemoNode* source = getCurMemoNode();
                       if (!source) {
                         messageDoing_("ERROR: Current MemoNode = nil");
                         return -9;
                       }
                       if (source->getField_("Content-Transfer-Encoding") == "\"binary\"") {
                         messageDoing_("Stop: Current MemoNode is binary.");
                         return -2;
                       }
                       TaskScope task(*this, taskName);
                       if (!task.began()) return kRefusedBusy;
                       StringList page;
                       csvToHTMLPage_(source->aMemo, page, source->getName(),
                                      extractFileName_(programPath_()) + " " + getVersionText());
                       // The child is named after the source's Filename with an .html extension,
                       // and that name is also written, quoted, into the child's Filename field.
                       // Model2UI then makes the new node appear in the view.
                       const std::string pageName = changeFileExt_(source->getFilename(), ".html");
                       MemoNode* child = newMemoNodeKind_(pageName, NodeKind::Text);
                       if (!child) {
                         task.end_("ERROR: newNode.");
                         return -1;
                       }
                       child->setParentNode_(source);
                       child->aMemo = std::move(page);
                       child->putField_("Filename", quoted_(pageName));
                       Model2UI();
                       task.end_("Done: " + taskName + " : " + child->getName());
                       return 0;
                     });
}

// Made on first use with the clock's time and kept for later calls, the same as the other window
// getters here.
TFormMakeFileHTML* TFormMainScript::getFormMakeFileHTML() {
  if (!aFormMakeFileHTML)
    aFormMakeFileHTML = new TFormMakeFileHTML(*this, this, services.clock->now());
  return aFormMakeFileHTML;
}

// The window is modeless and takes the main form's current font each time it is shown.
int TFormMainScript::UIShowMakeHTML() {
  TFormMakeFileHTML* window = getFormMakeFileHTML();
  window->setFont(font());
  window->showNormal();
  messageDoing_("Show MakeHTML " + now_("yyyy/mm/dd hh:nn:ss:zzz"));
  return 0;
}

TFormSaveEach* TFormMainScript::getFormSaveEach() {
  if (!aFormSaveEach) aFormSaveEach = new TFormSaveEach(*this, this);
  return aFormSaveEach;
}

// Opens the Save Each window as a modal dialog. The markOnly argument sets its mark-only check box
// on every call. The directory is filled from the memo file's folder only while it is empty, so a
// folder chosen earlier stays.
int TFormMainScript::UIShowFormSaveEach_(bool markOnly) {
  return runCommand_(*this, {"UIShowFormSaveEach_", kCheckBusy | kCommitBefore}, [&] {
    TFormSaveEach* window = getFormSaveEach();
    if (!window) {
      messageDoing_("ERROR: UIShowFormSaveEach_");
      return -1;
    }
    messageDoing_("Open FormSaveEach");
    window->aMarkNodeOnly->setChecked(markOnly);
    if (window->aDirectory.empty()) window->aDirectory = aFile->getDirectory();
    window->exec();
    messageDoing_("Done: UIShowFormSaveEach_ ");
    return 0;
  });
}

TFormFileList* TFormMainScript::getFormFileList() {
  if (!aFormFileList) aFormFileList = new TFormFileList(*this, this);
  return aFormFileList;
}

// Shows the file list window without blocking. It stays open alongside the main form.
int TFormMainScript::UIShowFileList() {
  TFormFileList* window = getFormFileList();
  if (!window) {
    messageDoing_("ERROR TFormFileList.create in UIShowFileList.");
    return -1;
  }
  window->showNormal();
  messageDoing_("Show FormFileList " + now_("yyyy/mm/dd hh:nn:ss:zzz"));
  return 0;
}

// Shows text in an information box and always returns 0.
int TFormMainScript::UIStillNotImplemented_(std::string_view text) {
  services.prompter->inform(std::string(text));
  return 0;
}

}  // namespace vrk
