/*
 * Builds one PEM file holding the system's CA certificates followed by those of an extra CA file,
 * and remembers the last one it wrote. caFileForStreams takes the extra file's path from the
 * configuration and passes it to bundleFor, which reads and parses that file on each call but
 * writes the bundle again only when needed. The remembered state is shared between threads under
 * one mutex. A failed step logs a warning and gives an empty path.
 */
#include "Common/media/MediaCaBundle.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QMutex>
#include <QMutexLocker>
#include <QSaveFile>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QStandardPaths>

#include "Base/ServerConfig.h"
#include "Common/Log/RuvDebugString.h"
#include "Common/Log/RuvLog.h"

namespace Lyn {

namespace {

// Held from the comparison to the end of the write, so two threads cannot build the bundle at
// once.
QMutex g_mutex;
QByteArray g_lastDigest;
QString g_lastBundle;

}  // namespace

QString MediaCaBundle::caFileForStreams() {
    const QString extra = ServerConfig::GetInstance().caCertificateFile();
    if (extra.isEmpty()) return {};
    return bundleFor(extra);
}

QString MediaCaBundle::bundleFor(const QString& extraCaFile) {
    QFile extraFile(extraCaFile);
    if (!extraFile.open(QIODevice::ReadOnly)) {
        RUV_LOG_WARNING(QStringLiteral("extra CA file not readable:file=%1").arg(RuvDebugString(extraCaFile)));
        return {};
    }
    const QByteArray extraPem = extraFile.readAll();
    const QList<QSslCertificate> extraCerts = QSslCertificate::fromData(extraPem, QSsl::Pem);
    if (extraCerts.isEmpty()) {
        RUV_LOG_WARNING(QStringLiteral("no CA certificate in caFile=%1").arg(RuvDebugString(extraCaFile)));
        return {};
    }
    // Taken over the content, not the path: an edited file gives a new bundle under the same name.
    const QByteArray digest = QCryptographicHash::hash(extraPem, QCryptographicHash::Sha256);

    QMutexLocker lock(&g_mutex);
    // The existence check covers a cache folder emptied while the program runs.
    if (digest == g_lastDigest && QFile::exists(g_lastBundle)) return g_lastBundle;

    const QString folder = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    if (folder.isEmpty() || !QDir().mkpath(folder)) {
        RUV_LOG_WARNING(QStringLiteral("no cache folder for the media CA bundle"));
        return {};
    }
    QByteArray pem;
    for (const QSslCertificate& cert : QSslConfiguration::systemCaCertificates()) pem += cert.toPem();
    for (const QSslCertificate& cert : extraCerts) pem += cert.toPem();

    const QString path = QDir(folder).filePath(QStringLiteral("media-ca-bundle.pem"));
    QSaveFile out(path);
    // QSaveFile replaces the old bundle only in commit(), so a reader opening the path never meets
    // a half-written file.
    if (!out.open(QIODevice::WriteOnly) || out.write(pem) != pem.size() || !out.commit()) {
        RUV_LOG_WARNING(QStringLiteral("media CA bundle not written:path=%1").arg(RuvDebugString(path)));
        return {};
    }
    // Remembered only after a successful commit; after a failure the next call tries again.
    g_lastDigest = digest;
    g_lastBundle = path;
    RUV_LOG_INFO(QStringLiteral("media CA bundle written:path=%1").arg(RuvDebugString(path)));
    return path;
}

}  // namespace Lyn
