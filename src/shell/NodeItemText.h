#pragma once
// What the node views share in turning the Shift_JIS names they keep into
// what they show, and in asking for an item's image.
#include <QByteArray>
#include <QVariant>
#include <string>
#include <string_view>

#include "platform/qt/QtSjis.h"
#include "shell/NodeViews.h"
#include "text/CharEX.h"

namespace vrk::nodetext {

inline QByteArray bytesOf(std::string_view text) {
  return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}

inline std::string textOf(const QByteArray& bytes) {
  return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

inline std::string textOf(const QVariant& bytes) { return textOf(bytes.toByteArray()); }

inline bool isTextRole(int role) { return role == Qt::DisplayRole || role == Qt::EditRole; }

// What an item shows is derived from the bytes it keeps.
inline QVariant shownText(const QByteArray& bytes) {
  return sjisToQString(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

inline bool sameName(std::string_view a, std::string_view b, bool ignoreCase) {
  return ignoreCase ? sameText_(a, b) : a == b;
}

// The item's image index, asked of its view when first needed after a fill.
inline int imageOfItem(const TNodesView& view, const MemoNodeUI& node, int& index) {
  if (index == kImageNotAsked) index = view.aImageOf ? view.aImageOf(node) : -1;
  return index;
}

}  // namespace vrk::nodetext
