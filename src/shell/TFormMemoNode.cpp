/*
 * Shows one MemoNode in its own top-level window through a TFrameMemoNode, with toolbar commands
 * for close, save-as, a read-only toggle, print and hard copy, and a Show menu for the comment and
 * field panes. The window and its node point at each other: showNode_ sets MemoNodeUI::aNodeForm
 * to this window, and detach_ (from closeEvent and the destructor) clears it only while it still
 * points here. Because of that link, openFor_ reuses a node's window rather than opening a second
 * one. Typed text reaches the node through UI2Model before closing, saving or printing.
 * AgentAPLMemoNode sends messages to the status label and answers one query.
 */
#include "shell/TFormMemoNode.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QLabel>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QToolBar>

#include "model/MemoHolder.h"
#include "model/MemoNode.h"
#include "platform/qt/QtSjis.h"
#include "shell/MemoNodeUI.h"
#include "shell/TFormMainBaseVRK.h"

namespace vrk {

// Any text goes to the window's status label; the result is always 0.
int AgentAPLMemoNode::sendMessage_(std::string_view text) {
  aForm.showMessage_(text);
  return 0;
}

// Only "getUIInternet" is answered; it gives "true" also when there is no main form, and any other
// key gives an empty string.
std::string AgentAPLMemoNode::query_(std::string_view key) {
  if (key != "getUIInternet") return {};
  TFormMainBase0007* main = aForm.mainForm();
  return !main || main->isUIInternet() ? "true" : "false";
}

// The window deletes itself on close, and the destructor then drops the node's link to it. A
// read-only window has its checkbox checked, disabled and hidden, so its frame cannot be made
// editable.
TFormMemoNode::TFormMemoNode(TFormMainBase0007* main, bool readOnly)
    : QMainWindow(main, Qt::Window), aMain(main) {
  setAttribute(Qt::WA_DeleteOnClose);
  setObjectName(readOnly ? QStringLiteral("FormMemoNodeRO") : QStringLiteral("FormMemoNode"));
  setWindowTitle(QStringLiteral("MemoNode "));
  aFrame = new TFrameMemoNode(this, this);
  setCentralWidget(aFrame);

  auto* top = addToolBar(QStringLiteral("Top"));
  top->setMovable(false);
  connect(top->addAction(QStringLiteral("Close")), &QAction::triggered, this, [this] { close(); });
  connect(top->addAction(QStringLiteral("SaveAs")), &QAction::triggered, this,
          [this] { saveAs(); });
  CheckBoxUIReadOnly = new QCheckBox(QStringLiteral("UIReadOnly"), top);
  top->addWidget(CheckBoxUIReadOnly);
  connect(CheckBoxUIReadOnly, &QCheckBox::toggled, this,
          [this](bool checked) { aFrame->setReadOnly_(checked); });
  connect(top->addAction(QStringLiteral("Print")), &QAction::triggered, this, [this] { print(); });
  connect(top->addAction(QStringLiteral("HardCopy")), &QAction::triggered, this,
          [this] { hardCopy(); });
  QMenu* show = menuBar()->addMenu(QStringLiteral("Show"));
  ActionShowComment = show->addAction(QStringLiteral("Comment"));
  ActionShowField = show->addAction(QStringLiteral("Field"));
  for (QAction* action : {ActionShowComment, ActionShowField}) action->setCheckable(true);
  connect(ActionShowComment, &QAction::triggered, this, [this](bool on) { showComment_(on); });
  connect(ActionShowField, &QAction::triggered, this, [this](bool on) { showFields_(on); });
  // The check marks are read from the frame each time the menu opens, so they show its present
  // state and not only the last click.
  connect(show, &QMenu::aboutToShow, this, [this] {
    ActionShowComment->setChecked(aFrame->isCommentExpanded());
    ActionShowField->setChecked(aFrame->isFieldsExpanded());
  });

  aStatus = new QLabel(this);
  aStatus->setObjectName(QStringLiteral("NodeWindowStatus"));
  // The filter lets a click on the status label clear it.
  aStatus->installEventFilter(this);
  statusBar()->addWidget(aStatus, 1);

  if (readOnly) {
    CheckBoxUIReadOnly->setChecked(true);
    CheckBoxUIReadOnly->setEnabled(false);
    CheckBoxUIReadOnly->setVisible(false);
    aFrame->setReadOnly_(true);
  }
  resize(640, 480);
}

TFormMemoNode::~TFormMemoNode() { detach_(); }

// Gives nullptr when the node is not a MemoNodeUI or when its aNodeForm holds no TFormMemoNode.
TFormMemoNode* TFormMemoNode::of_(MemoNode* node) {
  auto* shown = dynamic_cast<MemoNodeUI*>(node);
  return shown ? qobject_cast<TFormMemoNode*>(shown->aNodeForm.data()) : nullptr;
}

// The readOnly flag matters only when a new window is made; an existing window is raised as it is,
// editable or not.
TFormMemoNode* TFormMemoNode::openFor_(TFormMainBase0007* main, MemoNode& node, bool readOnly) {
  TFormMemoNode* form = of_(&node);
  if (!form) {
    form = readOnly ? new TFormMemoNodeRO(main) : new TFormMemoNode(main);
    form->showNode_(&node);
  }
  form->show();
  form->raise();
  return form;
}

void TFormMemoNode::showNode_(MemoNode* node) {
  // The previous node's link is dropped only if it points to this window, so a link to another
  // window stays intact.
  if (auto* before = dynamic_cast<MemoNodeUI*>(getNode()); before && before->aNodeForm == this)
    before->aNodeForm = nullptr;
  if (auto* shown = dynamic_cast<MemoNodeUI*>(node)) shown->aNodeForm = this;
  aFrame->showNode_(node);
  // A null node keeps the old title.
  if (node) setWindowTitle(QStringLiteral("MemoNode ") + sjisToQString(node->getName()));
}

void TFormMemoNode::showMessage_(std::string_view text) { aStatus->setText(sjisToQString(text)); }

std::string TFormMemoNode::statusText() const { return qStringToSjis(aStatus->text()); }

bool TFormMemoNode::eventFilter(QObject* watched, QEvent* event) {
  if (watched == aStatus && event->type() == QEvent::MouseButtonPress) aStatus->clear();
  return QMainWindow::eventFilter(watched, event);
}

void TFormMemoNode::detach_() {
  auto* node = dynamic_cast<MemoNodeUI*>(getNode());
  if (node && node->aNodeForm == this) node->aNodeForm = nullptr;
}

// Edits go to the node first, then the link and the frame's node are dropped. The main form
// redraws only when this node is its current one, so its editor shows what was typed here.
void TFormMemoNode::closeEvent(QCloseEvent* event) {
  aFrame->UI2Model();
  MemoNode* node = getNode();
  detach_();
  aFrame->showNode_(nullptr);  // the node may go before this window does
  if (TFormMainBase0007* main = mainForm(); main && node && main->getCurMemoNode() == node)
    main->Model2UI();
  event->accept();
}

// With a node, its content is saved. Without one, the editor's text is split on '\n' into a
// MemoBasic and saved. A result of 0 or more counts as done.
void TFormMemoNode::saveAs() {
  TFormMainBase0007* main = mainForm();
  MemoNode* node = getNode();
  if (!main) {
    showMessage_("SaveAs: there is no main window to ask for a file name.");
    return;
  }
  aFrame->UI2Model();
  const std::optional<std::string> path = main->services.prompter->saveFileName(
      "SaveAs", node ? node->getFilename() : std::string(), "All (*)");
  if (!path) return;
  int result = -1;
  if (node) {
    result = node->saveContent_(*path);
  } else {
    MemoBasic lines;
    lines.aMemo = {};
    for (const QString& line : aFrame->memoEditor()->toPlainText().split(QLatin1Char('\n')))
      lines.aMemo.push_back(qStringToSjis(line));
    result = lines.saveContent_(*path);
  }
  showMessage_(result >= 0 ? "Done: SaveAs " + *path : "ERROR: SaveAs " + *path);
}

// Prints a grab of this window; -1 when the main form is not a TFormMainBaseVRK.
int TFormMemoNode::printPicture_() {
  auto* main = dynamic_cast<TFormMainBaseVRK*>(mainForm());
  if (!main) return -1;
  return main->printImage_(grab().toImage(), {}, false);
}

// Refused while the main form is busy. Without a VRK main form or a node, this falls back to a
// hard copy. Command result 0 means done and -6 means cancelled; any other value is shown as a
// printer error.
void TFormMemoNode::print() {
  TFormMainBase0007* main = mainForm();
  if (main && main->isBusy()) {
    showMessage_("ERROR: Now doing other work. ");
    return;
  }
  auto* vrk = dynamic_cast<TFormMainBaseVRK*>(main);
  MemoNode* node = getNode();
  if (!vrk || !node) {
    hardCopy();
    return;
  }
  aFrame->UI2Model();
  // The print command prints the current node: this window's node becomes it.
  if (main->getCurMemoNode() != node) {
    auto* holder = dynamic_cast<MemoHolder*>(node->getHolder());
    // A holder that cannot be made current stops the print before the node moves.
    if (!holder || !main->_changeCurrentHolder_(holder, true)) {
      showMessage_("ERROR: Print: the MemoNode has no MemoHolder.");
      return;
    }
    main->gotoMemoNode(node);
  }
  const std::string name = node->getName();
  switch (vrk->runCommandNamed_("UIPrintMemoNode")) {
    case 0:
      showMessage_("Done: Print " + name);
      break;
    case -6:
      showMessage_("Cancel: Print " + name);
      break;
    default:
      showMessage_("ERROR: Print " + name + ". No printer can print.");
  }
}

void TFormMemoNode::hardCopy() {
  showMessage_(printPicture_() == 0 ? "Done: HardCopy. Check Printer."
                                    : "ERROR: HardCopy. No printer can print.");
}

void TFormMemoNode::showComment_(bool shown) { aFrame->setCommentExpanded_(shown); }
void TFormMemoNode::showFields_(bool shown) { aFrame->setFieldsExpanded_(shown); }

}  // namespace vrk
