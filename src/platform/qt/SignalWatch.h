#pragma once
// The signals that end a program from outside (SIGTERM at logout or
// shutdown, SIGHUP when its terminal goes, SIGINT from Ctrl+C) arrive as a Qt
// signal on the thread of the event loop, where the program may still act:
// the handler itself only writes a byte to a pipe.
#include <QObject>

class QSocketNotifier;

namespace vrk {

class SignalWatch : public QObject {
  Q_OBJECT

 public:
  // Installs the handlers; one watch at a time.
  explicit SignalWatch(QObject* parent = nullptr);
  ~SignalWatch() override;  // the default handlers again

 signals:
  void ended(int signalNumber);

 private:
  QSocketNotifier* aNotifier = nullptr;
};

}  // namespace vrk
