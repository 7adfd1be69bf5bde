#include <QDateTime>
#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QTest>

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

// Scaled time-out and retry delay of these tests (the real ones are 30000 and 100 ms).
constexpr int kTestTimeoutMs = 400;
constexpr int kTestRetryDelayMs = 30;

class TestAction : public PRequesAction {
public:
    TestAction(int httpType, const QString& url, QByteArray body = {}, int funType = 7)
        : PRequesAction(funType), m_httpType(httpType), m_url(url), m_body(std::move(body)) {
        setTiming({kTestTimeoutMs, kMaxRetryTime, kTestRetryDelayMs});
    }
    void setHeader(const QByteArray& name, const QByteArray& value) { m_headers.append({name, value}); }
    void setByteStream(bool on) { m_byteStream = on; }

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

TEST_F(PRequesActionTest, FailsThreeTimesThenReportsTheFourthAttemptOnce) {
    std::atomic<int> calls{0};
    service().on("GET", "/flaky", [&calls](const ServedRequest&) {
        return ++calls < 4 ? ServedReply::raw(500, "busy") : ServedReply::raw(200, "fourth");
    });
    RecordingRequester requester;
    const QDateTime before = QDateTime::currentDateTime();
    const PRequesAction::RequestId id = requester.request(new TestAction(PRequesAction::kHttpGet, url("/flaky")));
    ASSERT_TRUE(waitUntil([&] { return !requester.records.isEmpty(); }, 10000));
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
    ASSERT_TRUE(waitUntil([&] { return !requester.records.isEmpty(); }, 10000));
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
    service().on("GET", "/silent", [](const ServedRequest&) { return ServedReply::raw(200, "late").withDelay(5000); });
    RecordingRequester requester;
    QElapsedTimer clock;
    clock.start();
    requester.request(new TestAction(PRequesAction::kHttpGet, url("/silent")));
    ASSERT_TRUE(waitUntil([&] { return !requester.records.isEmpty(); }, 4000));
    const qint64 elapsed = clock.elapsed();
    EXPECT_GE(elapsed, kTestTimeoutMs * 9 / 10);  // a coarse timer may fire 5 % early
    EXPECT_LT(elapsed, 4000);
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
        return ServedReply::raw(206, QByteArray(100000, 'x')).stallAfter(10, 5000);
    });
    RecordingRequester requester;
    requester.request(new TestAction(PRequesAction::kHttpGet, url("/cut")));
    ASSERT_TRUE(waitUntil([&] { return !requester.records.isEmpty(); }, 4000));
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
    ASSERT_TRUE(waitUntil([&] { return requester.records.size() == 2; }, 10000));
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
    ASSERT_TRUE(waitUntil([&] { return requester.records.size() == 2; }, 10000));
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
    QPointer<PRequesAction> action = new TestAction(9, url("/never"));
    LogCapture log;
    requester.request(action);
    // Not during request(): the caller has the id first.
    EXPECT_TRUE(requester.records.isEmpty());
    ASSERT_TRUE(waitUntil([&] { return action.isNull(); }, 3000));
    ASSERT_EQ(requester.records.size(), 1);
    EXPECT_FALSE(requester.records.first().ok);
    EXPECT_EQ(requester.records.first().data.netCode, QNetworkReply::ProtocolUnknownError);
    EXPECT_EQ(requester.records.first().data.requestInfo.getHttpTypeString(), QStringLiteral("UNDEFINED"));
    EXPECT_TRUE(log.contains(QStringLiteral("httpType is unknow:httpType=9")));
    EXPECT_TRUE(log.contains(QStringLiteral("start action is error,className=")));
    EXPECT_TRUE(service().requests().isEmpty());
    // Nothing more comes: no time-out fires a second report.
    QTest::qWait(kTestTimeoutMs + 100);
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
    service().on("GET", "/slow", [](const ServedRequest&) { return ServedReply::raw(200, "slow").withDelay(600); });
    RecordingRequester a;
    RecordingRequester b;
    auto* mineAction = new TestAction(PRequesAction::kHttpGet, url("/slow"));
    mineAction->setTiming({5000, 3, kTestRetryDelayMs});
    auto* otherAction = new TestAction(PRequesAction::kHttpGet, url("/slow"));
    otherAction->setTiming({5000, 3, kTestRetryDelayMs});
    auto* theirsAction = new TestAction(PRequesAction::kHttpGet, url("/slow"));
    theirsAction->setTiming({5000, 3, kTestRetryDelayMs});
    const QUuid mine = a.request(mineAction).uuid;
    a.request(otherAction);
    b.request(theirsAction);
    ASSERT_TRUE(waitUntil([this] { return service().requestsTo("/slow").size() == 3; }, 5000));
    a.stopReqeust(QUuid::createUuid());  // unknown: nothing happens
    b.stopReqeust(mine);                 // another requester's action: nothing happens
    a.stopReqeust(mine);
    ASSERT_TRUE(waitUntil([&] { return a.records.size() == 2 && b.records.size() == 1; }, 5000));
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
    auto* action = new TestAction(PRequesAction::kHttpGet, url("/retry"));
    action->setTiming({5000, 3, 500});
    const QUuid uuid = requester.request(action).uuid;
    // The first attempt has failed and the retry waits.
    ASSERT_TRUE(waitUntil([&] { return action->curRetryTime() == 1; }, 5000));
    requester.stopReqeust(uuid);
    ASSERT_TRUE(waitUntil([&] { return !requester.records.isEmpty(); }, 5000));
    QTest::qWait(700);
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
    EXPECT_TRUE(waitUntil([&] { return action.isNull(); }, 5000));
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
    ASSERT_TRUE(waitUntil([&] { return !requester.records.isEmpty(); }, 5000));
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
    ASSERT_TRUE(waitUntil([&] { return !requester.records.isEmpty(); }, 5000));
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
    ASSERT_TRUE(waitUntil([&] { return !requester.records.isEmpty(); }, 5000));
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
