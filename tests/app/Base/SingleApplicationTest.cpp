#include <gtest/gtest.h>
#include <unistd.h>

#include <QDir>
#include <QFileInfo>
#include <QLocalSocket>
#include <QProcess>
#include <QSignalSpy>
#include <QUuid>
#include <memory>

#include "Base/SingleApplication.h"
#include "TestWait.h"

using Lyn::SingleApplication;

namespace {

constexpr QFileDevice::Permissions kGroupOrOther = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                                   QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                                   QFileDevice::WriteOther | QFileDevice::ExeOther;

QString uniqueKey() { return QStringLiteral("svtest_") + QUuid::createUuid().toString(QUuid::Id128).left(16); }

// The helper program as a first or second copy; its output is gathered as it comes.
class Helper {
public:
    explicit Helper(const QStringList& arguments) {
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(QStringLiteral(SINGLE_APP_HELPER), arguments);
    }
    ~Helper() {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            EXPECT_TRUE(SkyvaneTest::waitForProcessEnd(m_process));
        }
    }
    bool waitForLine(const QString& line) {
        return SkyvaneTest::waitUntil([&] {
            m_output += QString::fromUtf8(m_process.readAllStandardOutput());
            return m_output.split('\n').contains(line);
        });
    }
    bool waitForExit() { return SkyvaneTest::waitForProcessEnd(m_process); }
    QString output() {
        m_output += QString::fromUtf8(m_process.readAllStandardOutput());
        return m_output;
    }
    QProcess& process() { return m_process; }

private:
    QProcess m_process;
    QString m_output;
};

}  // namespace

TEST(SingleApplicationTest, KeyNamesCarryTheUser) {
    EXPECT_EQ(SingleApplication::userKeyName("skyvane_uploader", 1000), "skyvane_uploader_1000");
    EXPECT_NE(SingleApplication::userKeyName("k", 1000), SingleApplication::userKeyName("k", 1001));

    const uint uid = static_cast<uint>(::getuid());
    const QString path = SingleApplication::serverPath("k");
    EXPECT_TRUE(path.endsWith("/" + SingleApplication::userKeyName("k", uid))) << path.toStdString();
    // The folder of the socket is this user's alone, so another user's copy can neither reach nor
    // plant a socket there.
    const QFileInfo folder(QFileInfo(path).absolutePath());
    EXPECT_EQ(folder.ownerId(), uid);
    EXPECT_EQ(folder.permissions() & kGroupOrOther, QFileDevice::Permissions());
}

TEST(SingleApplicationTest, AnotherUsersGuardIsNotReached) {
    const QString key = uniqueKey();
    const uint uid = static_cast<uint>(::getuid());
    SingleApplication first(key);
    ASSERT_FALSE(first.isRunning());
    const QString listening = first.listeningPath();
    ASSERT_FALSE(listening.isEmpty());
    EXPECT_EQ(QFileInfo(listening).permissions() & kGroupOrOther, QFileDevice::Permissions())
        << "the socket allows only its owner";
    // The guard of the same program under another user id has another name.
    const QString otherName = SingleApplication::userKeyName(key, uid + 1);
    const QString otherPath = QDir(QFileInfo(listening).absolutePath()).filePath(otherName);
    EXPECT_NE(otherPath, listening);
    QLocalSocket socket;
    socket.connectToServer(otherPath);
    EXPECT_FALSE(socket.waitForConnected(SingleApplication::kConnectTimeoutMs));
}

TEST(SingleApplicationTest, FirstCopyDoesNotSend) {
    SingleApplication first(uniqueKey());
    EXPECT_FALSE(first.isRunning());
    EXPECT_FALSE(first.sendMessage(QStringLiteral("app_show")));
}

TEST(SingleApplicationTest, ProcessWideGuard) {
    EXPECT_EQ(SingleApplication::GetSingleApp(), nullptr);
    SingleApplication* guard = SingleApplication::CreateSingleApp(uniqueKey());
    ASSERT_NE(guard, nullptr);
    EXPECT_EQ(SingleApplication::CreateSingleApp(uniqueKey()), guard) << "later keys are ignored";
    EXPECT_EQ(SingleApplication::GetSingleApp(), guard);
    SingleApplication::DestroySingleApp();
    EXPECT_EQ(SingleApplication::GetSingleApp(), nullptr);
    SingleApplication::DestroySingleApp();
}

TEST(SingleApplicationTest, ReleasedKeyMakesTheNextCopyFirst) {
    const QString key = uniqueKey();
    auto first = std::make_unique<SingleApplication>(key);
    ASSERT_FALSE(first->isRunning());
    EXPECT_TRUE(SingleApplication(key).isRunning());
    first.reset();
    SingleApplication next(key);
    EXPECT_FALSE(next.isRunning());
    EXPECT_FALSE(next.listeningPath().isEmpty());
}

TEST(SingleApplicationTest, MessagesAreCutAtZeroAndSilentPeersDoNotBlock) {
    SingleApplication first(uniqueKey());
    ASSERT_FALSE(first.listeningPath().isEmpty());
    first.setReceiveTimeout(50);
    QSignalSpy spy(&first, &SingleApplication::messageAvailable);

    // A peer that connects and says nothing is dropped after the receive limit ...
    QLocalSocket silent;
    silent.connectToServer(first.listeningPath());
    ASSERT_TRUE(silent.waitForConnected(SkyvaneTest::kWaitMs));
    // ... and does not hold up the next one.
    QLocalSocket talker;
    talker.connectToServer(first.listeningPath());
    ASSERT_TRUE(talker.waitForConnected(SkyvaneTest::kWaitMs));
    talker.write(QByteArray("hello\0world", 11));
    ASSERT_TRUE(talker.waitForBytesWritten(SkyvaneTest::kWaitMs));
    talker.disconnectFromServer();

    ASSERT_TRUE(SkyvaneTest::waitForSignal(spy));
    EXPECT_EQ(spy.takeFirst().at(0).toString(), "hello");
    EXPECT_TRUE(SkyvaneTest::waitUntil([&] { return silent.state() == QLocalSocket::UnconnectedState; }));
    EXPECT_TRUE(spy.isEmpty()) << "a silent peer brings no message";

    // The guard serves further messages afterwards.
    QLocalSocket again;
    again.connectToServer(first.listeningPath());
    ASSERT_TRUE(again.waitForConnected(SkyvaneTest::kWaitMs));
    again.write("app_show");
    again.disconnectFromServer();
    ASSERT_TRUE(SkyvaneTest::waitForSignal(spy));
    EXPECT_EQ(spy.takeFirst().at(0).toString(), "app_show");
}

TEST(SingleApplicationTest, SecondProcessSeesFirstAndAppExitStopsIt) {
    const QString key = uniqueKey();
    Helper first({"first", key});
    ASSERT_TRUE(first.waitForLine("ready")) << first.output().toStdString();

    SingleApplication second(key);
    EXPECT_TRUE(second.isRunning());
    EXPECT_TRUE(second.sendMessage(QStringLiteral("app_show")));
    EXPECT_TRUE(first.waitForLine("message:app_show")) << first.output().toStdString();
    EXPECT_EQ(first.process().state(), QProcess::Running) << "app_show is only passed on";

    EXPECT_TRUE(second.sendMessage(QString::fromLatin1(Lyn::APP_EXIT_MSG)));
    ASSERT_TRUE(first.waitForExit());
    EXPECT_EQ(first.process().exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(first.process().exitCode(), 0);
    EXPECT_TRUE(first.output().contains("exit:0"));

    // A helper that finds a running copy gives way.
    SingleApplication mine(key);
    ASSERT_FALSE(mine.isRunning());
    Helper other({"first", key});
    EXPECT_TRUE(other.waitForLine("running"));
    EXPECT_TRUE(other.waitForExit());
    EXPECT_EQ(other.process().exitCode(), 3);
}

TEST(SingleApplicationTest, KilledFirstCopyDoesNotBlockLaterRuns) {
    const QString key = uniqueKey();
    {
        Helper crashed({"first", key});
        ASSERT_TRUE(crashed.waitForLine("ready"));
        crashed.process().kill();  // SIGKILL: no clean-up of the segment or the socket file
        ASSERT_TRUE(SkyvaneTest::waitForProcessEnd(crashed.process()));
        EXPECT_EQ(crashed.process().exitStatus(), QProcess::CrashExit);
    }
    EXPECT_TRUE(QFileInfo::exists(SingleApplication::serverPath(key))) << "the crashed copy left its socket";

    Helper next({"first", key});
    ASSERT_TRUE(next.waitForLine("ready")) << next.output().toStdString();

    Helper sender({"send", key, "app_exit"});
    ASSERT_TRUE(sender.waitForExit());
    EXPECT_EQ(sender.process().exitCode(), 0);
    ASSERT_TRUE(next.waitForExit());
    EXPECT_EQ(next.process().exitCode(), 0);
    EXPECT_TRUE(next.output().contains("exit:0"));
}

// Two copies that start at the same moment: exactly one runs, every time, and the other's message still
// reaches it (it may not be listening yet when the second copy sends).
TEST(SingleApplicationTest, PairedStartsLeaveExactlyOneCopy) {
    constexpr int kPairs = 30;
    int bothRan = 0;
    int noneRan = 0;
    for (int pair = 0; pair < kPairs; ++pair) {
        const QString key = uniqueKey();
        Helper a({"first", key});
        Helper b({"first", key});
        ASSERT_TRUE(SkyvaneTest::waitUntil([&] {
            const auto decided = [](Helper& h) {
                return h.output().contains("ready\n") || h.output().contains("running\n");
            };
            return decided(a) && decided(b);
        })) << a.output().toStdString() << "|" << b.output().toStdString();
        const bool aRuns = a.output().contains("ready\n");
        const bool bRuns = b.output().contains("ready\n");
        bothRan += (aRuns && bRuns) ? 1 : 0;
        noneRan += (!aRuns && !bRuns) ? 1 : 0;
        Helper& running = aRuns ? a : b;
        // The second copy at once: its message waits for the first copy's server.
        Helper sender({"send", key, "app_exit"});
        ASSERT_TRUE(sender.waitForExit());
        EXPECT_EQ(sender.process().exitCode(), 0) << "pair " << pair;
        EXPECT_TRUE(running.waitForExit()) << "pair " << pair;
    }
    EXPECT_EQ(bothRan, 0) << "pairs where both copies ran";
    EXPECT_EQ(noneRan, 0) << "pairs where neither ran";
}

TEST(SingleApplicationTest, LockLivesBesideTheSocketForThisUserOnly) {
    const QString key = uniqueKey();
    SingleApplication first(key);
    ASSERT_FALSE(first.isRunning());
    const QFileInfo lock(SingleApplication::lockPath(key));
    EXPECT_TRUE(lock.exists());
    EXPECT_EQ(lock.absolutePath(), QFileInfo(SingleApplication::serverPath(key)).absolutePath());
    EXPECT_EQ(lock.ownerId(), static_cast<uint>(::getuid()));
    EXPECT_EQ(lock.permissions() & kGroupOrOther, QFileDevice::Permissions());
}
