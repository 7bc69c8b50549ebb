#pragma once
// TLS settings shared by the mail sessions.
#include <QSslSocket>

namespace vrk {

// The system's authorities, or, as OpenSSL's tools do, those of the file
// SSL_CERT_FILE names (a company's own, or a test's).
void configureMailTls(QSslSocket& socket);

// Why a server's certificate was refused, every reason named.
QString certificateRefusal(const QList<QSslError>& errors);

}  // namespace vrk
