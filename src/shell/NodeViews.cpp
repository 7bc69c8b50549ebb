/*
 * Provides the shared pieces of the node views and the two flat views that read one table model. A
 * drag is marked with its source widget's address, and an image list fills gaps with a transparent
 * blank. TNodeRowsModel keeps one row per node with its check state, extra column texts and
 * captions, and it finds a node's row from a lazily built hint. TNodeRowsView forwards the
 * node-view calls to that model with the widget's signals blocked, so only the model's own signals
 * reach the attached views. TCheckListBoxUI shows column 0 with checkboxes, and TListViewUI shows
 * the same model as a report or as icons, with one selection model shared by both.
 */
#include "shell/NodeViews.h"

#include <QItemSelectionModel>
#include <QListView>
#include <QMimeData>
#include <QPalette>
#include <QPixmap>
#include <QSignalBlocker>
#include <QTreeView>
#include <algorithm>

#include "shell/MemoNodeUI.h"
#include "shell/NodeItemText.h"

namespace vrk {

using namespace nodetext;

namespace {

QColor qColourOf(Colour colour) {
  // Red comes from the low byte, then green, then blue: 0x00FF8040 gives red 0x40, green 0x80 and
  // blue 0xFF.
  return QColor(static_cast<int>(colour & 0xFF), static_cast<int>((colour >> 8) & 0xFF),
                static_cast<int>((colour >> 16) & 0xFF));
}

constexpr char kDragSourceFormat[] = "application/x-vrk-drag-source";

QByteArray addressOf(const QWidget& view) {
  // The widget's address in hex tells one view from another, but only within the running process.
  return QByteArray::number(reinterpret_cast<quintptr>(&view), 16);
}
}  // namespace

QMimeData* markDragSource_(QMimeData* data, const QWidget& view) {
  // A null data passes through untouched.
  if (data) data->setData(QString::fromLatin1(kDragSourceFormat), addressOf(view));
  return data;
}

bool isDraggedFrom_(const QMimeData& data, const QWidget& view) {
  const QString format = QString::fromLatin1(kDragSourceFormat);
  // True only when the mark is there and names this very view.
  return data.hasFormat(format) && data.data(format) == addressOf(view);
}

void TImageList::assign_(const std::vector<QIcon>& images) {
  images_ = images;
  // The blank is cleared first, so an empty list keeps no blank.
  blank_ = QIcon();
  if (images_.empty()) return;
  // The blank takes the first image's first available size, or 16 by 16 when that image lists no
  // sizes.
  QPixmap blank(images_.front().availableSizes().value(0, QSize(16, 16)));
  blank.fill(Qt::transparent);
  blank_ = QIcon(blank);
}

QVariant TImageList::imageAt(int index) const {
  // Without images there is no decoration at all.
  if (images_.empty()) return {};
  // An index outside the list, a negative one included, gets the transparent blank, which keeps
  // the icon's space in the row.
  return index >= 0 && index < static_cast<int>(images_.size())
             ? images_[static_cast<std::size_t>(index)]
             : blank_;
}

void TNodesView::setColour_(Colour colour) {
  // Only the Base role changes; that is the background the item views paint their rows on.
  QPalette palette = widget()->palette();
  palette.setColor(QPalette::Base, qColourOf(colour));
  widget()->setPalette(palette);
}

// --- the rows of the check list and the list

TNodeRowsModel::TNodeRowsModel(QWidget& view, const TNodesView& owner, bool checkable)
    : QAbstractTableModel(&view), view_(view), owner_(owner), checkable_(checkable) {}

std::string_view TNodeRowsModel::nameAt(int row) const {
  // Names are read through the owner's aNameOf on each call, and without one every name is empty.
  return owner_.aNameOf ? owner_.aNameOf(*at(row).node) : std::string_view();
}

int TNodeRowsModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : count();
}

int TNodeRowsModel::columnCount(const QModelIndex& parent) const {
  // There is at least one column, the name's, even with no captions.
  return parent.isValid() ? 0 : std::max<int>(1, static_cast<int>(captions_.size()));
}

bool TNodeRowsModel::isRow(const QModelIndex& index) const {
  // The index must be valid and top level, since a table has no nested rows.
  return checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid);
}

bool TNodeRowsModel::isChecked(int row) const {
  const NodeRow& entry = at(row);
  // The check is read from isMarked on first ask and cached in the mutable row; from then on only
  // setData changes it.
  if (entry.check == NodeRow::kCheckNotAsked)
    entry.check = static_cast<std::int8_t>(entry.node->isMarked() ? Qt::Checked : Qt::Unchecked);
  return entry.check == Qt::Checked;
}

QVariant TNodeRowsModel::data(const QModelIndex& index, int role) const {
  if (!isRow(index)) return {};
  const NodeRow& entry = at(index.row());
  if (index.column() > 0) {
    // Column c shows the row's text c-1, and a row with fewer texts shows empty cells.
    const auto column = static_cast<std::size_t>(index.column() - 1);
    const QByteArray text = column < entry.columns.size() ? entry.columns[column] : QByteArray();
    if (role == kNameRole) return text;
    return isTextRole(role) ? shownText(text) : QVariant();
  }
  // Column 0 is the node's name: raw bytes for kNameRole, or text converted by sjisToQString for
  // the text roles.
  if (role == kNameRole) return bytesOf(nameAt(index.row()));
  if (isTextRole(role)) return sjisToQString(nameAt(index.row()));
  if (role == Qt::CheckStateRole && checkable_)
    return isChecked(index.row()) ? Qt::Checked : Qt::Unchecked;
  // The icon comes from imageOfItem with the owner and the row's imageIndex, and it is given only
  // when the owner has images.
  if (role == Qt::DecorationRole && !owner_.aImages.empty())
    return owner_.aImages.imageAt(imageOfItem(owner_, *entry.node, entry.imageIndex));
  return {};
}

bool TNodeRowsModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  // Only the checkbox in column 0 of a checkable model can be set.
  if (!isRow(index) || index.column() > 0 || role != Qt::CheckStateRole || !checkable_)
    return false;
  NodeRow& entry = rows_[static_cast<std::size_t>(index.row())];
  // Any value other than Qt::Checked unchecks the row, partial states included.
  entry.check =
      static_cast<std::int8_t>(value.toInt() == Qt::Checked ? Qt::Checked : Qt::Unchecked);
  // The role list lets listeners, such as the check list, tell a check from other changes.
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
  // Only column 0 carries a checkbox.
  return checkable_ && index.column() == 0 ? flags | Qt::ItemIsUserCheckable : flags;
}

Qt::DropActions TNodeRowsModel::supportedDropActions() const {
  return Qt::CopyAction | Qt::MoveAction;
}

QMimeData* TNodeRowsModel::mimeData(const QModelIndexList& indexes) const {
  return markDragSource_(QAbstractTableModel::mimeData(indexes), view_);
}

int TNodeRowsModel::rowOf(const MemoNodeUI& node) const {
  // The hints map each node to a row where it once stood; they are built in one pass on the first
  // need after a reset or a sort.
  if (!hinted_) {
    rowHints_.reserve(rows_.size());
    for (std::size_t row = 0; row < rows_.size(); ++row)
      rowHints_.emplace(rows_[row].node, static_cast<int>(row));
    hinted_ = true;
  }
  int* hint = rowHints_.find(&node);
  // A node that was never hinted is not in the list.
  if (!hint) return -1;
  // Nearest first: an insertion or removal above moves a row by one.
  const int from = std::clamp(*hint, 0, std::max(count() - 1, 0));
  // The search widens by one row each way per step. Say a node's hint is 5 and an insertion above
  // pushed it to 6: the search checks 5, then 6, returns 6 and stores 6 as the new hint.
  for (int step = 0; from - step >= 0 || from + step < count(); ++step) {
    for (const int row : {from + step, from - step}) {
      if (row >= 0 && row < count() && at(row).node == &node) return *hint = row;
    }
  }
  return -1;
}

void TNodeRowsModel::listSequence_(NodeSequence& nodes) const {
  // Names are left null, because rows keep no names of their own.
  for (const NodeRow& entry : rows_) nodes.push_back({QByteArray(), entry.node});
}

MemoNodeUI* TNodeRowsModel::find_(std::string_view name, bool ignoreCase) const {
  // The first match in row order wins.
  for (int row = 0; row < count(); ++row)
    if (sameName(nameAt(row), name, ignoreCase)) return at(row).node;
  return nullptr;
}

void TNodeRowsModel::forgetRows() {
  // The dropped hints are rebuilt on the next rowOf.
  rowHints_.clear();
  hinted_ = false;
}

void TNodeRowsModel::reset_(NodeSequence nodes) {
  beginResetModel();
  forgetRows();
  rows_.clear();
  rows_.reserve(nodes.size());
  // The sequence's names are dropped, since rows read names through aNameOf.
  for (const SequenceEntry& entry : nodes) rows_.emplace_back(*entry.node);
  endResetModel();
}

void TNodeRowsModel::insert_(int row, MemoNodeUI& node) {
  // A row out of range appends.
  if (row < 0 || row > count()) row = count();
  beginInsertRows(QModelIndex(), row, row);
  rows_.insert(rows_.begin() + row, NodeRow(node));
  // Other hints may now be off by one, and rowOf's nearest-first search absorbs that.
  if (hinted_) rowHints_.emplace(&node, row);
  endInsertRows();
}

void TNodeRowsModel::remove_(int row) {
  beginRemoveRows(QModelIndex(), row, row);
  // The node's hint goes too, so rowOf answers -1 for it afterwards.
  if (hinted_) rowHints_.erase(at(row).node);
  rows_.erase(rows_.begin() + row);
  endRemoveRows();
}

void TNodeRowsModel::move_(int from, int to) {
  if (from == to) return;
  // Qt counts the destination before the move: below, it is the row after.
  beginMoveRows(QModelIndex(), from, from, QModelIndex(), to > from ? to + 1 : to);
  // A move from 2 to 5 tells Qt 6, and the erase and insert then put the row at 5; a move from 5
  // to 2 tells Qt 2. The hints are left as they are, since rowOf's search still finds the moved
  // row.
  NodeRow moving = std::move(rows_[static_cast<std::size_t>(from)]);
  rows_.erase(rows_.begin() + from);
  rows_.insert(rows_.begin() + to, std::move(moving));
  endMoveRows();
}

void TNodeRowsModel::sortByName_(bool ascending) {
  // Names with single-byte letters lower-cased, equal names in their order.
  std::vector<std::pair<std::string, int>> keys;
  keys.reserve(rows_.size());
  // Each key pairs a lower-cased name with its old row, so equal names sort by old row.
  for (int row = 0; row < count(); ++row) keys.emplace_back(lowerCase_(nameAt(row)), row);
  std::sort(keys.begin(), keys.end());
  // Descending order is the ascending order reversed as a whole.
  if (!ascending) std::reverse(keys.begin(), keys.end());

  // Between the two layout signals the rows are rearranged, and every persistent index moves to
  // its row's new place.
  emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
  std::vector<int> newRowOf(rows_.size());
  std::vector<NodeRow> sorted;
  sorted.reserve(rows_.size());
  for (const auto& key : keys) {
    // newRowOf maps each old row to its new one: sorting [b, a, c] gives newRowOf [1, 0, 2].
    newRowOf[static_cast<std::size_t>(key.second)] = static_cast<int>(sorted.size());
    sorted.push_back(std::move(rows_[static_cast<std::size_t>(key.second)]));
  }
  rows_ = std::move(sorted);
  // Every row may have moved, so the hints are rebuilt on next need.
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
  // The name lives in the holder's list, so only the views need telling.
  emit dataChanged(index(row, 0), index(row, 0), {Qt::DisplayRole, kNameRole});
}

void TNodeRowsModel::setImageIndex_(int row, int index) {
  // The row must be in range, and only the decoration role is reported.
  rows_[static_cast<std::size_t>(row)].imageIndex = index;
  emit dataChanged(this->index(row, 0), this->index(row, 0), {Qt::DecorationRole});
}

void TNodeRowsModel::setColumnTexts_(int row, std::vector<QByteArray> texts) {
  rows_[static_cast<std::size_t>(row)].columns = std::move(texts);
  // With the name's column alone there is no cell to tell of.
  if (columnCount() > 1) emit dataChanged(index(row, 1), index(row, columnCount() - 1));
}

void TNodeRowsModel::setCaptions_(std::vector<QByteArray> captions) {
  // Going from 1 column to 3 captions inserts columns 1 and 2; going from 3 captions to none
  // removes columns 1 and 2, since column 0 stays.
  const int before = columnCount();
  const int after = std::max<int>(1, static_cast<int>(captions.size()));
  if (after > before) beginInsertColumns(QModelIndex(), before, after - 1);
  if (after < before) beginRemoveColumns(QModelIndex(), after, before - 1);
  captions_ = std::move(captions);
  if (after > before) endInsertColumns();
  if (after < before) endRemoveColumns();
  // Every remaining header section is reported, since captions may change while their count stays
  // the same.
  emit headerDataChanged(Qt::Horizontal, 0, after - 1);
}

// --- what the check list and the list do alike

TNodeRowsView::TNodeRowsView(QWidget& view, bool checkable)
    : aRows(new TNodeRowsModel(view, *this, checkable)) {}

void TNodeRowsView::fill_(NodeSequence nodes, const ImageOf& imageOf) {
  // The widget's own signals are blocked, but the model's reset still reaches every view set on
  // it.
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
  // An index out of range gives null.
  return index >= 0 && index < count() ? aRows->at(index).node : nullptr;
}

int TNodeRowsView::indexOf_(const MemoNodeUI& node) const { return aRows->rowOf(node); }

std::string TNodeRowsView::nameOf_(const MemoNodeUI& node) const {
  const int row = aRows->rowOf(node);
  // A node that is not in the list has an empty name.
  return row < 0 ? std::string() : std::string(aRows->nameAt(row));
}

void TNodeRowsView::rename_(MemoNodeUI& node, std::string_view) {
  // The new name is not stored: the row reads names through aNameOf, so the views are only told to
  // repaint.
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
  // The model appends when index is out of range.
  aRows->insert_(index, node);
}

QModelIndex TNodeRowsView::indexOfNode(const MemoNodeUI& node) const {
  const int row = aRows->rowOf(node);
  return row < 0 ? QModelIndex() : aRows->index(row, 0);
}

// --- the check list

TCheckListBoxUI::TCheckListBoxUI(QWidget* parent) : QListView(parent), TNodeRowsView(*this, true) {
  // The check list shows one column with a single selection and no in-place editing.
  setModel(aRows);
  setUniformItemSizes(true);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  // Told on as this view's own signals, so that blocking the view quiets them.
  connect(selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this](const QModelIndex& current) {
            // An invalid current index, as after a reset, reports nothing.
            if (current.isValid()) emit currentNodeChanged(aRows->at(current.row()).node);
          });
  // A click reports the node of the clicked row.
  connect(this, &QAbstractItemView::clicked, this,
          [this](const QModelIndex& index) { emit nodeClicked(aRows->at(index.row()).node); });
  connect(aRows, &QAbstractItemModel::dataChanged, this,
          [this](const QModelIndex& first, const QModelIndex& last, const QList<int>& roles) {
            // Only check changes are reported, one signal per row in the range with its new state.
            // setChecked_ blocks this view, so checks it makes go unreported.
            if (!roles.contains(Qt::CheckStateRole)) return;
            for (int row = first.row(); row <= last.row(); ++row)
              emit nodeCheckChanged(aRows->at(row).node, aRows->isChecked(row));
          });
}

MemoNodeUI* TCheckListBoxUI::selectedNode() const {
  const QModelIndex current = currentIndex();
  // The current row counts only while it is selected.
  return current.isValid() && selectionModel()->isSelected(current) ? aRows->at(current.row()).node
                                                                    : nullptr;
}

void TCheckListBoxUI::select_(MemoNodeUI& node) {
  const QModelIndex index = indexOfNode(node);
  if (!index.isValid()) return;
  const QSignalBlocker quiet(this);
  // ClearAndSelect leaves this row as the only one selected.
  selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
  scrollTo(index);
}

int TCheckListBoxUI::countOfChecked() const {
  int checked = 0;
  // Counting asks every row, so each row's check is read from its node once.
  for (int row = 0; row < count(); ++row) checked += aRows->isChecked(row) ? 1 : 0;
  return checked;
}

void TCheckListBoxUI::listChecked_(NodeList& list) const {
  for (int row = 0; row < count(); ++row) {
    // Each checked row gives a copy of its name and its node, in row order.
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

// --- the list

TListViewUI::TListViewUI(QWidget* parent)
    : QStackedWidget(parent),
      TNodeRowsView(*this, false),
      aReport(new QTreeView(this)),
      aIcons(new QListView(this)) {
  // The report is a tree view made flat, with no root decoration and nothing to expand.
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
    // Both views go into the stack, and setViewStyle_ picks which one shows.
    addWidget(view);
  }
  // In the report, rows are selected whole, across every column.
  aReport->setSelectionBehavior(QAbstractItemView::SelectRows);
  // Both styles share this one selection model, so a single connection covers either style.
  connect(aReport->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          &TListViewUI::nodeSelectionChanged);
  // Before the report first shows, it gets one caption, "name", 200 wide.
  setColumns_({{"name", 200}});
  setViewStyle_(ListStyle::Report);
}

MemoNodeUI* TListViewUI::selectedNode() const {
  const QModelIndexList selected = aReport->selectionModel()->selectedIndexes();
  // With a single selection, the first selected index gives the row.
  return selected.isEmpty() ? nullptr : nodeAt_(selected.first().row());
}

void TListViewUI::select_(MemoNodeUI& node) {
  const QModelIndex index = indexOfNode(node);
  if (!index.isValid()) return;
  const QSignalBlocker quiet(this);
  // Rows selects the whole row across every column, as in the report.
  aReport->selectionModel()->setCurrentIndex(
      index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  // Scrolls whichever of the two views is showing.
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
  // Widths go to the report only, since the icon view has no columns.
  for (std::size_t c = 0; c < columns.size(); ++c)
    aReport->setColumnWidth(static_cast<int>(c), columns[c].second);
}

// Counts only the captions, so this may be 0 while the model still shows the name's column.
int TListViewUI::countOfColumns() const { return static_cast<int>(aRows->captions().size()); }

std::string TListViewUI::columnCaption(int column) const {
  const std::vector<QByteArray>& captions = aRows->captions();
  // A column out of range gives an empty string.
  return column >= 0 && column < static_cast<int>(captions.size())
             ? textOf(captions[static_cast<std::size_t>(column)])
             : std::string();
}

void TListViewUI::setSubItems_(MemoNodeUI& node, const StringList& texts) {
  const int row = indexOf_(node);
  if (row < 0) return;
  std::vector<QByteArray> columns;
  columns.reserve(texts.size());
  // The texts fill columns 1 onward, since column 0 is the name.
  for (const std::string& text : texts) columns.push_back(bytesOf(text));
  aRows->setColumnTexts_(row, std::move(columns));
}

std::string TListViewUI::subItemText(int row, int column) const {
  if (row < 0 || row >= count()) return {};
  // kNameRole gives raw bytes: the name for column 0 and text c-1 for column c. A column past the
  // model's columns gives an invalid index, whose data is an empty variant.
  return textOf(aRows->index(row, column).data(kNameRole));
}

void TListViewUI::setViewStyle_(ListStyle style) {
  aStyle = style;
  if (style == ListStyle::Report) {
    // A report with no captions gets one name column as wide as the widget.
    if (countOfColumns() == 0) setColumns_({{"name", width()}});
    setCurrentWidget(aReport);
    return;
  }
  // Icon uses icon mode and every other style uses list mode. List flows top to bottom and the
  // other styles left to right, and all of them wrap.
  aIcons->setViewMode(style == ListStyle::Icon ? QListView::IconMode : QListView::ListMode);
  aIcons->setFlow(style == ListStyle::List ? QListView::TopToBottom : QListView::LeftToRight);
  aIcons->setWrapping(true);
  setCurrentWidget(aIcons);
}

ListStyle TListViewUI::viewStyle() const { return aStyle; }

}  // namespace vrk
