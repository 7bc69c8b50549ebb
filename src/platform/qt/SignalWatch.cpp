/*
 * Turns termination signals into the Qt signal ended. The handler writes the signal number to a
 * pipe as one byte. A notifier on the read end then emits ended for each byte, on the event loop's
 * thread.
 */
#include "platform/qt/SignalWatch.h"

#include <fcntl.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <csignal>

namespace vrk {

namespace {

// Kept at file scope so that the handler can reach it, which is why only one watch may exist at a
// time.
int pipeFds[2] = {-1, -1};
constexpr int kSignals[] = {SIGTERM, SIGHUP, SIGINT};

void onSignal(int number) {
  // errno is saved and restored so the interrupted code does not see the write's error.
  const int saved = errno;
  const char byte = static_cast<char>(number);
  [[maybe_unused]] const ssize_t written = ::write(pipeFds[1], &byte, 1);
  errno = saved;
}

}  // namespace

SignalWatch::SignalWatch(QObject* parent) : QObject(parent) {
  // With nonblocking ends, a full pipe drops the byte rather than blocking the handler, and the
  // read loop stops once the pipe is empty. When no pipe is made, no handler is installed.
  if (::pipe2(pipeFds, O_CLOEXEC | O_NONBLOCK) != 0) return;
  aNotifier = new QSocketNotifier(pipeFds[0], QSocketNotifier::Read, this);
  connect(aNotifier, &QSocketNotifier::activated, this, [this] {
    char byte = 0;
    while (::read(pipeFds[0], &byte, 1) == 1) emit ended(static_cast<unsigned char>(byte));
  });
  struct sigaction action {};
  action.sa_handler = onSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (const int number : kSignals) ::sigaction(number, &action, nullptr);
}

SignalWatch::~SignalWatch() {
  for (const int number : kSignals) ::signal(number, SIG_DFL);
  if (pipeFds[0] >= 0) {
    ::close(pipeFds[0]);
    ::close(pipeFds[1]);
  }
  pipeFds[0] = pipeFds[1] = -1;
}

}  // namespace vrk
