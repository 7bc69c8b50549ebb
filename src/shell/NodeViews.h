#pragma once
// The three views of a holder's nodes: the check list, the tree (NodeTree.h)
// and the list.
// They show the name the holder lists the node under (kNameRole, Shift_JIS
// bytes); a tree item keeps a name of its own only once it is given one. Each
// derives the text it shows, carries its node, and a node its tree item.
#include <QAbstractTableModel>
#include <QIcon>
#include <QListView>
#include <QStackedWidget>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "model/MemoHolder.h"
#include "model/OpenTable.h"
#include "text/Basic.h"
#include "text/StringList.h"

class QMimeData;
class QTreeView;

namespace vrk {

class MemoNodeUI;

constexpr int kNameRole = Qt::UserRole;  // QByteArray of the Shift_JIS name

// A drag of a view's items carries the view it started from, so that a drop
// can tell that view's own items from anything else dropped on it. Only the
// address is kept: it is compared, never followed.
QMimeData* markDragSource_(QMimeData* data, const QWidget& view);  // answers data
bool isDraggedFrom_(const QMimeData& data, const QWidget& view);

// A node with the name its item keeps, in the order of a view. The name is
// null where the item keeps none: the holder's list has it.
struct SequenceEntry {
  QByteArray name;
  MemoNodeUI* node;
};
using NodeSequence = std::vector<SequenceEntry>;

// The name (Shift_JIS) the holder lists a node under; empty for a stranger.
using NameOf = std::function<std::string_view(const MemoNodeUI&)>;

// The index of the image an item shows for its node; -1 shows none.
using ImageOf = std::function<int(const MemoNodeUI&)>;

// The images of a view's items, by index. While it holds images, an item
// without one shows a blank of their size, so that the names line up.
class TImageList {
 public:
  void assign_(const std::vector<QIcon>& images);
  QVariant imageAt(int index) const;  // nothing without images
  bool empty() const { return images_.empty(); }

 private:
  std::vector<QIcon> images_;
  QIcon blank_;
};

// What a holder asks of the view of its mode. Positions count in the view's
// order (tree order for the tree); a node without an item answers -1 or "".
class TNodesView {
 public:
  virtual ~TNodesView() = default;

  virtual QWidget* widget() = 0;
  // Clears, then one item per entry, in this order. Tree items keep the
  // entries' names that are not null.
  virtual void fill_(NodeSequence nodes, const ImageOf& imageOf) = 0;
  virtual void clearItems() = 0;
  virtual void listSequence_(NodeSequence& nodes) const = 0;  // appends, in order
  virtual int count() const = 0;
  virtual MemoNodeUI* nodeAt_(int index) const = 0;  // null outside
  virtual int indexOf_(const MemoNodeUI& node) const = 0;
  virtual std::string nameOf_(const MemoNodeUI& node) const = 0;
  // After the holder renamed the node in its list: items that keep names take
  // the new one, the others show it.
  virtual void rename_(MemoNodeUI& node, std::string_view name) = 0;
  // The first item in order whose name equals name.
  virtual MemoNodeUI* find_(std::string_view name, bool ignoreCase) const = 0;
  virtual void remove_(MemoNodeUI& node) = 0;
  // The node of the selected item; null when none is selected.
  virtual MemoNodeUI* selectedNode() const = 0;
  // Selects the node's item without telling the view's listeners.
  virtual void select_(MemoNodeUI& node) = 0;

  void setColour_(Colour colour);  // the background

  TImageList aImages;  // shown by the tree and the list
  // The image of an item of the last fill, asked when the item is first shown
  // rather than for every item at once.
  ImageOf aImageOf;
  // Set by the holder that makes the view.
  NameOf aNameOf;
};

// An item's image index before its view has asked aImageOf for it.
constexpr int kImageNotAsked = -2;

// --- the rows of the check list and the list

// A row of the check list or the list. Its name is the holder's, so that a
// fill copies none. Its check starts as the node's mark and its image as the
// one its view finds for the node, both asked when first shown: a fill
// touches no node, whose memory lies scattered.
struct NodeRow {
  explicit NodeRow(MemoNodeUI& listed) : node(&listed) {}

  MemoNodeUI* node;
  mutable std::int8_t check = kCheckNotAsked;  // a Qt::CheckState, or kCheckNotAsked
  mutable int imageIndex = kImageNotAsked;     // in the view's image list
  std::vector<QByteArray> columns;             // the texts after the name (Shift_JIS)

  static constexpr std::int8_t kCheckNotAsked = -1;
};

// The rows of a check list or a list, a node each. A fill hands its sequence
// over and tells the view once: no object per row and no index to build. A
// node's row is found through an index made on the first such question after
// a fill or a sort and kept as rows come and go; it holds a row each node
// had, and the row is looked for around it, since rows inserted or removed
// above move it a little.
class TNodeRowsModel : public QAbstractTableModel {
 public:
  // Drags from the view carry it as their source; names and images are the
  // view's; only a check list's rows are checkable.
  TNodeRowsModel(QWidget& view, const TNodesView& owner, bool checkable);

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  // The check, the only thing a row keeps that a view may change.
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  Qt::DropActions supportedDropActions() const override;
  QMimeData* mimeData(const QModelIndexList& indexes) const override;

  const NodeRow& at(int row) const { return rows_[static_cast<std::size_t>(row)]; }
  std::string_view nameAt(int row) const;
  int count() const { return static_cast<int>(rows_.size()); }
  bool isChecked(int row) const;
  int rowOf(const MemoNodeUI& node) const;        // -1 when not listed
  void listSequence_(NodeSequence& nodes) const;  // appends, in order
  MemoNodeUI* find_(std::string_view name, bool ignoreCase) const;

  void reset_(NodeSequence nodes);
  void insert_(int row, MemoNodeUI& node);  // outside: appends
  void remove_(int row);
  void move_(int from, int to);      // to is the row it ends up in
  void sortByName_(bool ascending);  // descending reverses the ascending order
  void renamed_(int row);            // the holder's list renamed its node
  void setImageIndex_(int row, int index);
  void setColumnTexts_(int row, std::vector<QByteArray> texts);
  // The captions (Shift_JIS) of the columns, the name's first.
  void setCaptions_(std::vector<QByteArray> captions);
  const std::vector<QByteArray>& captions() const { return captions_; }

 private:
  void forgetRows();
  bool isRow(const QModelIndex& index) const;

  QWidget& view_;
  const TNodesView& owner_;
  const bool checkable_;
  std::vector<NodeRow> rows_;
  std::vector<QByteArray> captions_;
  mutable AddressMap<MemoNodeUI, int> rowHints_;
  mutable bool hinted_ = false;
};

// What the check list and the list do alike with their rows. Changes keep
// the view's own signals quiet.
class TNodeRowsView : public TNodesView {
 public:
  void fill_(NodeSequence nodes, const ImageOf& imageOf) override;
  void clearItems() override;
  void listSequence_(NodeSequence& nodes) const override;
  int count() const override;
  MemoNodeUI* nodeAt_(int index) const override;
  int indexOf_(const MemoNodeUI& node) const override;
  std::string nameOf_(const MemoNodeUI& node) const override;
  void rename_(MemoNodeUI& node, std::string_view name) override;
  MemoNodeUI* find_(std::string_view name, bool ignoreCase) const override;
  void remove_(MemoNodeUI& node) override;

  // Listed by the holder already; before index, an index outside the list
  // appends.
  void insert_(MemoNodeUI& node, int index);
  QModelIndex indexOfNode(const MemoNodeUI& node) const;  // invalid when not listed
  TNodeRowsModel& rows() const { return *aRows; }

 protected:
  // The rows' model, owned by the view (a widget made before this part).
  TNodeRowsView(QWidget& view, bool checkable);

  TNodeRowsModel* const aRows;
};

// --- the check list

class TCheckListBoxUI : public QListView, public TNodeRowsView {
  Q_OBJECT

 public:
  explicit TCheckListBoxUI(QWidget* parent = nullptr);

  QWidget* widget() override { return this; }
  MemoNodeUI* selectedNode() const override;
  void select_(MemoNodeUI& node) override;

  // Rows come checked when their node is marked.
  int countOfChecked() const;
  void listChecked_(NodeList& list) const;  // appends, in order
  void setChecked_(const MemoNodeUI& node, bool flag);
  void sortByName_(bool ascending);  // descending reverses the ascending order
  // The row moves to the place to; the current row stays on it.
  void moveRow_(int from, int to);

 signals:
  // The current row moved, by the keys or a click.
  void currentNodeChanged(MemoNodeUI* node);
  void nodeClicked(MemoNodeUI* node);
  // A row's check changed, by the user unless this view's signals are blocked.
  void nodeCheckChanged(MemoNodeUI* node, bool checked);
};

// --- the list: a report and an icon list over one model of rows

enum class ListStyle { Icon, SmallIcon, List, Report };

class TListViewUI : public QStackedWidget, public TNodeRowsView {
  Q_OBJECT

 public:
  explicit TListViewUI(QWidget* parent = nullptr);

  using TNodeRowsView::count;  // the rows', not the stacked styles'
  QWidget* widget() override { return this; }
  MemoNodeUI* selectedNode() const override;
  void select_(MemoNodeUI& node) override;

  void setImageIndex_(const MemoNodeUI& node, int index);

  // Captions (Shift_JIS) and widths in pixels; the first column is the name.
  void setColumns_(const std::vector<std::pair<std::string, int>>& columns);
  int countOfColumns() const;
  std::string columnCaption(int column) const;
  // The texts of the columns after the first, for the node's row.
  void setSubItems_(MemoNodeUI& node, const StringList& texts);
  std::string subItemText(int row, int column) const;

  void setViewStyle_(ListStyle style);  // Report gets a "name" column when it has none
  ListStyle viewStyle() const;
  QTreeView* report() const { return aReport; }
  QListView* icons() const { return aIcons; }

 signals:
  // The user changed which item is selected.
  void nodeSelectionChanged();

 private:
  QTreeView* aReport;
  QListView* aIcons;
  ListStyle aStyle = ListStyle::Report;
};

}  // namespace vrk
