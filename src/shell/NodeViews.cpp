#include "shell/NodeViews.h"

#include <QItemSelectionModel>
#include <QListView>
#include <QMimeData>
#include <QPalette>
#include <QPixmap>
#include <QSignalBlocker>
#include <QTreeView>
#include <QTreeWidgetItemIterator>
#include <algorithm>
#include <array>

#include "model/FieldLine.h"
#include "model/TreeBuild.h"
#include "platform/qt/QtSjis.h"
#include "shell/MemoNodeUI.h"
#include "shell/TreeItemOps.h"
#include "text/CharEX.h"
#include "text/StringEX.h"

namespace vrk {
namespace {

QByteArray bytesOf(std::string_view text) {
  return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}

std::string textOf(const QByteArray& bytes) {
  return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

std::string textOf(const QVariant& bytes) { return textOf(bytes.toByteArray()); }

bool isTextRole(int role) { return role == Qt::DisplayRole || role == Qt::EditRole; }

// What an item shows is derived from the bytes it keeps.
QVariant shownText(const QByteArray& bytes) {
  return sjisToQString(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

bool sameName(std::string_view a, std::string_view b, bool ignoreCase) {
  return ignoreCase ? sameText_(a, b) : a == b;
}

QColor qColourOf(Colour colour) {
  return QColor(static_cast<int>(colour & 0xFF), static_cast<int>((colour >> 8) & 0xFF),
                static_cast<int>((colour >> 16) & 0xFF));
}

// The item's image index, asked of its view when first needed after a fill.
int imageOfItem(const TNodesView& view, const MemoNodeUI& node, int& index) {
  if (index == kImageNotAsked) index = view.aImageOf ? view.aImageOf(node) : -1;
  return index;
}

// Expands every parent but the shut ones (sorted). Since the fill the view
// has a layout pending, so an expansion is only noted for it; expanding all
// at once would lay out every row now. Parents are reached by model index:
// finding an item's index scans its siblings, which over every parent of a
// large flat outline adds up to a quadratic walk.
void expandParents(QTreeWidget& tree, const std::vector<const QTreeWidgetItem*>& shut) {
  QAbstractItemModel& model = *tree.model();
  std::vector<std::pair<QTreeWidgetItem*, QModelIndex>> parents;
  const auto pushParents = [&](QTreeWidgetItem* item, const QModelIndex& index) {
    for (int row = 0; row < item->childCount(); ++row) {
      QTreeWidgetItem* child = item->child(row);
      if (child->childCount() > 0) parents.emplace_back(child, model.index(row, 0, index));
    }
  };
  pushParents(tree.invisibleRootItem(), QModelIndex());
  while (!parents.empty()) {
    const auto [item, index] = parents.back();
    parents.pop_back();
    if (!std::binary_search(shut.begin(), shut.end(), item)) tree.setExpanded(index, true);
    pushParents(item, index);
  }
}

// The fields of many nodes lie all over the heap: each node, its list of
// lines, each line. A walk over them waits on memory at every hop unless the
// hops of the nodes ahead are asked for early, one stage of the chain each.
void prefetchFieldsAhead(const NodeSequence& nodes, std::size_t i) {
  constexpr std::size_t kStage = 4;
  if (i + 3 * kStage < nodes.size()) __builtin_prefetch(&nodes[i + 3 * kStage].node->aFields);
  if (i + 2 * kStage < nodes.size()) __builtin_prefetch(nodes[i + 2 * kStage].node->aFields.data());
  if (i + kStage < nodes.size())
    for (const std::string& line : nodes[i + kStage].node->aFields) __builtin_prefetch(line.data());
}

}  // namespace

std::string nameOfItem_(const QTreeWidgetItem& item) { return textOf(item.data(0, kNameRole)); }

namespace {

// The name a tree item shows, read in place: the one it keeps, else the one
// nameOf reads in the holder's list. Only without either is it copied, into
// spare. Every node's name is asked for when a large tree is saved or searched.
std::string_view shownName(const TNodeTreeItem& item, const NameOf& nameOf, std::string& spare) {
  const QByteArray& kept = item.keptName();
  if (!kept.isNull()) return {kept.constData(), static_cast<std::size_t>(kept.size())};
  if (nameOf) return nameOf(*item.node);
  spare = nameOfItem_(item);
  return spare;
}

constexpr char kDragSourceFormat[] = "application/x-vrk-drag-source";

QByteArray addressOf(const QWidget& view) {
  return QByteArray::number(reinterpret_cast<quintptr>(&view), 16);
}
}  // namespace

void markDragSource_(QMimeData& data, const QWidget& view) {
  data.setData(QString::fromLatin1(kDragSourceFormat), addressOf(view));
}

bool isDraggedFrom_(const QMimeData& data, const QWidget& view) {
  const QString format = QString::fromLatin1(kDragSourceFormat);
  return data.hasFormat(format) && data.data(format) == addressOf(view);
}

void TImageList::assign_(const std::vector<QIcon>& images) {
  images_ = images;
  blank_ = QIcon();
  if (images_.empty()) return;
  QPixmap blank(images_.front().availableSizes().value(0, QSize(16, 16)));
  blank.fill(Qt::transparent);
  blank_ = QIcon(blank);
}

QVariant TImageList::imageAt(int index) const {
  if (images_.empty()) return {};
  return index >= 0 && index < static_cast<int>(images_.size())
             ? images_[static_cast<std::size_t>(index)]
             : blank_;
}

void TNodesView::setColour_(Colour colour) {
  QPalette palette = widget()->palette();
  palette.setColor(QPalette::Base, qColourOf(colour));
  widget()->setPalette(palette);
}

// --- the rows of the check list and the list

TNodeRowsModel::TNodeRowsModel(QWidget& view, const TNodesView& owner, bool checkable)
    : QAbstractTableModel(&view), view_(view), owner_(owner), checkable_(checkable) {}

std::string_view TNodeRowsModel::nameAt(int row) const {
  return owner_.aNameOf ? owner_.aNameOf(*at(row).node) : std::string_view();
}

int TNodeRowsModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : count();
}

int TNodeRowsModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : std::max<int>(1, static_cast<int>(captions_.size()));
}

bool TNodeRowsModel::isRow(const QModelIndex& index) const {
  return checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid);
}

bool TNodeRowsModel::isChecked(int row) const {
  const NodeRow& entry = at(row);
  if (entry.check == NodeRow::kCheckNotAsked)
    entry.check = static_cast<std::int8_t>(entry.node->isMarked() ? Qt::Checked : Qt::Unchecked);
  return entry.check == Qt::Checked;
}

QVariant TNodeRowsModel::data(const QModelIndex& index, int role) const {
  if (!isRow(index)) return {};
  const NodeRow& entry = at(index.row());
  if (index.column() > 0) {
    const auto column = static_cast<std::size_t>(index.column() - 1);
    const QByteArray text = column < entry.columns.size() ? entry.columns[column] : QByteArray();
    if (role == kNameRole) return text;
    return isTextRole(role) ? shownText(text) : QVariant();
  }
  if (role == kNameRole) return bytesOf(nameAt(index.row()));
  if (isTextRole(role)) return sjisToQString(nameAt(index.row()));
  if (role == Qt::CheckStateRole && checkable_)
    return isChecked(index.row()) ? Qt::Checked : Qt::Unchecked;
  if (role == Qt::DecorationRole && !owner_.aImages.empty())
    return owner_.aImages.imageAt(imageOfItem(owner_, *entry.node, entry.imageIndex));
  return {};
}

bool TNodeRowsModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (!isRow(index) || index.column() > 0 || role != Qt::CheckStateRole || !checkable_)
    return false;
  NodeRow& entry = rows_[static_cast<std::size_t>(index.row())];
  entry.check =
      static_cast<std::int8_t>(value.toInt() == Qt::Checked ? Qt::Checked : Qt::Unchecked);
  emit dataChanged(index, index, {Qt::CheckStateRole});
  return true;
}

QVariant TNodeRowsModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || section < 0 || section >= static_cast<int>(captions_.size()))
    return QAbstractTableModel::headerData(section, orientation, role);
  const QByteArray& caption = captions_[static_cast<std::size_t>(section)];
  if (role == kNameRole) return caption;
  return isTextRole(role) ? shownText(caption) : QVariant();
}

Qt::ItemFlags TNodeRowsModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::ItemIsDropEnabled;
  const Qt::ItemFlags flags = Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsDragEnabled;
  return checkable_ && index.column() == 0 ? flags | Qt::ItemIsUserCheckable : flags;
}

Qt::DropActions TNodeRowsModel::supportedDropActions() const {
  return Qt::CopyAction | Qt::MoveAction;
}

QMimeData* TNodeRowsModel::mimeData(const QModelIndexList& indexes) const {
  QMimeData* data = QAbstractTableModel::mimeData(indexes);
  if (data) markDragSource_(*data, view_);
  return data;
}

int TNodeRowsModel::rowOf(const MemoNodeUI& node) const {
  if (!hinted_) {
    rowHints_.reserve(rows_.size());
    for (std::size_t row = 0; row < rows_.size(); ++row)
      rowHints_.emplace(rows_[row].node, static_cast<int>(row));
    hinted_ = true;
  }
  int* hint = rowHints_.find(&node);
  if (!hint) return -1;
  // Nearest first: an insertion or removal above moves a row by one.
  const int from = std::clamp(*hint, 0, std::max(count() - 1, 0));
  for (int step = 0; from - step >= 0 || from + step < count(); ++step) {
    for (const int row : {from + step, from - step}) {
      if (row >= 0 && row < count() && at(row).node == &node) return *hint = row;
    }
  }
  return -1;
}

void TNodeRowsModel::listSequence_(NodeSequence& nodes) const {
  for (const NodeRow& entry : rows_) nodes.push_back({QByteArray(), entry.node});
}

MemoNodeUI* TNodeRowsModel::find_(std::string_view name, bool ignoreCase) const {
  for (int row = 0; row < count(); ++row)
    if (sameName(nameAt(row), name, ignoreCase)) return at(row).node;
  return nullptr;
}

void TNodeRowsModel::forgetRows() {
  rowHints_.clear();
  hinted_ = false;
}

void TNodeRowsModel::reset_(NodeSequence nodes) {
  beginResetModel();
  forgetRows();
  rows_.clear();
  rows_.reserve(nodes.size());
  for (const SequenceEntry& entry : nodes) rows_.emplace_back(*entry.node);
  endResetModel();
}

void TNodeRowsModel::insert_(int row, MemoNodeUI& node) {
  if (row < 0 || row > count()) row = count();
  beginInsertRows(QModelIndex(), row, row);
  rows_.insert(rows_.begin() + row, NodeRow(node));
  if (hinted_) rowHints_.emplace(&node, row);
  endInsertRows();
}

void TNodeRowsModel::remove_(int row) {
  beginRemoveRows(QModelIndex(), row, row);
  if (hinted_) rowHints_.erase(at(row).node);
  rows_.erase(rows_.begin() + row);
  endRemoveRows();
}

void TNodeRowsModel::move_(int from, int to) {
  if (from == to) return;
  // Qt counts the destination before the move: below, it is the row after.
  beginMoveRows(QModelIndex(), from, from, QModelIndex(), to > from ? to + 1 : to);
  NodeRow moving = std::move(rows_[static_cast<std::size_t>(from)]);
  rows_.erase(rows_.begin() + from);
  rows_.insert(rows_.begin() + to, std::move(moving));
  endMoveRows();
}

void TNodeRowsModel::sortByName_(bool ascending) {
  // Names with single-byte letters lower-cased, equal names in their order.
  std::vector<std::pair<std::string, int>> keys;
  keys.reserve(rows_.size());
  for (int row = 0; row < count(); ++row) keys.emplace_back(lowerCase_(nameAt(row)), row);
  std::sort(keys.begin(), keys.end());
  if (!ascending) std::reverse(keys.begin(), keys.end());

  emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
  std::vector<int> newRowOf(rows_.size());
  std::vector<NodeRow> sorted;
  sorted.reserve(rows_.size());
  for (const auto& key : keys) {
    newRowOf[static_cast<std::size_t>(key.second)] = static_cast<int>(sorted.size());
    sorted.push_back(std::move(rows_[static_cast<std::size_t>(key.second)]));
  }
  rows_ = std::move(sorted);
  forgetRows();
  const QModelIndexList before = persistentIndexList();
  QModelIndexList after;
  after.reserve(before.size());
  for (const QModelIndex& index : before)
    after.push_back(this->index(newRowOf[static_cast<std::size_t>(index.row())], index.column()));
  changePersistentIndexList(before, after);
  emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void TNodeRowsModel::renamed_(int row) {
  emit dataChanged(index(row, 0), index(row, 0), {Qt::DisplayRole, kNameRole});
}

void TNodeRowsModel::setImageIndex_(int row, int index) {
  rows_[static_cast<std::size_t>(row)].imageIndex = index;
  emit dataChanged(this->index(row, 0), this->index(row, 0), {Qt::DecorationRole});
}

void TNodeRowsModel::setColumnTexts_(int row, std::vector<QByteArray> texts) {
  rows_[static_cast<std::size_t>(row)].columns = std::move(texts);
  // With the name's column alone there is no cell to tell of.
  if (columnCount() > 1) emit dataChanged(index(row, 1), index(row, columnCount() - 1));
}

void TNodeRowsModel::setCaptions_(std::vector<QByteArray> captions) {
  const int before = columnCount();
  const int after = std::max<int>(1, static_cast<int>(captions.size()));
  if (after > before) beginInsertColumns(QModelIndex(), before, after - 1);
  if (after < before) beginRemoveColumns(QModelIndex(), after, before - 1);
  captions_ = std::move(captions);
  if (after > before) endInsertColumns();
  if (after < before) endRemoveColumns();
  emit headerDataChanged(Qt::Horizontal, 0, after - 1);
}

// --- what the check list and the list do alike

TNodeRowsView::TNodeRowsView(QWidget& view, bool checkable)
    : aRows(new TNodeRowsModel(view, *this, checkable)) {}

void TNodeRowsView::fill_(NodeSequence nodes, const ImageOf& imageOf) {
  const QSignalBlocker quiet(widget());
  aImageOf = imageOf;
  aRows->reset_(std::move(nodes));
}

void TNodeRowsView::clearItems() {
  const QSignalBlocker quiet(widget());
  aRows->reset_({});
}

void TNodeRowsView::listSequence_(NodeSequence& nodes) const { aRows->listSequence_(nodes); }

int TNodeRowsView::count() const { return aRows->count(); }

MemoNodeUI* TNodeRowsView::nodeAt_(int index) const {
  return index >= 0 && index < count() ? aRows->at(index).node : nullptr;
}

int TNodeRowsView::indexOf_(const MemoNodeUI& node) const { return aRows->rowOf(node); }

std::string TNodeRowsView::nameOf_(const MemoNodeUI& node) const {
  const int row = aRows->rowOf(node);
  return row < 0 ? std::string() : std::string(aRows->nameAt(row));
}

void TNodeRowsView::rename_(MemoNodeUI& node, std::string_view) {
  const int row = aRows->rowOf(node);
  if (row < 0) return;
  const QSignalBlocker quiet(widget());
  aRows->renamed_(row);
}

MemoNodeUI* TNodeRowsView::find_(std::string_view name, bool ignoreCase) const {
  return aRows->find_(name, ignoreCase);
}

void TNodeRowsView::remove_(MemoNodeUI& node) {
  const int row = aRows->rowOf(node);
  if (row < 0) return;
  const QSignalBlocker quiet(widget());
  aRows->remove_(row);
}

void TNodeRowsView::insert_(MemoNodeUI& node, int index) {
  const QSignalBlocker quiet(widget());
  aRows->insert_(index, node);
}

QModelIndex TNodeRowsView::indexOfNode(const MemoNodeUI& node) const {
  const int row = aRows->rowOf(node);
  return row < 0 ? QModelIndex() : aRows->index(row, 0);
}

// --- the check list

TCheckListBoxUI::TCheckListBoxUI(QWidget* parent) : QListView(parent), TNodeRowsView(*this, true) {
  setModel(aRows);
  setUniformItemSizes(true);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  // Told on as this view's own signals, so that blocking the view quiets them.
  connect(selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this](const QModelIndex& current) {
            if (current.isValid()) emit currentNodeChanged(aRows->at(current.row()).node);
          });
  connect(this, &QAbstractItemView::clicked, this,
          [this](const QModelIndex& index) { emit nodeClicked(aRows->at(index.row()).node); });
  connect(aRows, &QAbstractItemModel::dataChanged, this,
          [this](const QModelIndex& first, const QModelIndex& last, const QList<int>& roles) {
            if (!roles.contains(Qt::CheckStateRole)) return;
            for (int row = first.row(); row <= last.row(); ++row)
              emit nodeCheckChanged(aRows->at(row).node, aRows->isChecked(row));
          });
}

MemoNodeUI* TCheckListBoxUI::selectedNode() const {
  const QModelIndex current = currentIndex();
  return current.isValid() && selectionModel()->isSelected(current) ? aRows->at(current.row()).node
                                                                    : nullptr;
}

void TCheckListBoxUI::select_(MemoNodeUI& node) {
  const QModelIndex index = indexOfNode(node);
  if (!index.isValid()) return;
  const QSignalBlocker quiet(this);
  selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
  scrollTo(index);
}

int TCheckListBoxUI::countOfChecked() const {
  int checked = 0;
  for (int row = 0; row < count(); ++row) checked += aRows->isChecked(row) ? 1 : 0;
  return checked;
}

void TCheckListBoxUI::listChecked_(NodeList& list) const {
  for (int row = 0; row < count(); ++row) {
    if (aRows->isChecked(row))
      list.emplace_back(std::string(aRows->nameAt(row)), aRows->at(row).node);
  }
}

void TCheckListBoxUI::setChecked_(const MemoNodeUI& node, bool flag) {
  const QModelIndex index = indexOfNode(node);
  if (!index.isValid()) return;
  const QSignalBlocker quiet(this);
  aRows->setData(index, flag ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole);
}

void TCheckListBoxUI::sortByName_(bool ascending) {
  const QSignalBlocker quiet(this);
  aRows->sortByName_(ascending);
}

void TCheckListBoxUI::moveRow_(int from, int to) {
  const QSignalBlocker quiet(this);
  aRows->move_(from, to);
}

// --- the tree

TNodeTreeItem::TNodeTreeItem(MemoNodeUI& n, QByteArray name, bool link)
    : QTreeWidgetItem(UserType), node(&n), name_(std::move(name)), linked_(link) {
  if (link) n.aUITN = this;
}

TNodeTreeItem::~TNodeTreeItem() {
  if (linked_ && node->aUITN == this) node->aUITN = nullptr;
}

QVariant TNodeTreeItem::data(int column, int role) const {
  if (column != 0) return QTreeWidgetItem::data(column, role);
  if (role == kNameRole) return name();
  if (isTextRole(role)) return shownText(name());
  if (role != Qt::DecorationRole) return QTreeWidgetItem::data(column, role);
  const auto* view = dynamic_cast<const TNodesView*>(treeWidget());
  return view ? view->aImages.imageAt(imageOfItem(*view, *node, imageIndex)) : QVariant();
}

QByteArray TNodeTreeItem::name() const {
  if (!name_.isNull()) return name_;
  // Asked of the model's list: the holder's own answer comes from its view,
  // which asks this item.
  const auto* holder = dynamic_cast<const MemoHolder*>(node->aOwner);
  const std::string* listed = holder ? holder->aNodes.aChildren.nameOf(node) : nullptr;
  return listed ? bytesOf(*listed) : QByteArray();
}

void TNodeTreeItem::setImageIndex_(int index) {
  imageIndex = index;
  emitDataChanged();
}

void TNodeTreeItem::setData(int column, int role, const QVariant& value) {
  if (column != 0 || role != kNameRole) return QTreeWidgetItem::setData(column, role, value);
  name_ = value.toByteArray();
  emitDataChanged();
}

TTreeViewUI::TTreeViewUI(QWidget* parent) : QTreeWidget(parent) {
  setColumnCount(1);
  setHeaderHidden(true);
  setUniformRowHeights(true);
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  // Whatever moves items, here or in a drag, makes the tree order stale.
  const auto stale = [this] { orderStale_ = true; };
  QAbstractItemModel* items = model();
  connect(items, &QAbstractItemModel::rowsInserted, this, stale);
  connect(items, &QAbstractItemModel::rowsRemoved, this, stale);
  connect(items, &QAbstractItemModel::rowsMoved, this, stale);
  connect(items, &QAbstractItemModel::layoutChanged, this, stale);
  connect(items, &QAbstractItemModel::modelReset, this, stale);
}

// The model goes after this part of the view, telling its listeners.
TTreeViewUI::~TTreeViewUI() { disconnect(model(), nullptr, this, nullptr); }

QMimeData* TTreeViewUI::mimeData(const QList<QTreeWidgetItem*>& items) const {
  QMimeData* data = QTreeWidget::mimeData(items);
  if (data) markDragSource_(*data, *this);
  return data;
}

void TTreeViewUI::fill_(NodeSequence nodes, const ImageOf& imageOf) {
  const QSignalBlocker quiet(this);
  clearItems();
  aImageOf = imageOf;
  // The links are read from a snapshot of every node before any item moves,
  // so a child listed before its parent still lands under it. The fields each
  // item needs are read in one pass over the node's lines, which also makes
  // the node's item while the node is at hand.
  static constexpr std::array<std::string_view, 3> kKeys = {"UID", "ParentNodeID", "FlagExpanded"};
  std::array<std::string_view, kKeys.size()> values;
  std::vector<TreeLink> links;
  links.reserve(nodes.size());
  std::vector<TNodeTreeItem*> items;
  items.reserve(nodes.size());
  std::vector<const QTreeWidgetItem*> shut;  // items of nodes whose FlagExpanded is "false"
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    prefetchFieldsAhead(nodes, i);
    SequenceEntry& entry = nodes[i];
    fieldValues_(entry.node->aFields, kKeys, values);
    links.push_back({unquoteView_(values[0]), unquoteView_(values[1])});
    auto* item = new TNodeTreeItem(*entry.node, std::move(entry.name), true);
    item->imageIndex = kImageNotAsked;
    items.push_back(item);
    if (values[2] == "\"false\"") shut.push_back(item);
  }
  const std::vector<int> parents = computeTreeParents_(links);
  // Children are attached before anything is in the tree: no view is told.
  QList<QTreeWidgetItem*> roots;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (parents[i] < 0)
      roots.push_back(items[i]);
    else
      items[static_cast<std::size_t>(parents[i])]->addChild(items[i]);
  }
  addTopLevelItems(roots);
  std::sort(shut.begin(), shut.end());
  expandParents(*this, shut);
}

void TTreeViewUI::clearItems() {
  const QSignalBlocker quiet(this);
  clear();
}

void TTreeViewUI::listSequence_(NodeSequence& nodes) const {
  for (const TNodeTreeItem* item : order()) nodes.push_back({item->keptName(), item->node});
}

const std::vector<TNodeTreeItem*>& TTreeViewUI::order() const {
  if (!orderStale_) return order_;
  order_.clear();
  for (QTreeWidgetItemIterator it(const_cast<TTreeViewUI*>(this)); *it; ++it) {
    auto* item = static_cast<TNodeTreeItem*>(*it);
    item->position = static_cast<int>(order_.size());
    order_.push_back(item);
  }
  orderStale_ = false;
  return order_;
}

int TTreeViewUI::count() const { return static_cast<int>(order().size()); }

MemoNodeUI* TTreeViewUI::nodeAt_(int index) const {
  const std::vector<TNodeTreeItem*>& items = order();
  return index >= 0 && index < static_cast<int>(items.size()) ? items[index]->node : nullptr;
}

int TTreeViewUI::indexOf_(const MemoNodeUI& node) const {
  if (!node.aUITN || node.aUITN->treeWidget() != this) return -1;
  order();
  return node.aUITN->position;
}

std::string TTreeViewUI::nameOf_(const MemoNodeUI& node) const {
  if (!node.aUITN || node.aUITN->treeWidget() != this) return {};
  std::string spare;
  return std::string(shownName(*node.aUITN, aNameOf, spare));
}

void TTreeViewUI::rename_(MemoNodeUI& node, std::string_view name) {
  if (!node.aUITN || node.aUITN->treeWidget() != this) return;
  const QSignalBlocker quiet(this);
  node.aUITN->setData(0, kNameRole, bytesOf(name));
}

MemoNodeUI* TTreeViewUI::find_(std::string_view name, bool ignoreCase) const {
  std::string spare;
  for (QTreeWidgetItemIterator it(const_cast<TTreeViewUI*>(this)); *it; ++it) {
    const auto& item = *static_cast<const TNodeTreeItem*>(*it);
    if (sameName(shownName(item, aNameOf, spare), name, ignoreCase)) return item.node;
  }
  return nullptr;
}

void TTreeViewUI::remove_(MemoNodeUI& node) {
  TNodeTreeItem* item = node.aUITN;
  if (!item || item->treeWidget() != this) return;
  const QSignalBlocker quiet(this);
  liftChildren_(item);
  delete item;
}

MemoNodeUI* TTreeViewUI::selectedNode() const {
  const auto* item = static_cast<const TNodeTreeItem*>(currentItem());
  return item && item->isSelected() ? item->node : nullptr;
}

void TTreeViewUI::select_(MemoNodeUI& node) {
  if (!node.aUITN || node.aUITN->treeWidget() != this) return;
  const QSignalBlocker quiet(this);
  setCurrentItem(node.aUITN);
  scrollToItem(node.aUITN);
}

TNodeTreeItem* TTreeViewUI::appendSibling_(MemoNodeUI& node, std::string_view name,
                                           QTreeWidgetItem* sibling) {
  auto* item = new TNodeTreeItem(node, bytesOf(name), true);
  QTreeWidgetItem* parent = sibling && sibling->parent() ? sibling->parent() : invisibleRootItem();
  const QSignalBlocker quiet(this);
  parent->addChild(item);
  return item;
}

TNodeTreeItem* TTreeViewUI::insertAfter_(MemoNodeUI& node, std::string_view name,
                                         QTreeWidgetItem* anchor) {
  if (!anchor || anchor->treeWidget() != this) return appendSibling_(node, name, nullptr);
  auto* item = new TNodeTreeItem(node, bytesOf(name), true);
  placeAfter_(item, anchor);
  return item;
}

// --- the list

TListViewUI::TListViewUI(QWidget* parent)
    : QStackedWidget(parent),
      TNodeRowsView(*this, false),
      aReport(new QTreeView(this)),
      aIcons(new QListView(this)) {
  aReport->setModel(aRows);
  aReport->setRootIsDecorated(false);
  aReport->setItemsExpandable(false);
  aReport->setUniformRowHeights(true);
  aIcons->setModel(aRows);
  aIcons->setSelectionModel(aReport->selectionModel());  // one selection for both styles
  aIcons->setUniformItemSizes(true);
  for (QAbstractItemView* view :
       {static_cast<QAbstractItemView*>(aReport), static_cast<QAbstractItemView*>(aIcons)}) {
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    addWidget(view);
  }
  aReport->setSelectionBehavior(QAbstractItemView::SelectRows);
  connect(aReport->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          &TListViewUI::nodeSelectionChanged);
  setColumns_({{"name", 200}});
  setViewStyle_(ListStyle::Report);
}

MemoNodeUI* TListViewUI::selectedNode() const {
  const QModelIndexList selected = aReport->selectionModel()->selectedIndexes();
  return selected.isEmpty() ? nullptr : nodeAt_(selected.first().row());
}

void TListViewUI::select_(MemoNodeUI& node) {
  const QModelIndex index = indexOfNode(node);
  if (!index.isValid()) return;
  const QSignalBlocker quiet(this);
  aReport->selectionModel()->setCurrentIndex(
      index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  static_cast<QAbstractItemView*>(currentWidget())->scrollTo(index);
}

void TListViewUI::setImageIndex_(const MemoNodeUI& node, int index) {
  const int row = indexOf_(node);
  if (row >= 0) aRows->setImageIndex_(row, index);
}

void TListViewUI::setColumns_(const std::vector<std::pair<std::string, int>>& columns) {
  std::vector<QByteArray> captions;
  for (const auto& column : columns) captions.push_back(bytesOf(column.first));
  aRows->setCaptions_(std::move(captions));
  for (std::size_t c = 0; c < columns.size(); ++c)
    aReport->setColumnWidth(static_cast<int>(c), columns[c].second);
}

int TListViewUI::countOfColumns() const { return static_cast<int>(aRows->captions().size()); }

std::string TListViewUI::columnCaption(int column) const {
  const std::vector<QByteArray>& captions = aRows->captions();
  return column >= 0 && column < static_cast<int>(captions.size())
             ? textOf(captions[static_cast<std::size_t>(column)])
             : std::string();
}

void TListViewUI::setSubItems_(MemoNodeUI& node, const StringList& texts) {
  const int row = indexOf_(node);
  if (row < 0) return;
  std::vector<QByteArray> columns;
  columns.reserve(texts.size());
  for (const std::string& text : texts) columns.push_back(bytesOf(text));
  aRows->setColumnTexts_(row, std::move(columns));
}

std::string TListViewUI::subItemText(int row, int column) const {
  if (row < 0 || row >= count()) return {};
  return textOf(aRows->index(row, column).data(kNameRole));
}

void TListViewUI::setViewStyle_(ListStyle style) {
  aStyle = style;
  if (style == ListStyle::Report) {
    if (countOfColumns() == 0) setColumns_({{"name", width()}});
    setCurrentWidget(aReport);
    return;
  }
  aIcons->setViewMode(style == ListStyle::Icon ? QListView::IconMode : QListView::ListMode);
  aIcons->setFlow(style == ListStyle::List ? QListView::TopToBottom : QListView::LeftToRight);
  aIcons->setWrapping(true);
  setCurrentWidget(aIcons);
}

ListStyle TListViewUI::viewStyle() const { return aStyle; }

}  // namespace vrk
