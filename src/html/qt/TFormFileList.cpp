/*
 * Runs a tool window with two tabs. One gathers dropped file paths into an editable text and
 * transforms its lines. The other turns each non-blank line into a node of a new holder or the
 * current one. Every button handler and the drop handler run through aForm.guard_. Each line
 * transform reads the text with getLines, changes the list and writes it back with setLines_,
 * converting between Shift_JIS strings and Qt text. flagBreak is shared by the Break button and
 * the directory walks, which pump events so that Break can be clicked during a walk.
 */
#include "html/qt/TFormFileList.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>

#include "model/MemoFile.h"
#include "model/MemoHolder.h"
#include "model/MemoNode.h"
#include "platform/DirectoryWalk.h"
#include "platform/Path.h"
#include "platform/qt/QtSjis.h"
#include "shell/NodeDrops.h"
#include "shell/TFormMainBase0007.h"
#include "text/CharEX.h"
#include "text/LineLists.h"
#include "text/StringEX.h"

namespace vrk {
namespace {

// An empty editor yields no lines rather than one empty line. Otherwise a trailing newline gives a
// final empty line.
StringList linesOf(const QPlainTextEdit& edit) {
  StringList lines;
  const QString text = edit.toPlainText();
  if (text.isEmpty()) return lines;
  for (const QString& line : text.split('\n')) lines.push_back(qStringToSjis(line));
  return lines;
}

// The caption doubles as the object name, which button_ uses to find the button again. Captions
// must therefore be unique within the window.
QPushButton* addButton(QWidget* parent, QLayout* layout, const char* caption) {
  auto* button = new QPushButton(caption, parent);
  button->setObjectName(caption);
  layout->addWidget(button);
  return button;
}

}  // namespace

TFormFileList::TFormFileList(TFormMainBase0007& form, QWidget* parent)
    : QWidget(parent, Qt::Window), aForm(form) {
  setWindowTitle("FileList");
  setAcceptDrops(true);
  auto* layout = new QVBoxLayout(this);
  auto* pages = new QTabWidget(this);
  layout->addWidget(pages);

  auto* listPage = new QWidget(pages);
  auto* listLayout = new QVBoxLayout(listPage);
  aDropMode = new QComboBox(listPage);
  aDropMode->addItems(
      {"FileName", "Extract FileName", "Expand Sub Dir", "Directory Only", "Poser"});
  listLayout->addWidget(aDropMode);
  aText = new QPlainTextEdit(listPage);
  listLayout->addWidget(aText);
  auto* edits = new QHBoxLayout;
  for (const char* caption : {"Add Head", "Add Tail", "DEL Head", "Num", "Sort", "Link HTML",
                              "CopyAll", "Clear", "Break", "Close"})
    addButton(listPage, edits, caption);
  listLayout->addLayout(edits);
  pages->addTab(listPage, "File List");

  auto* nodesPage = new QWidget(pages);
  auto* nodesLayout = new QVBoxLayout(nodesPage);
  aTarget = new QComboBox(nodesPage);
  aTarget->addItems({"New Holder", "Current Holder"});
  nodesLayout->addWidget(aTarget);
  aFilename = new QCheckBox("Filename", nodesPage);
  aExtractName = new QCheckBox("Name:=ExtractFilename()", nodesPage);
  aLink = new QCheckBox("Link", nodesPage);
  aFilename->setChecked(true);
  aExtractName->setChecked(true);
  for (QCheckBox* box : {aFilename, aExtractName, aLink}) nodesLayout->addWidget(box);
  aFields = new QPlainTextEdit(nodesPage);
  aFields->setPlainText("FlagLink=\"true\"\nCreated=\"20040102\"\nModified=\"20040102\"");
  nodesLayout->addWidget(aFields);
  auto* nodeButtons = new QHBoxLayout;
  addButton(nodesPage, nodeButtons, "Make Nodes");
  addButton(nodesPage, nodeButtons, "Close Form");
  nodesLayout->addLayout(nodeButtons);
  pages->addTab(nodesPage, "Make Nodes");

  // Each connection captures the caption, a string literal that stays valid for the window's life,
  // and runs the action under guard_ with the caption as its label.
  auto on = [this](const char* caption, auto action) {
    connect(button_(caption), &QPushButton::clicked, this,
            [this, caption, action] { aForm.guard_(caption, action); });
  };
  on("Add Head", [this] { addHeadTail_(true); });
  on("Add Tail", [this] { addHeadTail_(false); });
  on("DEL Head", [this] { delHead_(); });
  on("Num", [this] { numberLines_(); });
  on("Sort", [this] { sortLines_(); });
  on("Link HTML", [this] { linkHTML_(); });
  on("CopyAll", [this] { QApplication::clipboard()->setText(aText->toPlainText()); });
  on("Clear", [this] { aText->clear(); });
  // Only sets the flag; a running walk sees it at its next event pump.
  on("Break", [this] { flagBreak = true; });
  on("Close", [this] { hide(); });
  on("Close Form", [this] { hide(); });
  on("Make Nodes", [this] { makeNodes_(); });
}

QPushButton* TFormFileList::button_(const char* caption) const {
  return findChild<QPushButton*>(caption);
}

StringList TFormFileList::getLines() const { return linesOf(*aText); }

void TFormFileList::setLines_(const StringList& lines) {
  QStringList shown;
  for (const std::string& line : lines) shown.push_back(sjisToQString(line));
  aText->setPlainText(shown.join('\n'));
}

// Paths are appended after the existing lines. In the expanding modes, a directory's contents are
// listed before the directory path itself. A path that is not a directory is still added as it is.
void TFormFileList::dropFiles_(const StringList& paths) {
  flagBreak = false;
  const QString mode = aDropMode->currentText();
  StringList lines = getLines();
  // The expanding modes let events run, so that Break is seen; a drop then
  // must not start a second walk inside this one.
  setAcceptDrops(false);
  for (const std::string& path : paths) {
    if (mode == "FileName") {
      lines.push_back(path);
    } else if (mode == "Extract FileName") {
      lines.push_back(extractFileName_(path));
    } else if (mode == "Expand Sub Dir" || mode == "Directory Only") {
      // Events are pumped before each path, so a Break clicked meanwhile also stops the paths not
      // yet handled.
      QCoreApplication::processEvents();
      if (flagBreak) break;
      if (isDirectory_(path)) {
        const EventPump pump = [] { QCoreApplication::processEvents(); };
        if (mode == "Expand Sub Dir")
          listFiles_(lines, path, flagBreak, pump);
        else
          listDirs_(lines, path, flagBreak, pump);
      }
      lines.push_back(path);
    }
  }
  // The text is replaced once, after the loop, so a Break keeps what was collected up to that
  // point.
  setAcceptDrops(true);
  setLines_(lines);
}

// A cancelled prompt falls back to a single space, which is also the default word.
void TFormFileList::addHeadTail_(bool head) {
  const std::optional<std::string> word = aForm.services.prompter->inputText(
      head ? "Add Head" : "Add Tail", head ? "Head word" : "Tail word", " ");
  StringList lines = getLines();
  if (head)
    prefixEachLine_(&lines, word.value_or(" "), false);
  else
    appendEachLine_(&lines, word.value_or(" "));
  setLines_(lines);
}

void TFormFileList::delHead_() {
  StringList lines = getLines();
  // Drops the first word of each line; a line of one word becomes empty.
  for (std::string& line : lines) line = trim_(splitWord_(line).second);
  setLines_(lines);
}

void TFormFileList::numberLines_() {
  StringList lines = getLines();
  // The format pads to five digits, so 1 becomes "00001 ".
  vrk::numberLines_(&lines, "%.5d ", 1);
  setLines_(lines);
}

void TFormFileList::sortLines_() {
  StringList lines = getLines();
  // Compares through lowerCase_ and sorts stably, so lines that differ only in case keep their
  // order.
  std::stable_sort(lines.begin(), lines.end(), [](const std::string& a, const std::string& b) {
    return lowerCase_(a) < lowerCase_(b);
  });
  setLines_(lines);
}

void TFormFileList::linkHTML_() {
  StringList lines = getLines();
  // Each line becomes both the target and the text of its link, unescaped.
  for (std::string& line : lines) line = "<a href=\"" + line + "\" >" + line + "</a>";
  setLines_(lines);
}

// Returns -1 for blank text, a busy form or no target, -8 for a read-only UI, -7 when the current
// holder is missing or read-only, and otherwise the count of nodes made. UI2Model runs first, so
// pending edits reach the model before the checks and the new nodes.
int TFormFileList::makeNodes_() {
  if (isBlank_(aText->toPlainText().toStdString()) || aForm.isBusy()) return -1;
  aForm.UI2Model();
  // New nodes change the memo file: the read-only switches hold.
  if (aForm.checkUIReadOnly()) return -8;
  const bool newHolder = aTarget->currentText() == "New Holder";
  if (!newHolder && (!aForm.getCurHolder() || aForm.checkHolderReadOnly())) return -7;
  MemoHolder* target =
      newHolder ? aForm.newHolder_(aForm.getFile()->countOfHolders()) : aForm.getCurHolder();
  if (!target) return -1;
  if (newHolder) target->flagLoaded = true;
  // Nodes added to the current holder go under its node named "*" when there is one. A new holder
  // gets top-level nodes.
  MemoNode* parent = newHolder ? nullptr : target->findNode_("*");
  // Each fields line is split at its first '=' into name and value, and the value is stored as
  // written, quotes included. A line without '=' stores the name with an empty value.
  StringList fields = linesOf(*aFields);
  MemoNode* last = nullptr;
  int count = 0;
  for (const std::string& line : getLines()) {
    const std::string l = trim_(line);
    if (l.empty()) continue;
    std::unique_ptr<MemoNode> node = target->createNode();
    MemoNode* made = node.get();
    made->putField_("UID", quoted_(target->genUniqUID()));
    if (aFilename->isChecked()) made->putField_("Filename", "\"" + l + "\"");
    if (aLink->isChecked()) made->putField_("Link", "\"" + l + "\"");
    for (const std::string& fieldLine : fields) {
      const std::string field = trim_(fieldLine);
      if (field.empty()) continue;
      const std::size_t eq = field.find('=');
      if (eq == std::string::npos)
        made->putField_(field, "");
      else
        made->putField_(field.substr(0, eq), field.substr(eq + 1));
    }
    // The name is the line, or only its file name part when the Name checkbox is set. The parent
    // is set after addNode_, once the holder owns the node.
    target->addNode_(std::move(node), aExtractName->isChecked() ? extractFileName_(l) : l);
    if (parent) made->setParentNode_(parent);
    last = made;
    ++count;
  }
  // The last node made becomes current. The holder and the file are marked changed even when no
  // line made a node.
  if (last) target->putCurNode_(last);
  target->flagChanged = true;
  aForm.getFile()->flagChanged = true;
  aForm._changeCurrentHolder_(target, true);
  aForm.messageDoing_("Done: count=" + std::to_string(count));
  return count;
}

// Only drags that carry URLs are accepted.
void TFormFileList::dragEnterEvent(QDragEnterEvent* event) {
  if (refuseEmptyDrag_(event)) return;
  if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void TFormFileList::dropEvent(QDropEvent* event) {
  if (refuseEmptyDrag_(event)) return;
  StringList paths;
  for (const QUrl& url : event->mimeData()->urls()) {
    // Non-local URLs are skipped; local ones are turned into the model's path form.
    if (!url.isLocalFile()) continue;
    paths.push_back(fromOsPath_(url.toLocalFile().toStdString()));
  }
  // The drop is accepted before the list is built, and the build runs under guard_ like the
  // buttons.
  event->acceptProposedAction();
  aForm.guard_("FileList drop", [this, &paths] { dropFiles_(paths); });
}

}  // namespace vrk
