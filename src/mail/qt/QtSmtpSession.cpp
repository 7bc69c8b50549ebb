/*
 * Drives an SmtpDialogue over a QSslSocket: each complete line read goes to the dialogue, and its
 * actions (lines to write, start TLS, close) are applied to the socket. send marks one mail in
 * flight, connecting first when the connection is down or the target differs. After each line, and
 * after any loss, finishMailIfDone asks the dialogue whether that mail has a verdict and emits
 * mailFinished once. Unlike the POP3 session, the reply timer is stopped by every line received
 * and restarted only when lines are written.
 */
#include "mail/qt/QtSmtpSession.h"

#include <QSslError>

#include "mail/qt/MailTls.h"
#include "platform/qt/QtSjis.h"

namespace vrk {
namespace {

constexpr int kReplyTimeoutMs = 30'000;

QString textOf(const std::string& sjis) { return sjisToQString(sjis); }

// Two logins match only when both are absent, or both are present with the same user and password;
// changing any field, the password included, means a new connection.
bool sameTarget(const QtSmtpSession::Target& a, const QtSmtpSession::Target& b) {
  return a.host == b.host && a.port == b.port && a.security == b.security &&
         a.helloName == b.helloName && a.login.has_value() == b.login.has_value() &&
         (!a.login || (a.login->user == b.login->user && a.login->password == b.login->password));
}

}  // namespace

QtSmtpSession::QtSmtpSession(QObject* parent) : QObject(parent) {
  replyTimer_.setSingleShot(true);
  replyTimer_.setInterval(kReplyTimeoutMs);
  connect(&replyTimer_, &QTimer::timeout, this, [this] {
    lost(QStringLiteral("no reply in %1 s").arg(replyTimer_.interval() / 1000.0));
  });
  connect(&socket_, &QSslSocket::readyRead, this, &QtSmtpSession::readLines);
  connect(&socket_, &QSslSocket::connected, this, [this] {
    emit connectionChanged(true);
    // The step is emitted before the server's greeting has been read.
    emit stepChanged(QStringLiteral("Connect"));
  });
  connect(&socket_, &QSslSocket::encrypted, this, [this] {
    if (dialogue_ && dialogue_->state() == SmtpDialogue::State::StartingTls)
      apply(dialogue_->tlsStarted());
  });
  connect(&socket_, &QSslSocket::sslErrors, this,
          [this](const QList<QSslError>& errors) { lost(certificateRefusal(errors)); });
  connect(&socket_, &QSslSocket::errorOccurred, this, [this](QAbstractSocket::SocketError) {
    if (dialogue_ && dialogue_->state() != SmtpDialogue::State::Closed) lost(socket_.errorString());
  });
  connect(&socket_, &QSslSocket::disconnected, this, [this] {
    if (dialogue_ && dialogue_->state() != SmtpDialogue::State::Closed)
      lost(QStringLiteral("the server closed the connection"));
    emit connectionChanged(false);
  });
}

QtSmtpSession::~QtSmtpSession() {
  // No signal reaches a window that is going away.
  disconnect(&socket_, nullptr, this, nullptr);
  socket_.abort();
}

bool QtSmtpSession::isConnected() const {
  return dialogue_ && dialogue_->state() != SmtpDialogue::State::Closed &&
         socket_.state() != QAbstractSocket::UnconnectedState;
}

void QtSmtpSession::connectTo(const Target& target) {
  closeSocket();
  target_ = target;
  // A new dialogue for every connection, so nothing of an earlier session's state carries over.
  dialogue_ = std::make_unique<SmtpDialogue>(target.helloName, target.security, target.login);
  emit stepChanged(QStringLiteral("Connecting to %1:%2").arg(textOf(target.host)).arg(target.port));
  configureMailTls(socket_);
  replyTimer_.start();  // the greeting, or the connection itself, must come in time
  if (target.security == SmtpSecurity::Tls)
    socket_.connectToHostEncrypted(textOf(target.host), static_cast<quint16>(target.port));
  else
    socket_.connectToHost(textOf(target.host), static_cast<quint16>(target.port));
}

void QtSmtpSession::disconnectFrom() {
  if (!isConnected()) {
    closeSocket();
    return;
  }
  apply(dialogue_->quit());
}

void QtSmtpSession::send(const Target& target, SmtpDialogue::Mail mail) {
  // A second mail while one is in flight is ignored, not queued; callers can check isSending
  // first.
  if (sending_) return;
  // A lost connection or a different target replaces the dialogue before the mail is handed to it.
  if (!isConnected() || !sameTarget(target, target_)) connectTo(target);
  sending_ = true;
  apply(dialogue_->send(std::move(mail)));
  finishMailIfDone();  // refused at once (no recipient)
}

void QtSmtpSession::apply(const SmtpActions& actions) {
  // The step is announced before its lines are written, so the log shows a command ahead of the
  // server's answer to it.
  if (dialogue_ && textOf(dialogue_->step()) != lastStep_) {
    lastStep_ = textOf(dialogue_->step());
    emit stepChanged(lastStep_);
  }
  for (const std::string& line : actions.lines) {
    socket_.write(line.data(), static_cast<qint64>(line.size()));
    socket_.write("\r\n", 2);
  }
  // The timer runs only once something was written; an action with no lines leaves it as readLines
  // left it, stopped.
  if (!actions.lines.empty()) replyTimer_.start();
  if (actions.startTls) socket_.startClientEncryption();
  if (actions.close) {
    socket_.flush();
    closeSocket();
  }
}

void QtSmtpSession::readLines() {
  while (dialogue_ && socket_.canReadLine()) {
    QByteArray line = socket_.readLine();
    while (line.endsWith('\n') || line.endsWith('\r')) line.chop(1);
    // Every received line stops the timer; apply restarts it only if the dialogue answers with a
    // command.
    replyTimer_.stop();
    apply(dialogue_->received(
        std::string_view(line.constData(), static_cast<std::size_t>(line.size()))));
    finishMailIfDone();
  }
}

void QtSmtpSession::lost(const QString& why) {
  if (dialogue_) dialogue_->closed(qStringToSjis(why));
  closeSocket();
  // A connection lost in the middle of a mail still ends that mail, with the failure the dialogue
  // recorded.
  finishMailIfDone();
}

void QtSmtpSession::finishMailIfDone() {
  // Nothing happens without a mail in flight or until the dialogue has a verdict for it.
  if (!sending_ || !dialogue_ || !dialogue_->lastMailSent().has_value()) return;
  // Cleared before the signals, so a mailFinished handler may call send again at once.
  sending_ = false;
  const bool sent = *dialogue_->lastMailSent();
  emit stepChanged(sent ? QStringLiteral("Success") : textOf(dialogue_->lastFailure()));
  emit mailFinished(sent, sent ? QString() : textOf(dialogue_->lastFailure()));
}

void QtSmtpSession::closeSocket() {
  replyTimer_.stop();
  if (socket_.state() != QAbstractSocket::UnconnectedState) socket_.abort();
}

}  // namespace vrk
