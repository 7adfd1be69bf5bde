#pragma once

#include <QByteArray>
#include <QString>

namespace SkyvaneServers {

// A server certificate and key signed by a CA made for this run only, for the loopback TLS servers.
struct TlsIdentity {
    QString caFile;        // PEM of the CA that signed the certificate (what a client trusts)
    QString certFile;      // PEM of the server certificate (subject alternative names 127.0.0.1, localhost)
    QString keyFile;       // PEM of the server's private key
    QByteArray certPem;
    QByteArray keyPem;
    bool isValid() const { return !certPem.isEmpty() && !keyPem.isEmpty(); }
};

// Makes throwaway CAs and certificates with the openssl command-line tool.
class TestCertificates {
public:
    // A new CA named name and a certificate for 127.0.0.1 signed by it, written into dir.
    // An invalid identity (and a message on stderr) when openssl fails.
    static TlsIdentity create(const QString& dir, const QString& name);
};

}  // namespace SkyvaneServers
