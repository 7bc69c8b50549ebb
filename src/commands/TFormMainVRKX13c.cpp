/*
 * Builds the main window's central area, a memo-holder frame above a bottom tab bar with one tab
 * per holder, and keeps the tab selection and the shown holder in step. formCreate must run first,
 * because it creates the frame, the tab bar and the memo file object that every other method here
 * dereferences. Switching runs both ways: a tab click reaches tabChanged_, which changes the
 * current holder, while showHolder_ installs the holder's view and moves the tab under a
 * QSignalBlocker so the move does not loop back into tabChanged_. newMemoFile_ empties the file
 * and the history, then makes sure some holder is shown.
 */
#include "commands/TFormMainVRKX13c.h"

#include <utility>

#include <QMenu>
#include <QSignalBlocker>
#include <QTabBar>
#include <QVBoxLayout>

#include "shell/MemoFileUI.h"
#include "shell/MemoHolderUI.h"
#include "shell/TFrameMemoHolder.h"

namespace vrk {

void TFormMainVRKX13c::formCreate() {
  TFormMainMenu::formCreate();
  auto* central = new QWidget(this);
  FrameMemoHolder1 = new TFrameMemoHolder(*this, central);
  TabControl1 = new QTabBar(central);
  TabControl1->setShape(QTabBar::RoundedSouth);
  TabControl1->setExpanding(false);
  TabControl1->setFocusPolicy(Qt::NoFocus);  // the Tab key never switches holders
  auto* layout = new QVBoxLayout(central);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(FrameMemoHolder1, 1);
  layout->addWidget(TabControl1);
  setCentralWidget(central);
  connect(TabControl1, &QTabBar::currentChanged, this,
          [this](int index) { guard_("TabControl1", [&] { tabChanged_(index); }); });
  TabControl1->setContextMenuPolicy(Qt::CustomContextMenu);
  // popup takes screen coordinates, so the click point is mapped from tab-bar coordinates first.
  connect(TabControl1, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { PopupMenuTab->popup(TabControl1->mapToGlobal(at)); });

  // The file object starts as "noname" with a back pointer to this window, and recovery is started
  // only once the widgets and the file both exist.
  aFile = std::make_unique<MemoFileUI>();
  aFile->putName_("noname");
  aFile->aMainWindow = this;
  startRecovery_();
}

void TFormMainVRKX13c::mouseCursor(int cursor) {
  TFormMainMenu::mouseCursor(cursor);
  // The cursor is converted once and set on both the frame and the tab bar, so the whole central
  // area shows the same shape.
  const QCursor shape(cursorShape_(cursor));
  FrameMemoHolder1->mouseCursor_(shape);
  TabControl1->setCursor(shape);
}

// The three setters install the view in the same way, so the choice among them in showHolder_ only
// names the mode.
void TFormMainVRKX13c::setCheckListBox_(QWidget* view) { FrameMemoHolder1->installView_(view); }
void TFormMainVRKX13c::setTreeView_(QWidget* view) { FrameMemoHolder1->installView_(view); }
void TFormMainVRKX13c::setListView_(QWidget* view) { FrameMemoHolder1->installView_(view); }

HolderFrameSlot* TFormMainVRKX13c::getFrameMemoHolder() { return FrameMemoHolder1; }

// Returns -1 and changes nothing when the frame serves no holder, and 0 after switching.
int TFormMainVRKX13c::switchHolderView_(NodesMode mode) {
  if (!FrameMemoHolder1->holder()) return -1;
  FrameMemoHolder1->switchViewMode_(mode);
  return 0;
}

void TFormMainVRKX13c::showHolder_(MemoHolder* holder) {
  auto& shown = static_cast<MemoHolderUI&>(*holder);
  // Nodes has no view of its own and is shown as a check list box: a holder in Nodes mode gets
  // buildView_(CheckListBox, ...), and any mode other than TreeView or ListView falls to
  // setCheckListBox_.
  const NodesMode mode =
      shown.getMode() == NodesMode::Nodes ? NodesMode::CheckListBox : shown.getMode();
  QWidget* view = shown.buildView_(mode, FrameMemoHolder1->viewPanel());
  if (mode == NodesMode::TreeView)
    setTreeView_(view);
  else if (mode == NodesMode::ListView)
    setListView_(view);
  else
    setCheckListBox_(view);
  FrameMemoHolder1->serve_(holder);
  shown.showView();
  shown.mouseCursor_(QCursor(Qt::ArrowCursor));
  // Without the blocker, setCurrentIndex would emit currentChanged and run tabChanged_ again. The
  // blocker holds until the function returns.
  const QSignalBlocker quiet(TabControl1);
  TabControl1->setCurrentIndex(aFile->indexOfHolder_(holder));
  if (view->isVisible()) view->setFocus();
}

void TFormMainVRKX13c::hideHolder_(MemoHolder* holder) {
  static_cast<MemoHolderUI*>(holder)->hideView();
}

void TFormMainVRKX13c::newMemoFile_() {
  // The nodes are about to go: nothing may keep showing or pointing at them.
  for (int i = 0; i < aFile->countOfHolders(); ++i)
    static_cast<MemoHolderUI*>(aFile->holderAt_(i))->closeNodeWindows();
  aFile->aCurMemoNode = nullptr;
  FrameMemoHolder1->nodeEditor().showNode_(nullptr);
  aHistory.clear();
  aFile->clear();
  // The cleared file is bound to the tab bar again, so the tabs follow the holders it gets from
  // now on.
  aFile->bindTabControl_(TabControl1);
  // Asked for by the user (File > New): work an untitled memo file left in
  // the journal is offered first; restored, it takes the new file's place.
  if (std::exchange(flagOfferUntitledWork, false)) offerRecovery_();
  // The current holder is preferred, then the first one. When the file has none, a holder with one
  // fresh node is made, and flagChanged is reset so a new, empty file does not count as modified.
  MemoHolder* holder = aFile->aCurHolder ? aFile->aCurHolder : aFile->holderAt_(0);
  if (!holder) {
    holder = newHolder_(-1);
    holder->putCurNode_(holder->newNode());
    aFile->flagChanged = false;
  }
  _changeCurrentHolder__(holder, true);
  updateCaption();
  finishRecovery_();
}

void TFormMainVRKX13c::tabChanged_(int index) {
  MemoHolder* holder = aFile->holderAt_(index);
  // A null holder (no holder at that index) or the holder already current is ignored.
  if (!holder || holder == getCurHolder()) return;
  // While busy, the tab is put back on the current holder instead of switching, so the bar never
  // shows a holder that is not served.
  if (isBusy()) {
    showCurrentTab_();
    return;
  }
  messageDoing_("Changing Holder " + holder->getName());
  _changeCurrentHolder_(holder, true);
  messageDoing_(holder->getName());
  showCurrentTab_();
}

// Re-selects the current holder's tab with signals blocked, so no tabChanged_ follows.
void TFormMainVRKX13c::showCurrentTab_() {
  const QSignalBlocker quiet(TabControl1);
  TabControl1->setCurrentIndex(aFile->indexOfHolder_(getCurHolder()));
}

}  // namespace vrk
