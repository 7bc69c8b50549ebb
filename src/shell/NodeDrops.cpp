#include "shell/NodeDrops.h"

#include <QCoreApplication>
#include <QDropEvent>
#include <QMimeData>
#include <algorithm>
#include <filesystem>
#include <optional>

#include "model/MemoBasic.h"
#include "platform/Path.h"
#include "text/Basic.h"
#include "text/FileIO.h"
#include "text/StringEX.h"

namespace vrk {

namespace fs = std::filesystem;

bool dragDelivers_(const QMimeData* data) {
  if (!data) return false;
  // The first format that reads back anything will do. Asked on every move
  // of the mouse: the small formats (file names, plain text) are read
  // first, before a picture or a page another program may offer.
  QStringList formats = data->formats();
  std::stable_partition(formats.begin(), formats.end(), [](const QString& format) {
    return format == QLatin1String("text/uri-list") ||
           format.startsWith(QLatin1String("text/plain"));
  });
  return std::any_of(formats.begin(), formats.end(),
                     [data](const QString& format) { return !data->data(format).isEmpty(); });
}

bool refuseEmptyDrag_(QEvent* event) {
  if (!event) return false;
  const QEvent::Type type = event->type();
  if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop) return false;
  // Enter and move events are drop events too.
  auto* drop = static_cast<QDropEvent*>(event);
  if (dragDelivers_(drop->mimeData())) return false;
  drop->setDropAction(Qt::IgnoreAction);
  drop->ignore();
  return true;
}

TDropGuard::TDropGuard(QObject& owner, Taker take) : QObject(&owner), take_(std::move(take)) {}

TDropGuard* TDropGuard::watch_(QObject& owner, Taker take) {
  auto* guard = new TDropGuard(owner, std::move(take));
  // The application's filters come before every widget's own: the order in
  // which widgets and their filters were made does not matter.
  if (QCoreApplication* application = QCoreApplication::instance())
    application->installEventFilter(guard);
  return guard;
}

TDropGuard::~TDropGuard() {
  if (QCoreApplication* application = QCoreApplication::instance())
    application->removeEventFilter(this);
}

bool TDropGuard::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
      if (refuseEmptyDrag_(event)) return true;
      return take_ && watched->isWidgetType() &&
             take_(*static_cast<QWidget*>(watched), *static_cast<QDropEvent*>(event));
    default:
      return false;
  }
}

void dropLinkIntoFields_(StringList& fieldLines, std::string_view path) {
  MemoBasic record;
  record.aFields = std::move(fieldLines);
  record.putField_("Link", quoted_(path));
  fieldLines = std::move(record.aFields);
}

int dropFileIntoComment_(StringList& commentLines, std::string_view path, std::string* message) {
  const std::optional<std::string> os = toOsPath_(path);
  std::error_code ec;
  const auto size = os ? fs::file_size(*os, ec) : std::uintmax_t(0);
  if (!os || ec) {
    if (message) *message = "Could Not Open " + std::string(path);
    return -1;
  }
  if (size > kMaxDroppedText) {
    if (message) *message = "Too Large 3MB Over " + std::string(path);
    return -1;
  }
  std::string bytes, why;
  if (readFileBytes_(*os, bytes, &why) != 0) {
    if (message) *message = "Could Not Open " + std::string(path);
    return -1;
  }
  StringList lines;
  bytesToLines_(bytes, lines);
  commentLines.insert(commentLines.end(), lines.begin(), lines.end());
  return 0;
}

}  // namespace vrk
