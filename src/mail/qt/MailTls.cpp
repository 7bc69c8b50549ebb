/*
 * Builds the TLS settings both mail sessions install before connecting, and turns a list of
 * certificate errors into one sentence that ends a connection.
 */
#include "mail/qt/MailTls.h"

#include <QSslCertificate>
#include <QSslConfiguration>

namespace vrk {

void configureMailTls(QSslSocket& socket) {
  QSslConfiguration config = QSslConfiguration::defaultConfiguration();
  // An unset or empty SSL_CERT_FILE leaves the default authorities as they are.
  if (const QByteArray bundle = qgetenv("SSL_CERT_FILE"); !bundle.isEmpty())
    config.setCaCertificates(QSslCertificate::fromPath(QString::fromLocal8Bit(bundle)));
  socket.setSslConfiguration(config);
}

QString certificateRefusal(const QList<QSslError>& errors) {
  QStringList reasons;
  for (const QSslError& error : errors) reasons << error.errorString();
  return QStringLiteral("the server's certificate was refused: ") +
         reasons.join(QStringLiteral("; "));
}

}  // namespace vrk
