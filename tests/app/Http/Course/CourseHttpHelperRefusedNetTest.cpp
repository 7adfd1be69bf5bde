/*
 * Sends each course operation to a port where the connection is refused and checks the error that
 * comes out. The global environment has to be ready first: it redirects the home folders, writes a
 * configuration naming the closed port and starts the network thread. The single test then goes
 * through the shared table and compares the reported code and text with those of libcurl.
 */
#include <curl/curl.h>
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTemporaryDir>

#include "Base/ServerConfig.h"
#include "CourseOperations.h"
#include "CourseTestSupport.h"
#include "Http/Global/GlobalNetworkManager.h"
#include "TempHome.h"
#include "TestWait.h"

using namespace Lyn;
using SkyvaneCourseTest::AllSignals;
using SkyvaneCourseTest::Operation;
using SkyvaneCourseTest::ReplyDeletions;
using SkyvaneTest::waitUntil;

namespace {

// Every service URL of this process names a loopback port where nothing listens.
class RefusedEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        // These must be set before the data folder is asked for below, or the configuration would
        // be written into the real home of the user.
        qputenv("HOME", m_dir.path().toUtf8());
        qputenv("XDG_DATA_HOME", (m_dir.path() + QStringLiteral("/.local/share")).toUtf8());
        qputenv("XDG_CONFIG_HOME", (m_dir.path() + QStringLiteral("/.config")).toUtf8());
        quint16 closedPort = 0;
        {
            // Port 0 lets the system pick a free port. The probe stops listening at the end of
            // this block, which leaves a number that was just free and now refuses connections.
            QTcpServer probe;
            ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
            closedPort = probe.serverPort();
        }
        const QString appData = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
        ASSERT_TRUE(
            SkyvaneTest::writeFile(appData + QStringLiteral("/config"),
                                   QStringLiteral("ENV=rd\nHOST_OVERRIDE=127.0.0.1:%1\n").arg(closedPort).toUtf8()));
        // Confirms that the configuration was picked up before a request is sent; otherwise the
        // calls could go to another host.
        ASSERT_TRUE(
            ServerConfig::GetInstance().getUrl(ServerConfig::CourseMembers).contains(QString::number(closedPort)));
        GlobalNetworkManager::GetInstance()->startThread();
    }
    void TearDown() override { GlobalNetworkManager::GetInstance()->exitThread(); }

private:
    QTemporaryDir m_dir;
};

// Registered during static initialisation, so that it is known before the tests run. GoogleTest
// takes ownership of the object and deletes it.
[[maybe_unused]] ::testing::Environment* const g_environment =
    ::testing::AddGlobalTestEnvironment(new RefusedEnvironment);

}  // namespace

TEST(CourseHttpHelperRefusedTest, ARefusedConnectionGivesTheKindsNetErrorWithTheTransportText) {
    const QString refused = QString::fromUtf8(curl_easy_strerror(CURLE_COULDNT_CONNECT));
    for (const Operation& op : SkyvaneCourseTest::operations()) {
        SCOPED_TRACE(op.name);
        ReplyDeletions deletions;
        CourseHttpHelper helper;
        AllSignals spies(&helper);
        op.call(helper);
        // Waits for the deletion and not for a signal, since some rows are expected to stay silent
        // even on failure.
        ASSERT_TRUE(waitUntil([&] { return deletions.count() > 0; }));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        EXPECT_TRUE(deletions.allGone());
        if (op.netErrorSignal.isEmpty()) {
            EXPECT_EQ(spies.total(), 0) << spies.emitted().join(' ').toStdString();
            continue;
        }
        EXPECT_EQ(spies.emitted(), QByteArrayList{op.netErrorSignal});
        const QList<QList<QVariant>> got = spies.of(op.netErrorSignal);
        ASSERT_EQ(got.size(), 1);
        // The roster reports through one signal in both outcomes, so failure is told by the false
        // flag and the text comes as bytes.
        if (op.netErrorSignal == "sigRequestStudensFinished") {
            EXPECT_FALSE(got[0].value(0).toBool());
            EXPECT_EQ(got[0].value(1).toByteArray(), refused.toUtf8());
        } else {
            EXPECT_EQ(got[0].value(0).toInt(), int(CURLE_COULDNT_CONNECT));
            EXPECT_EQ(got[0].value(1).toString(), refused);
        }
    }
}
