// The local service's room connect hands out parameters a session facade enters both loopback servers
// with: the room server and the video-channel server, for the demo lecture, the host as the teacher.
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "AccountService.h"
#include "CourseService.h"
#include "DriverProcess.h"
#include "RoomServer.h"
#include "TestWait.h"
#include "VchServer.h"

using namespace std::chrono_literals;

TEST(RoomConnectFacadeTest, AFacadeEntersWithTheLocalConnectParameters) {
    room_test::RoomServer room;
    vch_test::VchServer vch;
    ASSERT_TRUE(room.start());
    ASSERT_TRUE(vch.start());
    SkyvaneServers::AccountService accounts;
    SkyvaneServers::CourseService courses(accounts);
    courses.setRoomServer(QStringLiteral("127.0.0.1"), room.port());
    courses.setVideoServer(QStringLiteral("127.0.0.1"), vch.port());
    courses.setTokenIssuer([&room](quint32 roomId, quint32 uid, qint32 identity) {
        return QByteArray::fromStdString(room.issueToken(roomId, uid, static_cast<uint8_t>(identity)));
    });
    const qint64 roomId = SkyvaneServers::CourseService::kDemoLectureRoom;
    const std::string courseId = SkyvaneServers::CourseService::kDemoLectureId;

    auto post = [](const QJsonObject& body, quint32 uid, const QString& token) {
        SkyvaneServers::ServedRequest r;
        r.method = "POST";
        r.body = QJsonDocument(body).toJson(QJsonDocument::Compact);
        r.headers.append({"lyn-uid", QByteArray::number(uid)});
        r.headers.append({"lyn-token", token.toLatin1()});
        return r;
    };
    const QJsonObject login = QJsonDocument::fromJson(accounts.login(post({{"phone", "13800000001"},
                                                                            {"pwd", "9b2d1b847e115743ea894cbd76f62af9"},
                                                                            {"ver", "1.3.0.11"},
                                                                            {"ctype", "70"}},
                                                                           0, QString()))
                                                          .body)
                                  .object();
    const quint32 uid = static_cast<quint32>(login.value("uid").toDouble());
    const QString token = login.value("token").toString();
    ASSERT_NE(uid, 0u);
    const QJsonObject reply =
        QJsonDocument::fromJson(
            courses.roomConnect(post({{"courseid", QString::fromStdString(courseId)}, {"roomid", roomId},
                                      {"uid", static_cast<qint64>(uid)}},
                                     uid, token))
                .body)
            .object();
    ASSERT_EQ(reply.value("code").toInt(-1), 0);
    const std::string param = reply.value("data").toString().toStdString();

    room_test::DriverProcess facade(PARLO_ZONEFRAME_DRIVER);
    ASSERT_GE(facade.waitPrefix("READY", std::chrono::milliseconds(SkyvaneTest::kWaitMs)), 0);
    facade.send("init");
    facade.send("enter " + std::to_string(uid) + " " + std::to_string(roomId) + " " + courseId + " teacher 0 - " + param);
    EXPECT_GE(facade.waitPrefix("OK enter 0", std::chrono::milliseconds(SkyvaneTest::kWaitMs)), 0);
    // The host's token makes the room server seat the teacher.
    EXPECT_GE(facade.waitPrefix("CB on_connect_notify 0 9 ", std::chrono::milliseconds(SkyvaneTest::kWaitMs)), 0);
    EXPECT_GE(facade.waitPrefix("CB on_vch_connect_notify 0", std::chrono::milliseconds(SkyvaneTest::kWaitMs)), 0);
    EXPECT_EQ(room.members(roomId).size(), 1u);
    EXPECT_EQ(vch.members(roomId).size(), 1u);
}
