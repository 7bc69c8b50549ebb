/*
 * Drives a PopDialogue over a QSslSocket. Each complete line read goes to the dialogue, and the
 * actions it returns (lines to write, start TLS, close) are applied to the socket and the reply
 * timer. Events the dialogue queues are collected in pending_ and handed to onEvent one at a time,
 * even when the handler calls back into the session. A socket error, a certificate error, a
 * timeout, a closed connection or an overlong line all go through lost, which marks the dialogue
 * closed and delivers its last events. connectTo creates the dialogue; until then the other calls
 * do nothing.
 */
#include "mail/qt/QtPopSession.h"

#include <QSslError>

#include "mail/qt/MailTls.h"
#include "platform/qt/QtSjis.h"

namespace vrk {
namespace {

constexpr int kReplyTimeoutMs = 30'000;
// A line longer than this is no POP3 (and would grow without end).
constexpr qint64 kMaxLineBytes = 1 << 20;

// Ready and Storing wait on the user, and Closed waits on nothing; every other state waits on the
// server, so only there does apply keep the reply timer running.
bool awaitsReply(PopDialogue::State state) {
  using State = PopDialogue::State;
  return state != State::Ready && state != State::Storing && state != State::Closed;
}

}  // namespace

QtPopSession::QtPopSession(QObject* parent) : QObject(parent) {
  replyTimer_.setSingleShot(true);
  replyTimer_.setInterval(kReplyTimeoutMs);
  connect(&replyTimer_, &QTimer::timeout, this, [this] {
    // The interval is in milliseconds, so the default 30000 reads "no reply in 30 s".
    lost(QStringLiteral("no reply in %1 s").arg(replyTimer_.interval() / 1000.0));
  });
  connect(&socket_, &QSslSocket::readyRead, this, &QtPopSession::readLines);
  connect(&socket_, &QSslSocket::connected, this, [this] { emit connectionChanged(true); });
  // Only an upgrade the dialogue asked for (STLS) is reported, and only once the handshake is
  // done, so nothing is written before encryption is up.
  connect(&socket_, &QSslSocket::encrypted, this, [this] {
    if (dialogue_ && dialogue_->state() == PopDialogue::State::StartingTls)
      apply(dialogue_->tlsStarted());
  });
  connect(&socket_, &QSslSocket::sslErrors, this,
          [this](const QList<QSslError>& errors) { lost(certificateRefusal(errors)); });
  connect(&socket_, &QSslSocket::errorOccurred, this, [this](QAbstractSocket::SocketError) {
    // Once the dialogue is Closed, by QUIT or an earlier loss, a socket error is no new failure
    // and is not reported twice.
    if (dialogue_ && dialogue_->state() != PopDialogue::State::Closed) lost(socket_.errorString());
  });
  connect(&socket_, &QSslSocket::disconnected, this, [this] {
    if (dialogue_ && dialogue_->state() != PopDialogue::State::Closed)
      lost(QStringLiteral("the server closed the connection"));
    emit connectionChanged(false);
  });
}

QtPopSession::~QtPopSession() {
  // No signal reaches a window that is going away; without QUIT the server
  // deletes nothing.
  disconnect(&socket_, nullptr, this, nullptr);
  socket_.abort();
}

bool QtPopSession::isConnected() const {
  return dialogue_ && dialogue_->state() != PopDialogue::State::Closed &&
         socket_.state() != QAbstractSocket::UnconnectedState;
}

void QtPopSession::connectTo(const Target& target, std::size_t messageCap) {
  // Any earlier connection is ended and its undelivered events dropped, so none of them reaches
  // the handler of the new run.
  closeSocket();
  pending_.clear();
  dialogue_ =
      std::make_unique<PopDialogue>(target.security, target.user, target.password, messageCap);
  emit stepChanged(
      QStringLiteral("Connecting to %1:%2").arg(sjisToQString(target.host)).arg(target.port));
  configureMailTls(socket_);
  // One timer covers both the TCP (or TLS) connection and the server's greeting.
  replyTimer_.start();  // the greeting, or the connection itself, must come in time
  if (target.security == PopSecurity::Tls)
    socket_.connectToHostEncrypted(sjisToQString(target.host), static_cast<quint16>(target.port));
  else
    socket_.connectToHost(sjisToQString(target.host), static_cast<quint16>(target.port));
}

void QtPopSession::receive(bool deleteOnRead) {
  if (dialogue_) apply(dialogue_->receive(deleteOnRead));
}

void QtPopSession::stored(bool kept) {
  if (dialogue_) apply(dialogue_->stored(kept));
}

void QtPopSession::requestBreak() {
  if (dialogue_) dialogue_->requestBreak();
}

void QtPopSession::quit(bool commit) {
  if (!dialogue_) return;
  // With no live connection there is nothing to send QUIT over, so the socket is only closed.
  if (!isConnected()) {
    closeSocket();
    return;
  }
  apply(dialogue_->quit(commit));
}

void QtPopSession::abort() {
  closeSocket();
  pending_.clear();
  if (!dialogue_) return;
  // Whatever events closing queues are taken and dropped, so a user's abort reaches onEvent as
  // nothing at all.
  dialogue_->closed("closed by the user");
  dialogue_->takeEvents();
}

void QtPopSession::apply(const PopActions& actions) {
  for (const std::string& line : actions.lines) {
    // Each line goes out with the CRLF that POP3 lines end with.
    socket_.write(line.data(), static_cast<qint64>(line.size()));
    socket_.write("\r\n", 2);
  }
  if (actions.startTls) socket_.startClientEncryption();
  if (actions.close) {
    // Flushing before the abort hands the last lines (QUIT) to the system, since abort discards
    // what is still buffered.
    socket_.flush();
    closeSocket();
  } else if (dialogue_ && awaitsReply(dialogue_->state())) {
    // Restarted on every action while the server owes a reply, so the limit is per reply, not per
    // run.
    replyTimer_.start();
  } else {
    replyTimer_.stop();
  }
  deliver();
  // After the events, so that "15 message in your mailbox" comes before "RETR 1".
  if (dialogue_ && sjisToQString(dialogue_->step()) != lastStep_) {
    lastStep_ = sjisToQString(dialogue_->step());
    emit stepChanged(lastStep_);
  }
}

void QtPopSession::deliver() {
  if (!dialogue_) return;
  // When a handler's call into the session lands here again, the new events only join the queue;
  // the outer loop below hands them out after the earlier ones.
  for (PopDialogue::Event& event : dialogue_->takeEvents()) pending_.push_back(std::move(event));
  if (delivering_) return;  // the outer loop delivers them, in order
  delivering_ = true;
  while (!pending_.empty()) {
    // The event is moved out and popped before the handler runs, because the handler may call
    // abort or connectTo, which clear pending_.
    const PopDialogue::Event event = std::move(pending_.front());
    pending_.pop_front();
    if (onEvent) onEvent(event);
    // Events raised by the handler's own calls (stored, requestBreak) are queued behind those
    // already waiting.
    if (dialogue_)
      for (PopDialogue::Event& more : dialogue_->takeEvents()) pending_.push_back(std::move(more));
  }
  delivering_ = false;
}

void QtPopSession::readLines() {
  while (dialogue_ && socket_.canReadLine()) {
    QByteArray line = socket_.readLine();
    while (line.endsWith('\n') || line.endsWith('\r')) line.chop(1);
    apply(dialogue_->received(
        std::string_view(line.constData(), static_cast<std::size_t>(line.size()))));
  }
  // What remains after all whole lines are taken is an unfinished line; past 1 << 20 (1048576)
  // bytes it ends the connection instead of growing.
  if (dialogue_ && socket_.bytesAvailable() > kMaxLineBytes)
    lost(QStringLiteral("the server sent a line longer than %1 bytes").arg(kMaxLineBytes));
}

void QtPopSession::lost(const QString& why) {
  // The dialogue turns the reason into its own events, which deliver then hands out after the
  // socket is closed.
  if (dialogue_) dialogue_->closed(qStringToSjis(why));
  closeSocket();
  deliver();
}

void QtPopSession::closeSocket() {
  replyTimer_.stop();
  // Aborting only a socket that is not already unconnected.
  if (socket_.state() != QAbstractSocket::UnconnectedState) socket_.abort();
}

}  // namespace vrk
