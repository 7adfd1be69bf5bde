// A class of three clients, each a process of its own: the demo teacher and both demo students sign in
// to the loopback service, launch the demo lecture through the class launcher and enter the loopback
// room and video-channel servers with the connect parameters the classroom is handed, with the room
// model on the session bridge over the real libParlo. What their room models report is compared across
// the clients.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "AccountTestSupport.h"
#include "CourseService.h"
#include "DriverProcess.h"
#include "Http/Room/RoomModelHooks.h"
#include "RoomServer.h"
#include "TestWait.h"
#include "VchServer.h"

using namespace std::chrono_literals;
using room_test::DriverProcess;
using SkyvaneNetTest::AccountNetTest;
using SkyvaneServers::AccountService;
using SkyvaneServers::CourseService;

namespace {

// Budget for one expected line; generous for sanitizer builds under load.
constexpr auto kBudget = 30000ms;
const std::string kTeacher = std::to_string(AccountService::kDemoTeacherUid);
const std::string kStudent1 = std::to_string(AccountService::kDemoStudentUid1);
const std::string kStudent2 = std::to_string(AccountService::kDemoStudentUid2);

class RoomClassTest : public AccountNetTest {
protected:
    void SetUp() override {
        AccountNetTest::SetUp();
        ASSERT_TRUE(room.start());
        ASSERT_TRUE(vch.start());
        courses = std::make_unique<CourseService>(*accounts);
        // The demo lecture with two seats, the teacher's and one for a student, so that its two students
        // compete for the stage.
        QList<CourseService::Course> list = CourseService::demoCourses(QDateTime::currentSecsSinceEpoch());
        for (auto& course : list) {
            if (course.id == QLatin1String(CourseService::kDemoLectureId)) course.stageCount = 2;
        }
        courses->setCourses(list);
        courses->install(service());
        courses->setRoomServer(QStringLiteral("127.0.0.1"), room.port());
        courses->setVideoServer(QStringLiteral("127.0.0.1"), vch.port());
        courses->setTokenIssuer([this](quint32 roomId, quint32 uid, qint32 identity) {
            return QByteArray::fromStdString(room.issueToken(roomId, uid, static_cast<uint8_t>(identity)));
        });
    }
    void TearDown() override {
        // The routes hold the course module: they go before it does.
        service().clearHandlers();
        courses.reset();
        AccountNetTest::TearDown();
    }

    // A client signed in as phone, with the demo lecture launched but its room not entered yet.
    std::unique_ptr<DriverProcess> launched(const std::string& phone) {
        auto d = std::make_unique<DriverProcess>(SESSION_BRIDGE_DRIVER);
        EXPECT_TRUE(d->ok());
        EXPECT_GE(d->waitPrefix("READY", kBudget), 0);
        d->send("init " + QDir::tempPath().toStdString());
        EXPECT_GE(find(*d, "OK init 0"), 0);
        d->send("signin " + phone + " skyvane123");
        EXPECT_GE(d->waitPrefix("OK signin 0 ", kBudget), 0) << phone;
        d->send(std::string("launch ") + CourseService::kDemoLectureId);
        EXPECT_GE(find(*d, "launched " + std::to_string(CourseService::kDemoLectureRoom) + " " +
                               CourseService::kDemoLectureId),
                  0);
        return d;
    }
    // Enters the launched class as the classroom window does and waits for the room's connect report.
    static void enter(DriverProcess& d, const std::string& uid, int identity) {
        const size_t from = d.lineCount();
        d.send("classroom");
        EXPECT_GE(find(d, "OK classroom 0", from), 0);
        EXPECT_GE(find(d, "connect 0", from), 0);
        EXPECT_GE(find(d, "local " + uid + " " + std::to_string(identity), from), 0);
    }
    std::unique_ptr<DriverProcess> join(const std::string& phone, const std::string& uid, int identity) {
        auto d = launched(phone);
        enter(*d, uid, identity);
        return d;
    }

    static int find(DriverProcess& d, const std::string& line, size_t from = 0) {
        const int at = d.waitFor([&](const std::string& l) { return l == line; }, kBudget, from);
        if (at < 0) {
            std::string all;
            for (const auto& l : d.lines()) all += "  " + l + "\n";
            ADD_FAILURE() << "no line \"" << line << "\" in:\n" << all;
        }
        return at;
    }
    static bool has(DriverProcess& d, const std::string& line, size_t from = 0) {
        const auto lines = d.lines();
        for (size_t i = from; i < lines.size(); ++i) {
            if (lines[i] == line) return true;
        }
        return false;
    }
    // The praise quota arrives after entering; asks until the teacher's client holds it.
    static bool waitQuota(DriverProcess& d, int quota) {
        return SkyvaneTest::waitUntil(
            [&] {
                const size_t from = d.lineCount();
                d.send("quota");
                const int at = d.waitPrefix("quota ", kBudget, from);
                return at >= 0 && d.lines()[at] == "quota " + std::to_string(quota);
            },
            30000);
    }
    // The uids of the "mstage <uid> 1" lines from line from on, in order.
    static std::vector<std::string> stagedInOrder(DriverProcess& d, size_t from) {
        std::vector<std::string> uids;
        const auto lines = d.lines();
        for (size_t i = from; i < lines.size(); ++i) {
            const std::string& l = lines[i];
            if (l.rfind("mstage ", 0) == 0 && l.size() > 2 && l.compare(l.size() - 2, 2, " 1") == 0) {
                uids.push_back(l.substr(7, l.size() - 9));
            }
        }
        return uids;
    }
    static void quit(DriverProcess& d) {
        d.send("quit");
        find(d, "BYE");
        EXPECT_EQ(d.finish(), 0);
    }

    room_test::RoomServer room;
    vch_test::VchServer vch;
    std::unique_ptr<CourseService> courses;
};

TEST_F(RoomClassTest, PraiseStageAndTheSeatLimitOnEveryClient) {
    auto t = join("13800000001", kTeacher, 9);
    auto s1 = join("13800000002", kStudent1, 6);
    auto s2 = join("13800000003", kStudent2, 6);
    EXPECT_GE(find(*t, "member " + kStudent1 + " 6 0"), 0);
    EXPECT_GE(find(*t, "member " + kStudent2 + " 6 0"), 0);
    EXPECT_GE(find(*s2, "member " + kStudent1 + " 6 0"), 0);

    // The praise: the teacher's member list counts it at once, the praised student's client hears it
    // through the room, and the course service holds the record.
    ASSERT_TRUE(waitQuota(*t, CourseService::kDemoPraiseQuota));
    t->send("mpraise " + kStudent1);
    EXPECT_GE(find(*t, "OK mpraise 1"), 0);
    EXPECT_GE(find(*t, "praised " + kStudent1 + " 3"), 0);
    EXPECT_GE(t->waitPrefix("changed " + kStudent1 + " ", kBudget), 0);
    EXPECT_GE(s1->waitPrefix("praised " + kStudent1 + " ", kBudget), 0);
    EXPECT_GE(s2->waitPrefix("praised " + kStudent1 + " ", kBudget), 0);
    const QString lecture = QString::fromLatin1(CourseService::kDemoLectureId);
    EXPECT_TRUE(SkyvaneTest::waitUntil(
        [&] { return courses->course(lecture)->praises.value(AccountService::kDemoStudentUid1) == 3; }, 20000));

    // A staged student shows the stage bit on every client.
    const size_t tFrom = t->lineCount(), s1From = s1->lineCount(), s2From = s2->lineCount();
    t->send("mstage " + kStudent1 + " 1");
    EXPECT_GE(find(*t, "OK mstage 0", tFrom), 0);
    EXPECT_GE(find(*t, "mstage " + kStudent1 + " 1", tFrom), 0);
    EXPECT_GE(find(*s1, "mstage " + kStudent1 + " 1", s1From), 0);
    EXPECT_GE(find(*s2, "mstage " + kStudent1 + " 1", s2From), 0);

    // The one seat is taken: the second student is refused with error 3 and nobody sees a change.
    t->send("mstage " + kStudent2 + " 1");
    EXPECT_GE(find(*t, "stage error 3", tFrom), 0);
    EXPECT_GE(find(*t, "OK mstage 3", tFrom), 0);
    // A later request that does pass the room shows the refused one sent nothing before it.
    t->send("mstage " + kStudent1 + " 0");
    EXPECT_GE(find(*s2, "mstage " + kStudent1 + " 0", s2From), 0);
    EXPECT_FALSE(has(*t, "mstage " + kStudent2 + " 1", tFrom));
    EXPECT_FALSE(has(*s2, "mstage " + kStudent2 + " 1", s2From));

    quit(*s2);
    quit(*s1);
    quit(*t);
}

TEST_F(RoomClassTest, TheTeachersRotationMovesTheStageAndALateJoinerLearnsIt) {
    auto t = join("13800000001", kTeacher, 9);
    auto s1 = join("13800000002", kStudent1, 6);
    // The second student is ready to enter at once.
    auto s2 = launched("13800000003");
    EXPECT_GE(find(*t, "member " + kStudent1 + " 6 0"), 0);

    // The rotation (10 s scaled to 1.5 s) puts the only student present on the one seat at once.
    t->send("mrotate 1 10 0.15");
    EXPECT_GE(find(*t, "OK mrotate 0"), 0);
    EXPECT_GE(find(*t, "rotating 1"), 0);
    EXPECT_GE(find(*s1, "rotating 1"), 0);
    EXPECT_GE(find(*t, "mstage " + kStudent1 + " 1"), 0);
    EXPECT_GE(find(*s1, "mstage " + kStudent1 + " 1"), 0);

    // The late joiner learns the rotation from the room's key-value store and finds the first student
    // on the stage.
    const size_t tFrom = t->lineCount(), s1From = s1->lineCount();
    enter(*s2, kStudent2, 6);
    EXPECT_GE(find(*s2, "member " + kStudent1 + " 6 1"), 0);
    const int synced = s2->waitPrefix("kvsync done ", kBudget);
    EXPECT_GE(synced, 0);
    EXPECT_GE(find(*s2, "rotating 1", synced < 0 ? 0 : static_cast<size_t>(synced)), 0);
    const size_t s2From = s2->lineCount();

    // Every step moves the seat to the next student in the ring, alike on every client.
    EXPECT_GE(find(*t, "mstage " + kStudent2 + " 1", tFrom), 0);
    EXPECT_GE(find(*t, "mstage " + kStudent1 + " 1", tFrom), 0);
    EXPECT_GE(
        find(*t, "mstage " + kStudent2 + " 1", static_cast<size_t>(find(*t, "mstage " + kStudent1 + " 1", tFrom))), 0);
    t->send("mrotate 0 10 0.15");
    EXPECT_GE(find(*s1, "rotating 0"), 0);
    EXPECT_GE(find(*s2, "rotating 0"), 0);
    const std::vector<std::string> ring{kStudent2, kStudent1, kStudent2};
    auto prefix = [&](std::vector<std::string> seen) {
        seen.resize(std::min(seen.size(), ring.size()));
        return seen;
    };
    const auto atTeacher = stagedInOrder(*t, tFrom);
    ASSERT_GE(atTeacher.size(), ring.size());
    EXPECT_EQ(prefix(atTeacher), ring);
    // The students' clients saw the same steps (the last ones may still be on their way).
    EXPECT_TRUE(SkyvaneTest::waitUntil([&] { return stagedInOrder(*s1, s1From).size() >= ring.size(); }, 20000));
    EXPECT_EQ(prefix(stagedInOrder(*s1, s1From)), ring);
    EXPECT_TRUE(SkyvaneTest::waitUntil([&] { return stagedInOrder(*s2, s2From).size() >= ring.size(); }, 20000));
    EXPECT_EQ(prefix(stagedInOrder(*s2, s2From)), ring);

    quit(*s2);
    quit(*s1);
    quit(*t);
}

}  // namespace
