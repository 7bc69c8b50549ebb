#pragma once
// TLS settings shared by the mail sessions.
#include <QSslSocket>

namespace vrk {

// The system's authorities, or, as OpenSSL's tools do, those of the file
// SSL_CERT_FILE names (a company's own, or a test's).
void configureMailTls(QSslSocket& socket);

}  // namespace vrk
