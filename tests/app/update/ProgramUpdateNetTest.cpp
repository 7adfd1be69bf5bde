// The real program runs the update check at start-up against the service its "config" names (the
// loopback service of these tests), and skips it with "noCheckUpdate".
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

#include "NetTestEnvironment.h"
#include "TestPaths.h"
#include "TestWait.h"
#include "update/PBaseRequestAction.h"

using SkyvaneServers::ServedReply;
using SkyvaneServers::ServedRequest;

namespace {

const QByteArray kCheckPath = QByteArrayLiteral("/client/upgrade/check");
// Start-up with the sanitizers takes a few seconds; nothing here waits for a person.
constexpr int kProgramMs = 60000;

class ProgramUpdateNetTest : public SkyvaneNetTest::NetTest {
protected:
    void SetUp() override {
        NetTest::SetUp();
        // Nothing newer: the program goes on past its update step.
        service().on("POST", kCheckPath, [](const ServedRequest&) {
            return ServedReply::json(QJsonObject{{"version", "1.3.0.11"}});
        });
    }
    void TearDown() override {
        if (program.state() != QProcess::NotRunning) {
            // Past start-up the program waits for a person (the login window): its update step is done.
            program.kill();
            program.waitForFinished(10000);
        }
        NetTest::TearDown();
    }
    // Starts the program in this process's home, where "config" sends it to the loopback service.
    void start(const QStringList& arguments) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        program.setProcessEnvironment(env);
        program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        program.start(SkyvaneTest::binaryDir() + QStringLiteral("/bin/Skyvane"), arguments);
        ASSERT_TRUE(program.waitForStarted(10000));
    }
    // Waits until the program ended (exit code 0) or sat still for settle_ms after the condition held.
    void waitForStartupPast(const std::function<bool()>& done, int settle_ms) {
        ASSERT_TRUE(
            SkyvaneTest::waitUntil([&] { return done() || program.state() == QProcess::NotRunning; }, kProgramMs));
        program.waitForFinished(settle_ms);
        if (program.state() == QProcess::NotRunning) {
            EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
            EXPECT_EQ(program.exitCode(), 0);
        }
    }

    QProcess program;
};

TEST_F(ProgramUpdateNetTest, AsksTheServiceOnceAtStartUp) {
    start({});
    waitForStartupPast([this] { return !service().requestsTo(kCheckPath).isEmpty(); }, 3000);
    const QList<ServedRequest> checks = service().requestsTo(kCheckPath);
    ASSERT_EQ(checks.size(), 1);
    EXPECT_EQ(checks.first().method, QByteArray("POST"));
    EXPECT_EQ(checks.first().header("lyn-version"), QByteArray("1.3.0.11"));
    EXPECT_EQ(checks.first().header("User-Agent"), QByteArray(PBaseRequestAction::kUserAgent));
}

TEST_F(ProgramUpdateNetTest, NoCheckUpdateSkipsTheCheck) {
    start({QStringLiteral("noCheckUpdate")});
    // Ended, or waiting for a person well past where the check would have run.
    SkyvaneTest::waitUntil([this] { return program.state() == QProcess::NotRunning; }, 15000);
    if (program.state() == QProcess::NotRunning) EXPECT_EQ(program.exitCode(), 0);
    EXPECT_TRUE(service().requestsTo(kCheckPath).isEmpty());
}

}  // namespace
