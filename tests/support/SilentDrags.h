#pragma once
// Drags as a stalled or cancelled drag from another program makes them: the
// formats a file manager names, and no data behind them.
#include <QMimeData>

class QWidget;

namespace vrk {

class SilentMimeData final : public QMimeData {
 public:
  QStringList formats() const override;

 protected:
  QVariant retrieveData(const QString&, QMetaType) const override { return {}; }
};

// Enter, move and drop over the middle of the target, as the window system
// sends them, offering actions. True when any of them was accepted.
bool dragOver(QWidget& target, const QMimeData* data,
              Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction);

}  // namespace vrk
