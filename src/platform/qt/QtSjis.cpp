/*
 * Converts between the model's Shift_JIS bytes and QString by way of UTF-8, using the bridge's
 * conversions in both directions.
 */
#include "platform/qt/QtSjis.h"

#include <QByteArray>

#include "platform/SjisBridge.h"

namespace vrk {

QString sjisToQString(std::string_view sjis) {
  const std::string utf8 = sjisToUtf8(sjis);
  return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

std::string qStringToSjis(const QString& text) {
  const QByteArray utf8 = text.toUtf8();
  return utf8ToSjis(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())));
}

}  // namespace vrk
