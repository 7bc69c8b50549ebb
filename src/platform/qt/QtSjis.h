#pragma once
// Shift_JIS bytes to and from QString, through the one bridge: every
// character is kept both ways (platform/SjisBridge.h).
#include <QString>
#include <string>
#include <string_view>

namespace vrk {

QString sjisToQString(std::string_view sjis);
std::string qStringToSjis(const QString& text);

}  // namespace vrk
