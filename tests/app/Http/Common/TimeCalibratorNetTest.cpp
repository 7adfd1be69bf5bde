/*
 * Tests the clock correction and the event reports against the loopback service. The calibrator
 * tests fix the local clock, serve a chosen server time and check when the difference is applied,
 * kept or ignored. The zone tests need no service and check the UTC+8 conversion and the
 * milliseconds. The statistic tests post an event and read back the JSON that the service
 * received. Clock and UI hooks are process-wide, so whatever sets them also has to put them back.
 */
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>

#include "Common/TimeCalibrator.h"
#include "Http/Global/GlobalNetworkManager.h"
#include "Http/Global/HttpUiHooks.h"
#include "Http/Statistic/Statistic.h"
#include "NetTestEnvironment.h"
#include "PLogin/PLoginManager.h"
#include "TestWait.h"

using Lyn::TimeCalibrator;
using SkyvaneServers::ServedReply;
using SkyvaneServers::ServedRequest;
using SkyvaneTest::waitUntil;

namespace {

// A fixed local clock, so offsets do not depend on when a second ticks; it stands 321 ms into a second.
constexpr qint64 kLocalNow = 1750000000;
constexpr qint64 kLocalNowMs = kLocalNow * 1000 + 321;

// Answers the keepalive request with a body and a status that each test picks. The handler reads
// both through atomics when a request arrives. calibrateWith() must therefore set them before it
// calls calibrate(), and m_body must stay unchanged until that request is answered.
class TimeCalibratorTest : public SkyvaneNetTest::NetTest {
protected:
    void SetUp() override {
        NetTest::SetUp();
        TimeCalibrator::setClock([] { return kLocalNowMs; });
        service().on("POST", "/user/auth/keepalive", [this](const ServedRequest&) {
            // Until a test has set a body, next is null and the reply goes out with an empty one.
            ServedReply reply = ServedReply::raw(200, next.load() == nullptr ? QByteArray() : *next.load(),
                                                 "application/json");
            if (status != 200) reply.status = status;
            return reply;
        });
    }
    void TearDown() override {
        // A null clock brings the real time back; without this the fixed one would stay in force
        // for later tests.
        TimeCalibrator::setClock(nullptr);
        NetTest::TearDown();
    }
    // Runs one calibration answered with body; waits until its reply was handled.
    void calibrateWith(const QByteArray& body, int httpStatus = 200) {
        m_body = body;
        next = &m_body;
        status = httpStatus;
        // The service keeps earlier requests, so the wait looks for one more than before. A test
        // that calibrates several times would otherwise be satisfied by an old request.
        const int before = service().requestsTo("/user/auth/keepalive").size();
        TimeCalibrator::getInstance()->calibrate();
        ASSERT_TRUE(waitUntil([&] {
            return service().requestsTo("/user/auth/keepalive").size() > before &&
                   Lyn::GlobalNetworkManager::GetInstance()->pendingReplies() == 0;
        }));
        // Lets work that the reply has queued on this thread run before the caller looks at the
        // calibrator.
        QCoreApplication::processEvents();
    }
    // Counts from the whole second of the fixed clock: ahead(5) sends 1750000005, and a negative
    // argument puts the server behind.
    static QByteArray ahead(qint64 seconds) {
        return QStringLiteral(R"({"code":0,"msg":"ok","server_now_ts":%1})").arg(kLocalNow + seconds).toUtf8();
    }

    QByteArray m_body;
    std::atomic<const QByteArray*> next{nullptr};
    std::atomic<int> status{200};
};

}  // namespace

// Walks across the limit of the tolerance: 5 seconds are ignored, 6 are corrected. The uid lies
// above 2147483647, so a signed 32-bit conversion on the way into the body would show.
TEST_F(TimeCalibratorTest, SendsTheUidAndHonoursTheTolerance) {
    PLoginManager::getInstance()->updateLoginInfo(R"({"uid":4000000001})");
    auto* calibrator = TimeCalibrator::getInstance();
    calibrateWith(ahead(5));
    const ServedRequest sent = service().requestsTo("/user/auth/keepalive").last();
    EXPECT_EQ(sent.body, QByteArray(R"({"uid":4000000001})"));
    EXPECT_EQ(sent.header("Content-Type"), QByteArray("application/json"));
    EXPECT_FALSE(calibrator->isCalibrated());
    EXPECT_EQ(TimeCalibrator::calibratedCurrentDateTime(), TimeCalibrator::currentDateTime());

    calibrateWith(ahead(6));
    EXPECT_TRUE(calibrator->isCalibrated());
    EXPECT_EQ(TimeCalibrator::calibratedCurrentDateTime().toSecsSinceEpoch(), kLocalNow + 6);
    // The correction is added in whole seconds and the local milliseconds survive: 1750000000321
    // becomes 1750000006321.
    EXPECT_EQ(TimeCalibrator::calibratedCurrentDateTime().toMSecsSinceEpoch(), kLocalNowMs + 6000);
    EXPECT_EQ(TimeCalibrator::calibratedCurrentDateTime().offsetFromUtc(), 8 * 3600);

    // A server that is behind is corrected too, and the offset keeps its sign.
    calibrateWith(ahead(-7));
    EXPECT_TRUE(calibrator->isCalibrated());
    EXPECT_EQ(calibrator->offsetSeconds(), -7);

    // A difference within the tolerance also switches off a correction made earlier.
    calibrateWith(ahead(2));
    EXPECT_FALSE(calibrator->isCalibrated());
}

// Separates two kinds of trouble. A reply that arrives but makes no sense changes nothing, while a
// failed request stops the correction and still keeps the stored offset.
TEST_F(TimeCalibratorTest, BadRepliesLeaveTheStateAndFailuresClearTheFlag) {
    auto* calibrator = TimeCalibrator::getInstance();
    calibrateWith(ahead(100));
    ASSERT_TRUE(calibrator->isCalibrated());
    // The bodies have in turn an error code, a code of the wrong type, a fractional code, no time,
    // no code, a zero time and broken JSON. Four of them carry a time that would give an offset of
    // 50 or 0 at most, so accepting one would disturb the 100 checked below.
    const QByteArray bad[] = {
        R"({"code":1,"server_now_ts":1})",
        R"({"code":"0","server_now_ts":1750000050})",
        R"({"code":0.5,"server_now_ts":1750000050})",
        R"({"code":0})",
        R"({"server_now_ts":1750000050})",
        R"({"code":0,"server_now_ts":0})",
        R"({"code":0,"msg":)",
    };
    for (const QByteArray& body : bad) {
        calibrateWith(body);
        EXPECT_TRUE(calibrator->isCalibrated()) << body.constData();
        EXPECT_EQ(calibrator->offsetSeconds(), 100) << body.constData();
    }
    // An HTTP failure clears the flag as a network failure does; the offset stays but is not applied.
    calibrateWith(ahead(30), 500);
    EXPECT_FALSE(calibrator->isCalibrated());
    EXPECT_EQ(calibrator->offsetSeconds(), 100);
    EXPECT_EQ(TimeCalibrator::calibratedCurrentDateTime(), TimeCalibrator::currentDateTime());
    // Calibrates again so that the next failure starts with the flag set; otherwise its check
    // would pass without proving anything.
    calibrateWith(ahead(100));
    ASSERT_TRUE(calibrator->isCalibrated());
    // A dropped connection is a network error: the flag goes, the offset stays but is not applied.
    service().on("POST", "/user/auth/keepalive", [](const ServedRequest&) { return ServedReply::envelope(0, "x").dropped(); });
    // The handler installed just above uses neither next nor status, so the empty body passed here
    // has no effect.
    calibrateWith(QByteArray());
    EXPECT_FALSE(calibrator->isCalibrated());
    EXPECT_EQ(calibrator->offsetSeconds(), 100);
    EXPECT_EQ(TimeCalibrator::calibratedCurrentDateTime(), TimeCalibrator::currentDateTime());
}

// Time zero is midnight UTC, which reads 08:00 in the service zone whatever zone the machine is
// set to.
TEST(TimeCalibratorZoneTest, ConversionsUseTheServiceZone) {
    const QDateTime epoch = TimeCalibrator::fromTime_t(0);
    EXPECT_EQ(epoch.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")), QStringLiteral("1970-01-01 08:00:00"));
    EXPECT_EQ(epoch.offsetFromUtc(), 8 * 3600);
    EXPECT_EQ(TimeCalibrator::currentDateTime().offsetFromUtc(), 8 * 3600);
}

TEST(TimeCalibratorZoneTest, CurrentTimesKeepTheMilliseconds) {
    TimeCalibrator::setClock([] { return kLocalNowMs; });
    EXPECT_EQ(TimeCalibrator::currentDateTime().toMSecsSinceEpoch(), kLocalNowMs);
    EXPECT_EQ(TimeCalibrator::currentDateTime().time().msec(), 321);
    // The calibrator is shared by the whole process and may hold an offset from an earlier test.
    // Whole seconds cannot change the millisecond part, so just that part is compared.
    EXPECT_EQ(TimeCalibrator::calibratedCurrentDateTime().time().msec(), 321);
    TimeCalibrator::setClock(nullptr);
    const qint64 real = QDateTime::currentMSecsSinceEpoch();
    // The two clock readings happen one after the other, hence a margin of one second instead of
    // equality.
    EXPECT_LE(std::llabs(TimeCalibrator::currentDateTime().toMSecsSinceEpoch() - real), 1000);
}

namespace {

class StatisticTest : public SkyvaneNetTest::NetTest {
protected:
    void SetUp() override {
        NetTest::SetUp();
        service().on("POST", "/event/report", [](const ServedRequest&) { return ServedReply::envelope(0, "ok"); });
    }
    void TearDown() override {
        // Takes back the classroom hook, which would otherwise change the room and course of
        // events in later tests.
        Lyn::HttpUiHooks::reset();
        NetTest::TearDown();
    }
    // Posts one event, waits until the client has finished with the reply, and returns the body
    // the service received. It uses EXPECT because the ASSERT macros cannot be used in a function
    // that returns a value.
    QJsonObject postAndRead(const Lyn::Statistic::EventData& event) {
        const int before = service().requestsTo("/event/report").size();
        Lyn::Statistic::GetInstance()->PostEvent(event);
        EXPECT_TRUE(waitUntil([&] {
            return service().requestsTo("/event/report").size() > before &&
                   Lyn::GlobalNetworkManager::GetInstance()->pendingReplies() == 0;
        }));
        return service().requestsTo("/event/report").last().json();
    }
};

}  // namespace

TEST_F(StatisticTest, EventBodyOutsideAndInsideAClass) {
    Lyn::Statistic::EventData event;
    event.id = 10020;
    event.uid = 4000000000u;
    event.room_id = 11;
    event.class_id = 12;
    event.course_id = QStringLiteral("c-own");
    event.result = 1;
    event.param1 = QStringLiteral("a");
    QJsonObject body = postAndRead(event);
    EXPECT_EQ(body.value("EventID").toInt(), 10020);
    // Read as a double because 4000000000 does not fit an int, for which toInt() would return its
    // default.
    EXPECT_EQ(body.value("UID").toDouble(), 4000000000.0);
    EXPECT_EQ(body.value("RoomID").toInt(), 11);
    EXPECT_EQ(body.value("ClassID").toInt(), 12);
    EXPECT_EQ(body.value("CourseID").toString(), QStringLiteral("c-own"));
    EXPECT_EQ(body.value("Param1").toString(), QStringLiteral("a"));
    // A missing key would also read as an empty string, so the type is checked first: unset texts
    // must be sent, not left out.
    for (const char* key : {"Param2", "Param3", "ExtraData"}) {
        EXPECT_TRUE(body.value(QString::fromLatin1(key)).isString()) << key;
        EXPECT_TRUE(body.value(QString::fromLatin1(key)).toString().isEmpty()) << key;
    }
    // Nine keys are read by name above; the size also notices a dropped tenth key or an added one.
    EXPECT_EQ(body.size(), 10);
    EXPECT_EQ(service().requestsTo("/event/report").last().header("lyn-appid"), QByteArray("3"));

    // Once the hook answers true, its room and course replace those of the event, while the class
    // id still comes from the event.
    Lyn::HttpUiHooks::classroomCourse = [](unsigned int& room, QString& course) {
        room = 987;
        course = QStringLiteral("c-class");
        return true;
    };
    body = postAndRead(event);
    EXPECT_EQ(body.value("RoomID").toInt(), 987);
    EXPECT_EQ(body.value("CourseID").toString(), QStringLiteral("c-class"));
    EXPECT_EQ(body.value("ClassID").toInt(), 12);
}

// The service records the request before it drops the connection, so postAndRead() still finds a
// body. The failure shows up just in the log, which is waited for because it may be written later.
TEST_F(StatisticTest, UnreachableServiceOnlyLogs) {
    SkyvaneNetTest::LogCapture capture;
    service().on("POST", "/event/report", [](const ServedRequest&) { return ServedReply::envelope(0, "ok").dropped(); });
    Lyn::Statistic::EventData event;
    event.id = 10015;
    postAndRead(event);
    ASSERT_TRUE(waitUntil([&] { return capture.contains(QStringLiteral("Statistic::PostEvent failed")); }));
    EXPECT_TRUE(capture.contains(QStringLiteral("event_data.id=10015")));
}
