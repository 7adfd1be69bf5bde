// The teacher's hand-up list and the praise ranking window on a real X screen with the program's skin:
// pictures (classroom-display/handup-*.png, ranking-*.png) for a person to look at.
#include <gtest/gtest.h>

#include <QDir>
#include <QGraphicsOpacityEffect>
#include <QGuiApplication>
#include <QJsonArray>
#include <QMap>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>

#include "AccountService.h"
#include "ClassroomWindow/Canvas/HandupView/HandupItem.h"
#include "ClassroomWindow/Canvas/HandupView/HandupView.h"
#include "Common/Camera/Praise/PraiseRankingTableModel.h"
#include "Common/Camera/Praise/PraiseRankingTableView.h"
#include "Common/Camera/Praise/PraiseRankingWidget.h"
#include "Http/Course/CourseInfo.h"
#include "Http/Global/HttpUiHooks.h"
#include "RoomModelTestSupport.h"
#include "TestPaths.h"
#include "UiTestSupport.h"
#include "TestWait.h"

namespace {

using RoomModelTest::member;
using SkyvaneServers::ServedReply;
using SkyvaneServers::ServedRequest;
using SkyvaneTest::waitUntil;

// Puts a room of one teacher and four students on the screen, brings up one widget and saves a
// grab of it as a PNG. SetUp seats the members and answers the service calls. A test then drives
// the hand-up list on the canvas or opens the ranking window, waits until it has settled and calls
// shoot. The assertions mostly make sure the widget is ready for its picture; how it looks is left
// to the person who opens the file.
class HandupRankingDisplayTest : public RoomModelTest::RoomModelFixture {
protected:
    void SetUp() override {
        RoomModelFixture::SetUp();
        UiTest::setUpProgramSkin();
        course(1, 16);
        const Parlo::UserInfo teacher = member(1, 9);
        fake->setLocalUser(teacher);
        joinLocal(teacher);
        std::map<unsigned int, Parlo::UserInfo> remotes;
        const QList<QPair<uint32_t, const char*>> names{{20, "小明"}, {21, "李华"}, {22, "王芳"}, {23, "赵磊"}};
        for (const auto& n : names) {
            Parlo::UserInfo student = member(n.first, 6, 1);
            student.nick_name = n.second;
            student.group_name = "第一组";
            remotes[n.first] = student;
            students[n.first] = student;
            join(student);
        }
        fake->setRemoteUsers(remotes);
        // Both info lists come back successful but empty, so the replies bring no names or groups
        // to replace those set on the members above.
        service().on("POST", "/user/user_info", [](const ServedRequest&) {
            return ServedReply::envelope(0, "ok", {{"infos", QJsonArray()}});
        });
        service().on("POST", "/course/group_info", [](const ServedRequest&) {
            return ServedReply::envelope(0, "ok", {{"infos", QJsonArray()}});
        });
        // The hook captures this fixture, so TearDown has to reset the hooks before the fixture is
        // destroyed.
        Lyn::HttpUiHooks::classroomGetCurrentClassroom = [this] { return &canvas; };
        Lyn::HttpUiHooks::classroomGetCourseInfo = [](QWidget*, Lyn::CourseInfo& info) { info.course_id = QStringLiteral("c1"); };
        canvas.setObjectName(QStringLiteral("HandupDisplayCanvas"));
        canvas.setStyleSheet(QStringLiteral("QWidget#HandupDisplayCanvas { background: #3A4A5A; }"));
        canvas.resize(420, 300);
    }
    void TearDown() override {
        // The ranking window has no parent, so it is deleted here, while the room model and the
        // service still exist. In the hand-up test the pointer is null and the delete does
        // nothing.
        delete ranking;
        fake->setLocalUser(std::nullopt);
        Lyn::HttpUiHooks::reset();
        RoomModelFixture::TearDown();
    }
    // The area is in global screen coordinates because the grab is taken from the whole screen, so
    // another window lying over the area would end up in the picture.
    void shoot(const QString& name, const QRect& area) {
        const QString dir = SkyvaneTest::binaryDir() + QStringLiteral("/classroom-display");
        QDir().mkpath(dir);
        const QPixmap shot = QGuiApplication::primaryScreen()->grabWindow(0, area.x(), area.y(), area.width(), area.height());
        EXPECT_TRUE(shot.save(dir + QLatin1Char('/') + name));
    }
    // The asserts in here only leave this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE to
    // stop the test as well.
    void openRanking(const QList<QPair<uint32_t, int>>& entries) {
        QJsonArray list;
        for (const auto& e : entries) list.append(QJsonObject{{"uid", qint64(e.first)}, {"praise", e.second}});
        // The list is captured by value, since the service may answer after this function has
        // returned.
        service().on("POST", "/course/praise", [list](const ServedRequest&) {
            return ServedReply::envelope(0, "ok", {{"total", list.size()}, {"praises", list}});
        });
        ranking = new Lyn::PraiseRankingWidget();
        // The spy is attached before the window is shown and before any event loop runs, so the
        // reset that the praise reply causes cannot slip past it.
        QSignalSpy reset(ranking->tableView()->rankingModel(), &QAbstractItemModel::modelReset);
        ranking->move(100, 100);
        ranking->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(ranking, SkyvaneTest::kWaitMs));
        ASSERT_TRUE(waitUntil([&] { return reset.count() >= 1; }));
        QTest::qWait(300);
    }
    QWidget canvas;
    QMap<uint, Parlo::UserInfo> students;
    Lyn::PraiseRankingWidget* ranking = nullptr;
};

TEST_F(HandupRankingDisplayTest, FourRaisedHandsOneSpeaking) {
    auto* view = new Lyn::HandupView(&canvas);
    // A minute of display time keeps the rows from running out during the waits and the grab.
    view->setItemDisplayMs(60 * 1000);
    view->move(20, 20);
    canvas.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&canvas, SkyvaneTest::kWaitMs));
    view->show();
    for (uint uid = 20; uid <= 23; ++uid) {
        view->onUserHandup(students[uid]);
    }
    view->OnUserMicStateChange(21, true);
    // Waits for the fade-in, so that no half-transparent row gets into the picture. The loop only
    // judges rows that exist; the height check after it covers the list as a whole.
    ASSERT_TRUE(waitUntil(
        [&] {
            for (Lyn::HandupItem* row : view->items()) {
                if (row->opacityEffect()->opacity() < 1.0) return false;
            }
            return true;
        },
        SkyvaneTest::kWaitMs));
    ASSERT_TRUE(waitUntil([&] { return view->height() == 146; })) << view->height();
    shoot(QStringLiteral("handup-four.png"), QRect(canvas.mapToGlobal(QPoint(0, 0)), canvas.size()));
}

TEST_F(HandupRankingDisplayTest, TheRankingWithMedals) {
    // The medals go by distinct counts: 5 is first, the two 3s share second and 1 is third, so the
    // picture shows all three medals and a tie.
    ASSERT_NO_FATAL_FAILURE(openRanking({{20, 3}, {21, 3}, {22, 1}, {23, 5}}));
    EXPECT_EQ(ranking->tableView()->model()->rowCount(), 4);
    shoot(QStringLiteral("ranking-medals.png"), ranking->frameGeometry());
}

TEST_F(HandupRankingDisplayTest, TheRankingEmpty) {
    // An empty praise list still resets the model, which is what openRanking waits for; the table
    // then has its empty icon.
    ASSERT_NO_FATAL_FAILURE(openRanking({}));
    ASSERT_NE(ranking->tableView()->emptyIcon(), nullptr);
    shoot(QStringLiteral("ranking-empty.png"), ranking->frameGeometry());
}

}  // namespace
