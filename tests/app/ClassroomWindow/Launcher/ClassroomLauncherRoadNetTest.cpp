// The whole road of entering a class: the demo teacher signs in to the loopback service, launches the
// demo lecture, the room-connect reply makes it the current course and brings its roster, and the
// connect parameters the classroom window is handed take a session facade over the real libParlo into
// the loopback room server as the teacher.
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <chrono>
#include <string>

#include "AccountTestSupport.h"
#include "ClassroomWindow/Launcher/ClassroomLauncher.h"
#include "CourseService.h"
#include "DriverProcess.h"
#include "Http/Global/HttpUiHooks.h"
#include "Http/Room/RoomModelHooks.h"
#include "PLogin/PLoginManager.h"
#include "RoomServer.h"
#include "TestWait.h"
#include "VchServer.h"
#include "model/course/PCourseManager.h"
#include "model/course/PCourseUserManager.h"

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
        PCourseManager::getInstance()->uninitialize();
        PCourseUserManager::getInstance()->uninitialize();
        PCourseUserManager::installRoomServiceHook();
        HttpUiHooks::classroomEnterRoom = [this](const CourseInfo& info, const QString& connParam, bool replay) {
            entered << Entered{info, connParam, replay};
            return true;
        };
    }
    void TearDown() override {
        HttpUiHooks::reset();
        RoomModelHooks::reset();
        PCourseUserManager::getInstance()->uninitialize();
        PCourseManager::getInstance()->uninitialize();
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
    PCourseUserManager* roster = PCourseUserManager::getInstance();
    QSignalSpy rosterArrived(roster, &PCourseUserManager::sigRequestStudensFinished);
    QSignalSpy rejected(&launcher, &ClassroomLauncher::enterRoomRejected);
    QSignalSpy fetchFailed(&launcher, &ClassroomLauncher::fetchCourseInfoNetError);
    // By its id, as the supervision window does: the record is fetched, then the room connected.
    ASSERT_EQ(launcher.launch(lecture), ClassroomLauncher::Started);
    ASSERT_TRUE(waitUntil([&] { return !entered.isEmpty() || !rejected.isEmpty() || !fetchFailed.isEmpty(); }));
    ASSERT_EQ(entered.size(), 1) << (rejected.isEmpty() ? "" : rejected.at(0).at(0).toString().toStdString());
    const Entered& e = entered.at(0);
    EXPECT_FALSE(e.replay);
    EXPECT_EQ(e.info.course_id, lecture);
    EXPECT_EQ(e.info.room_id, CourseService::kDemoLectureRoom);
    EXPECT_EQ(e.info.host_uid, uid);
    ASSERT_FALSE(e.connParam.isEmpty());

    // The reply made the lecture current and brought its students (the host is no student).
    EXPECT_EQ(PCourseManager::getInstance()->getCurrentCourse()->getInfo().course_id, lecture);
    ASSERT_TRUE(waitUntil([&] { return !rosterArrived.isEmpty(); }));
    ASSERT_EQ(rosterArrived.size(), 1);
    EXPECT_TRUE(rosterArrived.at(0).at(0).toBool());
    QList<quint32> students;
    for (const auto& s : roster->getAllStudents()) students << s->uid;
    EXPECT_EQ(students, (QList<quint32>{SkyvaneServers::AccountService::kDemoStudentUid1,
                                        SkyvaneServers::AccountService::kDemoStudentUid2}));
    EXPECT_EQ(roster->getOnlineCount(), 0);

    room_test::DriverProcess facade(PARLO_ZONEFRAME_DRIVER);
    ASSERT_GE(facade.waitPrefix("READY", std::chrono::milliseconds(SkyvaneTest::kWaitMs)), 0);
    facade.send("init");
    facade.send("enter " + std::to_string(uid) + " " + std::to_string(e.info.room_id) + " " +
                e.info.course_id.toStdString() + " teacher 0 - " + e.connParam.toStdString());
    EXPECT_GE(facade.waitPrefix("OK enter 0", std::chrono::milliseconds(SkyvaneTest::kWaitMs)), 0);
    EXPECT_GE(facade.waitPrefix("CB on_connect_notify 0 9 ", std::chrono::milliseconds(SkyvaneTest::kWaitMs)), 0);
    EXPECT_GE(facade.waitPrefix("CB on_vch_connect_notify 0", std::chrono::milliseconds(SkyvaneTest::kWaitMs)), 0);
    EXPECT_EQ(room.members(CourseService::kDemoLectureRoom), std::vector<uint32_t>{uid});
}

}  // namespace
