/*
 * Adds the log window, new holders and nodes, deletion into a Trush holder, the version report,
 * desktop opening and printing on top of TFormMainBase0007. Commands go through runCommand_ with
 * read-only checks, then a TaskScope that refuses while another task is busy. Model edits are
 * bracketed by UI2Model before and Model2UI or gotoMemoNode after, so views and model stay in
 * step. Deleted nodes leave their holder as owned pointers and are handed to the Trush holder,
 * which is made hidden when first needed. Printing opens one painter on the services' printer and
 * hands it to a paint callback.
 */
#include "shell/TFormMainBaseVRK.h"

#include <QApplication>
#include <QBuffer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QPrinter>
#include <QScreen>
#include <QStyle>
#include <QSysInfo>
#include <QTimer>
#include <vector>

#include "dialogs/TFormSelectHolder.h"
#include "model/IniFile.h"
#include "model/MemoHolder.h"
#include "model/TContent.h"
#include "platform/Path.h"
#include "platform/qt/QtColour.h"
#include "platform/qt/QtSjis.h"
#include "shell/CommandFrame.h"
#include "shell/FrameSlots.h"
#include "shell/MemoHolderUI.h"
#include "shell/NodeBodies.h"
#include "shell/NodeDrops.h"
#include "shell/ProgramFiles.h"
#include "shell/TFormLog.h"
#include "shell/TFrameMemoNode.h"
#include "text/Basic.h"
#include "text/CharEX.h"

namespace vrk {
namespace {

// Name of the holder that receives deleted nodes: getTrushHolder looks it up by this name and
// _moveToTrush_ gives a new holder this name.
constexpr std::string_view kTrush = "Trush";

std::string programPath() {
  // The executable's path in the program's stored path form, for the version report and the
  // showVersion message.
  return fromOsPath_(QCoreApplication::applicationFilePath().toStdString());
}

// The program's icon as the bytes of an ".ico" file.
std::string programIconBytes() {
  QIcon icon = QApplication::windowIcon();
  // Falls back to a standard style icon when the application has none, so an Icon node still gets
  // a picture.
  if (icon.isNull()) icon = QApplication::style()->standardIcon(QStyle::SP_FileIcon);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  // Renders the icon at 32x32 and encodes it as ICO into the in-memory buffer, which fills the
  // returned bytes.
  icon.pixmap(32, 32).toImage().save(&buffer, "ICO");
  return bytes.toStdString();
}

// An unchecked cast: every node passed here must really be a MemoNodeUI.
MemoNodeUI& asUI(MemoNode& node) { return static_cast<MemoNodeUI&>(node); }

void closeNodeWindow(MemoNode& node) {
  // Only a node with an open window (non-null aNodeForm) is affected.
  if (QWidget* window = asUI(node).aNodeForm) window->close();
}

}  // namespace

void TFormMainBaseVRK::formCreate() {
  // Base setup runs first; programDir is then derived from the executable's directory, with a
  // trailing slash, through besideProgramDir_.
  TFormMainBase0007::formCreate();
  aSettings.programDir =
      besideProgramDir_(fromOsPath_(QCoreApplication::applicationDirPath().toStdString() + "/"));
  setAcceptDrops(true);  // files dragged from the desktop
  // While the window lives, no widget sees a drag that comes without data
  // (Qt's own boxes crash on one).
  TDropGuard::watch_(*this);
}

// --- log

TFormLog* TFormMainBaseVRK::getFormLog() {
  // Made on the first call and kept in aFormLog, so every later call reuses the same window.
  if (!aFormLog) aFormLog = new TFormLog(*this);
  return aFormLog;
}

int TFormMainBaseVRK::addLog_(std::string_view line) {
  getFormLog()->addLine_(std::string(line));
  // Always answers 0.
  return 0;
}

int TFormMainBaseVRK::showFormLog() {
  TFormLog* log = getFormLog();
  // The title carries the memo file's name, converted with sjisToQString.
  log->setWindowTitle(sjisToQString("FormLog " + aFile->getName()));
  log->setFont(font());
  // The button panel takes the memo file's colour; showNormal restores a minimised log and raise
  // brings it to the front.
  paintPanel_(*log->buttonPanel(), aFile->getColor());
  log->showNormal();
  log->raise();
  return 0;
}

// --- memo files: _loadMemoFile_ and the other openings are in TFormMainBaseVRKOpen.cpp

// --- settings

int TFormMainBaseVRK::getAutoSaveTime() { return aSettings.getAutoSaveTime(); }

void TFormMainBaseVRK::putAutoSaveTime_(int seconds) { aSettings.putAutoSaveTime_(seconds); }

std::string TFormMainBaseVRK::getVersionText() const { return std::string(kVersionText); }

int TFormMainBaseVRK::reloadMemoFile_() {
  const std::string path = openFileName();
  // -1 when there is no file name or when _loadMemoFile_ returns any nonzero code.
  return path.empty() || _loadMemoFile_(path) != 0 ? -1 : 0;
}

// --- holders

MemoHolder* TFormMainBaseVRK::newHolder_(int index) {
  // Assumes the file's holders are MemoHolderUI; the index goes straight to newHolderAt_.
  auto* holder = static_cast<MemoHolderUI*>(aFile->newHolderAt_(index));
  aFile->flagChanged = true;
  // The new holder's view is built in CheckListBox mode inside the holder frame's view panel.
  setCheckListBox_(holder->buildView_(NodesMode::CheckListBox, getFrameMemoHolder()->viewPanel()));
  // Marked loaded so loadTargetHolder_ and _moveToTrush_ do not read it from a file, and changed
  // so it is saved.
  holder->flagLoaded = true;
  holder->flagChanged = true;
  return holder;
}

// --- nodes

MemoNode* TFormMainBaseVRK::newMemoNodeKind_(std::string_view name, NodeKind kind) {
  // Refuses before any change when the UI or the holder is read-only, answering null.
  if (refusalOf_(*this, {"newMemoNodeKind_", kCheckUIReadOnly | kCheckHolderReadOnly}))
    return nullptr;
  MemoHolder& holder = *getCurHolder();
  const std::string given = trim_(name);
  // Pulls edits of the shown node into the model before the holder gets a node and the view moves.
  UI2Model();
  MemoNode* node = holder.newNode();
  fillNewNode_(*node, holder, given, kind);
  // Creater is overwritten with the quoted user name only when the filled node already has a
  // non-empty Creater field.
  if (!node->getField_("Creater").empty()) node->putField_("Creater", quoted_(userName));
  // A new node that is already current only needs a refresh; otherwise the window navigates to it.
  if (node == getCurMemoNode())
    Model2UI();
  else
    gotoMemoNode(node);
  holder.flagChanged = true;
  return node;
}

void TFormMainBaseVRK::fillNewNode_(MemoNode& node, MemoHolder& holder, std::string name,
                                    NodeKind kind) {
  // Renames through the holder so its record of the child's name changes with it.
  const auto rename = [&](const std::string& to) { holder.putNameChild_as_(&node, to); };
  switch (kind) {
    case NodeKind::Text:
      // A Text node with no name stays as newNode made it.
      if (name.empty()) return;
      // A name starting with "." is a path relative to the directory of the holder's file; the
      // node then loads that file and takes the path as its name.
      if (startsWith_(name, "."))
        name = expandFileName_(name, extractFilePath_(holder.getFileName()));
      node.loadContent_(name, "");
      rename(name);
      return;
    case NodeKind::Image: {
      // Image source order: a "*DefaultImage" node of the holder (content plus its encoding and
      // type fields copied), else DefaultImage.jpg from the program files, else a blank image.
      MemoNode* model = holder.findNode_("*DefaultImage");
      const std::string picture = programFile_(aSettings.programDir, "DefaultImage.jpg");
      if (model && model->aContent) {
        node.aContent = std::make_unique<TContent>();
        node.aContent->assign_(*model->aContent);
        for (const char* key : {"Content-Transfer-Encoding", "Content-Type"})
          node.putField_(key, model->getField_(key));
      } else if (pathExists_(picture)) {
        node.loadContent_(picture, "");
      } else {
        node.makeBlankImage();
      }
      // Name fallbacks: the given name, then the node's own name, then a timestamp.
      if (name.empty()) name = node.getName();
      if (name.empty()) name = now_("yyyymmddhhnnss");
      // A name equal to today's date gets the node count added, padded to two digits below 10:
      // with 7 nodes the name gains "_07", with 12 it gains "_12".
      if (name == now_("yyyymmdd")) {
        const int count = holder.countOfNodes();
        name += (count <= 9 ? "_0" : "_") + std::to_string(count);
      }
      // The extension is forced to .bmp, and Filename records the name as a path relative to the
      // holder.
      name = changeFileExt_(name, ".bmp");
      rename(name);
      node.putField_("Filename", quoted_(".\\" + name));
      return;
    }
    case NodeKind::Icon:
      // The program icon's bytes become the content, with the encoding and type fields set to
      // match.
      node.loadContentStream_(programIconBytes(), "image/ico", "binary");
      node.putField_("Content-Transfer-Encoding", "\"binary\"");
      node.putField_("Content-Type", "\"image/ico\"");
      return;
    case NodeKind::Url: {
      // An empty name takes kDefaultAddress; the address is both the Filename field and the node's
      // name.
      const std::string address = name.empty() ? std::string(kDefaultAddress) : name;
      node.putField_("Content-Transfer-Encoding", "\"URL\"");
      node.putField_("Filename", quoted_(address));
      rename(address);
      return;
    }
    // The Poser kinds only set the encoding field; content and name stay as they are.
    case NodeKind::Poser:
      node.putField_("Content-Transfer-Encoding", "\"Poser\"");
      return;
    case NodeKind::PoserLike:
      node.putField_("Content-Transfer-Encoding", "\"PoserLike\"");
      return;
  }
}

int TFormMainBaseVRK::newMemoNode_() {
  // The task refuses while busy, after the read-only checks.
  return runCommand_(*this, {"New MemoNode", kCheckUIReadOnly | kCheckHolderReadOnly}, [this] {
    TaskScope task(*this, "New MemoNode");
    if (!task.began()) return kRefusedBusy;
    // An empty name with the Text kind makes fillNewNode_ return at once, so the node is blank.
    MemoNode* node = newMemoNodeKind_("", NodeKind::Text);
    // Refreshes the view whether or not a node was made.
    Model2UI();
    if (!node) {
      task.end_("Failure: New MemoNode");
      return -1;
    }
    task.end_("Done: New MemoNode " + node->getName());
    return 0;
  });
}

int TFormMainBaseVRK::cloneMemoNode_(int count) {
  // A count below 1 returns 0 without any check or task.
  if (count < 1) return 0;
  // A refusal made no clones.
  const CommandSpec spec{"Clone MemoNode", kCheckUIReadOnly | kCheckHolderReadOnly, kRefusedBusy,
                         0};
  return runCommand_(*this, spec, [this, count] {
    auto& holder = static_cast<MemoHolderUI&>(*getCurHolder());
    TaskScope task(*this, "Clone MemoNode " + std::to_string(count));
    // A busy refusal made no clones.
    if (!task.began()) return 0;
    // Clones copy the edits shown in the window, not the last stored state.
    UI2Model();
    // The source stays the node current at the start; on the first failed clone the number made so
    // far is returned, e.g. count 3 failing on the second gives 1.
    const MemoNode& source = *getCurMemoNode();
    int made = 0;
    for (; made < count; ++made) {
      if (!holder.cloneInHolder_(source)) {
        task.end_("failure: Clone MemoNode");
        return made;
      }
      Model2UI();
    }
    task.end_("Done: Clone MemoNode " + std::to_string(count));
    return made;
  });
}

int TFormMainBaseVRK::runCommandNamed_(std::string_view name) {
  // Logs the request through notHere_ and answers -1; a level above that has a command table
  // overrides this.
  notHere_("runCommandNamed_ " + std::string(name));
  return -1;
}

// --- holders that nodes go into

TFormSelectHolder* TFormMainBaseVRK::getFormSelectHolder() {
  // Made on first use with this window as parent, then reused.
  if (!aFormSelectHolder) aFormSelectHolder = new TFormSelectHolder(this);
  return aFormSelectHolder;
}

std::optional<int> TFormMainBaseVRK::selectHolder_(const StringList& names, int current,
                                                   bool currentEnabled) {
  TFormSelectHolder* dialog = getFormSelectHolder();
  // The dialog is refilled on every call because it is reused.
  dialog->putHolders_(names, current, currentEnabled);
  // Any result but Accepted, such as closing the dialog, gives nullopt.
  if (dialog->exec() != QDialog::Accepted) return std::nullopt;
  return dialog->getSelectedIndex();
}

bool TFormMainBaseVRK::loadTargetHolder_(MemoHolder& holder) {
  // A holder already loaded is not read again; the answer then reflects its earlier parse.
  if (!holder.flagLoaded) _loadHolder_(holder, false);
  return !holder.flagParseFailed;
}

// --- the screen

QImage TFormMainBaseVRK::grabScreenImage_() {
  // The window leaves the screen first, and the desktop gets time to paint
  // what it covered.
  const auto settle = [] {
    QCoreApplication::processEvents();
    QEventLoop wait;
    // A 90 ms local event loop gives the desktop time to repaint; processEvents before and after
    // flushes the hide and those repaints.
    QTimer::singleShot(90, &wait, &QEventLoop::quit);
    wait.exec();
    QCoreApplication::processEvents();
  };
  const bool wasVisible = isVisible();
  hide();
  settle();
  QImage image;
  // grabWindow(0) takes the whole primary screen; with no primary screen the image stays null.
  if (QScreen* screen = QGuiApplication::primaryScreen()) image = screen->grabWindow(0).toImage();
  // Only a window that was visible is shown again, so a hidden one stays hidden.
  if (wasVisible) show();
  return image;
}

bool TFormMainBaseVRK::pasteIntoShownNode_() {
  HolderFrameSlot* frame = getFrameMemoHolder();
  // The cast is checked, so a node editor of another type gives false; so does each missing step
  // down to the shown body.
  auto* editor = frame ? dynamic_cast<TFrameMemoNode*>(&frame->nodeEditor()) : nullptr;
  TNodeBody* body = editor ? editor->shownBody() : nullptr;
  return body && body->paste_();
}

// --- the Trush holder

MemoHolder* TFormMainBaseVRK::getTrushHolder() const { return aFile->findHolder_(kTrush); }

MemoHolder* TFormMainBaseVRK::_moveToTrush_(std::unique_ptr<MemoNode> node, std::string_view name) {
  if (MemoHolder* trush = getTrushHolder()) {
    // An existing Trush holder not read yet is read from its file before a node is added to it.
    if (!trush->flagLoaded) _loadHolder_(*trush, false);
    trush->addNode_(std::move(node), name);
    trush->flagChanged = true;
    return trush;
  }
  // No Trush holder: a new one is made (already marked changed by newHolder_), hidden and named
  // kTrush, and the moved node becomes its current node.
  MemoHolder* trush = newHolder_(-1);
  hideHolder_(trush);
  aFile->putNameChild_as_(trush, kTrush);
  // The raw pointer is taken before the move, since node is empty afterwards.
  MemoNode* moved = node.get();
  trush->addNode_(std::move(node), name);
  trush->putCurNode_(moved);
  return trush;
}

int TFormMainBaseVRK::_deleteOneNode1_(std::string& message) {
  MemoHolder* holder = getCurHolder();
  if (!holder) {
    message = "ERROR: aH = nil in _deleteOneNode1_";
    return -1;
  }
  // Nodes in the Trush holder are not deleted; this answers 0 with the message.
  if (holder == getTrushHolder()) {
    message = "Can not remove it on the Trush MemoHolder";
    return 0;
  }
  // The last node of a holder is kept.
  if (holder->countOfNodes() <= 1) {
    message = "Could Not delete. Because There is One Node.";
    return 0;
  }
  MemoNode* node = getCurMemoNode();
  // The node after the deleted one becomes current, or the first node when the deleted one was
  // last.
  MemoNode* target = holder->nextNode_(node);
  if (!target) target = holder->firstNode();
  // The node's window is closed while the node is still in its holder.
  closeNodeWindow(*node);
  const std::string name = node->getName();
  std::unique_ptr<MemoNode> removed = holder->removeNode_(node);
  // Clears the current pointer so nothing refers to the removed node before gotoMemoNode.
  aFile->aCurMemoNode = nullptr;
  holder->flagChanged = true;
  gotoMemoNode(target);
  _moveToTrush_(std::move(removed), name);
  message.clear();
  return 0;
}

int TFormMainBaseVRK::_deleteNodeTree_(std::string& message) {
  MemoHolder* holder = getCurHolder();
  if (!holder) {
    message = "ERROR: self.getCurHolder = nil";
    return -1;
  }
  if (holder == getTrushHolder()) {
    message = "Can not remove it on Trush MemoHolder.";
    return 0;
  }
  if (holder->countOfNodes() <= 1) {
    message = "Could Not delete. Because There is One Node.";
    return 0;
  }
  MemoNode* node = getCurMemoNode();
  // The subtree is walked through the node's tree item, so a node without one cannot be deleted
  // this way.
  TNodeTreeItem* root = asUI(*node).aUITN;
  if (!root) {
    message = "ERROR: aM.aUITN = nil";
    return -1;
  }
  // The next node outside the subtree, else the nearest one before it.
  const int level = node->getLevel();
  // Levels 0,1,2,1,0 deleting index 1: index 2 (level 2) is skipped and index 3 (level 1) becomes
  // the target; had the subtree run to the end, the backward scan would find index 0.
  const int index = holder->indexOfNode_(node);
  MemoNode* target = nullptr;
  for (int i = index + 1; !target && i < holder->countOfNodes(); ++i)
    if (holder->nodeAt_(i)->getLevel() <= level) target = holder->nodeAt_(i);
  for (int i = index - 1; !target && i >= 0; --i)
    if (holder->nodeAt_(i)->getLevel() <= level) target = holder->nodeAt_(i);
  // With no node at the same or a lower level, nothing is deleted and -1 is returned.
  if (!target) {
    message = "Don't Delete !";
    return -1;
  }
  // Depth first without recursion: each item is logged when reached, its
  // children go before it, always the first remaining child next. When an
  // item is reached, its earlier siblings have gone, so what stands before it
  // is what stood before the root and the items on the stack: its position
  // needs no look-up, which after each removal would walk the whole tree.
  struct Step {
    TNodeTreeItem* item;
    bool logged;
  };
  std::vector<Step> stack{{root, false}};
  int deleted = 0;
  while (!stack.empty()) {
    Step& step = stack.back();
    MemoNode& current = *step.item->node;
    if (!step.logged) {
      step.logged = true;
      // Root at index 4: its first child is reached with two steps on the stack and is logged as
      // absIndex 5.
      addLog_(holder->getNameChild_(&current) +
              "absIndex=" + std::to_string(index + static_cast<int>(stack.size()) - 1) +
              "ct=" + std::to_string(step.item->childCount()));
    }
    // An item with children stays on the stack and is examined again after its first child has
    // gone.
    if (step.item->childCount() > 0) {
      stack.push_back({step.item->child(0), false});
      continue;
    }
    // A leaf is popped, removed from the holder, its window closed and moved to the Trush holder.
    stack.pop_back();
    // The name is read while the node is still in the holder that names it.
    const std::string name = holder->getNameChild_(&current);
    std::unique_ptr<MemoNode> removed = holder->removeNode_(&current);
    closeNodeWindow(*removed);
    _moveToTrush_(std::move(removed), name);
    ++deleted;
  }
  aFile->aCurMemoNode = nullptr;
  holder->flagChanged = true;
  gotoMemoNode(target);
  message.clear();
  // The number moved to the Trush holder, e.g. 3 for a root with two leaf children.
  return deleted;
}

int TFormMainBaseVRK::UIDeleteMemoNode() {
  // A read-only holder still gives its nodes to the Trush holder.
  return runCommand_(*this, {"UIDeleteMemoNode", kCheckUIReadOnly | kCheckHolder}, [this] {
    // TreeView holders delete the whole subtree; every other mode deletes only the current node.
    // The message ends the task, empty on success.
    auto* holder = static_cast<MemoHolderUI*>(getCurHolder());
    TaskScope task(*this, "UIDeleteMemoNode");
    if (!task.began()) return kRefusedBusy;
    std::string message;
    const int result = holder->getMode() == NodesMode::TreeView ? _deleteNodeTree_(message)
                                                                : _deleteOneNode1_(message);
    task.end_(message);
    return result;
  });
}

// --- the version report

void TFormMainBaseVRK::writeVersionTS_(StringList& lines) {
  // Position comes from the frame geometry including the window frame; width and height are the
  // widget's own size.
  const QRect frame = frameGeometry();
  lines.push_back(programPath());
  lines.push_back("Version " + std::string(kVersionText));
  lines.push_back("Prototype " + std::string(kReleaseDate));
  lines.push_back("(left,top)=(" + std::to_string(frame.left()) + "," +
                  std::to_string(frame.top()) + ")");
  lines.push_back("(width,height)=(" + std::to_string(width()) + "," + std::to_string(height()) +
                  ")");
  lines.emplace_back();
  lines.push_back("UserName=" + userName);
  lines.push_back("ComputerName=" + qStringToSjis(QSysInfo::machineHostName()));
  // The counterparts of the Windows and system directories.
  lines.push_back("WindowsDirectory=/etc/");
  lines.push_back("SystemDirectory=/usr/lib/");
  lines.push_back("File Directory is " + aFile->getDirectory());
  lines.push_back("The count of Holders is " + std::to_string(aFile->countOfHolders()));
  MemoHolder* holder = getCurHolder();
  // 0 when there is no current holder.
  lines.push_back("The count of MemoNodes is " +
                  std::to_string(holder ? holder->countOfNodes() : 0));
  // Node details appear only when there is a current node.
  if (MemoNode* node = getCurMemoNode()) {
    lines.push_back("aFields.count = " + std::to_string(node->aFields.size()));
    // The memo's size in bytes after linesToBytes_ joins its lines.
    lines.push_back("Length(aMemo.Text)  = " + std::to_string(linesToBytes_(node->aMemo).size()));
    lines.push_back("aMemo.count = " + std::to_string(node->aMemo.size()));
  }
}

void TFormMainBaseVRK::showVersion() {
  StringList lines;
  writeVersionTS_(lines);
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  // The report is shown in a confirmation box with only an OK button, followed by a status
  // message.
  services.prompter->ask(BoxKind::Confirmation, text, Buttons(Answer::Ok));
  messageDoing_(programPath() + " Ver " + std::string(kVersionText) + " " +
                std::string(kReleaseDate));
}

// --- desktop

int TFormMainBaseVRK::ShellExecuteOpen_(std::string_view document) {
  std::string dir = aFile->getDirectory();
  // The document opens with the memo file's directory as working directory, or the current
  // directory when that is empty or missing.
  if (dir.empty() || !pathExists_(dir)) dir = currentDirectory_();
  const int result = services.desktop->openDocument(std::string(document), dir);
  messageDoing_("ShellExecuteOpen_ " + std::string(document));
  // Any nonzero desktop result becomes -1.
  return result == 0 ? 0 : -1;
}

int TFormMainBaseVRK::explore_(const std::string& dir) {
  const int result = services.desktop->explore(dir);
  messageDoing_("Done: Explorer " + dir);
  return result == 0 ? 0 : -1;
}

int TFormMainBaseVRK::exploreCurrentDir() { return explore_(currentDirectory_()); }
int TFormMainBaseVRK::exploreFileDir() { return explore_(aFile->getDirectory()); }
int TFormMainBaseVRK::exploreProgramDir() { return explore_(aSettings.programDir); }

// --- printing

int TFormMainBaseVRK::printWith_(const std::function<void(QPainter&, QPrinter&)>& paint) {
  // The printer is owned here and destroyed on return, after the painter has ended.
  const std::unique_ptr<QPrinter> printer = services.printers->printer();
  if (!printer) return -1;
  QPainter painter;
  // When the painter cannot start on the printer, nothing is painted.
  if (!painter.begin(printer.get())) return -1;
  paint(painter, *printer);
  return painter.end() ? 0 : -1;
}

int TFormMainBaseVRK::UIHardCopy() {
  // The window is captured before printing begins.
  const QPixmap shot = grab();
  const int result = printWith_([&](QPainter& painter, QPrinter&) {
    const QRect page = painter.viewport();
    // Fitted to the page keeping its aspect ratio and placed at the top left: an 800x600 shot on a
    // 4000x6000 viewport prints at 4000x3000.
    const QSize size = shot.size().scaled(page.size(), Qt::KeepAspectRatio);
    painter.drawPixmap(QRect(page.topLeft(), size), shot);
  });
  messageDoing_(result == 0 ? "Done: UIHardCopy. Check Printer."
                            : "ERROR: UIHardCopy. No printer can print.");
  return result;
}

int TFormMainBaseVRK::printImage_(const QImage& image, std::string_view caption, bool frame) {
  return printWith_([&](QPainter& painter, QPrinter&) {
    paintImagePage_(painter, painter.viewport(), image, caption, frame);
  });
}

void TFormMainBaseVRK::paintImagePage_(QPainter& painter, const QRect& page, const QImage& image,
                                       std::string_view caption, bool frame) {
  // Page 1000x1400 gives a 970x1358 box; an 800x600 image fits as 970x727 and is centred at offset
  // (15, 336).
  const QSize size = image.size().scaled(qRound(page.width() * 0.97), qRound(page.height() * 0.97),
                                         Qt::KeepAspectRatio);
  const QRect place(page.left() + (page.width() - size.width()) / 2,
                    page.top() + (page.height() - size.height()) / 2, size.width(), size.height());
  painter.drawImage(place, image);
  painter.setPen(Qt::black);
  if (frame) painter.drawRect(place);
  QFont font = painter.font();
  // The caption is drawn at 12 points whatever the painter's font size was.
  font.setPointSize(12);
  painter.setFont(font);
  // Margin of at least 12 units, else a fortieth of the page height; the caption's baseline sits
  // one ascent below the margin, so the text's top lies on the margin.
  const int margin = std::max(12, page.height() / 40);
  painter.drawText(page.left() + margin, page.top() + margin + painter.fontMetrics().ascent(),
                   sjisToQString(caption));
}

}  // namespace vrk
