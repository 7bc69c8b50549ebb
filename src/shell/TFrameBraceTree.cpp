/*
 * Shows a brace-structured memo as an editable QTreeWidget and turns it back into memo lines.
 * show_ reads a copy of the memo into a BraceTree with readBraces_. fill_ then mirrors that tree
 * into items that carry the raw Shift_JIS text, the kind and the data lines in user roles.
 * writeBack_ rebuilds a BraceTree from those items through treeOf and writes it with writeBraces_.
 * Both long steps run inside a TreeTask and let events run, so a serial number and a QPointer
 * afterwards detect a newer show_ or a deleted frame. Commands that change the tree check
 * refuseEdit_ first, and each change reaches changed_, either directly or through itemChanged_.
 */
#include "shell/TFrameBraceTree.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QSignalBlocker>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <optional>
#include <vector>

#include "model/MemoNode.h"
#include "platform/qt/QtSjis.h"
#include "shell/TFormMainBase0007.h"
#include "shell/TFrameMemoNode.h"
#include "text/CharEX.h"

namespace vrk {
namespace {

// What an item keeps beside its shown text: the text's bytes, its kind and
// its data lines (Shift_JIS).
constexpr int kBytesRole = Qt::UserRole;
constexpr int kKindRole = Qt::UserRole + 1;
constexpr int kDataRole = Qt::UserRole + 2;

// The stored bytes, not the shown text, are what treeOf writes back. An item without the role
// gives an empty string.
std::string bytesOf(const QTreeWidgetItem* item) {
  return item->data(0, kBytesRole).toByteArray().toStdString();
}

// Setting the text of an item that is already in a tree emits itemChanged, so callers inside
// itemChanged_ hold a QSignalBlocker around this.
void putBytes(QTreeWidgetItem* item, const std::string& bytes) {
  item->setData(0, kBytesRole, QByteArray::fromStdString(bytes));
  item->setText(0, sjisToQString(bytes));
}

// Every item is made editable. Whether an edit can actually start is decided by the view's edit
// triggers in applyReadOnly. Data lines are stored only when there are some; braceItemOf reads a
// missing role as an empty list.
QTreeWidgetItem* makeItem(const BraceItem& from) {
  auto* item = new QTreeWidgetItem;
  item->setFlags(item->flags() | Qt::ItemIsEditable);
  putBytes(item, from.text);
  item->setData(0, kKindRole, static_cast<int>(from.kind));
  if (!from.data.empty()) {
    QByteArrayList data;
    data.reserve(static_cast<qsizetype>(from.data.size()));
    for (const std::string& line : from.data) data.push_back(QByteArray::fromStdString(line));
    item->setData(0, kDataRole, QVariant::fromValue(data));
  }
  return item;
}

// Reverses makeItem for one item, without its children: kind, bytes and data lines. treeOf links
// the children.
std::unique_ptr<BraceItem> braceItemOf(const QTreeWidgetItem* item) {
  StringList data;
  for (const QByteArray& line : item->data(0, kDataRole).value<QByteArrayList>())
    data.push_back(line.toStdString());
  return std::make_unique<BraceItem>(static_cast<BraceItem::Kind>(item->data(0, kKindRole).toInt()),
                                     bytesOf(item), std::move(data));
}

// A long operation of the main window around a walk, so that Break and the
// status line belong to it; inside a running one (a command showing the
// node) that one's flag is used.
class TreeTask {
 public:
  // The form is the owner's main window, if there is one. A TaskScope opens only when that form is
  // not already busy, so end_ on a task nested in a running command writes nothing.
  TreeTask(TFrameMemoNode& frame, std::string_view name)
      : form_(frame.getOwner() ? frame.getOwner()->mainForm() : nullptr) {
    if (form_ && !form_->isDoing()) scope_.emplace(*form_, name);
  }
  void end_(std::string_view text) {
    if (scope_) scope_->end_(text);
  }
  // The callback pumps events through the main window when there is one, else through the
  // application directly. The agent may be null when the frame has no owner.
  BraceProgress progress(TFrameMemoNode& frame) {
    AgentAPLAbs* agent = frame.getOwner() ? frame.getOwner()->agent() : nullptr;
    TFormMainBase0007* form = form_;
    return BraceProgress(agent, [form] {
      if (form)
        form->pumpEvents();
      else
        QCoreApplication::processEvents();
    });
  }

 private:
  TFormMainBase0007* form_;
  std::optional<TaskScope> scope_;
};

}  // namespace

// The notice label above the tree stays hidden until a read stops early. The constructor wires the
// item-change and context-menu signals, and applyReadOnly sets the edit triggers before any node
// is shown.
TFrameBraceTree::TFrameBraceTree(TFrameMemoNode& frame, QWidget* parent)
    : QWidget(parent), aFrame(frame) {
  setObjectName(QStringLiteral("BraceTree"));
  aNotice = new QLabel(this);
  aNotice->setObjectName(QStringLiteral("BraceTreeNotice"));
  aNotice->setWordWrap(true);
  aNotice->hide();
  aTree = new QTreeWidget(this);
  aTree->setColumnCount(1);
  aTree->header()->hide();
  aTree->setContextMenuPolicy(Qt::CustomContextMenu);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(aNotice);
  layout->addWidget(aTree, 1);
  connect(aTree, &QTreeWidget::itemChanged, this,
          [this](QTreeWidgetItem* item, int) { itemChanged_(item); });
  connect(aTree, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    QMenu* menu = buildMenu_(this);
    // A new menu is built for every request, so each one deletes itself once closed.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(aTree->viewport()->mapToGlobal(at));
  });
  applyReadOnly();
}

// --- reading and writing

void TFrameBraceTree::show_(const BodyRequest& request) {
  // Each show_ takes a new serial. If the serial has moved on when the read returns, a later show_
  // has taken over, and this call leaves the tree to it.
  const std::uint64_t serial = ++showSerial;
  aNode = request.node;
  flagReadOnly = request.readOnly;
  flagEdited = false;
  aWhy.clear();
  {
    // Blocked so that no item signal raised while clearing reaches itemChanged_.
    const QSignalBlocker blocker(aTree);
    aTree->clear();
  }
  applyReadOnly();
  // With no node the tree stays empty and nothing is read.
  if (!request.node) return;
  // Events run while it is read (progress, Break): the memo may change or
  // go meanwhile, so the copy is read, and a newer show_ wins.
  const StringList lines = request.node->aMemo;
  QPointer<TFrameBraceTree> self(this);
  BraceTree read;
  TreeTask task(aFrame, "Read Tree");
  BraceProgress progress = task.progress(aFrame);
  const BraceReadResult result =
      readBraces_(read, lines, request.poser ? &braceSpecialList() : nullptr, progress);
  // self becomes null if the frame was deleted while events ran, and a changed serial means a
  // newer show_ began. In either case this call must touch nothing more.
  if (!self || serial != showSerial) return;
  // The node went away during the read, so the task ends as a Break and the cleared tree stays
  // empty.
  if (!aNode.get()) {
    task.end_("Break: Read Tree");
    return;
  }
  // A non-empty why makes the tree incomplete and therefore read-only, and shows the notice. The
  // partial tree is still filled so that it can be viewed. For example, a 120-line memo read whole
  // ends with "Done: Read Tree 120 lines".
  aWhy = result.why();
  fill_(read);
  applyReadOnly();
  task.end_(isIncomplete() ? "Failure: Read Tree: " + aWhy
                           : "Done: Read Tree " + std::to_string(lines.size()) + " lines");
}

// Builds the item tree with an explicit stack instead of recursion, so deep nesting costs no call
// depth. The children of each popped pair are made and attached as one list. Items reach the
// widget only at the end, with updates and signals turned off.
void TFrameBraceTree::fill_(const BraceTree& read) {
  const QSignalBlocker blocker(aTree);
  aTree->setUpdatesEnabled(false);
  aTree->clear();
  QList<QTreeWidgetItem*> top;
  std::vector<std::pair<const BraceItem*, QTreeWidgetItem*>> pending;
  for (const auto& child : read.root.children) {
    top.push_back(makeItem(*child));
    pending.emplace_back(child.get(), top.back());
  }
  while (!pending.empty()) {
    const auto [from, to] = pending.back();
    pending.pop_back();
    QList<QTreeWidgetItem*> children;
    for (const auto& child : from->children) {
      children.push_back(makeItem(*child));
      pending.emplace_back(child.get(), children.back());
    }
    to->addChildren(children);
  }
  aTree->addTopLevelItems(top);
  aTree->setUpdatesEnabled(true);
}

// Mirrors fill_: it walks the items with a stack and rebuilds owned BraceItems. The raw pointers
// kept in pending stay valid because each child is held by a unique_ptr, so a growing children
// vector moves only the unique_ptrs and not the items they point to.
BraceTree TFrameBraceTree::treeOf() const {
  BraceTree tree;
  std::vector<std::pair<const QTreeWidgetItem*, BraceItem*>> pending;
  for (int k = 0; k < aTree->topLevelItemCount(); ++k) {
    tree.root.children.push_back(braceItemOf(aTree->topLevelItem(k)));
    pending.emplace_back(aTree->topLevelItem(k), tree.root.children.back().get());
  }
  while (!pending.empty()) {
    const auto [from, to] = pending.back();
    pending.pop_back();
    for (int k = 0; k < from->childCount(); ++k) {
      to->children.push_back(braceItemOf(from->child(k)));
      pending.emplace_back(from->child(k), to->children.back().get());
    }
  }
  return tree;
}

bool TFrameBraceTree::writeBack_(StringList& memo) {
  // Returns false without touching the memo when the tree is read-only, and that includes an
  // incomplete read.
  if (isReadOnly()) return false;
  // The serial is kept so that a show_ during the write is noticed afterwards.
  const std::uint64_t serial = showSerial;
  const BraceTree tree = treeOf();
  memo.clear();
  if (tree.root.children.empty()) return true;  // every item deleted: so is the memo
  // Written into a list of its own: a Break leaves the memo as it was.
  StringList written;
  QPointer<TFrameBraceTree> self(this);
  TreeTask task(aFrame, "Write Tree");
  BraceProgress progress = task.progress(aFrame);
  const int result = writeBraces_(tree, written, progress);
  // If the frame went away or another node was shown meanwhile, the result is dropped and false is
  // returned.
  if (!self || serial != showSerial) return false;
  if (result != 0) {
    task.end_("Break: Write Tree: the memo is kept as it was");
    return false;
  }
  // The memo receives the new lines only after a complete write.
  memo = std::move(written);
  task.end_("Done: Write Tree " + std::to_string(memo.size()) + " lines");
  return true;
}

// --- read-only state

void TFrameBraceTree::setReadOnly_(bool readOnly) {
  flagReadOnly = readOnly;
  applyReadOnly();
}

void TFrameBraceTree::applyReadOnly() {
  // An editable tree opens the editor on the platform's edit key or on a click on an already
  // selected item. A read-only tree never opens it.
  aTree->setEditTriggers(isReadOnly() ? QAbstractItemView::NoEditTriggers
                                      : QAbstractItemView::EditKeyPressed |
                                            QAbstractItemView::SelectedClicked);
  // The notice's visibility follows isIncomplete on every call. Its text is set only while the
  // tree is incomplete.
  aNotice->setVisible(isIncomplete());
  if (isIncomplete())
    aNotice->setText(QStringLiteral("Read-only, not written back: ") + sjisToQString(aWhy));
}

// Returns true after telling the user why the tree may not be edited. Callers return at once when
// it does.
bool TFrameBraceTree::refuseEdit_() {
  if (!isReadOnly()) return false;
  aFrame.message_(isIncomplete() ? "ReadOnly Tree: " + aWhy : std::string("ReadOnly Tree"));
  return true;
}

// An empty message marks the tree edited without showing a status message.
void TFrameBraceTree::changed_(std::string_view message) {
  flagEdited = true;
  if (!message.empty()) aFrame.message_(message);
}

// Runs for every itemChanged signal, including ones that touch only an item's data. It therefore
// first compares the shown text with the text decoded from the stored bytes and returns when they
// match.
void TFrameBraceTree::itemChanged_(QTreeWidgetItem* item) {
  const std::string stored = bytesOf(item);
  if (item->text(0) == sjisToQString(stored)) return;  // the bytes stay as they were
  const std::string bytes = qStringToSjis(item->text(0));
  const QSignalBlocker blocker(aTree);
  // After trimming, a line that is only "{" or "}" would open or close a block in the written
  // memo, so the edit is undone. A read-only tree undoes any edit without a message.
  if (isReadOnly() || trim_(bytes) == "{" || trim_(bytes) == "}") {
    putBytes(item, stored);
    if (!isReadOnly()) aFrame.message_("Cancel: a brace alone would change the blocks");
    return;
  }
  // Under the blocker, putBytes resets the text from the new bytes without calling this method
  // again.
  putBytes(item, bytes);
  changed_("Edit TreeNode " + bytes);
}

// --- the menu's commands

void TFrameBraceTree::editItem() {
  QTreeWidgetItem* item = aTree->currentItem();
  if (!item || refuseEdit_()) return;
  aTree->editItem(item, 0);
}

void TFrameBraceTree::copyText() {
  if (QTreeWidgetItem* item = aTree->currentItem())
    QApplication::clipboard()->setText(item->text(0));
}

void TFrameBraceTree::pasteText() {
  QTreeWidgetItem* item = aTree->currentItem();
  if (!item || refuseEdit_()) return;
  // Only the first line of the clipboard is used. setText then goes through itemChanged_, which
  // applies the brace and read-only checks and marks the edit.
  item->setText(0, QApplication::clipboard()->text().split(QLatin1Char('\n')).value(0));
}

void TFrameBraceTree::addNode() {
  if (refuseEdit_()) return;
  QTreeWidgetItem* current = aTree->currentItem();
  // The new item holds a single space. It goes right after the current item at that item's level,
  // or first among the top-level items when nothing is current. Its editor opens at once.
  QTreeWidgetItem* item = makeItem(BraceItem(BraceItem::Kind::Plain, " "));
  {
    const QSignalBlocker blocker(aTree);
    if (!current)
      aTree->insertTopLevelItem(0, item);
    else if (QTreeWidgetItem* parent = current->parent())
      parent->insertChild(parent->indexOfChild(current) + 1, item);
    else
      aTree->insertTopLevelItem(aTree->indexOfTopLevelItem(current) + 1, item);
  }
  aTree->setCurrentItem(item);
  changed_("");
  aTree->editItem(item, 0);
}

void TFrameBraceTree::addChildNode() {
  QTreeWidgetItem* current = aTree->currentItem();
  // With no current item there is nothing to go under, so the new node becomes a top-level one.
  if (!current) return addNode();
  if (refuseEdit_()) return;
  QTreeWidgetItem* item = makeItem(BraceItem(BraceItem::Kind::Plain, " "));
  {
    const QSignalBlocker blocker(aTree);
    current->addChild(item);
  }
  current->setExpanded(true);
  aTree->setCurrentItem(item);
  changed_("");
  aTree->editItem(item, 0);
}

void TFrameBraceTree::deleteItem() {
  QTreeWidgetItem* item = aTree->currentItem();
  if (!item || refuseEdit_()) return;
  const std::string text = bytesOf(item);
  // Deleting a QTreeWidgetItem also removes it, and its whole subtree, from the tree.
  delete item;
  changed_("Delete TreeNode " + text);
}

void TFrameBraceTree::cloneItem() {
  QTreeWidgetItem* item = aTree->currentItem();
  if (!item || refuseEdit_()) return;
  // clone copies the item's data roles and all of its children, so the copy is a full subtree
  // placed right after the original.
  QTreeWidgetItem* copy = item->clone();
  {
    const QSignalBlocker blocker(aTree);
    if (QTreeWidgetItem* parent = item->parent())
      parent->insertChild(parent->indexOfChild(item) + 1, copy);
    else
      aTree->insertTopLevelItem(aTree->indexOfTopLevelItem(item) + 1, copy);
  }
  aTree->setCurrentItem(copy);
  changed_("Clone TreeNode " + bytesOf(item));
}

void TFrameBraceTree::moveIn() {
  QTreeWidgetItem* item = aTree->currentItem();
  if (!item || refuseEdit_()) return;
  QTreeWidgetItem* parent = item->parent();
  const int at = parent ? parent->indexOfChild(item) : aTree->indexOfTopLevelItem(item);
  if (at == 0) return;  // nothing above it to go into
  // The item becomes the last child of its previous sibling. With siblings A, B and C and B
  // current, B moves under A, after A's own children.
  QTreeWidgetItem* above = parent ? parent->child(at - 1) : aTree->topLevelItem(at - 1);
  {
    const QSignalBlocker blocker(aTree);
    if (parent)
      parent->takeChild(at);
    else
      aTree->takeTopLevelItem(at);
    above->addChild(item);
  }
  above->setExpanded(true);
  aTree->setCurrentItem(item);
  changed_("");
}

void TFrameBraceTree::moveOut() {
  QTreeWidgetItem* item = aTree->currentItem();
  // A top-level item has no parent to leave and stays where it is. Otherwise the item lands right
  // after its former parent among that parent's siblings.
  if (!item || !item->parent() || refuseEdit_()) return;
  QTreeWidgetItem* parent = item->parent();
  {
    const QSignalBlocker blocker(aTree);
    parent->takeChild(parent->indexOfChild(item));
    if (QTreeWidgetItem* grand = parent->parent())
      grand->insertChild(grand->indexOfChild(parent) + 1, item);
    else
      aTree->insertTopLevelItem(aTree->indexOfTopLevelItem(parent) + 1, item);
  }
  aTree->setCurrentItem(item);
  changed_("");
}

// Asks the editor to switch the node to the quoted value "text".
void TFrameBraceTree::toText() { aFrame.toEncoding_("\"text\""); }

// Expands or collapses the current item and its whole subtree using a stack, with repainting off
// during the walk.
void TFrameBraceTree::expandItem_(bool expand) {
  QTreeWidgetItem* item = aTree->currentItem();
  if (!item) return;
  aTree->setUpdatesEnabled(false);
  std::vector<QTreeWidgetItem*> pending{item};
  while (!pending.empty()) {
    QTreeWidgetItem* at = pending.back();
    pending.pop_back();
    at->setExpanded(expand);
    for (int k = 0; k < at->childCount(); ++k) pending.push_back(at->child(k));
  }
  aTree->setUpdatesEnabled(true);
}

QMenu* TFrameBraceTree::buildMenu_(QWidget* parent) {
  auto* menu = new QMenu(parent);
  // isReadOnly disables every editing action. Copy, Expand and Unexpand stay available.
  const bool writable = !isReadOnly();
  const auto add = [&](const char* text, void (TFrameBraceTree::*command)(), bool enabled) {
    QAction* action = menu->addAction(QString::fromUtf8(text), this, command);
    action->setEnabled(enabled);
  };
  add("Edit", &TFrameBraceTree::editItem, writable);
  add("Copy Text", &TFrameBraceTree::copyText, true);
  add("Paste Text", &TFrameBraceTree::pasteText, writable);
  menu->addSeparator();
  add("Add Node", &TFrameBraceTree::addNode, writable);
  add("Add Child Node", &TFrameBraceTree::addChildNode, writable);
  add("Delete", &TFrameBraceTree::deleteItem, writable);
  add("Clone", &TFrameBraceTree::cloneItem, writable);
  add("->", &TFrameBraceTree::moveIn, writable);
  add("<-", &TFrameBraceTree::moveOut, writable);
  menu->addSeparator();
  // Only the read-only flag from the request disables this, not an incomplete read, so a tree that
  // failed to read can still switch to text.
  add("->text", &TFrameBraceTree::toText, !flagReadOnly);
  menu->addAction(QStringLiteral("Expand"), this, [this] { expandItem_(true); });
  menu->addAction(QStringLiteral("Unexpand"), this, [this] { expandItem_(false); });
  return menu;
}

}  // namespace vrk
