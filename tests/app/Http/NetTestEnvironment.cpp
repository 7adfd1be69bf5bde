#include "NetTestEnvironment.h"

#include <QCoreApplication>
#include <QDir>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QStandardPaths>
#include <QTcpServer>

#include <algorithm>

#include "Base/ServerConfig.h"
#include "Common/network/PNetworkAccessManager.h"
#include "Http/Global/GlobalNetworkManager.h"
#include "PLogin/PLoginManager.h"
#include "TempHome.h"
#include "TestCertificates.h"
#include "TestWait.h"

namespace SkyvaneNetTest {

namespace {

[[maybe_unused]] ::testing::Environment* const g_registered = ::testing::AddGlobalTestEnvironment(NetTestEnvironment::instance());

}  // namespace

NetTestEnvironment* NetTestEnvironment::instance() {
    // gtest owns the registered environment and deletes it at exit.
    static NetTestEnvironment* const env = new NetTestEnvironment;
    return env;
}

namespace {
bool g_useUploadConfigDir = false;
}  // namespace

void NetTestEnvironment::useUploadConfigDir() { g_useUploadConfigDir = true; }

namespace {
QStringList& extraConfigLines() {
    static QStringList lines;
    return lines;
}
}  // namespace

void NetTestEnvironment::addConfigLine(const QString& line) { extraConfigLines() << line; }

void NetTestEnvironment::SetUp() {
    ASSERT_TRUE(m_dir.isValid());
    // The process's home: ServerConfig reads "config" from its application-data folder once.
    qputenv("HOME", m_dir.path().toUtf8());
    qputenv("XDG_DATA_HOME", (m_dir.path() + QStringLiteral("/.local/share")).toUtf8());
    qputenv("XDG_CONFIG_HOME", (m_dir.path() + QStringLiteral("/.config")).toUtf8());
    qputenv("XDG_CACHE_HOME", (m_dir.path() + QStringLiteral("/.cache")).toUtf8());

    const QString certDir = m_dir.filePath(QStringLiteral("certs"));
    const SkyvaneServers::TlsIdentity trusted =
        SkyvaneServers::TestCertificates::create(certDir, QStringLiteral("trusted"));
    const SkyvaneServers::TlsIdentity other =
        SkyvaneServers::TestCertificates::create(certDir, QStringLiteral("untrusted"));
    ASSERT_TRUE(trusted.isValid());
    ASSERT_TRUE(other.isValid());
    m_service = std::make_unique<SkyvaneServers::LoopbackHttpsServer>(trusted);
    m_untrusted = std::make_unique<SkyvaneServers::LoopbackHttpsServer>(other);
    ASSERT_TRUE(m_service->start());
    ASSERT_TRUE(m_untrusted->start());
    {
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
        m_closedPort = probe.serverPort();
    }

    const QString appData = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    QString uploadLine;
    if (g_useUploadConfigDir) {
        ASSERT_TRUE(QDir().mkpath(appData + QStringLiteral("/upload")));
        uploadLine = QStringLiteral("UPLOAD_CONFIG_DIR=upload\n");
    }
    ASSERT_TRUE(SkyvaneTest::writeFile(appData + QStringLiteral("/config"),
                                       (QStringLiteral("ENV=rd\nHOST_OVERRIDE=127.0.0.1:%1\nCA_CERT_FILE=%2\n")
                                            .arg(m_service->port())
                                            .arg(trusted.caFile) +
                                        uploadLine + extraConfigLines().join(QLatin1Char('\n')) +
                                        (extraConfigLines().isEmpty() ? QString() : QStringLiteral("\n")))
                                           .toUtf8()));
    ASSERT_EQ(Lyn::ServerConfig::GetInstance().caCertificateFile(), QDir::cleanPath(trusted.caFile));
    Lyn::GlobalNetworkManager::GetInstance()->startThread();
}

void NetTestEnvironment::TearDown() {
    // As the program does at exit: no Qt network thread may still be doing TLS work when the
    // process tears OpenSSL down.
    // An engine the tests never used is not made here (see GlobalUnInit).
    if (PNetworkAccessManager* engine = PNetworkAccessManager::existingInstance()) engine->shutdown();
    Lyn::GlobalNetworkManager::GetInstance()->exitThread();
    if (m_service) m_service->stop();
    if (m_untrusted) m_untrusted->stop();
}

void NetTest::SetUp() {
    service().clearHandlers();
    service().clearRequests();
    NetTestEnvironment::instance()->untrusted().clearHandlers();
    NetTestEnvironment::instance()->untrusted().clearRequests();
    PLoginManager::getInstance()->resetInfo();
}

void NetTest::TearDown() {
    // Every request of the test has reached the service and been answered before the next test clears
    // the service's log: one still on its way would be counted there. Both engines: the HTTP client's
    // (answered and its answer handled) and the Qt engine's (its replies finished).
    if (!workerStopped) {
        EXPECT_TRUE(waitForRepliesDelivered()) << "a request of the test was never answered";
    }
    if (PNetworkAccessManager* engine = PNetworkAccessManager::existingInstance()) {
        EXPECT_TRUE(SkyvaneTest::waitUntil([engine] {
            const QNetworkAccessManager* manager = engine->networkAccessManager();
            if (!manager) return true;
            const QList<QNetworkReply*> replies = manager->findChildren<QNetworkReply*>();
            return std::none_of(replies.begin(), replies.end(),
                                [](const QNetworkReply* r) { return !r->isFinished(); });
        })) << "a request of the test through the Qt engine was never answered";
    }
    // Deferred deletions of replies run before the next test.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

}  // namespace SkyvaneNetTest
