#pragma once
// What a file dropped on the node editor's boxes does to their lines. The
// editor calls these from its own drop handlers; the window opens every
// other drop (TFormMainBaseVRK::dropFiles_). And the one check every drop
// target of the program makes first: whether the drag carries anything.
#include <QObject>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "text/StringList.h"

class QDropEvent;
class QEvent;
class QMimeData;
class QWidget;

namespace vrk {

// A drag from another program that stalled or was cancelled may come without
// data, or name formats whose data reads back empty. False for such a drag:
// there is nothing in it to take, and reading further would find nothing.
bool dragDelivers_(const QMimeData* data);

// For a drag enter, move or drop event that delivers nothing: the event is
// ignored (the drag is refused here) and the answer is true, so that the
// caller takes the event away from every other handler. False for any other
// event.
bool refuseEmptyDrag_(QEvent* event);

// Sees every drag in the application before any widget does (Qt's text
// boxes and the web engine take drags themselves, and crash on one without
// data): such a drag is refused. A drag that delivers goes to `take` first
// with the widget it is over (true: taken), then on to that widget. The
// guard lives as long as its owner.
class TDropGuard final : public QObject {
 public:
  using Taker = std::function<bool(QWidget& over, QDropEvent& event)>;
  static TDropGuard* watch_(QObject& owner, Taker take = {});
  ~TDropGuard() override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  TDropGuard(QObject& owner, Taker take);

  Taker take_;
};

// Larger texts are not put into the comment box.
constexpr std::size_t kMaxDroppedText = 3145728;

// The fields box: the Link field set to the file's name in double quotes,
// the existing Link line changed (so a second drop of the same file leaves
// one line), else "Link=" and the quoted name appended.
void dropLinkIntoFields_(StringList& fieldLines, std::string_view path);

// The comment box: the file's text lines appended. 0; -1 with the message for
// the message panel ("Too Large 3MB Over " and the name for a text over
// kMaxDroppedText bytes, or why it could not be read), nothing appended.
int dropFileIntoComment_(StringList& commentLines, std::string_view path, std::string* message);

}  // namespace vrk
