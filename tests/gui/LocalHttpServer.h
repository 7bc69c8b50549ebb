#pragma once
// python3 -m http.server over a folder on a loopback port, for the life of
// the object, with the requests it was asked counted from its log.
#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <string>
#include <string_view>

namespace vrk::windowtest {

// A loopback port nobody listens on right now.
inline int freePort() {
  QTcpServer probe;
  probe.listen(QHostAddress::LocalHost);
  return probe.serverPort();
}

inline bool accepts(int port) {
  QTcpSocket socket;
  socket.connectToHost(QHostAddress::LocalHost, static_cast<quint16>(port));
  return socket.waitForConnected(200);
}

class LocalHttpServer {
 public:
  // log: where the server writes its request lines (none when empty).
  explicit LocalHttpServer(const std::string& folder, const std::string& log = {})
      : port_(freePort()), log_(QString::fromStdString(log)) {
    server_.setProgram("python3");
    server_.setArguments({"-m", "http.server", "--bind", "127.0.0.1", "--directory",
                          QString::fromStdString(folder), QString::number(port_)});
    server_.setStandardOutputFile(QProcess::nullDevice());
    server_.setStandardErrorFile(log_.isEmpty() ? QProcess::nullDevice() : log_);
    server_.start();
    if (!server_.waitForStarted(5000)) return;
    for (int i = 0; i < 100 && !accepts(port_); ++i) QThread::msleep(50);
  }
  ~LocalHttpServer() {
    server_.terminate();
    server_.waitForFinished(5000);
  }

  bool running() const { return server_.state() == QProcess::Running && accepts(port_); }
  std::string url(std::string_view path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + std::string(path);
  }
  // The requests logged so far (the probes of running() make none).
  int countOfRequests() const {
    QFile file(log_);
    if (!file.open(QIODevice::ReadOnly)) return 0;
    int count = 0;
    for (const QByteArray& line : file.readAll().split('\n'))
      if (line.contains("\"GET ") || line.contains("\"HEAD ") || line.contains("\"POST ")) ++count;
    return count;
  }

 private:
  int port_;
  QString log_;
  QProcess server_;
};

}  // namespace vrk::windowtest
