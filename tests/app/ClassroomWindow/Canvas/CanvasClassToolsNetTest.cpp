// The usage events of game courseware as the event service receives them: the teacher's openings and
// closings by game kind, with the user's and the course's ids; nothing for a student or a plain courseware.
#include <gtest/gtest.h>

#include <QJsonObject>

#include "ClassroomWindow/Canvas/CanvasView.h"
#include "Http/Global/GlobalNetworkManager.h"
#include "NetTestEnvironment.h"
#include "PLogin/PLoginManager.h"
#include "TempHome.h"
#include "PostedEvents.h"
#include "TestWait.h"
#include "model/user/PUserManager.h"
#include "parlo/ZoneFrameDefines.h"

using namespace Lyn;
using SkyvaneTest::waitUntil;

namespace {

class CanvasClassToolsNetTest : public SkyvaneNetTest::NetTest {
protected:
    void SetUp() override {
        NetTest::SetUp();
        PLoginManager::getInstance()->updateLoginInfo(QByteArray(R"({"uid":4100000000,"token":"t"})"));
        canvas = std::make_unique<CanvasView>(ClassModeLive, nullptr);
        CourseInfo course;
        course.course_id = QStringLiteral("course-77");
        canvas->SetCourseInfo(course);
    }
    void TearDown() override {
        waitUntil([] { return GlobalNetworkManager::GetInstance()->pendingReplies() == 0; });
        canvas.reset();
        PUserManager::getInstance()->resetData();
        NetTest::TearDown();
    }
    void localIdentity(uint32_t identity) {
        Parlo::UserInfo me;
        me.uid = 4100000000u;
        me.identity = identity;
        me.nick_name = "me";
        PUserManager::getInstance()->on_local_user_add(me);
    }
    // The event ids the service received, once every request has been answered.
    QList<int> received() {
        EXPECT_TRUE(SkyvaneTest::deliverPostedEvents());
        waitUntil([] { return GlobalNetworkManager::GetInstance()->pendingReplies() == 0; });
        QList<int> ids;
        for (const auto& request : service().requestsTo("/event/report")) ids.append(request.json().value("EventID").toInt());
        return ids;
    }

    SkyvaneTest::TempHome home;
    std::unique_ptr<CanvasView> canvas;
};

TEST_F(CanvasClassToolsNetTest, TeachersGameCoursewareEvents) {
    localIdentity(Parlo::ezone_teacher);
    // One at a time: each report goes out on a request of its own, and requests made together may reach
    // the service in any order.
    const struct {
        int type;
        bool open;
        int id;
    } games[] = {{1, true, 10030}, {1, false, 10031}, {2, true, 10032}, {2, false, 10033}, {3, true, 10028}, {3, false, 10029}};
    for (const auto& game : games) {
        const int before = service().requestsTo("/event/report").size();
        canvas->addGameEventData(game.type, game.open);
        ASSERT_TRUE(waitUntil([&] { return service().requestsTo("/event/report").size() == before + 1; }));
        EXPECT_EQ(received().last(), game.id) << game.type << " " << game.open;
    }
    // Not a game, or an unknown kind: nothing posted.
    canvas->addGameEventData(0, true);
    canvas->addGameEventData(4, false);
    EXPECT_EQ(received().size(), 6);
    const QJsonObject body = service().requestsTo("/event/report").first().json();
    EXPECT_EQ(body.value("UID").toDouble(), 4100000000.0);
    EXPECT_EQ(body.value("CourseID").toString(), QStringLiteral("course-77"));
}

TEST_F(CanvasClassToolsNetTest, StudentsPostNoGameEvents) {
    for (uint32_t identity : {Parlo::ezone_student, Parlo::ezone_admin, Parlo::ezone_observer}) {
        localIdentity(identity);
        canvas->addGameEventData(2, true);
        canvas->addGameEventData(2, false);
    }
    EXPECT_TRUE(received().isEmpty());
}

}  // namespace
