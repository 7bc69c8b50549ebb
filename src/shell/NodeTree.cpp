/*
 * Keeps an outline of items over memo nodes and shows it in a tree view through a model of its
 * own. Each item holds its parent, its children and a lazily cached row. A model index carries the
 * item's pointer, so the model answers Qt straight from the items, and an item inside a view tells
 * the model before and after each change to its children. fill_ builds the whole outline from each
 * node's UID and ParentNodeID and hands it to the model in one reset. The view keeps a tree-order
 * list, rebuilt on first need after rows are inserted, removed or reset; count, nodeAt_, indexOf_
 * and find_ read that list.
 */
#include "shell/NodeTree.h"

#include <QItemSelectionModel>
#include <QMimeData>
#include <QSignalBlocker>
#include <algorithm>
#include <array>

#include "model/FieldLine.h"
#include "model/TreeBuild.h"
#include "shell/MemoNodeUI.h"
#include "shell/NodeItemText.h"
#include "shell/TreeItemOps.h"
#include "text/StringEX.h"

namespace vrk {

using namespace nodetext;

namespace {

// The name a tree item shows, read in place: the one it keeps, else the one
// nameOf reads in the holder's list. Only without either is it copied, into
// spare. Every node's name is asked for when a large tree is saved or searched.
std::string_view shownName(const TNodeTreeItem& item, const NameOf& nameOf, std::string& spare) {
  // A kept name is returned as a view of the item's own bytes, and that view is valid while the
  // item keeps that name.
  const QByteArray& kept = item.keptName();
  if (!kept.isNull()) return {kept.constData(), static_cast<std::size_t>(kept.size())};
  if (nameOf) return nameOf(*item.node);
  // spare is overwritten on each call, so the view returned here lasts only until the next call
  // with the same spare; find_ compares each name before it asks for the next.
  spare = nameOfItem_(item);
  return spare;
}

// The fields of many nodes lie all over the heap: each node, its list of
// lines, each line. A walk over them waits on memory at every hop unless the
// hops of the nodes ahead are asked for early, one stage of the chain each.
void prefetchFieldsAhead(const NodeSequence& nodes, std::size_t i) {
  // With kStage 4, step i asks for node i+12's list object, node i+8's array of lines and node
  // i+4's line buffers. At i=0 that is nodes 12, 8 and 4. By the time the loop reaches a node at
  // 12 or later, all three of its hops were asked for, one stage apart.
  constexpr std::size_t kStage = 4;
  // Each test keeps the index in range, so fewer stages run near the end; __builtin_prefetch is
  // only a hint and changes no result.
  if (i + 3 * kStage < nodes.size()) __builtin_prefetch(&nodes[i + 3 * kStage].node->aFields);
  if (i + 2 * kStage < nodes.size()) __builtin_prefetch(nodes[i + 2 * kStage].node->aFields.data());
  if (i + kStage < nodes.size())
    for (const std::string& line : nodes[i + kStage].node->aFields) __builtin_prefetch(line.data());
}

}  // namespace

// --- items

TNodeTreeItem::TNodeTreeItem(MemoNodeUI& n, QByteArray name, bool link)
    : node(&n), name_(std::move(name)), linked_(link) {
  // The node points back at this item; the destructor clears that link only while it still points
  // here.
  if (link) n.aUITN = this;
}

// A view's root has no node, which is what isRoot tests, and it is bound to its model from the
// start.
TNodeTreeItem::TNodeTreeItem(TNodeTreeModel& model) : node(nullptr), model_(&model) {}

TNodeTreeItem::~TNodeTreeItem() {
  // Taking the item out first tells the model of the removal and takes the subtree out of the
  // view, so the deletes below tell nobody.
  if (parent_) parent_->takeChild(parent_->rowOf(*this));
  dropChildren();
  // Another item may have been linked to the node since, and that item's link is left alone.
  if (linked_ && node->aUITN == this) node->aUITN = nullptr;
}

// Level by level rather than by recursion: an outline may be deep.
void TNodeTreeItem::dropChildren() {
  // Every descendant is gathered breadth first and unhooked from its parent and children, so its
  // own destructor finds nothing to take out or drop. For A holding B holding C, doomed grows from
  // [A] to [A, B, C], and the three are deleted in that order.
  std::vector<TNodeTreeItem*> doomed;
  doomed.swap(children_);
  for (std::size_t i = 0; i < doomed.size(); ++i) {
    TNodeTreeItem* item = doomed[i];
    doomed.insert(doomed.end(), item->children_.begin(), item->children_.end());
    item->children_.clear();
    item->parent_ = nullptr;
  }
  for (TNodeTreeItem* item : doomed) delete item;
}

TNodeTreeItem* TNodeTreeItem::parent() const {
  // parent() hides the view's root, so a top-level item answers null; parentOrRoot gives the root
  // itself.
  return parent_ && !parent_->isRoot() ? parent_ : nullptr;
}

TNodeTreeItem* TNodeTreeItem::child(int index) const {
  // Out-of-range indexes, -1 included, give null, so callers can probe a neighbour's row without
  // checking bounds.
  return index >= 0 && index < childCount() ? children_[static_cast<std::size_t>(index)] : nullptr;
}

int TNodeTreeItem::indexOfChild(const TNodeTreeItem* item) const {
  // The child is asked for its row only after its parent pointer shows it belongs here.
  return item && item->parent_ == this ? rowOf(*item) : -1;
}

TTreeViewUI* TNodeTreeItem::treeView() const { return model_ ? &model_->view() : nullptr; }

// Sets the model on the item and its whole subtree, using an explicit stack. Null takes them out
// of any view, after which their changes go untold.
void TNodeTreeItem::showIn(TNodeTreeModel* model) {
  std::vector<TNodeTreeItem*> pending{this};
  while (!pending.empty()) {
    TNodeTreeItem* item = pending.back();
    pending.pop_back();
    item->model_ = model;
    pending.insert(pending.end(), item->children_.begin(), item->children_.end());
  }
}

int TNodeTreeItem::rowOf(const TNodeTreeItem& child) const {
  if (child.parent_ != this) return -1;
  // A cached row below numbered_ is trusted once the slot at that row holds this very child.
  if (child.row_ < numbered_ && children_[static_cast<std::size_t>(child.row_)] == &child)
    return child.row_;
  // Otherwise rows are numbered onward from numbered_ until the child turns up. Take [a, b, c],
  // all numbered, and insert x at 1: numbered_ drops to 1. Asking for c then numbers x 1, b 2 and
  // c 3, returns 3, and leaves numbered_ at 4.
  for (int row = numbered_; row < childCount(); ++row) {
    TNodeTreeItem* next = children_[static_cast<std::size_t>(row)];
    next->row_ = row;
    numbered_ = row + 1;
    if (next == &child) return row;
  }
  return -1;
}

void TNodeTreeItem::insertChild(int index, TNodeTreeItem* child) { insertChildren(index, {child}); }

void TNodeTreeItem::insertChildren(int index, const std::vector<TNodeTreeItem*>& children) {
  // An index below zero or past the end adopts nothing and tells nobody; childCount() itself is
  // allowed and appends.
  if (index < 0 || index > childCount()) return;
  // Only items without a parent come in, and never the top of this item's
  // own outline: that would leave the outline a loop.
  const TNodeTreeItem* top = this;
  while (top->parent_) top = top->parent_;
  std::vector<TNodeTreeItem*> adopted;
  for (TNodeTreeItem* child : children) {
    // Every item of this outline except its top has a parent, so these tests together keep out any
    // item that would close a loop.
    if (!child || child->parent_ || child->isRoot() || child == top) continue;
    child->parent_ = this;  // so that one listed twice comes in once
    // These rows are provisional: numbered_ drops to index below, so rowOf numbers them again.
    child->row_ = index + static_cast<int>(adopted.size());
    adopted.push_back(child);
  }
  if (adopted.empty()) return;
  // Qt must hear of rows index to index+n-1 before the list changes.
  if (model_) model_->beginInsert_(*this, index, index + static_cast<int>(adopted.size()) - 1);
  children_.insert(children_.begin() + index, adopted.begin(), adopted.end());
  numbered_ = std::min(numbered_, index);
  if (model_)
    for (TNodeTreeItem* child : adopted) child->showIn(model_);
  if (model_) model_->endInsert_();
}

TNodeTreeItem* TNodeTreeItem::takeChild(int index) {
  TNodeTreeItem* taken = child(index);
  if (!taken) return nullptr;
  if (model_) model_->beginRemove_(*this, index, index);
  children_.erase(children_.begin() + index);
  // Rows from index on are stale now and get numbered again when next asked for.
  numbered_ = std::min(numbered_, index);
  taken->parent_ = nullptr;
  if (model_) {
    model_->endRemove_();
    // The caller now owns the item and its subtree, which have left the view.
    taken->showIn(nullptr);
  }
  return taken;
}

std::vector<TNodeTreeItem*> TNodeTreeItem::takeChildren() {
  // When there is nothing to take, no removal is told.
  if (children_.empty()) return {};
  if (model_) model_->beginRemove_(*this, 0, childCount() - 1);
  std::vector<TNodeTreeItem*> taken;
  taken.swap(children_);
  numbered_ = 0;
  for (TNodeTreeItem* child : taken) child->parent_ = nullptr;
  if (model_) {
    model_->endRemove_();
    for (TNodeTreeItem* child : taken) child->showIn(nullptr);
  }
  return taken;
}

bool TNodeTreeItem::isExpanded() const {
  // An item out of any view has no model and answers false. The view keeps expansion and selection
  // per index, so the item's index is looked up.
  return model_ && model_->view().isExpanded(model_->indexOf(this));
}

void TNodeTreeItem::setExpanded(bool expanded) {
  if (model_) model_->view().setExpanded(model_->indexOf(this), expanded);
}

bool TNodeTreeItem::isSelected() const {
  return model_ && model_->view().selectionModel()->isSelected(model_->indexOf(this));
}

void TNodeTreeItem::setSelected(bool selected) {
  if (model_)
    model_->view().selectionModel()->select(
        model_->indexOf(this),
        selected ? QItemSelectionModel::Select : QItemSelectionModel::Deselect);
}

QVariant TNodeTreeItem::data(int role) const {
  // The view's root has no node and shows nothing.
  if (!node) return {};
  // kNameRole gives the raw bytes, and the text roles give the shown text of the same name.
  if (role == kNameRole) return name();
  if (isTextRole(role)) return shownText(name());
  if (role != Qt::DecorationRole) return {};
  const TTreeViewUI* view = treeView();
  // imageOfItem picks the icon from the view, the node and imageIndex; an item out of any view has
  // no image list and shows none.
  return view ? view->aImages.imageAt(imageOfItem(*view, *node, imageIndex)) : QVariant();
}

QByteArray TNodeTreeItem::name() const {
  // A kept name wins, and the view's root, having no node, returns its own null name.
  if (!name_.isNull() || !node) return name_;
  // Asked of the model's list: the holder's own answer comes from its view,
  // which asks this item.
  const auto* holder = dynamic_cast<const MemoHolder*>(node->aOwner);
  const std::string* listed = holder ? holder->aNodes.aChildren.nameOf(node) : nullptr;
  // A node that is not listed, or whose owner is not a MemoHolder, gets a null name.
  return listed ? bytesOf(*listed) : QByteArray();
}

void TNodeTreeItem::setName_(QByteArray name) {
  name_ = std::move(name);
  // changed_ emits dataChanged only for an item with a valid index, so an item out of any view
  // changes quietly.
  if (model_) model_->changed_(*this);
}

void TNodeTreeItem::setImageIndex_(int index) {
  imageIndex = index;
  if (model_) model_->changed_(*this);
}

// Converts name(), so an item that keeps no name gets the name its holder lists.
std::string nameOfItem_(const TNodeTreeItem& item) { return textOf(item.name()); }

TNodeTreeItem* nextInTreeOrder_(const TNodeTreeItem* item) {
  if (!item) return nullptr;
  // Tree order is depth first, with a parent before its children, so a first child comes next.
  if (item->childCount() > 0) return item->child(0);
  // Otherwise the next item is the next sibling of this item or of the nearest ancestor that has
  // one. From the last child of the last top-level item, the climb reaches the top level, where
  // the root has no next child; parent() then turns null and the walk returns null.
  for (const TNodeTreeItem* up = item; up; up = up->parent()) {
    const TNodeTreeItem* parent = up->parentOrRoot();
    // The top of an outline out of any view has no siblings to look at.
    if (!parent) return nullptr;
    if (TNodeTreeItem* next = parent->child(parent->indexOfChild(up) + 1)) return next;
  }
  return nullptr;
}

TNodeTreeItem* previousInTreeOrder_(const TNodeTreeItem* item) {
  if (!item) return nullptr;
  const TNodeTreeItem* parent = item->parentOrRoot();
  if (!parent) return nullptr;
  // At row 0 this asks for child -1, which is null, so the parent comes before; at the top level
  // parent() gives null.
  TNodeTreeItem* previous = parent->child(parent->indexOfChild(item) - 1);
  if (!previous) return item->parent();
  while (previous->childCount() > 0) previous = previous->child(previous->childCount() - 1);
  return previous;
}

// --- the model

TNodeTreeModel::TNodeTreeModel(TTreeViewUI& view)
    : QAbstractItemModel(&view), view_(view), root_(*this) {}

// The model is going, so its items are deleted without any signal.
TNodeTreeModel::~TNodeTreeModel() { root_.dropChildren(); }

TNodeTreeItem* TNodeTreeModel::itemOf(const QModelIndex& index) {
  // An index carries its item's pointer; the default invalid index carries null, which stands for
  // the root.
  return static_cast<TNodeTreeItem*>(index.internalPointer());
}

QModelIndex TNodeTreeModel::indexOf(const TNodeTreeItem* item) const {
  // The root has no parent, and neither does a taken-out item, so neither gets an index.
  if (!item || !item->parent_) return {};  // the root or a stranger
  // rowOf may renumber the siblings on the way.
  return createIndex(item->parent_->rowOf(*item), 0, const_cast<TNodeTreeItem*>(item));
}

QModelIndex TNodeTreeModel::index(int row, int column, const QModelIndex& parent) const {
  // An invalid parent means the top level, below root_.
  const TNodeTreeItem* above = parent.isValid() ? itemOf(parent) : &root_;
  if (column != 0) return {};
  TNodeTreeItem* item = above->child(row);
  // child() gives null for a row out of range, which makes the index invalid.
  return item ? createIndex(row, 0, item) : QModelIndex();
}

QModelIndex TNodeTreeModel::parent(const QModelIndex& index) const {
  // A top-level item's parent is root_, and indexOf turns it into the invalid index Qt expects
  // there.
  return index.isValid() ? indexOf(itemOf(index)->parent_) : QModelIndex();
}

int TNodeTreeModel::rowCount(const QModelIndex& parent) const {
  // Only column 0 has children, as Qt's item views expect.
  if (parent.column() > 0) return 0;
  return (parent.isValid() ? itemOf(parent) : &root_)->childCount();
}

int TNodeTreeModel::columnCount(const QModelIndex&) const { return 1; }

bool TNodeTreeModel::hasChildren(const QModelIndex& parent) const { return rowCount(parent) > 0; }

QVariant TNodeTreeModel::data(const QModelIndex& index, int role) const {
  return index.isValid() ? itemOf(index)->data(role) : QVariant();
}

Qt::ItemFlags TNodeTreeModel::flags(const QModelIndex& index) const {
  // The empty area below the rows takes drops, so items can land at the top level.
  if (!index.isValid()) return Qt::ItemIsDropEnabled;
  return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled;
}

Qt::DropActions TNodeTreeModel::supportedDropActions() const {
  return Qt::CopyAction | Qt::MoveAction;
}

QMimeData* TNodeTreeModel::mimeData(const QModelIndexList& indexes) const {
  // The drag is marked with this view, so a drop can tell it came from here.
  return markDragSource_(QAbstractItemModel::mimeData(indexes), view_);
}

void TNodeTreeModel::reset_(std::vector<TNodeTreeItem*> roots) {
  beginResetModel();
  // Inside the reset no row signal is needed, so the old items go without a word.
  root_.dropChildren();
  for (std::size_t row = 0; row < roots.size(); ++row) {
    TNodeTreeItem* item = roots[row];
    // Top-level rows are exact, so numbered_ covers all of them.
    item->parent_ = &root_;
    item->row_ = static_cast<int>(row);
    // A fill makes its items in this model already.
    if (item->model_ != this) item->showIn(this);
  }
  root_.children_ = std::move(roots);
  root_.numbered_ = root_.childCount();
  endResetModel();
}

void TNodeTreeModel::beginInsert_(const TNodeTreeItem& parent, int first, int last) {
  // The root's invalid index is Qt's parent for top-level rows.
  beginInsertRows(indexOf(&parent), first, last);
}

void TNodeTreeModel::beginRemove_(const TNodeTreeItem& parent, int first, int last) {
  beginRemoveRows(indexOf(&parent), first, last);
}

void TNodeTreeModel::changed_(const TNodeTreeItem& item) {
  const QModelIndex index = indexOf(&item);
  if (index.isValid()) emit dataChanged(index, index);
}

// --- the view

TTreeViewUI::TTreeViewUI(QWidget* parent) : QTreeView(parent), aItems(new TNodeTreeModel(*this)) {
  // The model is the view's child, made in the initializer; the names show in one column with no
  // header.
  setModel(aItems);
  setHeaderHidden(true);
  setUniformRowHeights(true);
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  // Whatever moves items makes the tree order stale.
  const auto stale = [this] { orderStale_ = true; };
  connect(aItems, &QAbstractItemModel::rowsInserted, this, stale);
  connect(aItems, &QAbstractItemModel::rowsRemoved, this, stale);
  connect(aItems, &QAbstractItemModel::modelReset, this, stale);
  // Clicks are passed on as items, and itemOf gives null for an invalid index.
  connect(this, &QAbstractItemView::clicked, this,
          [this](const QModelIndex& index) { emit itemClicked(TNodeTreeModel::itemOf(index)); });
}

// The model, a child of the view, outlives this part of it: nothing it says
// may reach the members here.
TTreeViewUI::~TTreeViewUI() { disconnect(aItems, nullptr, this, nullptr); }

void TTreeViewUI::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
  // The base runs first, so currentItem() already answers the new item when the signal goes out.
  QTreeView::currentChanged(current, previous);
  emit currentItemChanged(TNodeTreeModel::itemOf(current));
}

void TTreeViewUI::selectionChanged(const QItemSelection& selected,
                                   const QItemSelection& deselected) {
  QTreeView::selectionChanged(selected, deselected);
  // The signal carries no arguments; selectedItems gives the items in tree order.
  emit itemSelectionChanged();
}

TNodeTreeItem* TTreeViewUI::invisibleRootItem() const { return &aItems->root(); }

TNodeTreeItem* TTreeViewUI::currentItem() const { return TNodeTreeModel::itemOf(currentIndex()); }

void TTreeViewUI::setCurrentItem(TNodeTreeItem* item) {
  // Null clears the current index, and an item of another view, or of none, is ignored.
  if (!item || item->treeView() == this) setCurrentIndex(aItems->indexOf(item));
}

void TTreeViewUI::setCurrentItem(TNodeTreeItem* item, QItemSelectionModel::SelectionFlags flags) {
  if (!item || item->treeView() == this)
    selectionModel()->setCurrentIndex(aItems->indexOf(item), flags);
}

TNodeTreeItem* TTreeViewUI::itemAt(const QPoint& point) const {
  return TNodeTreeModel::itemOf(indexAt(point));
}

QRect TTreeViewUI::visualItemRect(const TNodeTreeItem* item) const {
  return visualRect(indexFromItem(item));
}

void TTreeViewUI::scrollToItem(const TNodeTreeItem* item) {
  // An item outside this view gives an invalid index, and nothing scrolls.
  if (const QModelIndex index = indexFromItem(item); index.isValid()) scrollTo(index);
}

QModelIndex TTreeViewUI::indexFromItem(const TNodeTreeItem* item) const {
  return item && item->treeView() == this ? aItems->indexOf(item) : QModelIndex();
}

std::vector<TNodeTreeItem*> TTreeViewUI::selectedItems() const {
  order();  // positions up to date
  std::vector<TNodeTreeItem*> selected;
  // selectedIndexes come in no set order. With one column, each item appears once, and the items
  // are then sorted by tree position.
  for (const QModelIndex& index : selectionModel()->selectedIndexes())
    selected.push_back(TNodeTreeModel::itemOf(index));
  std::sort(selected.begin(), selected.end(), [](const TNodeTreeItem* a, const TNodeTreeItem* b) {
    return a->position < b->position;
  });
  return selected;
}

void TTreeViewUI::fill_(NodeSequence nodes, const ImageOf& imageOf) {
  // The view's own signals stay quiet during the fill, but the model's reset still reaches the
  // view.
  const QSignalBlocker quiet(this);
  aImageOf = imageOf;
  // The links are read from a snapshot of every node before any item moves,
  // so a child listed before its parent still lands under it. The fields each
  // item needs are read in one pass over the node's lines, which also makes
  // the node's item while the node is at hand.
  static constexpr std::array<std::string_view, 3> kKeys = {"UID", "ParentNodeID", "FlagExpanded"};
  // For each node in turn, values receives the values of the three fields in kKeys order.
  std::array<std::string_view, kKeys.size()> values;
  std::vector<TreeLink> links;
  links.reserve(nodes.size());
  std::vector<TNodeTreeItem*> items;
  items.reserve(nodes.size());
  std::vector<bool> shut(nodes.size());  // FlagExpanded is "false"
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    prefetchFieldsAhead(nodes, i);
    SequenceEntry& entry = nodes[i];
    fieldValues_(entry.node->aFields, kKeys, values);
    // UID and ParentNodeID are stored unquoted, and each link sits at its node's index in the
    // sequence.
    links.push_back({unquoteView_(values[0]), unquoteView_(values[1])});
    // The item takes the sequence entry's name. If that name is null, the item keeps none and its
    // name is read from the holder's list when shown.
    auto* item = new TNodeTreeItem(*entry.node, std::move(entry.name), true);
    item->imageIndex = kImageNotAsked;
    items.push_back(item);
    // The raw field is compared with its quotes, and any other value leaves the node open.
    shut[i] = values[2] == "\"false\"";
  }
  // parents[i] is the index in items of item i's parent, and a negative value makes a top-level
  // item.
  const std::vector<int> parents = computeTreeParents_(links);
  // The outline is built before the model shows it: nobody is told of each
  // child, and the view hears of it all in one reset.
  std::vector<TNodeTreeItem*> roots;
  // Counting first lets each children_ vector be reserved at its exact size.
  std::vector<int> childCounts(items.size());
  for (const int parent : parents)
    if (parent >= 0) ++childCounts[static_cast<std::size_t>(parent)];
  for (std::size_t i = 0; i < items.size(); ++i)
    if (childCounts[i] > 0) items[i]->children_.reserve(static_cast<std::size_t>(childCounts[i]));
  for (std::size_t i = 0; i < items.size(); ++i) {
    TNodeTreeItem* item = items[i];
    TNodeTreeItem* parent = parents[i] < 0 ? nullptr : items[static_cast<std::size_t>(parents[i])];
    item->parent_ = parent;
    item->model_ = aItems;
    if (parent) {
      // Children arrive in sequence order, so numbered_ counts them, and every row is exact once
      // the loop ends.
      item->row_ = parent->numbered_++;
      parent->children_.push_back(item);
    } else {
      roots.push_back(item);
    }
  }
  aItems->reset_(std::move(roots));
  // Since the reset the view has a layout pending, so an expansion is only
  // noted for it; expanding all at once would lay out every row now.
  for (std::size_t i = 0; i < items.size(); ++i)
    if (items[i]->childCount() > 0 && !shut[i]) setExpanded(aItems->indexOf(items[i]), true);
}

void TTreeViewUI::clearItems() {
  const QSignalBlocker quiet(this);
  // Resetting to no roots deletes every item, and each destructor unlinks its node's aUITN.
  aItems->reset_({});
}

void TTreeViewUI::listSequence_(NodeSequence& nodes) const {
  // Items come in tree order, each with its kept name, which is null when it keeps none.
  for (const TNodeTreeItem* item : order()) nodes.push_back({item->keptName(), item->node});
}

const std::vector<TNodeTreeItem*>& TTreeViewUI::order() const {
  // The constructor's connections mark the order stale when rows are inserted, removed or reset; a
  // rename leaves it as it is.
  if (!orderStale_) return order_;
  order_.clear();
  std::vector<TNodeTreeItem*> pending;
  const auto pushChildren = [&](const TNodeTreeItem& parent) {
    // Children go on the stack last first, so the first child is popped first.
    for (int i = parent.childCount() - 1; i >= 0; --i) pending.push_back(parent.child(i));
  };
  pushChildren(*invisibleRootItem());
  while (!pending.empty()) {
    TNodeTreeItem* item = pending.back();
    pending.pop_back();
    // Positions are numbered as items are popped. For A holding B and C, then D, the positions are
    // A 0, B 1, C 2 and D 3.
    item->position = static_cast<int>(order_.size());
    order_.push_back(item);
    pushChildren(*item);
  }
  orderStale_ = false;
  return order_;
}

// Counts every item in the outline, not only the top level.
int TTreeViewUI::count() const { return static_cast<int>(order().size()); }

MemoNodeUI* TTreeViewUI::nodeAt_(int index) const {
  const std::vector<TNodeTreeItem*>& items = order();
  return index >= 0 && index < static_cast<int>(items.size()) ? items[index]->node : nullptr;
}

int TTreeViewUI::indexOf_(const MemoNodeUI& node) const {
  // A node with no item, or with an item in another view, has no index here.
  if (!node.aUITN || node.aUITN->treeView() != this) return -1;
  // Refreshes the positions before one is read.
  order();
  return node.aUITN->position;
}

std::string TTreeViewUI::nameOf_(const MemoNodeUI& node) const {
  if (!node.aUITN || node.aUITN->treeView() != this) return {};
  std::string spare;
  // The name is copied out, since the view may point into spare.
  return std::string(shownName(*node.aUITN, aNameOf, spare));
}

void TTreeViewUI::rename_(MemoNodeUI& node, std::string_view name) {
  if (!node.aUITN || node.aUITN->treeView() != this) return;
  // The view's signals stay quiet, but the model still emits dataChanged, so the row repaints.
  const QSignalBlocker quiet(this);
  node.aUITN->setName_(bytesOf(name));
}

MemoNodeUI* TTreeViewUI::find_(std::string_view name, bool ignoreCase) const {
  std::string spare;
  for (const TNodeTreeItem* item : order())
    if (sameName(shownName(*item, aNameOf, spare), name, ignoreCase)) return item->node;
  return nullptr;
}

void TTreeViewUI::remove_(MemoNodeUI& node) {
  TNodeTreeItem* item = node.aUITN;
  if (!item || item->treeView() != this) return;
  const QSignalBlocker quiet(this);
  liftChildren_(item);
  // The destructor takes the item out of its outline, tells the model, deletes any children it
  // still holds and unlinks the node.
  delete item;
}

MemoNodeUI* TTreeViewUI::selectedNode() const {
  const TNodeTreeItem* item = currentItem();
  // A current item that is not selected counts as no selection.
  return item && item->isSelected() ? item->node : nullptr;
}

void TTreeViewUI::select_(MemoNodeUI& node) {
  if (!node.aUITN || node.aUITN->treeView() != this) return;
  // The view's signals are blocked, so moving the current item here emits no currentItemChanged.
  const QSignalBlocker quiet(this);
  setCurrentItem(node.aUITN);
  scrollToItem(node.aUITN);
}

TNodeTreeItem* TTreeViewUI::appendSibling_(MemoNodeUI& node, std::string_view name,
                                           TNodeTreeItem* sibling) {
  auto* item = new TNodeTreeItem(node, bytesOf(name), true);
  // Without a sibling, or with a top-level one, the item goes last at the top level.
  TNodeTreeItem* parent = sibling && sibling->parent() ? sibling->parent() : invisibleRootItem();
  const QSignalBlocker quiet(this);
  parent->addChild(item);
  return item;
}

TNodeTreeItem* TTreeViewUI::insertAfter_(MemoNodeUI& node, std::string_view name,
                                         TNodeTreeItem* anchor) {
  // With no anchor, or an anchor from another view, the item goes to the end of the top level.
  if (!anchor || anchor->treeView() != this) return appendSibling_(node, name, nullptr);
  auto* item = new TNodeTreeItem(node, bytesOf(name), true);
  placeAfter_(item, anchor);
  return item;
}

}  // namespace vrk
