#pragma once
// The address scheme of memo pages too large to be handed to the engine as
// a data address: the view serves the page it was given under
// "vrkpage:/page/N". Registered before the QApplication is made.
#include <QByteArray>
#include <QUrl>

namespace vrk {

inline const QByteArray kMemoPageScheme = QByteArrayLiteral("vrkpage");

inline QUrl memoPageUrl_(int serial) {
  return QUrl(QStringLiteral("vrkpage:/page/%1").arg(serial));
}

}  // namespace vrk
