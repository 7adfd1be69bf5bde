// The whole road of entering a class: the demo teacher signs in to the loopback service, launches the
// demo lecture, and the connect parameters the classroom window is handed take a session facade over the
// real libParlo into the loopback room server as the teacher.
#include <gtest/gtest.h>

#include <QSignalSpy>

#include <chrono>
#include <string>

#include "AccountTestSupport.h"
#include "ClassroomWindow/Launcher/ClassroomLauncher.h"
#include "CourseService.h"
#include "DriverProcess.h"
#include "Http/Global/HttpUiHooks.h"
#include "PLogin/PLoginManager.h"
#include "RoomServer.h"
#include "TestWait.h"
#include "VchServer.h"

using namespace Lyn;
using namespace std::chrono_literals;
using SkyvaneNetTest::AccountNetTest;
using SkyvaneServers::CourseService;
using SkyvaneTest::waitUntil;

namespace {

struct Entered {
    CourseInfo info;
    QString connParam;
    bool replay = true;
};

class ClassroomLauncherRoadTest : public AccountNetTest {
protected:
    void SetUp() override {
        AccountNetTest::SetUp();
        ASSERT_TRUE(room.start());
        ASSERT_TRUE(vch.start());
        courses = std::make_unique<CourseService>(*accounts);
        courses->install(service());
        courses->setRoomServer(QStringLiteral("127.0.0.1"), room.port());
        courses->setVideoServer(QStringLiteral("127.0.0.1"), vch.port());
        courses->setTokenIssuer([this](quint32 roomId, quint32 uid, qint32 identity) {
            return QByteArray::fromStdString(room.issueToken(roomId, uid, static_cast<uint8_t>(identity)));
        });
        HttpUiHooks::classroomEnterRoom = [this](const CourseInfo& info, const QString& connParam, bool replay) {
            entered << Entered{info, connParam, replay};
            return true;
        };
    }
    void TearDown() override {
        HttpUiHooks::reset();
        // The routes hold the course module: they go before it does.
        service().clearHandlers();
        courses.reset();
        PLoginManager::getInstance()->resetInfo();
        AccountNetTest::TearDown();
    }

    room_test::RoomServer room;
    vch_test::VchServer vch;
    std::unique_ptr<CourseService> courses;
    QList<Entered> entered;
};

TEST_F(ClassroomLauncherRoadTest, TheDemoTeacherEntersTheDemoLectureAsTheTeacher) {
    ASSERT_TRUE(loginAs(QStringLiteral("13800000001")));
    const quint32 uid = PLoginManager::getInstance()->getInfo().uid;
    const QString lecture = QString::fromLatin1(CourseService::kDemoLectureId);

    ClassroomLauncher launcher;
    QSignalSpy rejected(&launcher, &ClassroomLauncher::enterRoomRejected);
    QSignalSpy fetchFailed(&launcher, &ClassroomLauncher::fetchCourseInfoNetError);
    // By its id, as the supervision window does: the record is fetched, then the room connected.
    ASSERT_EQ(launcher.launch(lecture), ClassroomLauncher::Started);
    ASSERT_TRUE(waitUntil([&] { return !entered.isEmpty() || !rejected.isEmpty() || !fetchFailed.isEmpty(); }, 20000));
    ASSERT_EQ(entered.size(), 1) << (rejected.isEmpty() ? "" : rejected.at(0).at(0).toString().toStdString());
    const Entered& e = entered.at(0);
    EXPECT_FALSE(e.replay);
    EXPECT_EQ(e.info.course_id, lecture);
    EXPECT_EQ(e.info.room_id, CourseService::kDemoLectureRoom);
    EXPECT_EQ(e.info.host_uid, uid);
    ASSERT_FALSE(e.connParam.isEmpty());

    room_test::DriverProcess facade(PARLO_ZONEFRAME_DRIVER);
    ASSERT_GE(facade.waitPrefix("READY", 15000ms), 0);
    facade.send("init");
    facade.send("enter " + std::to_string(uid) + " " + std::to_string(e.info.room_id) + " " +
                e.info.course_id.toStdString() + " teacher 0 - " + e.connParam.toStdString());
    EXPECT_GE(facade.waitPrefix("OK enter 0", 15000ms), 0);
    EXPECT_GE(facade.waitPrefix("CB on_connect_notify 0 9 ", 15000ms), 0);
    EXPECT_GE(facade.waitPrefix("CB on_vch_connect_notify 0", 15000ms), 0);
    EXPECT_EQ(room.members(CourseService::kDemoLectureRoom), std::vector<uint32_t>{uid});
}

}  // namespace
