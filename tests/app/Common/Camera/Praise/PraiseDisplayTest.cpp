// Praise on a real X screen with the program's skin: pictures (classroom-display/praise-*.png,
// likes-*.png) of a praised tile in the middle of its animation and of a column of likes toasts, for a
// person to look at.
#include <gtest/gtest.h>

#include <QDir>
#include <QGraphicsOpacityEffect>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTest>

#include "ClassroomWindow/Canvas/PGiveLikes/PGiveLikesTipWidget.h"
#include "ClassroomWindow/Canvas/PGiveLikes/PGiveLikesView.h"
#include "Common/Camera/PeerView.h"
#include "Common/Camera/Praise/PeerPraiseView.h"
#include "Common/ui/LottieView.h"
#include "RoomModelTestSupport.h"
#include "TestPaths.h"
#include "UiTestSupport.h"
#include "TestWait.h"

namespace VideoTest {
// Takes pictures of praise on the real screen: a tile during and after its animation, and a column
// of likes toasts. SetUp joins a teacher and two named students and colours the window. Each test
// builds its widget as a child of that window, waits for a chosen moment and calls shoot, which
// grabs the window's area from the screen. The window must be exposed before anything is timed or
// grabbed.
void pinGlDriverLibraries();
}

namespace {

using RoomModelTest::member;
using SkyvaneTest::waitUntil;

class PraiseDisplayTest : public RoomModelTest::RoomModelFixture {
protected:
    void SetUp() override {
        RoomModelFixture::SetUp();
        UiTest::setUpProgramSkin();
        course(0, 16);
        window.setObjectName(QStringLiteral("PraiseDisplayWindow"));
        window.setStyleSheet(QStringLiteral("QWidget#PraiseDisplayWindow { background: #3A4A5A; }"));
        window.resize(560, 360);
        joinLocal(member(1, 9));
        Parlo::UserInfo student = member(20, 6);
        student.nick_name = "小明";
        join(student);
        Parlo::UserInfo other = member(21, 6);
        other.nick_name = "李华";
        join(other);
    }
    void TearDown() override {
        VideoTest::pinGlDriverLibraries();
        // Each test creates only one of the two, so the other pointer is null. They are deleted
        // here rather than with the window, so that they go before the room model is torn down.
        delete tile.data();
        delete column.data();
        RoomModelFixture::TearDown();
    }
    void shoot(const QString& name) {
        const QString dir = SkyvaneTest::binaryDir() + QStringLiteral("/classroom-display");
        QDir().mkpath(dir);
        // Maps the window's inner corner to the screen, so the picture leaves out the frame.
        const QPoint at = window.mapToGlobal(QPoint(0, 0));
        const QPixmap shot =
            QGuiApplication::primaryScreen()->grabWindow(0, at.x(), at.y(), window.width(), window.height());
        EXPECT_TRUE(shot.save(dir + QLatin1Char('/') + name));
    }
    QWidget window;
    QPointer<Lyn::PeerView> tile;
    QPointer<PGiveLikesView> column;
};

TEST_F(PraiseDisplayTest, APraisedTileInTheMiddleOfItsAnimation) {
    tile = new Lyn::PeerView(users->getUser(20), 2, 0, &window);
    tile->move(40, 40);
    tile->setFixedSize(480, 270);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, SkyvaneTest::kWaitMs));
    // Three praises in a row start one animation but are all counted, hence the ×3 below.
    emit bridge->signal_on_user_praised(20);
    emit bridge->signal_on_user_praised(20);
    emit bridge->signal_on_user_praised(20);
    Lyn::PeerPraiseView* praise = tile->praiseView();
    ASSERT_NE(praise->praiseAnimation(), nullptr);
    EXPECT_EQ(praise->praiseLabel()->text(), QString::fromUtf8("×3"));
    // About the middle of the 1.6 s animation.
    QPointer<Lyn::LottieView> animation = praise->praiseAnimation();
    // Frames may be skipped between two polls, so the test asks for 14 or later and not for
    // exactly 14. The pointer is checked first because the animation may end and be deleted while
    // waiting.
    ASSERT_TRUE(waitUntil([&] { return animation && animation->currentFrame() >= 14; }));
    shoot(QStringLiteral("praise-tile-animating.png"));
    // With the animation widget gone, the second picture shows only the icon and the count.
    ASSERT_TRUE(waitUntil([&] { return animation.isNull(); }));
    QTest::qWait(100);
    shoot(QStringLiteral("praise-tile-count.png"));
}

TEST_F(PraiseDisplayTest, AColumnOfLikesToasts) {
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, SkyvaneTest::kWaitMs));
    column = new PGiveLikesView(&window);
    // Ten seconds keep the first toast up until the last has faded in and the picture is taken.
    column->setTipDisplayMs(10000);
    column->adjustPos(QPoint(360, 330));
    // One student appears twice with another in between, so the column is filled by a repeated uid
    // as well.
    for (uint uid : {20u, 21u, 20u}) {
        column->addGiveLikeTipWidget(uid);
        column->show();
    }
    // Only the tip at the end of the list is awaited, since it was added last and its fade started
    // last.
    ASSERT_TRUE(waitUntil(
        [&] { return column->tips().last()->opacityEffect()->opacity() == 1.0; }));
    QTest::qWait(100);
    shoot(QStringLiteral("likes-three.png"));
}

}  // namespace
