#pragma once
// The tree of a holder's nodes: an outline of items kept by the view's own
// model. An item carries its node and a node its item (aUITN). Items out of
// any view form outlines of their own; the view's model is told of every
// change to the outline it shows.
#include <QAbstractItemModel>
#include <QTreeView>
#include <string>
#include <vector>

#include "shell/NodeViews.h"

namespace vrk {

class TNodeTreeModel;
class TTreeViewUI;

class TNodeTreeItem final {
 public:
  // A linked item is its node's aUITN; copies of items are not. A null name
  // keeps none.
  TNodeTreeItem(MemoNodeUI& node, QByteArray name, bool link);
  // Takes the item out of its outline and deletes its children with it.
  ~TNodeTreeItem();
  TNodeTreeItem(const TNodeTreeItem&) = delete;
  TNodeTreeItem& operator=(const TNodeTreeItem&) = delete;

  MemoNodeUI* const node;       // null only for a view's root
  int position = -1;            // in tree order, kept by TTreeViewUI
  mutable int imageIndex = -1;  // in its view's image list, or kImageNotAsked

  // Null at the top level, below a view's root.
  TNodeTreeItem* parent() const;
  // The item whose children hold this one: its parent, or the view's root at
  // the top level; null for the top of an outline out of any view.
  TNodeTreeItem* parentOrRoot() const { return parent_; }
  int childCount() const { return static_cast<int>(children_.size()); }
  TNodeTreeItem* child(int index) const;
  int indexOfChild(const TNodeTreeItem* item) const;  // -1 when not a child
  // The view whose outline holds the item; null for one out of any view.
  TTreeViewUI* treeView() const;

  // A child that has a parent already stays where it is, as does one that
  // would come below itself.
  void addChild(TNodeTreeItem* child) { insertChild(childCount(), child); }
  void insertChild(int index, TNodeTreeItem* child);
  void insertChildren(int index, const std::vector<TNodeTreeItem*>& children);
  TNodeTreeItem* takeChild(int index);  // null outside the children
  std::vector<TNodeTreeItem*> takeChildren();

  // As the view shows it; an item out of any view is neither.
  bool isExpanded() const;
  void setExpanded(bool expanded);
  bool isSelected() const;
  void setSelected(bool selected);

  QVariant data(int role) const;
  // The name it keeps, else the one its node's holder lists the node under.
  QByteArray name() const;
  const QByteArray& keptName() const { return name_; }  // null when it keeps none
  void setName_(QByteArray name);
  void setImageIndex_(int index);

 private:
  friend class TNodeTreeModel;
  friend class TTreeViewUI;
  explicit TNodeTreeItem(TNodeTreeModel& model);  // a view's root

  bool isRoot() const { return !node; }
  int rowOf(const TNodeTreeItem& child) const;  // -1 when not a child
  void showIn(TNodeTreeModel* model);           // the item and its subtree
  void dropChildren();                          // deletes them, telling nobody

  TNodeTreeItem* parent_ = nullptr;
  std::vector<TNodeTreeItem*> children_;
  // The row among its parent's children. It is exact for the children below
  // their parent's numbered_: a change in a level leaves the rows after it to
  // be numbered again when next asked for, not all at once.
  mutable int row_ = 0;
  mutable int numbered_ = 0;
  TNodeTreeModel* model_ = nullptr;  // of the view whose outline holds the item
  // Null until the item is given a name: a fill of 100,000 items then copies
  // no names, and each name is read from the holder's list when it is shown.
  QByteArray name_;
  bool linked_ = false;
};

// The name a tree item keeps.
std::string nameOfItem_(const TNodeTreeItem& item);

// The view's outline as a model: an index points at its item.
class TNodeTreeModel : public QAbstractItemModel {
 public:
  explicit TNodeTreeModel(TTreeViewUI& view);
  ~TNodeTreeModel() override;

  QModelIndex index(int row, int column, const QModelIndex& parent) const override;
  QModelIndex parent(const QModelIndex& index) const override;
  int rowCount(const QModelIndex& parent) const override;
  int columnCount(const QModelIndex& parent) const override;
  bool hasChildren(const QModelIndex& parent) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  Qt::DropActions supportedDropActions() const override;
  QMimeData* mimeData(const QModelIndexList& indexes) const override;

  TTreeViewUI& view() const { return view_; }
  TNodeTreeItem& root() { return root_; }
  QModelIndex indexOf(const TNodeTreeItem* item) const;    // invalid for the root
  static TNodeTreeItem* itemOf(const QModelIndex& index);  // null for the root

  // Deletes every item and shows the outline below roots, told as one reset.
  void reset_(std::vector<TNodeTreeItem*> roots);

  // Said by the items around each change of their children.
  void beginInsert_(const TNodeTreeItem& parent, int first, int last);
  void endInsert_() { endInsertRows(); }
  void beginRemove_(const TNodeTreeItem& parent, int first, int last);
  void endRemove_() { endRemoveRows(); }
  void changed_(const TNodeTreeItem& item);

 private:
  TTreeViewUI& view_;
  TNodeTreeItem root_;
};

class TTreeViewUI : public QTreeView, public TNodesView {
  Q_OBJECT

 public:
  explicit TTreeViewUI(QWidget* parent = nullptr);
  ~TTreeViewUI() override;

  QWidget* widget() override { return this; }
  // The outline from each node's UID and ParentNodeID, children in sequence
  // order; parents are expanded unless their FlagExpanded is "false".
  void fill_(NodeSequence nodes, const ImageOf& imageOf) override;
  void clearItems() override;
  void listSequence_(NodeSequence& nodes) const override;
  int count() const override;
  MemoNodeUI* nodeAt_(int index) const override;
  int indexOf_(const MemoNodeUI& node) const override;
  std::string nameOf_(const MemoNodeUI& node) const override;
  void rename_(MemoNodeUI& node, std::string_view name) override;
  MemoNodeUI* find_(std::string_view name, bool ignoreCase) const override;
  // Its children take its place, so that no listed node loses its item.
  void remove_(MemoNodeUI& node) override;
  MemoNodeUI* selectedNode() const override;
  void select_(MemoNodeUI& node) override;

  // The last sibling of sibling's item; the last top-level item without one.
  TNodeTreeItem* appendSibling_(MemoNodeUI& node, std::string_view name, TNodeTreeItem* sibling);
  // The next sibling of anchor (placeAfter_); the last top-level item without one.
  TNodeTreeItem* insertAfter_(MemoNodeUI& node, std::string_view name, TNodeTreeItem* anchor);

  // The parent of the top-level items, shown by no row.
  TNodeTreeItem* invisibleRootItem() const;
  int topLevelItemCount() const { return invisibleRootItem()->childCount(); }
  TNodeTreeItem* topLevelItem(int index) const { return invisibleRootItem()->child(index); }
  TNodeTreeItem* currentItem() const;
  // Selected as a click with the keys held now would select it.
  void setCurrentItem(TNodeTreeItem* item);
  void setCurrentItem(TNodeTreeItem* item, QItemSelectionModel::SelectionFlags flags);
  TNodeTreeItem* itemAt(const QPoint& point) const;
  QRect visualItemRect(const TNodeTreeItem* item) const;
  void scrollToItem(const TNodeTreeItem* item);
  QModelIndex indexFromItem(const TNodeTreeItem* item) const;
  // Every item that is selected, in tree order.
  std::vector<TNodeTreeItem*> selectedItems() const;

 signals:
  // The current item moved, by the keys or a click.
  void currentItemChanged(TNodeTreeItem* current);
  void itemClicked(TNodeTreeItem* item);
  void itemSelectionChanged();

 protected:
  void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
  void selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) override;

 private:
  // Tree order, built on first need after any change of the model.
  const std::vector<TNodeTreeItem*>& order() const;

  TNodeTreeModel* const aItems;
  mutable std::vector<TNodeTreeItem*> order_;
  mutable bool orderStale_ = true;
};

// The item after (before) item in tree order, null past either end.
TNodeTreeItem* nextInTreeOrder_(const TNodeTreeItem* item);
TNodeTreeItem* previousInTreeOrder_(const TNodeTreeItem* item);

}  // namespace vrk
