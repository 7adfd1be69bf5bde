/*
 * Runs the course client against the loopback service and checks both directions of each call. The
 * table from operations() supplies a request, a reply and the expected signal; run() serves the
 * reply, makes the call and compares what was sent and what was emitted. The remaining tests cover
 * error texts, overlapping requests, failed transport, masked logs and a client destroyed too
 * early. Several of them also watch that reply objects are deleted, which takes an extra round of
 * Qt events.
 */
#include <curl/curl.h>
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <functional>

#include "AccountTestSupport.h"
#include "CourseOperations.h"
#include "CourseTestSupport.h"
#include "Http/Course/CourseHttpHelper.h"
#include "Http/Global/HttpErrorCode.h"
#include "PLogin/PLoginManager.h"
#include "TestWait.h"

using namespace Lyn;
using SkyvaneCourseTest::AllSignals;
using SkyvaneCourseTest::Operation;
using SkyvaneCourseTest::operations;
using SkyvaneCourseTest::ReplyDeletions;
using SkyvaneCourseTest::wrapperOf;
using SkyvaneNetTest::AccountNetTest;
using SkyvaneNetTest::localeText;
using SkyvaneNetTest::LogCapture;
using SkyvaneServers::ServedReply;
using SkyvaneServers::ServedRequest;
using SkyvaneTest::waitUntil;

namespace {

class CourseHttpHelperTest : public AccountNetTest {
protected:
    // The uid and token set here are the ones run() expects in the request headers, so the login
    // has to come before the first call.
    void SetUp() override {
        AccountNetTest::SetUp();
        PLoginManager::getInstance()->updateLoginInfo(
            R"({"uid":10001,"token":"session-token","phoneno":"13800000001"})");
    }

    // Serves the reply of op on its path, plain or as raw gzip bytes (no Content-Encoding: the client
    // inflates the body itself).
    void serve(const Operation& op, bool gzip) {
        // Works on a copy of the payload, adding the code and msg that a successful reply carries
        // around the fields of the row.
        QJsonObject reply = op.payload;
        reply.insert("code", 0);
        reply.insert("msg", "ok");
        const QByteArray body = QJsonDocument(reply).toJson(QJsonDocument::Compact);
        // The handler runs after serve() has returned, so it holds the body and the flag by value.
        service().on("POST", op.path, [body, gzip](const ServedRequest&) {
            return gzip ? ServedReply::raw(200, SkyvaneServers::gzipBytes(body), "application/json")
                        : ServedReply::raw(200, body, "application/json");
        });
    }

    // Runs op once; the signals it gave.
    void run(const Operation& op, bool gzip) {
        SCOPED_TRACE(std::string(op.name) + (gzip ? " (gzip)" : ""));
        // Forgets the requests of earlier rows; several rows share a path, and the check below
        // expects exactly one request.
        service().clearRequests();
        serve(op, gzip);
        // The counter and the spies must exist before the call, or an early reply would go unseen.
        ReplyDeletions deletions;
        CourseHttpHelper helper;
        AllSignals spies(&helper);
        op.call(helper);
        // A row without a signal gives nothing to wait for, so its end is recognised by the
        // deletion of its reply object.
        if (!op.signal.isEmpty()) {
            ASSERT_TRUE(waitUntil([&] { return spies.total() > 0; }));
        } else {
            ASSERT_TRUE(waitUntil([&] { return deletions.count() > 0; }));
        }
        // Objects released with deleteLater() go away when their DeferredDelete event is handled.
        // It is sent explicitly because no event loop is running at this level to do it.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        const QList<ServedRequest> got = service().requestsTo(op.path);
        ASSERT_EQ(got.size(), 1);
        // The bodies are compared byte for byte. QJsonObject keeps its keys sorted, so the order
        // in which a row lists them does not matter.
        EXPECT_EQ(got[0].body, QJsonDocument(op.body).toJson(QJsonDocument::Compact));
        EXPECT_EQ(got[0].header("Content-Type"), QByteArray("application/json"));
        EXPECT_EQ(got[0].header("lyn-uid"), QByteArray("10001"));
        EXPECT_EQ(got[0].header("lyn-token"), QByteArray("session-token"));
        if (op.signal.isEmpty()) {
            EXPECT_EQ(spies.total(), 0) << spies.emitted().join(' ').toStdString();
        } else {
            // Comparing the whole list of emitted signals also catches a second one, such as a
            // network error sent next to the reply.
            EXPECT_EQ(spies.emitted(), QByteArrayList{op.signal});
            ASSERT_EQ(spies.of(op.signal).size(), 1);
            op.check(spies.of(op.signal).at(0));
        }
        EXPECT_EQ(deletions.count(), 1);
        EXPECT_TRUE(deletions.allGone());
    }
};

}  // namespace

TEST_F(CourseHttpHelperTest, EveryOperationPostsItsBodyAndDeliversItsRecord) {
    for (const Operation& op : operations()) run(op, false);
}

// The same rows and checks apply as for plain bodies, so a kind that skipped inflating would fail
// on its record or signal.
TEST_F(CourseHttpHelperTest, GzipBodiesReadTheSameOnEveryKind) {
    for (const Operation& op : operations()) run(op, true);
}

// Shows where the detail text comes from. Code 36 has a text in the string table, which wins over
// the msg "no"; code 60 shows the msg of the service. A body that is empty, not JSON or has a code
// of the wrong type becomes code -1, and it still arrives through the reply signal, not as a
// network error.
TEST_F(CourseHttpHelperTest, DetailIsTheTextOfTheCodeAndAServiceFailureIsStillAReply) {
    struct Case {
        QByteArray body;
        int code;
        QString detail;
    };
    const Case cases[] = {
        {R"({"code":36,"msg":"no"})", 36, localeText("IDS_SERVER_NOT_FOUND_COURSE_ID")},
        {R"({"code":60,"msg":"service text"})", 60, QStringLiteral("service text")},
        {"", -1, HttpErrorCode::GetErrorCodeDetail(-1, QString())},
        {"<html>", -1, HttpErrorCode::GetErrorCodeDetail(-1, QString())},
        {R"({"code":"0"})", -1, HttpErrorCode::GetErrorCodeDetail(-1, QString())},
    };
    for (const Case& c : cases) {
        service().on("POST", "/course/playback_record",
                     [c](const ServedRequest&) { return ServedReply::raw(200, c.body, "application/json"); });
        CourseHttpHelper helper;
        QSignalSpy reply(&helper, &CourseHttpHelper::fetchCourseInfoReply);
        helper.fetchCourseInfo(FetchCourseInfoRequest{QStringLiteral("c1")});
        ASSERT_TRUE(reply.wait(SkyvaneTest::kWaitMs)) << c.body.constData();
        const auto r = reply.at(0).at(0).value<QSharedPointer<FetchCourseInfoResponse>>();
        EXPECT_EQ(r->code, c.code) << c.body.constData();
        EXPECT_EQ(r->detail, c.detail) << c.body.constData();
    }
}

TEST_F(CourseHttpHelperTest, TwoRequestsOfOneKindAreMatchedByTheirReplies) {
    service().on("POST", "/course/playback_record", [](const ServedRequest& r) {
        const QString id = r.json().value("course_id").toString();
        // The id from the request is echoed in the envelope and in the course record, so a swapped
        // pair would show in either place. The text behind qPrintable() lives until the end of
        // this statement, by which time wrapperOf() has copied it.
        ServedReply reply = ServedReply::envelope(0, "ok", {{"course_id", id}, {"info", wrapperOf(qPrintable(id))}});
        // The first one asked is the last one answered.
        return id == QLatin1String("slow") ? reply.withDelay(500) : reply;
    });
    CourseHttpHelper helper;
    QSignalSpy reply(&helper, &CourseHttpHelper::fetchCourseInfoReply);
    helper.fetchCourseInfo(FetchCourseInfoRequest{QStringLiteral("slow")});
    helper.fetchCourseInfo(FetchCourseInfoRequest{QStringLiteral("fast")});
    ASSERT_TRUE(waitUntil([&] { return reply.count() == 2; }));
    // The quick answer overtakes the delayed one, so the first signal belongs to the second
    // request.
    const auto first = reply.at(0).at(0).value<QSharedPointer<FetchCourseInfoResponse>>();
    const auto second = reply.at(1).at(0).value<QSharedPointer<FetchCourseInfoResponse>>();
    EXPECT_EQ(first->course_id, QStringLiteral("fast"));
    EXPECT_EQ(first->info.course_id, QStringLiteral("fast"));
    EXPECT_EQ(second->course_id, QStringLiteral("slow"));
    EXPECT_EQ(second->info.course_id, QStringLiteral("slow"));
    // Each reply has a record of its own; a shared one would let the later answer overwrite the
    // earlier.
    EXPECT_NE(first.data(), second.data());
}

// Uses two operations because they report failure differently: praise has its own error signal
// with a number and a text, while the roster sends false and the text through its usual signal.
TEST_F(CourseHttpHelperTest, TransportFailuresGiveTheKindsNetError) {
    ServedReply http500 = ServedReply::envelope(0, "ok");
    // The body is still a valid success envelope, so this case proves that the HTTP status
    // decides, not the code inside.
    http500.status = 500;
    struct Case {
        const char* name;
        ServedReply reply;
        int code;
        QString text;
    };
    // A code of -1 in this table means that the number is not fixed in advance and is just
    // required to differ from 0.
    const Case cases[] = {
        {"HTTP 500", http500, 0, QStringLiteral("HTTP 500")},
        // A transport code of libcurl, with libcurl's text for it.
        {"dropped", ServedReply().dropped(), -1, QString()},
    };
    for (const Case& c : cases) {
        service().on("POST", "/course/praise", [c](const ServedRequest&) { return c.reply; });
        service().on("POST", "/course/members", [c](const ServedRequest&) { return c.reply; });
        CourseHttpHelper helper;
        AllSignals spies(&helper);
        LogCapture log;
        helper.getPraiseRequest(GetPraiseRequest{QStringLiteral("c1")});
        helper.requestStudens(QStringLiteral("c1"));
        ASSERT_TRUE(waitUntil([&] { return spies.total() == 2; })) << c.name;
        // Gives a surplus signal the chance to arrive before the total is checked once more.
        QCoreApplication::processEvents();
        EXPECT_EQ(spies.total(), 2) << c.name;
        const QList<QList<QVariant>> praise = spies.of("getPraiseNetError");
        ASSERT_EQ(praise.size(), 1) << c.name;
        const int code = praise[0].value(0).toInt();
        // For a dropped connection the expected text is looked up from the code that was reported,
        // so the test does not depend on which libcurl error the platform gives.
        const QString text = c.code >= 0 ? c.text : QString::fromUtf8(curl_easy_strerror(static_cast<CURLcode>(code)));
        if (c.code >= 0) {
            EXPECT_EQ(code, c.code) << c.name;
        } else {
            EXPECT_NE(code, 0) << c.name;
        }
        EXPECT_EQ(praise[0].value(1).toString(), text) << c.name;
        const QList<QList<QVariant>> roster = spies.of("sigRequestStudensFinished");
        ASSERT_EQ(roster.size(), 1) << c.name;
        EXPECT_FALSE(roster[0].value(0).toBool()) << c.name;
        EXPECT_EQ(roster[0].value(1).toByteArray(), text.toUtf8()) << c.name;
        EXPECT_TRUE(log.contains(QStringLiteral("httpMessage=") + text)) << c.name;
    }
}

TEST_F(CourseHttpHelperTest, LogsShowPhoneNumbersByTheirLastDigitsAndNoInvitationCode) {
    // Answers POST requests on whatever path, since the three calls below go to different ones.
    service().onPrefix("POST", "/", [](const ServedRequest&) { return ServedReply::envelope(0, "ok"); });
    LogCapture log;
    CourseHttpHelper helper;
    AllSignals spies(&helper);
    helper.queryCourseList(CourseListRequest{1, QStringLiteral("13800000001"), 1});
    helper.createTrial(CreateTrialRequest{QStringLiteral("13800000009")});
    helper.joinCourse(JoinCourseRequest{QStringLiteral("SECRET42")});
    ASSERT_TRUE(waitUntil([&] { return spies.total() == 3; }));
    // Of the eleven digits the first seven become stars and the last four stay. The invitation
    // code is replaced by its length, 8 for SECRET42.
    EXPECT_TRUE(log.contains(QStringLiteral("request.kind=1 ,request.account=*******0001 ")));
    EXPECT_TRUE(log.contains(QStringLiteral("request.host_phone=*******0009 ")));
    EXPECT_TRUE(log.contains(QStringLiteral("request.invite_code=<8 characters> ")));
    // The three lines above prove the masked form is written; this loop proves that the full
    // values and the session token appear in none of the captured lines.
    for (const QString& line : log.lines()) {
        EXPECT_FALSE(line.contains(QLatin1String("13800000001"))) << line.toStdString();
        EXPECT_FALSE(line.contains(QLatin1String("13800000009"))) << line.toStdString();
        EXPECT_FALSE(line.contains(QLatin1String("SECRET42"))) << line.toStdString();
        EXPECT_FALSE(line.contains(QLatin1String("session-token"))) << line.toStdString();
    }
}

TEST_F(CourseHttpHelperTest, AClientGoneBeforeItsReplyLeavesNothingBehind) {
    service().on("POST", "/course/finish",
                 [](const ServedRequest&) { return ServedReply::envelope(0, "ok").withDelay(300); });
    ReplyDeletions deletions;
    {
        // The inner scope destroys the client while its answer is still held back for 300 ms. The
        // counter lives outside it, so it can see the reply object being released afterwards.
        CourseHttpHelper helper;
        helper.finishClass(CourseCommonRequest{QStringLiteral("c1")});
    }
    ASSERT_TRUE(waitUntil([&] { return deletions.count() == 1; }));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(deletions.allGone());
}
