/*
 * Runs the push channel's manager against a push server inside the test process, over real
 * connections on 127.0.0.1. A global environment starts the server and writes its port to the
 * configuration before a test can open a link. The fixture then puts the shared server, login
 * record, timing and log handler into a known state around each test, because all of them outlive
 * it. A test typically connects and logs in, provokes something (a dropped link, an error, a
 * refusal, a message), and reads the result from the frames the server recorded, the listener's
 * signals and the manager's retry state. Waiting is done by polling a condition with waitUntil,
 * not by fixed sleeps.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "Base/ServerConfig.h"
#include "Common/Log/RuvLog.h"
#include "Http/Global/HttpUiHooks.h"
#include "PLogin/PLoginManager.h"
#include "PushServer.h"
#include "ReliableSdk/ReliableApi.h"
#include "ReliableSdk/ReliableFrame.h"
#include "ReliableTestSupport.h"
#include "TempHome.h"
#include "TestWait.h"
#include "WebSocket/GlobalWebSocketManager.h"
#include "WebSocket/Job/Dispatcher/WebSocketJobDispatcher.h"

using Lyn::GlobalWebSocketManager;
using Lyn::WebSocketJobDispatcher;
using Lyn::WebSocketListener;
using push_test::PushServer;
using SkyvaneTest::waitUntil;

namespace {

// The same number as the uid in the login JSON that SetUp feeds in, so the two must change
// together.
constexpr quint32 kUid = 90001;
// With these two values the successive waits are 100, 200, 400, 400 ms: the ceiling is reached at
// the third, which lets a test see both the doubling and the cap after a few failures.
constexpr int kRetryFirstMs = 100;
constexpr int kRetryLongestMs = 400;

// One push server per process, named in the "config" the process's URL table reads once.
class PushEnvironment : public ::testing::Environment {
public:
    // Allocated once and not deleted here, because googletest takes ownership of an environment
    // registered with it.
    static PushEnvironment* instance() {
        static PushEnvironment* const env = new PushEnvironment;
        return env;
    }
    // The order matters: the home must exist before its app data path is used, and the server must
    // be listening before its port can be written to the file. The getUrl call comes last because
    // it makes the table read that file; an earlier call would fix the address without this port.
    void SetUp() override {
        m_home = std::make_unique<SkyvaneTest::TempHome>();
        ASSERT_TRUE(server.start());
        ASSERT_TRUE(SkyvaneTest::writeFile(m_home->appDataPath() + QStringLiteral("/config"),
                                           QStringLiteral("ENV=rd\nPUSH_SERVER=127.0.0.1:%1\n").arg(server.port()).toUtf8()));
        ASSERT_EQ(Lyn::ServerConfig::GetInstance().getUrl(Lyn::ServerConfig::PushServer),
                  QStringLiteral("127.0.0.1:%1").arg(server.port()));
    }
    void TearDown() override { server.stop(); }
    PushServer server;

private:
    std::unique_ptr<SkyvaneTest::TempHome> m_home;
};

// The variable exists for its initializer, which registers the environment before main runs the
// tests. Going through instance() creates the object on demand, so static initialization order
// does not matter.
[[maybe_unused]] ::testing::Environment* const g_registered =
    ::testing::AddGlobalTestEnvironment(PushEnvironment::instance());

// Ruv lines of the test (the handler is set while no transport runs).
std::mutex g_linesMutex;
// Guarded by g_linesMutex, since lines may be logged from the transport's thread while the test
// reads them.
QStringList g_lines;
void collect(int, const char* line) {
    std::lock_guard<std::mutex> lock(g_linesMutex);
    g_lines << QString::fromUtf8(line);
}

// A body that does not parse, or is not an object, gives an empty object. Its values then read as
// 0 or an empty string, so a comparison with an expected status such as 3 fails instead of
// crashing.
QJsonObject jsonOf(const std::string& body) {
    return QJsonDocument::fromJson(QByteArray(body.data(), static_cast<int>(body.size()))).object();
}

class GlobalWebSocketManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        server().clearFrames();
        server().setConnectAnswer(PushServer::ConnectAnswer::Accept);
        server().setAnswerHeartbeats(true);
        server().setSilent(false);
        Lyn::HttpUiHooks::reset();
        // The record is emptied before the new one is loaded, so a token changed by an earlier
        // test (such as tok-B) does not carry over.
        PLoginManager::getInstance()->resetInfo();
        PLoginManager::getInstance()->updateLoginInfo(
            QByteArrayLiteral(R"({"uid":90001,"token":"tok-A","phoneno":"13800138000"})"));
        // Short intervals, set before a transport starts: with a heartbeat every 100 ms, tests can
        // wait for several of them without becoming slow.
        ReliableSdk::ReliableTiming timing;
        timing.connect_timeout_ms = 1000;
        timing.reconnect_interval_ms = 100;
        timing.connect_resend_ms = 100;
        timing.heartbeat_interval_ms = 100;
        timing.idle_wait_ms = 5;
        timing.destroy_wait_ms = 3000;
        ReliableSdk::reliable_set_timing(&timing);
        manager()->setRetryIntervals(kRetryFirstMs, kRetryLongestMs);
        {
            std::lock_guard<std::mutex> lock(g_linesMutex);
            g_lines.clear();
        }
        Ruv::setLogLevel(Ruv::LOG_LEVEL_DEBUG);
        Ruv::setLogHandler(&collect);
    }
    // The manager is destroyed first so that the transport has stopped before the log handler and
    // the timing are taken away from under it. Accepting is switched back on for the tests that
    // turned it off, and the wait for the connections to go keeps old links out of the next test.
    void TearDown() override {
        manager()->destroy();
        Ruv::setLogHandler(nullptr);
        Ruv::setLogLevel(Ruv::LOG_LEVEL_INFO);
        ReliableSdk::reliable_set_timing(nullptr);
        Lyn::HttpUiHooks::reset();
        server().setAccepting(true);
        waitUntil([&] { return server().connections().empty(); });
    }

    static PushServer& server() { return PushEnvironment::instance()->server; }
    static GlobalWebSocketManager* manager() { return GlobalWebSocketManager::getInstance(); }
    // Returns a copy made under the lock, so a caller can go through it while new lines are still
    // being collected.
    static QStringList lines() {
        std::lock_guard<std::mutex> lock(g_linesMutex);
        return g_lines;
    }
    // Once the transport's thread has let go of its frame it neither connects nor reports again; what
    // it posted before is delivered here, so every reaction of the manager to it has run.
    static void waitForTheTransportsEnd() {
        ASSERT_TRUE(waitUntil([] { return !ReliableSdk::get_frame(); }));
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }

    // create, then the login the server answered.
    void connectAndLogIn() {
        // Counted before create, because a test may log in more than once. In the second pass of
        // the teardown test two logins are already recorded, so the wait has to be for a third.
        const size_t logins = server().countOf(PushServer::kLogin);
        ASSERT_TRUE(manager()->create());
        ASSERT_TRUE(waitUntil([&] { return server().countOf(PushServer::kLogin) > logins; }));
        // The server having received the login does not mean the client has handled the answer,
        // hence this second wait. The frame is checked for null first, as there may be none yet.
        ASSERT_TRUE(waitUntil([&] { return ReliableSdk::get_frame() && ReliableSdk::get_frame()->frame_status() == 3; }));
    }
};

}  // namespace

TEST_F(GlobalWebSocketManagerTest, CreateLogsInWithTheRecordsUidAndToken) {
    // Created before connecting, so the response cannot arrive unobserved.
    QSignalSpy loginResponse(WebSocketJobDispatcher::getInstance(), &WebSocketJobDispatcher::loginResponseNotify);
    connectAndLogIn();
    const auto logins = server().framesWith(PushServer::kLogin);
    ASSERT_EQ(logins.size(), 1u);
    const QJsonObject login = jsonOf(logins[0].body);
    EXPECT_EQ(login.value(QStringLiteral("token")).toString(), QStringLiteral("tok-A"));
    EXPECT_EQ(login.value(QStringLiteral("uid")).toDouble(), double(kUid));
    EXPECT_EQ(login.value(QStringLiteral("client_type")).toInt(), 10);
    EXPECT_EQ(login.value(QStringLiteral("reconnect")).toInt(), 2);
    EXPECT_NE(logins[0].body.find('\n'), std::string::npos) << "an indented document";
    ASSERT_TRUE(waitUntil([&] { return loginResponse.count() == 1; }));
    EXPECT_TRUE(loginResponse.at(0).at(0).toString().contains(QStringLiteral("\"uid\":90001")));
    EXPECT_TRUE(manager()->listener()->statusEquals(WebSocketListener::STATE_CONNECTED));

    // The heartbeat (and the later reconnects) carry the token the login record holds.
    ASSERT_TRUE(waitUntil([&] { return server().countOf(PushServer::kHeartbeat) > 0; }));
    EXPECT_EQ(server().framesWith(PushServer::kHeartbeat)[0].token, "tok-A");

    // Destroyed before the lines are read, so that what the teardown logs is searched for the
    // token and the phone number too.
    manager()->destroy();
    const QStringList logged = lines();
    // Without this the loop below would pass on an empty log and prove nothing.
    ASSERT_FALSE(logged.isEmpty());
    for (const QString& line : logged) {
        EXPECT_FALSE(line.contains(QStringLiteral("tok-A"))) << line.toStdString();
        EXPECT_FALSE(line.contains(QStringLiteral("13800138000"))) << line.toStdString();
    }
    // The number has eleven digits: 13800138000 is logged as seven asterisks followed by 8000.
    EXPECT_TRUE(logged.filter(QStringLiteral("*******8000")).size() > 0) << "phone numbers keep their last digits";
}

TEST_F(GlobalWebSocketManagerTest, EnterAndLeaveReportTheClassStatus) {
    connectAndLogIn();
    manager()->slotEnterRoom();
    ASSERT_TRUE(waitUntil([&] { return server().countOf(105) == 1; }));
    EXPECT_EQ(jsonOf(server().framesWith(105)[0].body).value(QStringLiteral("status")).toInt(), 3);
    const size_t before = server().countOf(PushServer::kHeartbeat);
    // Waits for two more heartbeats, not one: the next to arrive may have been built before the
    // status changed. With 4 counted before, it waits for the 6th and then looks at the latest.
    ASSERT_TRUE(waitUntil([&] { return server().countOf(PushServer::kHeartbeat) > before + 1; }));
    EXPECT_EQ(server().framesWith(PushServer::kHeartbeat).back().status, "{\"status\":3}");

    manager()->slotLeaveRoom();
    ASSERT_TRUE(waitUntil([&] { return server().countOf(105) == 2; }));
    EXPECT_EQ(jsonOf(server().framesWith(105)[1].body).value(QStringLiteral("status")).toInt(), 2);
    const size_t after = server().countOf(PushServer::kHeartbeat);
    ASSERT_TRUE(waitUntil([&] { return server().countOf(PushServer::kHeartbeat) > after + 1; }));
    EXPECT_EQ(server().framesWith(PushServer::kHeartbeat).back().status, "{\"status\":2}");
}

TEST_F(GlobalWebSocketManagerTest, ConnectingInsideAClassSendsLoginThenStatus) {
    // Set before connecting, since the status is expected to follow the login without
    // slotEnterRoom being called. TearDown resets the hook.
    Lyn::HttpUiHooks::classroomIsInRoom = [] { return true; };
    connectAndLogIn();
    ASSERT_TRUE(waitUntil([&] { return server().countOf(105) == 1; }));
    std::vector<uint16_t> order;
    for (const auto& f : server().frames()) {
        if (f.msgid == PushServer::kLogin || f.msgid == 105) order.push_back(f.msgid);
    }
    EXPECT_EQ(order, (std::vector<uint16_t>{100, 105}));
    EXPECT_EQ(jsonOf(server().framesWith(105)[0].body).value(QStringLiteral("status")).toInt(), 3);
}

TEST_F(GlobalWebSocketManagerTest, ErrorOneReconnectsBackingOffUntilOneSucceeds) {
    // No connect response: six requests, error 1, then the server is gone for a while.
    server().setConnectAnswer(PushServer::ConnectAnswer::Withhold);
    // The wait each failed attempt schedules before the next (the manager's own handler runs first).
    std::vector<int> failures;
    // Context object of the connection: declared after the vector, it is destroyed first, which
    // disconnects the lambda before the local it writes to is gone.
    QObject guard;
    QObject::connect(manager()->listener(), &WebSocketListener::reconnectFailed, &guard,
                     [&] { failures.push_back(manager()->reconnectWaitMs()); });
    QSignalSpy succeeded(manager()->listener(), &WebSocketListener::reconnectSucceed);
    ASSERT_TRUE(manager()->create());
    ASSERT_TRUE(waitUntil([&] { return server().countOf(PushServer::kConnect) >= 5; }));
    // Switched off while the first link is still repeating its connect request. The sixth request
    // still arrives on that open link, while later attempts get no link to send one on, so the
    // count stays at exactly 6.
    server().setAccepting(false);
    ASSERT_TRUE(waitUntil([&] { return failures.size() >= 5; }));
    EXPECT_EQ(server().countOf(PushServer::kConnect), 6u);
    // The answer is changed before accepting resumes, so the first link let in is answered and not
    // withheld again.
    server().setConnectAnswer(PushServer::ConnectAnswer::Accept);
    server().setAccepting(true);
    ASSERT_TRUE(waitUntil([&] { return succeeded.count() >= 1; }));
    ASSERT_TRUE(waitUntil([&] { return server().countOf(PushServer::kLogin) == 1; }));
    // The waits between failed attempts double from the first up to the longest.
    ASSERT_GE(failures.size(), 5u);
    EXPECT_EQ(failures[0], kRetryFirstMs);
    // Five failures give 100, 200, 400, 400, 400: each is twice the one before, cut at the
    // longest.
    for (size_t i = 1; i < failures.size(); ++i) {
        EXPECT_EQ(failures[i], std::min(failures[i - 1] * 2, kRetryLongestMs)) << i;
    }
    EXPECT_EQ(failures.back(), kRetryLongestMs);
    EXPECT_FALSE(manager()->retryPending()) << "no attempt after one succeeded";
}

// Error 1 makes the manager tear the transport down and start a new one. An error 1 the old transport
// posts while it is torn down, or had posted before, belongs to it: the new transport stays.
TEST_F(GlobalWebSocketManagerTest, AnErrorOfATransportTornDownLeavesTheNewOneAlone) {
    enum class When { DuringTheTeardown, BeforeTheTeardown };
    for (When when : {When::DuringTheTeardown, When::BeforeTheTeardown}) {
        SCOPED_TRACE(when == When::DuringTheTeardown ? "posted during the teardown" : "posted before the teardown");
        connectAndLogIn();
        const size_t logins = server().countOf(PushServer::kLogin);
        WebSocketListener* listener = manager()->listener();
        // Local to the pass, so the connections made in one pass are gone before the next one
        // connects its own.
        QObject guard;
        // The transport thread reports the link's end while reliable_destroy waits for it: the dying
        // transport posts its error once more right then.
        std::atomic<bool> armed{when == When::DuringTheTeardown};
        QObject::connect(
            listener, &WebSocketListener::disconnected, &guard,
            [&] {
                // Runs on the thread that emits the signal, because of the direct connection; a
                // queued one would arrive only after the teardown was over. The exchange lets the
                // error be posted once, and in the second case the flag is false from the start,
                // so nothing is posted here.
                if (armed.exchange(false)) listener->on_error(1);
            },
            Qt::DirectConnection);
        // Counted at the turn after the reconnect that the first error set off: whatever was posted before
        // it has been handled by then.
        int reconnects = 0;
        // -1 means not settled yet. Only the first queued call stores the count, so a later
        // reconnect cannot overwrite it.
        int reconnectsWhenSettled = -1;
        QObject::connect(listener, &WebSocketListener::reconnectSucceed, &guard, [&] {
            ++reconnects;
            QMetaObject::invokeMethod(
                &guard, [&] { if (reconnectsWhenSettled < 0) reconnectsWhenSettled = reconnects; },
                Qt::QueuedConnection);
        });
        // Errors are raised from another thread, as a transport would. The join holds this thread
        // until they are posted, so in the second case both are waiting before the first is
        // handled.
        std::thread transport([&] {
            listener->on_error(1);
            if (when == When::BeforeTheTeardown) listener->on_error(1);
        });
        transport.join();
        ASSERT_TRUE(waitUntil([&] { return reconnectsWhenSettled >= 0; }));
        EXPECT_EQ(reconnectsWhenSettled, 1);
        EXPECT_FALSE(armed.load()) << "the teardown reported the link's end";
        // Shows that the late error did arrive and was discarded; the count of 1 alone would also
        // hold if it had never been posted.
        EXPECT_FALSE(lines().filter(QStringLiteral("error of a transport torn down since, dropped")).isEmpty());
        // The new transport logs in and stays.
        ASSERT_TRUE(waitUntil([&] { return server().countOf(PushServer::kLogin) == logins + 1; }));
        ASSERT_TRUE(
            waitUntil([&] { return ReliableSdk::get_frame() && ReliableSdk::get_frame()->frame_status() == 3; }));
        // Checked again after the new login, to catch a reconnect that came later than the settled
        // count.
        EXPECT_EQ(reconnects, 1);
        manager()->destroy();
        ASSERT_TRUE(waitUntil([&] { return server().connections().empty(); }));
    }
}

TEST_F(GlobalWebSocketManagerTest, StopNoticeAndMessage150ForceALogout) {
    QSignalSpy forced(WebSocketJobDispatcher::getInstance(), &WebSocketJobDispatcher::forceLogoutNotify);
    connectAndLogIn();
    ASSERT_TRUE(server().push(kUid, 150, 1, ""));
    ASSERT_TRUE(waitUntil([&] { return forced.count() == 1; }));
    // The connection is looked up after message 150 was handled, so this also needs the link to
    // have survived the first notice. The count of 2 shows that each of the two causes raises its
    // own.
    ASSERT_TRUE(server().sendStopNotice(server().connectionOf(kUid)));
    ASSERT_TRUE(waitUntil([&] { return forced.count() == 2; }));
    EXPECT_TRUE(manager()->listener()->isClosed());
}

TEST_F(GlobalWebSocketManagerTest, RefusedConnectStopsThePushChannel) {
    QSignalSpy fatal(manager(), &GlobalWebSocketManager::websocketFatalError);
    server().setConnectAnswer(PushServer::ConnectAnswer::Refuse);
    ASSERT_TRUE(manager()->create());
    ASSERT_TRUE(waitUntil([&] { return fatal.count() == 1; }));
    // Taken once the fatal error is known and compared after the transport has ended, so a further
    // connection in between would show as a difference.
    const uint64_t accepted = server().acceptedCount();
    // Nothing tries again: the transport has ended and the manager has no attempt due.
    waitForTheTransportsEnd();
    EXPECT_FALSE(manager()->retryPending()) << "nothing tries again";
    EXPECT_EQ(server().acceptedCount(), accepted);
    EXPECT_TRUE(manager()->listener()->isClosed());
}

TEST_F(GlobalWebSocketManagerTest, RenewedTokenReachesLaterReconnectsWithoutANewLogin) {
    connectAndLogIn();
    // Counted on this thread after the manager's own queued handling of the same notice.
    int reconnected = 0;
    QObject guard;
    QObject::connect(manager()->listener(), &WebSocketListener::reconnected, &guard, [&] { ++reconnected; },
                     Qt::QueuedConnection);
    PLoginManager::getInstance()->setToken(QStringLiteral("tok-B"));
    // The argument is deliberately different from the stored token: the reconnect must carry tok-B
    // from the login record, not the text passed here.
    manager()->setReliableToken(QStringLiteral("ignored"));
    server().dropLinks();
    ASSERT_TRUE(waitUntil([&] { return server().countOf(PushServer::kReconnect) >= 1; }));
    EXPECT_EQ(server().framesWith(PushServer::kReconnect)[0].token, "tok-B");
    EXPECT_EQ(server().framesWith(PushServer::kReconnect)[0].body_uid, kUid);
    // A login the reconnect set off would go out on the link before a status message sent after it.
    ASSERT_TRUE(waitUntil([&] { return reconnected >= 1; }));
    manager()->slotEnterRoom();
    // Status message 105 serves as a marker: once it has arrived, a login sent before it on the
    // same link would have been counted as well. The one login expected is that of
    // connectAndLogIn.
    ASSERT_TRUE(waitUntil([&] { return server().countOf(105) == 1; }));
    EXPECT_EQ(server().countOf(PushServer::kLogin), 1u) << "the renewed token does not log in again";
}

TEST_F(GlobalWebSocketManagerTest, DestroyLogsOutAndNothingConnectsAfterwards) {
    connectAndLogIn();
    manager()->destroy();
    // Checked without waiting, so the logout must have reached the server by the time destroy
    // returns.
    ASSERT_EQ(server().countOf(PushServer::kLogout), 1u) << "103 goes out before the transport stops";
    EXPECT_EQ(jsonOf(server().framesWith(PushServer::kLogout)[0].body).value(QStringLiteral("uid")).toDouble(),
              double(kUid));
    EXPECT_TRUE(manager()->listener()->isClosed());
    ASSERT_TRUE(waitUntil([&] { return server().connections().empty(); }));
    const uint64_t accepted = server().acceptedCount();
    waitForTheTransportsEnd();
    EXPECT_FALSE(manager()->retryPending()) << "nothing connects afterwards";
    EXPECT_EQ(server().acceptedCount(), accepted);
}

TEST_F(GlobalWebSocketManagerTest, DestroyStopsAPendingCreateRetry) {
    server().setAccepting(false);
    // The wait each failing attempt (inside create) is about to schedule before the next one.
    std::vector<int> attempts;
    QObject guard;
    // Connected before create, because the first attempt already fails inside that call and its
    // wait of 100 ms must be the first entry.
    QObject::connect(manager()->listener(), &WebSocketListener::disconnected, &guard,
                     [&] { attempts.push_back(manager()->nextCreateRetryMs()); });
    EXPECT_FALSE(manager()->create());
    ASSERT_TRUE(waitUntil([&] { return attempts.size() >= 4; })) << "create tries again by itself";
    // Only the first four are compared, as more attempts may have failed by the time the wait
    // returns.
    EXPECT_EQ(std::vector<int>(attempts.begin(), attempts.begin() + 4),
              (std::vector<int>{kRetryFirstMs, kRetryFirstMs * 2, kRetryLongestMs, kRetryLongestMs}))
        << "and backs off";
    manager()->destroy();
    server().setAccepting(true);
    const uint64_t accepted = server().acceptedCount();
    EXPECT_FALSE(manager()->retryPending()) << "no retry after destroy";
    EXPECT_FALSE(ReliableSdk::get_frame());
    EXPECT_EQ(server().acceptedCount(), accepted);
    // The next create connects.
    connectAndLogIn();
}
