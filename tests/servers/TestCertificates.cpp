/*
 * Builds a throwaway CA and a server certificate signed by it by running the openssl tool three
 * times in one directory. create() first writes the extension file, then makes the CA, then the
 * server key with its signing request, and last signs the request with the CA; each step reads
 * files left by the ones before, so the order is fixed. The first failure ends the chain with an
 * empty identity. File names start with the given name, so identities with different names can
 * share a directory.
 */
#include "TestCertificates.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTextStream>

#include <cstdio>

namespace SkyvaneServers {

namespace {

// Days a throwaway certificate stays valid; a run never lasts that long.
const char* const kValidDays = "2";
// Generous bound for one openssl call.
constexpr int kOpensslTimeoutMs = 30000;

// Runs in dir, so the arguments can use bare file names. A tool that cannot be started, a
// time-out, a crash and a non-zero exit code all end in false, with the tool's stderr passed on.
bool runOpenssl(const QString& dir, const QStringList& args) {
    QProcess process;
    process.setWorkingDirectory(dir);
    process.start(QStringLiteral("openssl"), args);
    if (!process.waitForFinished(kOpensslTimeoutMs) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        std::fprintf(stderr, "openssl %s failed: %s\n", args.join(QLatin1Char(' ')).toLocal8Bit().constData(),
                     process.readAllStandardError().constData());
        return false;
    }
    return true;
}

// A file that cannot be opened reads as empty, which makes TlsIdentity::isValid() false.
QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

TlsIdentity TestCertificates::create(const QString& dir, const QString& name) {
    QDir().mkpath(dir);
    const QString caKey = name + QStringLiteral("-ca.key");
    const QString caPem = name + QStringLiteral("-ca.pem");
    const QString key = name + QStringLiteral("-server.key");
    const QString csr = name + QStringLiteral("-server.csr");
    const QString cert = name + QStringLiteral("-server.pem");
    const QString ext = name + QStringLiteral("-server.ext");
    {
        // The enclosing block closes the file, and so flushes it, before openssl reads it in the
        // signing step.
        QFile file(QDir(dir).filePath(ext));
        if (!file.open(QIODevice::WriteOnly)) return {};
        file.write("basicConstraints=CA:FALSE\n"
                   "keyUsage=digitalSignature,keyEncipherment\n"
                   "extendedKeyUsage=serverAuth\n"
                   "subjectAltName=IP:127.0.0.1,DNS:localhost\n");
    }
    // Shared by both key-making calls: a new P-256 key, written without a passphrase so nothing
    // prompts for one.
    const QStringList ec = {QStringLiteral("-newkey"), QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
                            QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes")};
    // With -x509, req writes a self-signed certificate directly, and the added extensions let it
    // sign others.
    if (!runOpenssl(dir, QStringList{QStringLiteral("req"), QStringLiteral("-x509")} + ec +
                             QStringList{QStringLiteral("-keyout"), caKey, QStringLiteral("-out"), caPem,
                                         QStringLiteral("-days"), QString::fromLatin1(kValidDays),
                                         QStringLiteral("-subj"), QStringLiteral("/CN=Skyvane loopback CA ") + name,
                                         QStringLiteral("-addext"), QStringLiteral("basicConstraints=critical,CA:TRUE"),
                                         QStringLiteral("-addext"),
                                         QStringLiteral("keyUsage=critical,keyCertSign,cRLSign")})) {
        return {};
    }
    // Without -x509 the result is only a signing request; the addresses it is valid for come from
    // the extension file below.
    if (!runOpenssl(dir, QStringList{QStringLiteral("req")} + ec +
                             QStringList{QStringLiteral("-keyout"), key, QStringLiteral("-out"), csr,
                                         QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1")})) {
        return {};
    }
    // The serial number is the current time in milliseconds, so no serial file has to be kept in
    // the directory.
    if (!runOpenssl(dir, {QStringLiteral("x509"), QStringLiteral("-req"), QStringLiteral("-in"), csr,
                          QStringLiteral("-CA"), caPem, QStringLiteral("-CAkey"), caKey,
                          QStringLiteral("-set_serial"), QString::number(QDateTime::currentMSecsSinceEpoch()),
                          QStringLiteral("-out"), cert, QStringLiteral("-days"), QString::fromLatin1(kValidDays),
                          QStringLiteral("-extfile"), ext})) {
        return {};
    }
    TlsIdentity identity;
    // Absolute paths, so they hold whatever the working directory of the reader is.
    identity.caFile = QDir(dir).absoluteFilePath(caPem);
    identity.certFile = QDir(dir).absoluteFilePath(cert);
    identity.keyFile = QDir(dir).absoluteFilePath(key);
    identity.certPem = readAll(identity.certFile);
    identity.keyPem = readAll(identity.keyFile);
    return identity;
}

}  // namespace SkyvaneServers
