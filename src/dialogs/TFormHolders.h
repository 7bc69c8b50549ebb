#pragma once
// The holders order dialog "Holders Order": the holder names in order, moved
// by the pop-up items "Top", "UP", "Down", "Bottom" or by dragging an item
// onto another. Each move is made at once on the list and on the memo file,
// which is marked changed (it lists the order); "OK" and "CANCEL" only close.
#include <QListWidget>
#include <functional>

#include "dialogs/TFormPropaty.h"
#include "model/MemoFile.h"
#include "model/WeakRef.h"

class QAction;

namespace vrk {

// The list box: items are dropped only from itself, onto another item.
class TListBoxHolders final : public QListWidget {
 public:
  explicit TListBoxHolders(QWidget* parent);
  std::function<void(int from, int to)> onDrop;

 protected:
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;
};

class TFormHolders final : public TFormPropaty {
  Q_OBJECT

 public:
  TFormHolders(TFormPropatyHost& host, QWidget* parent);

  // A MemoFile (the window's view binding, so that the tabs follow); -1 for
  // anything else.
  int putObject_(TObjectNamed* object) override;
  int applyObject() override;  // 0: the moves are made already

  // The pop-up's moves on the selected item; impossible ones do nothing.
  void moveTop();
  void moveUp();
  void moveDown();
  void moveBottom();
  // A drop of the item at from onto the item at to.
  void moveItem_(int from, int to);

  TListBoxHolders* ListBoxHolders;
  QAction* ActionTop;
  QAction* ActionUp;
  QAction* ActionDown;
  QAction* ActionBottom;

 private:
  void fill_(int selected);
  // Runs the memo file's move and shows the item at its new place.
  void move_(int from, int to, const std::function<void(MemoFile&)>& step);

  WeakRef<MemoFile> aFile;
};

}  // namespace vrk
