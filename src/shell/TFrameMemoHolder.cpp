/*
 * Hosts a holder's node view (check list, tree or list view) in a panel above a status label on
 * the left of a splitter, with the node editor on the right. installView_ puts each view into the
 * panel and wires it once: its selection and check signals go to selectNode_ and checkNode_, and
 * watch_ makes this frame the event filter for Left/Right holder switching, drags, tooltips and
 * right clicks. The commands act on the holder given to serve_, read through holder(), and most
 * only when the form's current node is one of its nodes. Edits are pushed into the model with
 * UI2Model before a change, and the node is shown again with Model2UI after it.
 */
#include "shell/TFrameMemoHolder.h"

#include <QApplication>
#include <QClipboard>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QMimeData>
#include <QSignalBlocker>
#include <QSplitter>
#include <QTreeView>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <algorithm>
#include <charconv>
#include <vector>

#include "model/MemoFile.h"
#include "model/NameEdits.h"
#include "platform/Path.h"
#include "platform/SJ.h"
#include "platform/qt/QtSjis.h"
#include "shell/MemoNodeUI.h"
#include "shell/NodeDrops.h"
#include "shell/NodeEditorFactory.h"
#include "shell/TFormMainBaseVRK.h"
#include "shell/TreeItemOps.h"
#include "text/Basic.h"
#include "text/CharEX.h"
#include "text/FileIO.h"
#include "text/StringEX.h"

namespace vrk {
namespace {

// Marks a view as wired, so that installView_ connects its signals only once however often the
// view is installed again.
constexpr char kWiredProperty[] = "vrkHolderFrameWired";
// Partial deltas add up in aWheelDelta until they make a notch: two high-resolution events of 60
// make one step.
constexpr int kWheelNotch = 120;  // angle delta of one notch

// A whole decimal number (sign allowed); nullopt for anything else.
std::optional<int> decimalOf(std::string_view text) {
  // from_chars takes no leading '+', so it is skipped first: "+7" gives 7, "-5" gives -5, while
  // "7x", "" and "+" give nullopt.
  int value = 0;
  const char* first = text.data();
  if (!text.empty() && text.front() == '+') ++first;
  const auto [end, error] = std::from_chars(first, text.data() + text.size(), value);
  // Trailing characters, an out-of-range value or empty text all give nullopt.
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// With the focus in a plain or rich text box, wheelStep_ leaves the wheel to that box.
bool isMemoBox(const QWidget* widget) {
  return widget && (widget->inherits("QPlainTextEdit") || widget->inherits("QTextEdit"));
}

// Walks up the parents, so a focus anywhere inside a web view counts.
bool isWebView(const QWidget* widget) {
  for (const QWidget* up = widget; up; up = up->parentWidget())
    if (up->inherits("QWebEngineView")) return true;
  return false;
}

// The holder's view a watched widget belongs to (the view, its viewport, or
// one of the list's two item views).
QWidget* viewOf(QObject* watched) {
  // Walks the QObject parents up to the first TNodesView; null for other widgets, and eventFilter
  // then lets their events through untouched.
  for (QObject* up = watched; up; up = up->parent()) {
    if (auto* view = dynamic_cast<TNodesView*>(up)) return view->widget();
  }
  return nullptr;
}

// An item's text is being edited: the focus is on an editor inside the view.
bool isEditing(const QAbstractItemView& view) {
  // The focus is on a descendant other than the view and its viewport, which is an item editor;
  // the arrow keys then stay with it.
  const QWidget* focus = QApplication::focusWidget();
  return focus && focus != &view && focus != view.viewport() && view.isAncestorOf(focus);
}

// Null when the node's holder is not a MemoHolder.
MemoHolder* holderOf(const MemoNode& node) { return dynamic_cast<MemoHolder*>(node.getHolder()); }

}  // namespace

// --- the name rules

std::optional<std::string> cutFirstWord_(std::string_view name) {
  // An empty result gives nullopt, so Cut1 never renames a node to nothing.
  std::string rest = cutWord1_(trim_(name));
  if (rest.empty()) return std::nullopt;
  return rest;
}

std::optional<std::string> pastedName_(std::string_view text) {
  // CR and LF are dropped wherever they are, so "ab\r\ncd" becomes "abcd"; a blank result gives
  // nullopt.
  std::string name;
  name.reserve(text.size());
  for (char c : text)
    if (c != '\r' && c != '\n') name += c;  // neither is ever a trail byte
  if (isBlank_(name)) return std::nullopt;
  return name;
}

// --- the frame

TFrameMemoHolder::TFrameMemoHolder(TFormMainBaseVRK& form, QWidget* parent)
    : QWidget(parent),
      aForm(form),
      aSplitter(new QSplitter(Qt::Horizontal, this)),
      aViewPanel(new QWidget),
      aStatus(new QLabel) {
  // The left side is the view panel, which takes the extra height, above the status label.
  auto* left = new QWidget(aSplitter);
  auto* leftLayout = new QVBoxLayout(left);
  leftLayout->setContentsMargins(0, 0, 0, 0);
  leftLayout->setSpacing(0);
  aViewPanel->setParent(left);
  auto* viewLayout = new QVBoxLayout(aViewPanel);
  viewLayout->setContentsMargins(0, 0, 0, 0);
  leftLayout->addWidget(aViewPanel, 1);
  aStatus->setParent(left);
  aStatus->setAlignment(Qt::AlignCenter);
  aStatus->setFrameShape(QFrame::StyledPanel);
  aStatus->setTextFormat(Qt::PlainText);
  leftLayout->addWidget(aStatus);
  // The node editor is the splitter's second widget, the one whose stretch factor is set next.
  FrameMemoNode1 = createNodeEditor_(form, aSplitter);
  aSplitter->setStretchFactor(1, 1);  // the editor takes what the window gains
  // Initial widths in pixels: views 240, editor 660.
  aSplitter->setSizes({240, 660});
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(aSplitter);
  // Built last, after every widget exists.
  buildMenus_();
}

MemoHolderUI* TFrameMemoHolder::holder() const {
  // Null when no holder is served or it is not a MemoHolderUI; every command checks for that.
  return dynamic_cast<MemoHolderUI*>(aHolder.get());
}

// A null view is ignored; the parent and the layout are changed only when needed, so installing a
// view again adds it once.
void TFrameMemoHolder::installView_(QWidget* view) {
  if (!view) return;
  if (view->parentWidget() != aViewPanel) view->setParent(aViewPanel);
  if (aViewPanel->layout()->indexOf(view) < 0) aViewPanel->layout()->addWidget(view);
  // Left hidden and disabled; showing it is up to the caller.
  view->hide();
  view->setEnabled(false);
  // Without this check every install would connect the view's signals again and each report would
  // run more than once.
  if (view->property(kWiredProperty).toBool()) return;
  view->setProperty(kWiredProperty, true);
  wireView_(view);
}

void TFrameMemoHolder::watch_(QWidget* view, QWidget* target) {
  // Item views also get the filter on their viewport, where their mouse and drag events arrive.
  target->installEventFilter(this);
  auto* items = qobject_cast<QAbstractItemView*>(target);
  if (!items) return;
  items->viewport()->installEventFilter(this);
  // The pop-up comes from popUp_, which picks the menu by the view's type.
  items->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(items, &QWidget::customContextMenuRequested, this, [this, view, items](const QPoint& at) {
    aForm.guard_("PopupMenu", [&] { popUp_(view, items, at); });
  });
}

void TFrameMemoHolder::wireView_(QWidget* view) {
  // Every selection report goes through selectNode_, inside the form's guard_.
  const auto report = [this](MemoNode* node) {
    aForm.guard_("selectNode_", [&] { selectNode_(node); });
  };
  // Drags are enabled on the view itself; handleDrag_ refuses any drag that did not start there.
  if (auto* list = dynamic_cast<TCheckListBoxUI*>(view)) {
    list->setDragEnabled(true);
    list->setDragDropMode(QAbstractItemView::DragDrop);
    list->setAcceptDrops(true);
    watch_(view, list);
    // The keys move the selection as a click does: both choose the node.
    connect(list, &TCheckListBoxUI::currentNodeChanged, this, report);
    connect(list, &TCheckListBoxUI::nodeClicked, this, report);
    // Skipped when the mark already matches, so a redundant signal does not flag the holder as
    // changed.
    connect(list, &TCheckListBoxUI::nodeCheckChanged, this, [this](MemoNodeUI* node, bool checked) {
      if (checked == node->isMarked()) return;  // already the node's mark
      aForm.guard_("checkNode_", [&] { checkNode_(*node, checked); });
    });
    return;
  }
  if (auto* tree = dynamic_cast<TTreeViewUI*>(view)) {
    tree->setDragEnabled(true);
    tree->setDragDropMode(QAbstractItemView::DragDrop);
    tree->setAcceptDrops(true);
    // Triggers never open an item editor in the tree.
    tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tree->setMouseTracking(true);  // the item under the mouse is highlighted
    // The selection stays visible when the tree loses the focus.
    QPalette palette = tree->palette();
    // The inactive colours are copied from the active ones.
    for (const QPalette::ColorRole role : {QPalette::Highlight, QPalette::HighlightedText})
      palette.setColor(QPalette::Inactive, role, palette.color(QPalette::Active, role));
    tree->setPalette(palette);
    watch_(view, tree);
    // A null item, as when the tree empties, reports nothing.
    connect(tree, &TTreeViewUI::currentItemChanged, this, [report](TNodeTreeItem* item) {
      if (item) report(item->node);
    });
    connect(tree, &TTreeViewUI::itemClicked, this, [report](TNodeTreeItem* item) {
      if (item) report(item->node);
    });
    return;
  }
  if (auto* listView = dynamic_cast<TListViewUI*>(view)) {
    // The list view has two item views, report and icons; both are watched and a click on either
    // reports the selected node.
    for (QAbstractItemView* items : {static_cast<QAbstractItemView*>(listView->report()),
                                     static_cast<QAbstractItemView*>(listView->icons())}) {
      watch_(view, items);
      connect(items, &QAbstractItemView::clicked, this,
              [report, listView] { report(listView->selectedNode()); });
    }
    connect(listView, &TListViewUI::nodeSelectionChanged, this,
            [report, listView] { report(listView->selectedNode()); });
  }
}

// All commands and reports work on this holder.
void TFrameMemoHolder::serve_(MemoHolder* holder) { aHolder = holder; }

// Shows the 1-based position, index 4 of 12 as "5 / 12", and returns the index; -1 clears the
// label.
int TFrameMemoHolder::showNodeInList_(MemoNode* node) {
  MemoHolderUI* served = holder();
  const int index = served && node ? served->indexOfNode_(node) : -1;
  if (index < 0) {
    aStatus->clear();
    return index;
  }
  std::string text = std::to_string(index + 1) + " / " + std::to_string(served->countOfNodes());
  const auto* ui = dynamic_cast<MemoNodeUI*>(node);
  // In tree mode a node with a tree item gets its outline number in brackets before the position.
  if (served->getMode() == NodesMode::TreeView && ui && ui->aUITN)
    text =
        std::string("[").append(outlineNumber_(ui->aUITN, 1, "", "")).append("]   ").append(text);
  // The text is kept in Shift JIS and converted for the label.
  aStatus->setText(sjisToQString(text));
  return index;
}

std::string TFrameMemoHolder::statusText() const { return qStringToSjis(aStatus->text()); }

void TFrameMemoHolder::mouseCursor_(const QCursor& cursor) {
  setCursor(cursor);
  FrameMemoNode1->widget()->setCursor(cursor);
}

void TFrameMemoHolder::message_(std::string_view text) { aForm.messageDoing_(text); }

void TFrameMemoHolder::switchViewMode_(NodesMode mode) {
  MemoHolderUI* served = holder();
  // The Nodes mode builds no view and is ignored.
  if (!served || mode == NodesMode::Nodes) return;
  aForm.UI2Model();
  MemoNode* current = aForm.getCurMemoNode();
  // The old view is hidden before buildView_ makes the new one, and the form is told of the new
  // view by its mode.
  served->hideView();  // the view shown so far, before the mode changes
  QWidget* view = served->buildView_(mode, aViewPanel);
  if (!view) return;
  if (mode == NodesMode::TreeView)
    aForm.setTreeView_(view);
  else if (mode == NodesMode::ListView)
    aForm.setListView_(view);
  else
    aForm.setCheckListBox_(view);
  served->showView();
  served->flagChanged = true;  // the mode is part of the holder file
  // The form's current node is chosen again in the new view only when it belongs to this holder.
  if (current && holderOf(*current) == served) served->putCurNode_(current);
  aForm.showCurMemoNodeInList();
  // A hidden view cannot take the focus.
  if (view->isVisible()) view->setFocus();
}

// --- what the views report

void TFrameMemoHolder::selectNode_(MemoNode* node) {
  MemoHolderUI* served = holder();
  // Null, the current node again and reports from a holder that is not the form's current one are
  // ignored, so a hidden view's signals never move the editor.
  if (!served || !node || node == aForm.getCurMemoNode()) return;
  if (served != aForm.getCurHolder()) return;
  aForm.gotoMemoNode(node);
  served->flagChanged = true;  // the holder records its current node
}

void TFrameMemoHolder::checkNode_(MemoNodeUI& node, bool checked) {
  MemoHolderUI* served = holder();
  // A node of another holder is ignored.
  if (!served || holderOf(node) != served) return;
  // The editor shows this node: its edits go in first and it shows the node
  // again afterwards, so that neither overwrites the other.
  const bool shown = &node == aForm.getCurMemoNode();
  if (shown) aForm.UI2Model();
  node.putMarked_(checked);
  served->flagChanged = true;
  if (shown) aForm.Model2UI();
}

bool TFrameMemoHolder::eventFilter(QObject* watched, QEvent* event) {
  // Only these event types go further; all others pass on at once.
  switch (event->type()) {
    case QEvent::KeyRelease:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
    case QEvent::ToolTip:
    case QEvent::MouseButtonPress:
      break;
    default:
      return false;  // most events: paint, layout, hover
  }
  QWidget* view = viewOf(watched);
  // Events of widgets outside a node view pass on.
  if (!view) return false;
  bool taken = false;
  aForm.guard_("TFrameMemoHolder", [&] {
    auto* tree = dynamic_cast<TTreeViewUI*>(view);
    switch (event->type()) {
      case QEvent::KeyRelease: {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Auto-repeats are ignored, so holding the key switches one holder per press.
        if (key->isAutoRepeat() || (key->key() != Qt::Key_Left && key->key() != Qt::Key_Right))
          return;
        // While a tree item is being edited the arrow keys move the editor's cursor instead.
        if (tree && isEditing(*tree)) return;
        // Left goes to the previous holder, Right to the next.
        switchHolder_(key->key() == Qt::Key_Left ? -1 : 1);
        taken = true;
        return;
      }
      case QEvent::DragEnter:
      case QEvent::DragMove:
      case QEvent::Drop:
        taken = handleDrag_(view, event);
        return;
      case QEvent::ToolTip:
        // Tooltips are swallowed for the tree only.
        taken = tree != nullptr;
        return;
      case QEvent::MouseButtonPress: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // Only a right press on the focused tree's viewport; taken stays false, so the tree still
        // handles the press itself.
        if (!tree || mouse->button() != Qt::RightButton || !tree->hasFocus() ||
            watched != tree->viewport())
          return;
        // The item is chosen before its pop-up menu acts on it.
        if (TNodeTreeItem* item = tree->itemAt(mouse->position().toPoint()))
          tree->setCurrentItem(item);
        return;
      }
      default:
        return;
    }
  });
  return taken;
}

bool TFrameMemoHolder::handleDrag_(QWidget* view, QEvent* event) {
  auto* drop = static_cast<QDropEvent*>(event);  // enter and move events are drop events too
  auto* list = dynamic_cast<TCheckListBoxUI*>(view);
  auto* tree = dynamic_cast<TTreeViewUI*>(view);
  const QMimeData* data = drop->mimeData();
  // Only the view's own items, and never while the UI is read-only.
  if (!(list || tree) || !dragDelivers_(data) || !isDraggedFrom_(*data, *view) ||
      aForm.isUIReadOnly()) {
    // A refused drag is still reported as taken, so the view's own drag handling never sees it.
    drop->ignore();
    return true;
  }
  // Entering and moving are accepted as a move only to show the drag cursor; nothing changes until
  // the drop.
  if (event->type() != QEvent::Drop) {
    drop->setDropAction(Qt::MoveAction);
    drop->accept();
    return true;
  }
  const QPoint at = drop->position().toPoint();
  const bool moved = list ? dropOnCheckList_(*list, at) : dropOnTree_(*tree, at);
  // The items are moved here already: as a move, the dragging view would
  // remove them once more.
  drop->setDropAction(Qt::CopyAction);
  // The drop counts as accepted only when something moved.
  drop->setAccepted(moved);
  return true;
}

bool TFrameMemoHolder::dropOnCheckList_(TCheckListBoxUI& list, const QPoint& at) {
  MemoHolderUI* served = holder();
  // Only the served holder's own list, and not while the UI is read-only.
  if (!served || served->aUILB.data() != &list || aForm.isUIReadOnly()) return false;
  const QModelIndex moving = list.currentIndex();
  // The dragged row is the current row, and it must also be selected.
  if (!moving.isValid() || !list.selectionModel()->isSelected(moving)) return false;
  int to = 0;  // above every item, or none at all
  // The row under the point; below the last item, the last row; otherwise 0. With 5 items, a drop
  // under the last gives 4.
  if (const QModelIndex under = list.indexAt(at); under.isValid())
    to = under.row();
  else if (list.count() > 0 &&
           at.y() > list.visualRect(list.rows().index(list.count() - 1, 0)).bottom())
    to = list.count() - 1;
  const int from = moving.row();
  if (from != to) {
    list.moveRow_(from, to);
    served->flagChanged = true;  // the order is the holder's
  }
  aForm.showCurMemoNodeInList();
  // Dropping a row on itself moves nothing, and the drop is not accepted.
  return from != to;
}

bool TFrameMemoHolder::dropOnTree_(TTreeViewUI& tree, const QPoint& at) {
  MemoHolderUI* served = holder();
  // As for the list: only the served holder's own tree, not read-only.
  if (!served || served->aUITV.data() != &tree || aForm.isUIReadOnly()) return false;
  TNodeTreeItem* target = tree.itemAt(at);
  // A drop on empty space is ignored.
  if (!target) return false;
  const std::vector<TNodeTreeItem*> moving =
      tree.selectedItems();  // in tree order, so that they keep it
  if (moving.empty()) return false;
  // Onto one of the moved items or into one of their subtrees would hang an
  // item below itself.
  const bool intoItself = std::any_of(moving.begin(), moving.end(), [&](TNodeTreeItem* item) {
    return isSelfOrBelow_(target, item);
  });
  if (intoItself) {
    // Only a multiple selection gets the message; a single item is refused silently.
    if (moving.size() > 1) message_("Don't Move.");
    return false;
  }
  // The expansion is restored only when one item is moved.
  const bool expanded = moving.size() == 1 && moving.front()->isExpanded();
  // The editor's edits go into the model before the parents change.
  aForm.UI2Model();
  MemoNode* current = aForm.getCurMemoNode();
  bool showCurrent = false;
  for (TNodeTreeItem* item : moving) {
    // Placing each item before the target in turn keeps their order: A, then B, gives A, B,
    // target.
    placeBefore_(item, target);
    const TNodeTreeItem* parent = item->parent();
    // The model's own step: the item is in place already.
    item->node->MemoNode::setParentNode_(parent ? parent->node : nullptr);
    // When the current node moves, the editor shows it again afterwards.
    showCurrent = showCurrent || item->node == current;
  }
  if (expanded) {
    moving.front()->setExpanded(true);
    expandChildren_(moving.front(), true);
  }
  {
    // Taking items out of the tree dropped their selection.
    const QSignalBlocker quiet(&tree);
    // With the tree's signals blocked, reselecting reports no node change to selectNode_.
    for (TNodeTreeItem* item : moving) item->setSelected(true);
    if (auto* ui = dynamic_cast<MemoNodeUI*>(current); ui && ui->aUITN) {
      // NoUpdate sets the current item without changing the selection just restored.
      tree.setCurrentItem(ui->aUITN, QItemSelectionModel::NoUpdate);
    }
  }
  served->flagChanged = true;
  if (showCurrent) aForm.Model2UI();
  tree.viewport()->update();
  aForm.showCurMemoNodeInList();
  return true;
}

void TFrameMemoHolder::switchHolder_(int step) {
  // Nothing happens while busy, or at either end: Left on the first holder stays put.
  MemoFileUI* file = aForm.getFile();
  MemoHolder* current = aForm.getCurHolder();
  if (!file || !current || aForm.isBusy()) return;
  const int index = file->indexOfHolder_(current) + step;
  if (index < 0 || index >= file->countOfHolders()) return;
  aForm._changeCurrentHolder_(file->holderAt_(index), true);
}

void TFrameMemoHolder::wheelEvent(QWheelEvent* event) {
  // Always accepted, so the wheel never reaches the parent widgets.
  event->accept();
  aForm.guard_("wheel", [&] {
    aWheelDelta += event->angleDelta().y();
    // Forward turns step to the previous node and back turns to the next: a delta of 240 makes two
    // steps back; the rest waits for more.
    for (; aWheelDelta >= kWheelNotch; aWheelDelta -= kWheelNotch) wheelStep_(false);
    for (; aWheelDelta <= -kWheelNotch; aWheelDelta += kWheelNotch) wheelStep_(true);
  });
}

void TFrameMemoHolder::wheelStep_(bool down) {
  const QWidget* focus = QApplication::focusWidget();
  // A text box keeps the wheel; a web view keeps it only when turned forward.
  if (isMemoBox(focus) || (!down && isWebView(focus))) return;
  MemoNode* node = aForm.getCurMemoNode();
  MemoHolder* current = aForm.getCurHolder();
  if (!node || !current) return;
  // A web page scrolls with the wheel unless its node asks to be walked past.
  if (node->getField_("Content-Transfer-Encoding") == "\"URL\"" &&
      node->getField_("FlagWheel") != "\"true\"")
    return;
  // At either end nextNode_ or prevNode_ gives null and nothing moves.
  if (MemoNode* next = down ? current->nextNode_(node) : current->prevNode_(node))
    aForm.gotoMemoNode(next);
}

// --- menu commands

MemoNodeUI* TFrameMemoHolder::currentNode() const {
  MemoHolderUI* served = holder();
  // Null unless the form's current node is a UI node of the served holder.
  auto* node = dynamic_cast<MemoNodeUI*>(aForm.getCurMemoNode());
  return served && node && holderOf(*node) == served ? node : nullptr;
}

void TFrameMemoHolder::nameCommand_(NameCommand command) {
  // While busy, only ExtractFilename still runs.
  if (command != NameCommand::ExtractFilename && aForm.isBusy()) return;
  MemoNodeUI* node = currentNode();
  if (!node) return;
  const std::string name = node->getName();
  // Copying the name works even when everything is read-only.
  if (command == NameCommand::Copy) {
    QGuiApplication::clipboard()->setText(sjisToQString(name));
    return;
  }
  // A read-only UI, holder or node, own or inherited, stops every rename.
  if (aForm.checkUIReadOnly() || aForm.checkHolderReadOnly() || node->isReadOnlyInherited()) return;
  std::string renamed;
  switch (command) {
    case NameCommand::MarkCircle:
      renamed = putMark1_(name, SJ("●"));
      break;
    case NameCommand::MarkStar:
      renamed = putMark1_(name, SJ("★"));
      break;
    case NameCommand::Cut1: {
      const std::optional<std::string> cut = cutFirstWord_(name);
      if (!cut) return message_("Do not rename empty characters.");
      renamed = *cut;
      break;
    }
    case NameCommand::Inc1:
    case NameCommand::Dec1:
      // Increments when Inc1 and decrements when Dec1.
      renamed = countWord1_(name, command == NameCommand::Inc1);
      break;
    case NameCommand::ExtractFilename:
      renamed = extractFileName_(name);
      // An empty extraction leaves the name as it is.
      if (renamed.empty()) return;
      break;
    case NameCommand::Paste: {
      const std::optional<std::string> pasted =
          pastedName_(qStringToSjis(QGuiApplication::clipboard()->text()));
      if (!pasted) return message_("Do not rename empty characters.");
      renamed = *pasted;
      break;
    }
    // Copy returned above; this case only completes the switch.
    case NameCommand::Copy:
      return;
  }
  afterRename_(*node, renamed);
}

void TFrameMemoHolder::afterRename_(MemoNodeUI& node, const std::string& name) {
  MemoHolderUI* served = holder();
  // An unchanged name does nothing and the holder is not flagged.
  if (!served || name == node.getName()) return;
  aForm.UI2Model();  // showing the node again reads the model: the edits go in first
  served->putNameChild_as_(&node, name);
  served->flagChanged = true;
  // The editor is refreshed only when it shows the renamed node.
  if (&node == aForm.getCurMemoNode()) aForm.Model2UI();
  aForm.showCurMemoNodeInList();
}

int TFrameMemoHolder::cloneX() {
  if (aForm.isBusy()) return 0;
  // The text entered last is offered as the default.
  const std::optional<std::string> answer =
      aForm.services.prompter->inputText("Input Number", "", cloneCountText);
  if (!answer) return 0;
  const std::string text = trim_(*answer);
  // Cancelling or a blank answer gives 0 without a message.
  if (text.empty()) return 0;
  // Kept even when it is not a number, so it is offered next time.
  cloneCountText = text;
  const std::optional<int> count = decimalOf(text);
  if (!count) {
    message_("ERROR: Not a number: " + text);
    return 0;
  }
  // A count below 1 becomes 1: "0" and "-3" each clone once.
  return aForm.cloneMemoNode_(std::max(1, *count));
}

void TFrameMemoHolder::newChildGrepAny() {
  // The dialog and the command live with the upper levels of the window.
  aForm.runCommandNamed_("UINewChildGrepAny");
}

int TFrameMemoHolder::showQuery() {
  // Only in list view mode; otherwise -1.
  if (aForm.isBusy()) return -1;
  MemoHolderUI* served = holder();
  TListViewUI* list =
      served && served->getMode() == NodesMode::ListView ? served->aUILV.data() : nullptr;
  if (!list) return -1;
  aForm.UI2Model();
  std::vector<std::pair<std::string, int>> columns{{"name", list->width()}};
  // The holder's QueryNode field names a node whose memo lines define the extra columns.
  const std::string queryName = unquote_(served->getField_("QueryNode"));
  const MemoNode* query = queryName.empty() ? nullptr : served->findNode_(queryName);
  if (query) {
    for (const std::string& line : query->aMemo) {
      const std::string trimmed = trim_(line);
      // Blank lines and lines starting with '#' are skipped.
      if (trimmed.empty() || trimmed.front() == '#') continue;
      const auto [caption, rest] = splitWord_(trimmed);
      // Each line is a caption and then a width; a missing or non-positive width gives 10 per
      // character of the caption, so "Date" gets 40.
      const int width = decimalOf(splitWord_(rest).first).value_or(0);
      columns.emplace_back(caption, width > 0 ? width : 10 * static_cast<int>(caption.size()));
    }
  }
  // The name column stays: its items are the nodes'.
  list->setColumns_(columns);
  const int count = list->count();
  for (int row = 0; row < count; ++row) {
    MemoNodeUI* node = list->nodeAt_(row);
    StringList texts;
    for (std::size_t c = 1; c < columns.size(); ++c)
      texts.push_back(node->getField_(columns[c].first));
    list->setSubItems_(*node, texts);
    // Reports progress after each row.
    message_(std::to_string(row + 1) + " / " + std::to_string(count));
  }
  // Only the report style shows the columns.
  list->setViewStyle_(ListStyle::Report);
  message_("Done");
  return 0;
}

void TFrameMemoHolder::setListStyle_(ListStyle style) {
  MemoHolderUI* served = holder();
  // Only when the served holder has a list view.
  if (TListViewUI* list = served ? served->aUILV.data() : nullptr) list->setViewStyle_(style);
}

int TFrameMemoHolder::saveAsCSV() {
  if (aForm.isBusy()) return -1;
  MemoHolderUI* served = holder();
  // Only in list view mode; the proposed name is the holder's file name with the extension .csv.
  if (!served || served->getMode() != NodesMode::ListView || !served->aUILV) return -1;
  const std::optional<std::string> path = aForm.services.prompter->saveFileName(
      "Save As CSV", changeFileExt_(served->getFileName(), ".csv"), "CSV (*.csv);;All (*)");
  if (!path) return -1;
  TaskScope task(aForm, "Save As CSV");
  // When the task cannot begin, nothing is written.
  if (!task.began()) return -1;
  StringList lines;
  served->exportList_(lines, *aForm.services.clock);
  const std::optional<std::string> osPath = toOsPath_(*path);
  // The reason kept when the path cannot be converted; writeFileAtomic_ can replace it with its
  // own.
  std::string why = "the name cannot be converted";
  if (!osPath || writeFileAtomic_(*osPath, linesToBytes_(lines), &why) != 0) {
    // The task ends with the path and the reason.
    task.end_("Failure: Save As CSV " + *path + " " + why);
    return -1;
  }
  task.end_();
  return 0;
}

QMenu* TFrameMemoHolder::menu(MenuKind kind) const {
  switch (kind) {
    case MenuKind::LB:
      return aMenuLB;
    case MenuKind::TV:
      return aMenuTV;
    case MenuKind::LV:
      return aMenuLV;
  }
  // Reached only with a value outside the enum's three kinds.
  return nullptr;
}

void TFrameMemoHolder::popUp_(QWidget* view, QAbstractItemView* at, const QPoint& pos) {
  // Tree gets the TV menu, list view the LV menu, anything else the LB menu.
  QMenu* shown = dynamic_cast<TTreeViewUI*>(view)   ? aMenuTV
                 : dynamic_cast<TListViewUI*>(view) ? aMenuLV
                                                    : aMenuLB;
  // The position comes in the item view's viewport coordinates, so the viewport maps it to the
  // screen.
  shown->popup(at->viewport()->mapToGlobal(pos));
}

}  // namespace vrk
