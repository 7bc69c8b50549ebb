/*
 * Supplies drag data that names file formats but yields nothing, and replays a drag's enter, move
 * and drop events at the centre of a widget, as the window system would.
 */
#include "SilentDrags.h"

#include <QApplication>
#include <QDropEvent>
#include <QWidget>

namespace vrk {

// Only the names are offered; retrieveData answers an empty variant for each of them.
QStringList SilentMimeData::formats() const {
  return {QStringLiteral("text/uri-list"), QStringLiteral("text/plain")};
}

bool dragOver(QWidget& target, const QMimeData* data, Qt::DropActions actions) {
  const QPoint at = target.rect().center();
  QDragEnterEvent enter(at, actions, data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&target, &enter);
  QDragMoveEvent move(at, actions, data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&target, &move);
  QDropEvent drop(QPointF(at), actions, data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&target, &drop);
  // sendEvent delivers each event before it returns, so every accepted flag is final here; the
  // drop is sent even when enter and move were refused.
  return enter.isAccepted() || move.isAccepted() || drop.isAccepted();
}

}  // namespace vrk
