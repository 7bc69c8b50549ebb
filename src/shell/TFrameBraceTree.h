#pragma once
// The tree viewer of the node editor: a brace-structured memo ("Poser" and
// "PoserLike" nodes) shown as a tree, edited through its context menu and
// written back into the memo when the editor commits.
//
// The memo is read from a copy taken when the node is shown, with the window's
// events running (progress and Break); a tree that did not read whole stays
// read-only and says why, so that a part of a memo never replaces the whole.
#include <QWidget>
#include <cstdint>
#include <string>

#include "brace/BraceTree.h"
#include "model/WeakRef.h"
#include "shell/NodeBodies.h"

class QLabel;
class QMenu;
class QTreeWidget;
class QTreeWidgetItem;

namespace vrk {

class MemoNode;
class TFrameMemoNode;

class TFrameBraceTree final : public QWidget, public TNodeBody {
  Q_OBJECT

 public:
  TFrameBraceTree(TFrameMemoNode& frame, QWidget* parent);

  // --- TNodeBody
  QWidget* widget() override { return this; }
  void show_(const BodyRequest& request) override;
  bool isEdited() const override { return flagEdited; }
  void clearEdited() override { flagEdited = false; }
  bool writeBack_(StringList& memo) override;
  void setReadOnly_(bool readOnly) override;

  QTreeWidget* tree() const { return aTree; }
  // The last read stopped early (Break, a stray "}", nesting too deep).
  bool isIncomplete() const { return !aWhy.empty(); }
  const std::string& why() const { return aWhy; }
  bool isReadOnly() const { return flagReadOnly || isIncomplete(); }

  // --- the context menu's commands, on the current item
  void editItem();
  void copyText();
  void pasteText();
  void addNode();
  void addChildNode();
  void deleteItem();
  void cloneItem();
  void moveIn();   // "->": becomes the last child of the item above it
  void moveOut();  // "<-": follows its parent
  void toText();   // "->text"
  void expandItem_(bool expand);
  QMenu* buildMenu_(QWidget* parent);

 private:
  void fill_(const BraceTree& read);
  BraceTree treeOf() const;
  bool refuseEdit_();
  void changed_(std::string_view message);
  void itemChanged_(QTreeWidgetItem* item);
  void applyReadOnly();

  TFrameMemoNode& aFrame;
  QLabel* aNotice;
  QTreeWidget* aTree;
  WeakRef<MemoNode> aNode;
  std::uint64_t showSerial = 0;  // a newer show_ while reading makes an older one stop
  std::string aWhy;
  bool flagEdited = false;
  bool flagReadOnly = false;
};

}  // namespace vrk
