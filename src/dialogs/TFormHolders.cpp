/*
 * A dialog that lists the holders of one memo file in their stored order and lets the user reorder
 * them. Every move, whether from a pop-up action or from a drag inside the list, goes through
 * move_. move_ checks both rows, runs the memo file's own move, marks the file changed and refills
 * the list from the file. The list is therefore always rebuilt from the file rather than edited in
 * place. Drops are accepted only from the list itself.
 */
#include "dialogs/TFormHolders.h"

#include <QAction>
#include <QDropEvent>
#include <QVBoxLayout>

#include "platform/qt/QtSjis.h"

namespace vrk {

TListBoxHolders::TListBoxHolders(QWidget* parent) : QListWidget(parent) {
  setObjectName(QStringLiteral("ListBoxHolders"));
  setSelectionMode(QAbstractItemView::SingleSelection);
  // InternalMove lets the view start drags of its own items; the actual move is still done in
  // dropEvent below.
  setDragDropMode(QAbstractItemView::InternalMove);
}

void TListBoxHolders::dragEnterEvent(QDragEnterEvent* event) {
  if (event->source() == this) {
    QListWidget::dragEnterEvent(event);
    return;
  }
  // Ignoring a drag from any other source makes the view refuse it, so nothing from outside can be
  // dropped here.
  event->ignore();
}

void TListBoxHolders::dragMoveEvent(QDragMoveEvent* event) {
  if (event->source() == this) {
    QListWidget::dragMoveEvent(event);
    return;
  }
  event->ignore();
}

void TListBoxHolders::dropEvent(QDropEvent* event) {
  if (event->source() != this) {
    event->ignore();
    return;
  }
  // The move is made here, on the memo file and a refilled list: the view's
  // own move would take the item away a second time.
  const QListWidgetItem* target = itemAt(event->position().toPoint());
  // The dragged item is the current row, because single selection makes the pressed item current
  // before the drag starts.
  const int from = currentRow();
  event->setDropAction(Qt::IgnoreAction);
  event->accept();
  // A drop on empty space gives no target and does nothing, and so does a drop while onDrop is
  // unset.
  if (target && from >= 0 && onDrop) onDrop(from, row(target));
}

TFormHolders::TFormHolders(TFormPropatyHost& host, QWidget* parent)
    : TFormPropaty(host, parent),
      ListBoxHolders(new TListBoxHolders(this)),
      ActionTop(new QAction(QStringLiteral("Top"), this)),
      ActionUp(new QAction(QStringLiteral("UP"), this)),
      ActionDown(new QAction(QStringLiteral("Down"), this)),
      ActionBottom(new QAction(QStringLiteral("Bottom"), this)) {
  setObjectName(QStringLiteral("FormHolders"));
  setWindowTitle(QStringLiteral("Holders Order"));
  ListBoxHolders->setContextMenuPolicy(Qt::ActionsContextMenu);
  ListBoxHolders->addActions({ActionTop, ActionUp, ActionDown, ActionBottom});
  ListBoxHolders->onDrop = [this](int from, int to) { moveItem_(from, to); };
  connect(ActionTop, &QAction::triggered, this, [this] { moveTop(); });
  connect(ActionUp, &QAction::triggered, this, [this] { moveUp(); });
  connect(ActionDown, &QAction::triggered, this, [this] { moveDown(); });
  connect(ActionBottom, &QAction::triggered, this, [this] { moveBottom(); });
  body()->addWidget(ListBoxHolders);
}

int TFormHolders::putObject_(TObjectNamed* object) {
  // aFile is set even when the cast yields null, so any other object leaves an empty list and
  // returns -1.
  TFormPropaty::putObject_(object);
  auto* file = dynamic_cast<MemoFile*>(object);
  aFile = file;
  fill_(-1);
  return file ? 0 : -1;
}

int TFormHolders::applyObject() {
  TFormPropaty::applyObject();
  // Returns 0 whatever the base returns, so OK always closes; every move is already on the memo
  // file.
  return 0;
}

void TFormHolders::fill_(int selected) {
  // Each holder name is converted from Shift_JIS bytes to show it. A selected row of -1 leaves
  // nothing selected.
  ListBoxHolders->clear();
  if (MemoFile* file = aFile.get()) {
    HolderList holders;
    file->listHolders_(holders);
    for (const auto& [name, holder] : holders) ListBoxHolders->addItem(sjisToQString(name));
  }
  ListBoxHolders->setCurrentRow(selected);
}

void TFormHolders::move_(int from, int to, const std::function<void(MemoFile&)>& step) {
  MemoFile* file = aFile.get();
  const int count = ListBoxHolders->count();
  // Rejects a freed file and rows outside the list. For example, moveDown on the last row of 5
  // asks for row 5, which is rejected. An empty list (count 0) rejects every move.
  if (!file || from < 0 || from >= count || to < 0 || to >= count || from == to) return;
  step(*file);
  file->flagChanged = true;
  // Example: count 5 and moveUp from row 3 gives to = 2. moveHolderUp_(3) runs, the file is
  // flagged, and the refilled list selects row 2.
  fill_(to);
}

void TFormHolders::moveTop() {
  const int from = ListBoxHolders->currentRow();
  // Row 0, or no selection (-1), is skipped here; move_ would also reject it because from == to or
  // from < 0.
  if (from > 0) move_(from, 0, [from](MemoFile& file) { file.moveHolderFirst_(from); });
}

void TFormHolders::moveUp() {
  const int from = ListBoxHolders->currentRow();
  if (from > 0) move_(from, from - 1, [from](MemoFile& file) { file.moveHolderUp_(from); });
}

void TFormHolders::moveDown() {
  const int from = ListBoxHolders->currentRow();
  move_(from, from + 1, [from](MemoFile& file) { file.moveHolderDown_(from); });
}

void TFormHolders::moveBottom() {
  const int from = ListBoxHolders->currentRow();
  const int last = ListBoxHolders->count() - 1;
  // When the list is empty, last is -1 and move_ rejects the call. It also rejects from == last.
  move_(from, last, [from](MemoFile& file) { file.moveHolderLast_(from); });
}

void TFormHolders::moveItem_(int from, int to) {
  move_(from, to, [from, to](MemoFile& file) { file.moveHolder_(from, to); });
}

}  // namespace vrk
