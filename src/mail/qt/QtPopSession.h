#pragma once
// The POP3 dialogue over a real connection: a QSslSocket (plain, STLS or TLS
// from the start) fed to PopDialogue line by line, on the window's thread.
// Every reply (each line of a message) has a time limit; a certificate that
// does not verify ends the connection with its reason. The dialogue's events
// go to one handler, in order, never nested.
#include <QObject>
#include <QSslSocket>
#include <QTimer>
#include <deque>
#include <functional>
#include <memory>
#include <string>

#include "mail/PopDialogue.h"

namespace vrk {

class QtPopSession : public QObject {
  Q_OBJECT

 public:
  struct Target {
    std::string host;
    int port = 110;
    PopSecurity security = PopSecurity::None;
    std::string user;      // UTF-8, as typed
    std::string password;  // UTF-8, as typed
  };

  explicit QtPopSession(QObject* parent = nullptr);
  ~QtPopSession() override;

  // Connects (after ending a connection there is) and logs in.
  void connectTo(const Target& target, std::size_t messageCap = kMaxPopMessageBytes);
  // Retrieves every message once logged in.
  void receive(bool deleteOnRead);
  // The answer to a Message event.
  void stored(bool kept);
  void requestBreak();
  // QUIT (commit) or RSET and QUIT; the connection then ends.
  void quit(bool commit);
  // Ends the connection at once: nothing is committed.
  void abort();

  bool isConnected() const;
  const PopDialogue* dialogue() const { return dialogue_.get(); }
  void setReplyTimeoutMs(int ms) { replyTimer_.setInterval(ms); }

  std::function<void(const PopDialogue::Event&)> onEvent;

 signals:
  // A step in words for the status line and the log ("RETR 3").
  void stepChanged(const QString& step);
  void connectionChanged(bool connected);

 private:
  void apply(const PopActions& actions);
  void readLines();
  void lost(const QString& why);
  void deliver();
  void closeSocket();

  QSslSocket socket_;
  QTimer replyTimer_;
  std::unique_ptr<PopDialogue> dialogue_;
  std::deque<PopDialogue::Event> pending_;
  bool delivering_ = false;
  QString lastStep_;
};

}  // namespace vrk
