// The real program runs the update check at start-up against the service its "config" names (the
// loopback service of these tests), and skips it with "noCheckUpdate".
#include <QDir>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

#include "NetTestEnvironment.h"
#include "TempHome.h"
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
            EXPECT_TRUE(SkyvaneTest::waitForProcessEnd(program));
        }
        NetTest::TearDown();
    }
    // The program's log folder in this process's home.
    static QString logDir() { return qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/Skyvane/log"); }
    // Starts the program in this process's home, where "config" sends it to the loopback service.
    void start(const QStringList& arguments) {
        QDir(logDir()).removeRecursively();  // a run before this one logged there, too
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        program.setProcessEnvironment(env);
        program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        program.start(SkyvaneTest::binaryDir() + QStringLiteral("/bin/Skyvane"), arguments);
        ASSERT_TRUE(program.waitForStarted(SkyvaneTest::kWaitMs));
    }
    bool logged(const QString& line) const {
        for (const QString& name : QDir(logDir()).entryList({QStringLiteral("Skyvane_*.txt")}, QDir::Files)) {
            const QString text = QString::fromUtf8(SkyvaneTest::readFile(logDir() + QLatin1Char('/') + name));
            if (text.contains(line)) return true;
        }
        return false;
    }
    // Waits until the program logged that its update step is over (a check it made has been answered by
    // then), or ended (with 0).
    void waitForTheUpdateStepOver() {
        ASSERT_TRUE(SkyvaneTest::waitUntil(
            [&] {
                return logged(QStringLiteral("RUN TIME:update finished")) || program.state() == QProcess::NotRunning;
            },
            kProgramMs));
        if (program.state() == QProcess::NotRunning) {
            EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
            EXPECT_EQ(program.exitCode(), 0);
        }
    }

    QProcess program;
};

TEST_F(ProgramUpdateNetTest, AsksTheServiceOnceAtStartUp) {
    start({});
    waitForTheUpdateStepOver();
    const QList<ServedRequest> checks = service().requestsTo(kCheckPath);
    ASSERT_EQ(checks.size(), 1);
    EXPECT_EQ(checks.first().method, QByteArray("POST"));
    EXPECT_EQ(checks.first().header("lyn-version"), QByteArray("1.3.0.11"));
    EXPECT_EQ(checks.first().header("User-Agent"), QByteArray(PBaseRequestAction::kUserAgent));
}

TEST_F(ProgramUpdateNetTest, NoCheckUpdateSkipsTheCheck) {
    start({QStringLiteral("noCheckUpdate")});
    // Past where the check would have run and been answered.
    waitForTheUpdateStepOver();
    EXPECT_TRUE(service().requestsTo(kCheckPath).isEmpty());
}

}  // namespace
