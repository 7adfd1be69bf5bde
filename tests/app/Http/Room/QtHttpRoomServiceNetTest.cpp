#include <QJsonDocument>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <string>

#include "AccountTestSupport.h"
#include "ConnParamParser.h"
#include "CourseService.h"
#include "Http/Global/HttpRoomServiceErrorCode.h"
#include "Http/Room/QtHttpRoomService.h"
#include "Http/Room/RoomModelHooks.h"
#include "model/course/PCourseManager.h"
#include "PLogin/PLoginManager.h"
#include "TestWait.h"

using Lyn::ConnectRoomRequest;
using Lyn::ConnectRoomResponse;
using Lyn::HttpRoomServiceErrorCode;
using Lyn::QtHttpRoomService;
using Lyn::RoomModelHooks;
using SkyvaneNetTest::AccountNetTest;
using SkyvaneNetTest::localeText;
using SkyvaneNetTest::LogCapture;
using SkyvaneNetTest::ownHeaderLines;
using SkyvaneNetTest::standardHeaderLines;
using SkyvaneServers::AccountService;
using SkyvaneServers::ServedReply;
using SkyvaneServers::ServedRequest;
using SkyvaneTest::waitUntil;

namespace {

// The roster call, recorded; the current course is the real one.
class QtHttpRoomServiceTest : public AccountNetTest {
protected:
    void SetUp() override {
        AccountNetTest::SetUp();
        PCourseManager::getInstance()->uninitialize();
        RoomModelHooks::requestStudens = [this] { ++rosterRequests; };
    }

    static ConnectRoomRequest request(qint32 roomId, quint32 uid, const QString& courseId, int classType = 0) {
        ConnectRoomRequest r;
        r.room_id = roomId;
        r.uid = uid;
        r.course_id = courseId;
        r.class_type = classType;
        r.token = QStringLiteral("request-token-never-sent");
        return r;
    }

    // One request against a scripted reply; the signal's record, or null on a net error.
    QSharedPointer<ConnectRoomResponse> connectWith(const ServedReply& reply, int* netCode = nullptr,
                                                    QString* netText = nullptr) {
        service().on("POST", "/rtc/room/connect", [reply](const ServedRequest&) { return reply; });
        QtHttpRoomService client;
        QSignalSpy response(&client, &QtHttpRoomService::signal_connectRoomResponse);
        QSignalSpy netError(&client, &QtHttpRoomService::signal_connectRoomNetError);
        client.ConnectRoom(request(123, 456, QStringLiteral("c1")));
        EXPECT_TRUE(waitUntil([&] { return response.count() + netError.count() > 0; }));
        QCoreApplication::processEvents();
        EXPECT_EQ(response.count() + netError.count(), 1);
        if (!netError.isEmpty()) {
            if (netCode) *netCode = netError.at(0).at(0).toInt();
            if (netText) *netText = netError.at(0).at(1).toString();
            return nullptr;
        }
        return response.value(0).value(0).value<QSharedPointer<ConnectRoomResponse>>();
    }

    int rosterRequests = 0;
};

}  // namespace

TEST_F(QtHttpRoomServiceTest, TheRequestIsIndentedAndKeyedCourseidRoomidUid) {
    PLoginManager::getInstance()->updateLoginInfo(R"({"uid":456,"token":"session-token"})");
    const QByteArrayList standard = standardHeaderLines();
    LogCapture log;
    ASSERT_TRUE(connectWith(ServedReply::envelope(0, "ok")));
    const ServedRequest got = service().requestsTo("/rtc/room/connect").value(0);
    EXPECT_EQ(got.body, QByteArray("{\n    \"courseid\": \"c1\",\n    \"roomid\": 123,\n    \"uid\": 456\n}\n"));
    QByteArrayList expected = {"Connection:close", "Connection:close"};
    expected << standard << "Connection:close";
    EXPECT_EQ(ownHeaderLines(got), expected);
    EXPECT_EQ(got.header("lyn-token"), QByteArray("session-token"));
    EXPECT_TRUE(log.contains(QStringLiteral("request_param.room_id=123,request_param.uid=456")));
    for (const QString& line : log.lines()) {
        EXPECT_FALSE(line.contains(QLatin1String("request-token-never-sent"))) << line.toStdString();
        EXPECT_FALSE(line.contains(QLatin1String("session-token"))) << line.toStdString();
    }
}

TEST_F(QtHttpRoomServiceTest, ReplyTable) {
    ServedReply http500 = ServedReply::envelope(0, "ok", {{"data", "abc"}});
    http500.status = 500;
    const QString notExist = localeText("IDS_ROOM_NOT_EXIST");
    struct Case {
        const char* name;
        ServedReply reply;
        int status;
        int succeed;
        QString msg;
        QString detail;
        QString connParam;
        bool modelCalled;
    };
    const Case cases[] = {
        {"success", ServedReply::json({{"code", 0}, {"success", 1}, {"msg", "ok"}, {"data", "abc"}}), 0, 1, "ok", "ok",
         "abc", true},
        {"-10", ServedReply::envelope(-10, "early"), -3, 0, "early", notExist, "", false},
        {"-11", ServedReply::envelope(-11, "early"), -3, 0, "early", notExist, "", false},
        {"-6", ServedReply::envelope(-6, "whatever"), -6, 0, "whatever", localeText("IDS_ROOM_PERMISSION_DENIED"), "",
         false},
        {"5 busy", ServedReply::envelope(5, "busy"), 5, 0, "busy", "busy", "", false},
        {"data object", ServedReply::envelope(0, "ok", {{"data", QJsonObject{{"a", 1}}}}), 0, 0, "ok", "ok", "", true},
        {"success true", ServedReply::envelope(0, "ok", {{"success", true}}), 0, 0, "ok", "ok", "", true},
        {"no code", ServedReply::json({{"msg", "m"}}), -1, 0, "m", localeText("IDS_LOGIN_TOKEN_EXPIRED"), "", false},
        {"code as text", ServedReply::json({{"code", "0"}, {"data", "abc"}}), -1, 0, "",
         localeText("IDS_LOGIN_TOKEN_EXPIRED"), "abc", false},
        {"not JSON", ServedReply::raw(200, "<html>", "text/html"), -1, 0, "", "", "", false},
    };
    for (const Case& c : cases) {
        rosterRequests = 0;
        const QSharedPointer<ConnectRoomResponse> r = connectWith(c.reply);
        ASSERT_TRUE(r) << c.name;
        EXPECT_EQ(r->status_code, c.status) << c.name;
        EXPECT_EQ(r->succeed, c.succeed) << c.name;
        EXPECT_EQ(r->msg, c.msg) << c.name;
        EXPECT_EQ(r->detail, c.detail) << c.name;
        EXPECT_EQ(r->conn_param, c.connParam) << c.name;
        EXPECT_EQ(rosterRequests, c.modelCalled ? 1 : 0) << c.name;
    }
    // The current course reads the whole reply object; a refused entry leaves it alone.
    PCourseManager* courses = PCourseManager::getInstance();
    ASSERT_TRUE(connectWith(ServedReply::envelope(5, "busy", {{"have_group_flag", 1}})));
    EXPECT_FALSE(courses->isGroup());
    ASSERT_TRUE(connectWith(ServedReply::envelope(
        0, "ok", {{"data", "x"}, {"have_group_flag", 1}, {"course_conf", QJsonObject{{"stage_count", 6}}}})));
    EXPECT_TRUE(courses->isGroup());
    EXPECT_EQ(courses->getCurrentCourse()->getInfo().getMaxCount(), 5);
    EXPECT_EQ(rosterRequests, 1);

    int code = -100;
    QString text;
    EXPECT_FALSE(connectWith(http500, &code, &text));
    EXPECT_EQ(code, 0);
    EXPECT_EQ(text, QStringLiteral("HTTP 500"));
    EXPECT_TRUE(courses->isGroup() && rosterRequests == 1);  // untouched by the failure
    EXPECT_FALSE(connectWith(ServedReply().dropped(), &code, &text));
    EXPECT_NE(code, 0);
}

TEST_F(QtHttpRoomServiceTest, WithoutTheRosterPluggedItsCallOnlyLogs) {
    RoomModelHooks::reset();
    LogCapture log;
    ASSERT_TRUE(connectWith(ServedReply::envelope(0, "ok", {{"data", "x"}, {"my_group_name", "g"}})));
    EXPECT_EQ(PCourseManager::getInstance()->getCurrentCourse()->getInfo().my_group_name, QStringLiteral("g"));
    EXPECT_TRUE(log.contains(QStringLiteral("the members are not requested")));
}

TEST_F(QtHttpRoomServiceTest, TwoInFlightKeepTheirClassType) {
    service().on("POST", "/rtc/room/connect", [](const ServedRequest& r) {
        const QString course = r.json().value("courseid").toString();
        // The first request is answered last.
        return ServedReply::envelope(0, "ok", {{"data", course}}).withDelay(course == "slow" ? 400 : 0);
    });
    QtHttpRoomService client;
    QList<QPair<QString, int>> seen;
    QObject::connect(&client, &QtHttpRoomService::signal_connectRoomResponse,
                     [&](const QSharedPointer<ConnectRoomResponse>& r, Lyn::CourseMode mode) {
                         seen.append({r->conn_param, mode});
                     });
    client.ConnectRoom(request(1, 456, QStringLiteral("slow"), 3));
    client.ConnectRoom(request(2, 456, QStringLiteral("fast"), 7));
    ASSERT_TRUE(waitUntil([&] { return seen.size() == 2; }));
    EXPECT_EQ(seen[0], qMakePair(QStringLiteral("fast"), 7));
    EXPECT_EQ(seen[1], qMakePair(QStringLiteral("slow"), 3));
}

TEST_F(QtHttpRoomServiceTest, TheRoomCredentialsNeverReachTheLog) {
    const QString secret = QStringLiteral("Q09OTkVDVC1TRUNSRVQtUEFSQU1T");
    LogCapture log;
    const QSharedPointer<ConnectRoomResponse> r = connectWith(ServedReply::envelope(0, "ok", {{"data", secret}}));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->conn_param, secret);
    EXPECT_TRUE(log.contains(QStringLiteral("<%1 characters>").arg(secret.size())));
    EXPECT_FALSE(r->toLogString().contains(secret));
    EXPECT_EQ(r->toLogString(),
              QStringLiteral(R"(msg="ok",detail="ok",conn_param=<28 characters>,status_code=0,succeed=0)"));
    for (const QString& line : log.lines()) EXPECT_FALSE(line.contains(secret)) << line.toStdString();
}

TEST_F(QtHttpRoomServiceTest, TheModuleAnswersTheTokensUidWithTheRoomServersAddress) {
    // The course module answers the room connect of its demo courses.
    SkyvaneServers::CourseService demoCourses(*accounts);
    demoCourses.install(service());
    demoCourses.setRoomServer(QStringLiteral("127.0.0.1"), 45678);
    ASSERT_TRUE(loginAs("13800000001"));
    const quint32 uid = PLoginManager::getInstance()->getInfo().uid;
    const quint32 room = SkyvaneServers::CourseService::kDemoLectureRoom;
    const QString lecture = QString::fromLatin1(SkyvaneServers::CourseService::kDemoLectureId);
    QtHttpRoomService client;
    QSignalSpy response(&client, &QtHttpRoomService::signal_connectRoomResponse);
    client.ConnectRoom(request(room, uid, lecture, 1));
    ASSERT_TRUE(response.wait(SkyvaneTest::kWaitMs));
    const auto r = response.at(0).at(0).value<QSharedPointer<ConnectRoomResponse>>();
    EXPECT_EQ(response.at(0).at(1).toInt(), 1);
    ASSERT_EQ(r->status_code, 0);
    Parlo::ConnectParamInfo info;
    const QByteArray json = QByteArray::fromBase64(r->conn_param.toLatin1());
    ASSERT_TRUE(Parlo::ConnParamParser().UnSerialize(json.toStdString(), info)) << json.constData();
    EXPECT_EQ(info.audio_server_ip, "127.0.0.1");
    EXPECT_EQ(info.audio_server_port, 45678u);
    EXPECT_FALSE(info.token.empty());
    EXPECT_EQ(rosterRequests, 1);

    // With the room server's issuer plugged in, the token is the one it issued for this room, uid and
    // role (the demo teacher is the lecture's teacher).
    QList<std::tuple<quint32, quint32, qint32>> issued;
    demoCourses.setTokenIssuer([&issued](quint32 zid, quint32 who, qint32 identity) {
        issued.append({zid, who, identity});
        return QByteArray("issued-room-token");
    });
    client.ConnectRoom(request(room, uid, lecture));
    ASSERT_TRUE(waitUntil([&] { return response.count() == 2; }));
    const auto withIssuer = response.at(1).at(0).value<QSharedPointer<ConnectRoomResponse>>();
    ASSERT_EQ(withIssuer->status_code, 0);
    Parlo::ConnectParamInfo issuedInfo;
    ASSERT_TRUE(Parlo::ConnParamParser().UnSerialize(
        QByteArray::fromBase64(withIssuer->conn_param.toLatin1()).toStdString(), issuedInfo));
    EXPECT_EQ(QByteArray::fromBase64(QByteArray::fromStdString(issuedInfo.token)), QByteArray("issued-room-token"));
    EXPECT_EQ(issued, (QList<std::tuple<quint32, quint32, qint32>>{{room, uid, 9}}));

    // Another user's uid is refused, and so is a request without an issued token.
    client.ConnectRoom(request(room, uid + 1, lecture));
    ASSERT_TRUE(waitUntil([&] { return response.count() == 3; }));
    EXPECT_EQ(response.at(2).at(0).value<QSharedPointer<ConnectRoomResponse>>()->status_code,
              SkyvaneServers::CourseService::RoomIdentityFailed);
    PLoginManager::getInstance()->resetInfo();
    client.ConnectRoom(request(room, uid, lecture));
    ASSERT_TRUE(waitUntil([&] { return response.count() == 4; }));
    EXPECT_EQ(response.at(3).at(0).value<QSharedPointer<ConnectRoomResponse>>()->status_code,
              AccountService::TokenInvalid);
    EXPECT_EQ(rosterRequests, 2);
    // The routes hold the module: they go before it does.
    service().clearHandlers();
}
