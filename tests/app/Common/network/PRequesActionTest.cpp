#include <QDateTime>
#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

#include "Common/network/PNetworkAccessManager.h"
#include "Common/network/PRequesAction.h"
#include "Common/network/PRequester.h"
#include "EngineTestSupport.h"
#include "NetTestEnvironment.h"
#include "TestWait.h"

using SkyvaneNetTest::LogCapture;
using SkyvaneNetTest::NetTestEnvironment;
using SkyvaneServers::ServedReply;
using SkyvaneServers::ServedRequest;
using SkyvaneTest::waitUntil;

namespace {

// The time-out of these tests' attempts: longer than any of their waits, so no attempt runs into it by
// itself; a test of the time-out ends it by hand (TestAction::expireTimeout) once the server holds the
// request. The retry delay is scaled (the real one is 100 ms).
constexpr int kTestTimeoutMs = 10 * SkyvaneTest::kWaitMs;
constexpr int kTestRetryDelayMs = 30;
// A server delay no test waits for: that answer never comes, and its connection goes with the client's abort.
constexpr int kSilentMs = 10 * SkyvaneTest::kWaitMs;

class TestAction : public PRequesAction {
public:
    TestAction(int httpType, const QString& url, QByteArray body = {}, int funType = 7)
        : PRequesAction(funType), m_httpType(httpType), m_url(url), m_body(std::move(body)) {
        setTiming({kTestTimeoutMs, kMaxRetryTime, kTestRetryDelayMs});
    }
    void setHeader(const QByteArray& name, const QByteArray& value) { m_headers.append({name, value}); }
    void setByteStream(bool on) { m_byteStream = on; }
    // The running attempt's time-out: whether it counts and how long it is; expireTimeout() makes its time
    // come now, through the action's own timer.
    bool timeoutRunning() const { return m_timeoutTimer->isActive(); }
    int timeoutInterval() const { return m_timeoutTimer->interval(); }
    void expireTimeout() { m_timeoutTimer->start(0); }

    int getHttpType() const override { return m_httpType; }
    QNetworkRequest getRequest() const override {
        QNetworkRequest request{QUrl(m_url)};
        for (const auto& h : m_headers) request.setRawHeader(h.first, h.second);
        return request;
    }
    QByteArray getByteArray() const override { return m_body; }
    bool isByteStream() const override { return m_byteStream; }

private:
    int m_httpType;
    QString m_url;
    QByteArray m_body;
    QList<QPair<QByteArray, QByteArray>> m_headers;
    bool m_byteStream = false;
};

// Keeps every record with the retry count its action had when it reported.
class RecordingRequester : public PRequester {
public:
    struct Record {
        bool ok;
        PRequesAction::Data data;
        int curRetryTime;
    };
    QList<Record> records;

protected:
    void doRequestFinished(bool ok, const PRequesAction::Data& data) override {
        auto* action = qobject_cast<PRequesAction*>(sender());
        records.append({ok, data, action ? action->curRetryTime() : -1});
    }
};

class PRequesActionTest : public SkyvaneNetTest::NetTest {
protected:
    void TearDown() override {
        // Every action deletes itself and every reply is freed once read.
        EXPECT_TRUE(SkyvaneNetTest::waitForEngineIdle());
        NetTest::TearDown();
    }
    QString url(const QString& path) { return service().url(path); }
};

// The engine's one reply still running (TearDown leaves none of an earlier test); null when there is none.
QNetworkReply* runningReply() { return SkyvaneNetTest::runningReplies().value(0); }

TEST_F(PRequesActionTest, FailsThreeTimesThenReportsTheFourthAttemptOnce) {
    std::atomic<int> calls{0};
    service().on("GET", "/flaky", [&calls](const ServedRequest&) {
        return ++calls < 4 ? ServedReply::raw(500, "busy") : ServedReply::raw(200, "fourth");
    });
    RecordingRequester requester;
    const QDateTime before = QDateTime::currentDateTime();
    const PRequesAction::RequestId id = requester.request(new TestAction(PRequesAction::kHttpGet, url("/flaky")));
    ASSERT_TRUE(waitUntil([&] { return !requester.records.isEmpty(); }));
    QCoreApplication::processEvents();
    ASSERT_EQ(requester.records.size(), 1);
    const auto& record = requester.records.first();
    EXPECT_TRUE(record.ok);
    EXPECT_EQ(record.data.statusCode, 200);
    EXPECT_EQ(record.data.netCode, 0);
    EXPECT_EQ(record.data.replyArray, QByteArray("fourth"));
    EXPECT_EQ(record.data.requestInfo.id, id);
    EXPECT_EQ(record.data.requestInfo.id.funType, 7);
    EXPECT_EQ(record.curRetryTime, 3);
    EXPECT_EQ(calls.load(), 4);
    // The record's start is the fourth attempt's: three failures and three delays came first.
    EXPECT_GE(before.msecsTo(record.data.startTime), 3 * kTestRetryDelayMs);
    EXPECT_GE(record.data.endTime, record.data.startTime);
}

TEST_F(PRequesActionTest, AnAlwaysFailingRequestReportsAfterExactlyFourAttempts) {
    service().on("GET", "/broken", [](const ServedRequest&) { return ServedReply::raw(500, "down"); });
    RecordingRequester requester;
    QPointer<PRequesAction> action = new TestAction(PRequesAction::kHttpGet, url("/broken"));
    QElapsedTimer clock;
    clock.start();
    requester.request(action);
    ASSERT_TRUE(waitUntil([&] { return !requester.records.isEmpty(); }));
    EXPECT_GE(clock.elapsed(), 3 * kTestRetryDelayMs);
    ASSERT_TRUE(waitUntil([&] { return action.isNull(); }));
    EXPECT_EQ(requester.records.size(), 1);
    EXPECT_FALSE(requester.records.first().ok);
    EXPECT_EQ(requester.records.first().data.statusCode, 500);
    EXPECT_EQ(requester.records.first().data.netCode, QNetworkReply::InternalServerError);
    EXPECT_EQ(requester.records.first().curRetryTime, 3);
    EXPECT_EQ(service().requestsTo("/broken").size(), 4);
}

TEST_F(PRequesActionTest, ASilentServerIsAbortedAtTheTimeOutWithoutRetry) {
    service().on("GET", "/silent",
                 [](const ServedRequest&) { return ServedReply::raw(200, "late").withDelay(kSilentMs); });
    RecordingRequester requester;
    QPointer<TestAction> action = new TestAction(PRequesAction::kHttpGet, url("/silent"));
    requester.request(action);
    // The attempt counts the action's time-out from its start; its time comes once the server holds it.
    EXPECT_TRUE(action->timeoutRunning());
    EXPECT_EQ(action->timeoutInterval(), action->timing().timeoutMs);
    ASSERT_TRUE(waitUntil([this] { return service().requestsTo("/silent").size() == 1; }));
    ASSERT_FALSE(action.isNull());
    action->expireTimeout();
    // The server never answers: the record is the time-out's abort.
    ASSERT_TRUE(waitUntil([&] { return !requester.records.isEmpty(); }));
    QCoreApplication::processEvents();
    ASSERT_EQ(requester.records.size(), 1);
    EXPECT_FALSE(requester.records.first().ok);
    EXPECT_EQ(requester.records.first().data.statusCode, 0);
    EXPECT_EQ(requester.records.first().data.netCode, QNetworkReply::OperationCanceledError);
    EXPECT_EQ(service().requestsTo("/silent").size(), 1);
}

TEST_F(PRequesActionTest, AnAttemptCutAfterItsStatusIsAFailure) {
    // The status and part of the body arrive, then nothing until the time-out.
    service().on("GET", "/cut", [](const ServedRequest&) {
        return ServedReply::raw(206, QByteArray(100000, 'x')).stallAfter(10, kSilentMs);
    });
    RecordingRequester requester;
    QPointer<TestAction> action = new TestAction(PRequesAction::kHttpGet, url("/cut"));
    requester.request(action);
    // The time-out comes once the status is in.
    QPointer<QNetworkReply> reply = runningReply();
    ASSERT_FALSE(reply.isNull());
    ASSERT_TRUE(
        waitUntil([&] { return reply && reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid(); }));
    ASSERT_FALSE(action.isNull());
    action->expireTimeout();
    ASSERT_TRUE(waitUntil([&] { return !requester.records.isEmpty(); }));
    const auto& record = requester.records.first();
    EXPECT_EQ(record.data.statusCode, 206);
    EXPECT_EQ(record.data.netCode, QNetworkReply::OperationCanceledError);
    EXPECT_FALSE(record.ok);
    EXPECT_EQ(service().requestsTo("/cut").size(), 1);
}

TEST_F(PRequesActionTest, AReplyWithoutNetworkErrorIsReportedAtOnceWhateverItsStatus) {
    service().on("GET", "/empty", [](const ServedRequest&) { return ServedReply::raw(204, {}); });
    service().on("GET", "/moved", [](const ServedRequest&) {
        return ServedReply::raw(302, "elsewhere").withHeader("Location", "/empty");
    });
    RecordingRequester requester;
    requester.request(new TestAction(PRequesAction::kHttpGet, url("/empty")));
    requester.request(new TestAction(PRequesAction::kHttpGet, url("/moved")));
    ASSERT_TRUE(waitUntil([&] { return requester.records.size() == 2; }));
    for (const auto& record : requester.records) {
        EXPECT_EQ(record.data.netCode, 0);
        EXPECT_EQ(record.curRetryTime, 0);
        if (record.data.statusCode == 204) {
            EXPECT_TRUE(record.ok);
        } else {
            EXPECT_EQ(record.data.statusCode, 302);
            EXPECT_FALSE(record.ok);
            EXPECT_EQ(record.data.rawHeaderMap.value("Location"), QByteArray("/empty"));
        }
    }
    EXPECT_EQ(service().requestsTo("/empty").size(), 1);  // the redirect is not followed
}

TEST_F(PRequesActionTest, PostHeadAndGetSendWhatTheActionBuilds) {
    service().on("POST", "/post", [](const ServedRequest& r) { return ServedReply::raw(200, "got " + r.body); });
    service().on("HEAD", "/head", [](const ServedRequest&) {
        return ServedReply::raw(200, {}).withHeader("Content-Length", "12345").withHeader("X-Case", "Kept");
    });
    RecordingRequester requester;
    auto* post = new TestAction(PRequesAction::kHttpPost, url("/post"), "{\"a\":1}");
    post->setHeader("Content-Type", "application/json");
    requester.request(post);
    requester.request(new TestAction(PRequesAction::kHttpHead, url("/head")));
    ASSERT_TRUE(waitUntil([&] { return requester.records.size() == 2; }));
    for (const auto& record : requester.records) {
        ASSERT_TRUE(record.ok);
        if (record.data.requestInfo.httpType == PRequesAction::kHttpPost) {
            EXPECT_EQ(record.data.replyArray, QByteArray("got {\"a\":1}"));
            EXPECT_EQ(record.data.requestInfo.postArray, QByteArray("{\"a\":1}"));
            EXPECT_EQ(record.data.requestInfo.rawHeaderMap.value("Content-Type"), QByteArray("application/json"));
            EXPECT_EQ(record.data.requestInfo.getHttpTypeString(), QStringLiteral("POST"));
        } else {
            EXPECT_EQ(record.data.requestInfo.getHttpTypeString(), QStringLiteral("HEAD"));
            EXPECT_TRUE(record.data.replyArray.isEmpty());
            // Response headers by the names the server sent, looked up case-sensitively.
            EXPECT_EQ(record.data.rawHeaderMap.value("Content-Length"), QByteArray("12345"));
            EXPECT_EQ(record.data.rawHeaderMap.value("X-Case"), QByteArray("Kept"));
            EXPECT_FALSE(record.data.rawHeaderMap.contains("x-case"));
        }
        EXPECT_TRUE(record.data.requestInfo.url.startsWith(service().baseUrl()));
    }
    ASSERT_EQ(service().requestsTo("/post").size(), 1);
    EXPECT_EQ(service().requestsTo("/post").first().body, QByteArray("{\"a\":1}"));
}

TEST_F(PRequesActionTest, ARefusedActionReportsAFailureOnceAndDeletesItself) {
    RecordingRequester requester;
    auto* refused = new TestAction(9, url("/never"));
    QPointer<PRequesAction> action = refused;
    LogCapture log;
    requester.request(action);
    // Not during request(): the caller has the id first. No attempt runs, so no time-out counts either.
    EXPECT_TRUE(requester.records.isEmpty());
    EXPECT_FALSE(refused->timeoutRunning());
    ASSERT_TRUE(waitUntil([&] { return action.isNull(); }));
    ASSERT_EQ(requester.records.size(), 1);
    EXPECT_FALSE(requester.records.first().ok);
    EXPECT_EQ(requester.records.first().data.netCode, QNetworkReply::ProtocolUnknownError);
    EXPECT_EQ(requester.records.first().data.requestInfo.getHttpTypeString(), QStringLiteral("UNDEFINED"));
    EXPECT_TRUE(log.contains(QStringLiteral("httpType is unknow:httpType=9")));
    EXPECT_TRUE(log.contains(QStringLiteral("start action is error,className=")));
    EXPECT_TRUE(service().requests().isEmpty());
    // Nothing more comes: the action is gone, and its timer with it.
    QCoreApplication::processEvents();
    EXPECT_EQ(requester.records.size(), 1);
}

TEST_F(PRequesActionTest, ANullActionGivesAFreshIdAndStartsNothing) {
    RecordingRequester requester;
    const PRequesAction::RequestId first = requester.request(nullptr);
    const PRequesAction::RequestId second = requester.request(nullptr);
    EXPECT_EQ(first.funType, -1);
    EXPECT_FALSE(first.uuid.isNull());
    EXPECT_NE(first, second);
    EXPECT_FALSE(PNetworkAccessManager::getInstance()->request(nullptr));
}

TEST_F(PRequesActionTest, StopReqeustCancelsOnlyThatActionOfThatRequester) {
    // The one to cancel is never answered; the others come after a while, most often after the cancel.
    service().on("GET", "/slow", [](const ServedRequest& r) {
        return ServedReply::raw(200, "slow").withDelay(r.query == "mine" ? kSilentMs : 600);
    });
    RecordingRequester a;
    RecordingRequester b;
    const QUuid mine = a.request(new TestAction(PRequesAction::kHttpGet, url("/slow?mine"))).uuid;
    a.request(new TestAction(PRequesAction::kHttpGet, url("/slow")));
    b.request(new TestAction(PRequesAction::kHttpGet, url("/slow")));
    ASSERT_TRUE(waitUntil([this] { return service().requestsTo("/slow").size() == 3; }));
    a.stopReqeust(QUuid::createUuid());  // unknown: nothing happens
    b.stopReqeust(mine);                 // another requester's action: nothing happens
    a.stopReqeust(mine);
    ASSERT_TRUE(waitUntil([&] { return a.records.size() == 2 && b.records.size() == 1; }));
    int canceled = 0;
    for (const auto& record : a.records + b.records) {
        if (record.data.requestInfo.id.uuid == mine) {
            ++canceled;
            EXPECT_EQ(record.data.netCode, QNetworkReply::OperationCanceledError);
            EXPECT_FALSE(record.ok);
        } else {
            EXPECT_TRUE(record.ok);
            EXPECT_EQ(record.data.replyArray, QByteArray("slow"));
        }
    }
    EXPECT_EQ(canceled, 1);
    EXPECT_EQ(service().requestsTo("/slow").size(), 3);
}

TEST_F(PRequesActionTest, ACancelWhileARetryIsPendingLetsTheRetryRunOnceWithoutMore) {
    service().on("GET", "/retry", [](const ServedRequest&) { return ServedReply::raw(503, "no"); });
    RecordingRequester requester;
    QPointer<TestAction> action = new TestAction(PRequesAction::kHttpGet, url("/retry"));
    const QUuid uuid = requester.request(action).uuid;
    // The cancel comes right after the action dealt with the first failure (connected after it): the
    // retry is scheduled and has not gone out.
    QNetworkReply* first = runningReply();
    ASSERT_NE(first, nullptr);
    int retriesAtCancel = -1;
    QObject::connect(first, &QNetworkReply::finished, &requester, [&] {
        retriesAtCancel = action ? action->curRetryTime() : -1;
        requester.stopReqeust(uuid);
    });
    ASSERT_TRUE(waitUntil([&] { return !requester.records.isEmpty(); }));
    EXPECT_EQ(retriesAtCancel, 1);
    // The record is the action's last word: once it is gone, nothing more can come.
    ASSERT_TRUE(waitUntil([&] { return action.isNull(); }));
    EXPECT_EQ(requester.records.size(), 1);
    EXPECT_EQ(requester.records.first().data.statusCode, 503);
    EXPECT_EQ(service().requestsTo("/retry").size(), 2);
}

TEST_F(PRequesActionTest, ARequesterThatGoesLeavesItsActionToFinishAlone) {
    service().on("GET", "/orphan", [](const ServedRequest&) { return ServedReply::raw(200, "x").withDelay(200); });
    auto requester = std::make_unique<RecordingRequester>();
    QPointer<PRequesAction> action = new TestAction(PRequesAction::kHttpGet, url("/orphan"));
    requester->request(action);
    requester.reset();
    EXPECT_TRUE(waitUntil([&] { return action.isNull(); }));
    EXPECT_EQ(service().requestsTo("/orphan").size(), 1);
}

TEST_F(PRequesActionTest, AnUntrustedCertificateFailsAndItsErrorsAreLogged) {
    auto& untrusted = NetTestEnvironment::instance()->untrusted();
    untrusted.on("GET", "/file", [](const ServedRequest&) { return ServedReply::raw(200, "secret data"); });
    RecordingRequester requester;
    LogCapture log;
    auto* action = new TestAction(PRequesAction::kHttpGet, untrusted.url(QStringLiteral("/file")));
    action->setTiming({kTestTimeoutMs, 0, kTestRetryDelayMs});
    requester.request(action);
    ASSERT_TRUE(waitUntil([&] { return !requester.records.isEmpty(); }));
    EXPECT_FALSE(requester.records.first().ok);
    EXPECT_EQ(requester.records.first().data.netCode, QNetworkReply::SslHandshakeFailedError);
    EXPECT_TRUE(requester.records.first().data.replyArray.isEmpty());
    EXPECT_TRUE(log.contains(QStringLiteral("Get ssl error [")));
    EXPECT_TRUE(untrusted.requests().isEmpty());
}

TEST_F(PRequesActionTest, TheConfiguredCaIsTrustedAfterRecovery) {
    service().on("GET", "/ok", [](const ServedRequest&) { return ServedReply::raw(200, "fine"); });
    PNetworkAccessManager::getInstance()->recoverNetworkAccessible();
    RecordingRequester requester;
    requester.request(new TestAction(PRequesAction::kHttpGet, url("/ok")));
    ASSERT_TRUE(waitUntil([&] { return !requester.records.isEmpty(); }));
    EXPECT_TRUE(requester.records.first().ok);
    EXPECT_EQ(requester.records.first().data.replyArray, QByteArray("fine"));
}

TEST_F(PRequesActionTest, SecretsNeverReachTheLog) {
    service().on("POST", "/secret", [](const ServedRequest&) {
        return ServedReply::raw(200, R"({"code":0,"token":"reply-token-777"})", "application/json")
            .withHeader("Set-Cookie", "session=cookie-value-555");
    });
    RecordingRequester requester;
    LogCapture log;
    auto* action = new TestAction(PRequesAction::kHttpPost, url("/secret?token=url-token-333"),
                                  R"({"pwd":"body-pwd-444","uid":1})");
    action->setHeader("Content-Type", "application/json");
    action->setHeader("lyn-token", "header-token-111");
    action->setHeader("lyn-uid", "42");
    requester.request(action);
    ASSERT_TRUE(waitUntil([&] { return !requester.records.isEmpty(); }));
    ASSERT_TRUE(requester.records.first().ok);
    // The record itself keeps what was sent and received.
    EXPECT_EQ(requester.records.first().data.requestInfo.rawHeaderMap.value("lyn-token"), QByteArray("header-token-111"));
    const QString all = log.lines().join(QLatin1Char('\n'));
    ASSERT_TRUE(all.contains(QStringLiteral("http is finished::m_replayStatusData=")));
    for (const char* secret : {"header-token-111", "url-token-333", "body-pwd-444", "reply-token-777", "cookie-value-555"}) {
        for (const QString& line : log.lines()) {
            EXPECT_FALSE(line.contains(QLatin1String(secret))) << secret << " in " << line.toStdString();
        }
    }
    EXPECT_TRUE(all.contains(QStringLiteral("lyn-token: ***")));
    EXPECT_TRUE(all.contains(QStringLiteral("lyn-uid: 42")));
}

TEST_F(PRequesActionTest, LogFormsFollowTheRecords) {
    PRequesAction::RequestId id(3);
    EXPECT_TRUE(id.toLogString().startsWith(QStringLiteral("funType=3 ,uuid=")));
    PRequesAction::RequestInfo info;
    EXPECT_EQ(info.httpType, 0);
    EXPECT_EQ(info.getHttpTypeString(), QStringLiteral("UNDEFINED"));
    info.httpType = PRequesAction::kHttpGet;
    info.url = QStringLiteral("https://example.invalid/a");
    const QString infoText = info.toLogString();
    EXPECT_TRUE(infoText.startsWith(QStringLiteral("url=https://example.invalid/a ,id=funType=-1 ,uuid=")));
    EXPECT_TRUE(infoText.contains(QStringLiteral(",httpTypeStr=GET ,rawHeaderMap=")));

    PRequesAction::Data data;
    EXPECT_EQ(data.netCode, 0);
    EXPECT_EQ(data.statusCode, 0);
    EXPECT_FALSE(data.isByteStream);
    data.replyArray = QByteArray("\x01\x02") + "binary";
    data.isByteStream = true;
    data.endTime = data.startTime.addMSecs(250);
    const QString bytes = data.toLogString();
    EXPECT_TRUE(bytes.startsWith(QStringLiteral("netCode=0 ,statusCode=0 ,requestInfo=")));
    EXPECT_TRUE(bytes.contains(QStringLiteral(",consuming=250 ,startTime=(")));
    EXPECT_TRUE(bytes.contains(QStringLiteral(",isByteStream=true ,replyArray.size()=8 ")));
    EXPECT_FALSE(bytes.contains(QStringLiteral("binary")));
    data.isByteStream = false;
    data.replyArray = "plain body";
    EXPECT_TRUE(data.toLogString().endsWith(QStringLiteral(",isByteStream=false ,replyArray=plain body ")));
    QString streamed;
    QDebug(&streamed) << data;
    EXPECT_TRUE(streamed.startsWith(QStringLiteral("netCode=0")));
}

}  // namespace
