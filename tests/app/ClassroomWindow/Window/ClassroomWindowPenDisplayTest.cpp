// The pen list under the class window's pen button on an X display with the program's skin: two pens
// found by a scripted pen kit, the first connected by the automatic search. The picture goes to
// <build>/classroom-display/pen-list.png for a person to look at.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <cstdlib>

#include "Base/Locale.h"
#include "CanvasTestSupport.h"
#include "ClassroomWindow/ClassroomWindow.h"
#include "ClassroomWindow/ClassroomWndTitlebar.h"
#include "Common/Device/BlePenItem.h"
#include "Common/Device/BlePenView.h"
#include "Common/Device/RobotPenKit.h"
#include "Common/Device/RobotPenMacBridge.h"
#include "Common/ui/SkinStyleSheet.h"
#include "ScriptedRobotPenKit.h"
#include "TestPaths.h"
#include "TestWait.h"

using Lyn::ClassroomWindow;

namespace {

// Opens the class window on a real screen, feeds the shared pen bridge from a scripted kit and
// photographs the list that the pen button drops down. SetUp puts the kit in place before a test
// enters a class, so the window's search for pens meets the kit's answers. The test then reports
// two pens, lets the search timer run out, reports a connection, clicks the button and measures
// where the list lands. TearDown deletes the window first and detaches the kit second, because the
// kit is a member that dies with the fixture.
class ClassroomWindowPenDisplayTest : public CanvasTest::CanvasFixture {
protected:
    static void SetUpTestSuite() {
        // Other suites in the same process may have loaded the texts already, so they are loaded
        // here only when the table is empty.
        if (Lyn::Locale::GetInstance().size() == 0)
            Lyn::Locale::GetInstance().Init(QStringLiteral(":/Locales/zh-CN.txt"));
        Lyn::SkinStyleSheet::apply(*qApp);
    }
    void SetUp() override {
        CanvasTest::CanvasFixture::SetUp();
        Lyn::RobotPenKit::setShared(&kit);
        // What the kit reports goes to the bridge singleton, the same object for each test;
        // setting the delegate here ties it to this test's kit.
        kit.setDelegate(&RobotPenMacBridge::sharedInstance());
    }
    void TearDown() override {
        if (ClassroomWindow* open = ClassroomWindow::GetCurrentClassroom()) {
            open->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        Lyn::RobotPenKit::setShared(nullptr);
        CanvasTest::CanvasFixture::TearDown();
    }
    DeviceTest::ScriptedRobotPenKit kit;
};

TEST_F(ClassroomWindowPenDisplayTest, PenListUnderThePenButton) {
    Lyn::CourseInfo info;
    info.course_id = QStringLiteral("900001");
    info.course_name = QStringLiteral("数学公开课：函数与图像");
    info.room_id = 800001;
    ASSERT_TRUE(ClassroomWindow::EnterRoom(info, QStringLiteral("cGFyYW1z"), false));
    ClassroomWindow* wnd = ClassroomWindow::GetCurrentClassroom();
    ASSERT_TRUE(wnd);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(wnd));
    kit.found("AA:01", "RobotPen T7A");
    kit.found("BB:02", "RobotPen T9B");
    ASSERT_NE(wnd->penSearchTimer(), nullptr);
    // Changing the interval of a running timer restarts it, so the search fires on the next turn
    // of the event loop instead of after its normal delay. A null timer then marks the end of the
    // search.
    wnd->penSearchTimer()->setInterval(0);
    ASSERT_TRUE(QTest::qWaitFor([wnd] { return wnd->penSearchTimer() == nullptr; }, SkyvaneTest::kWaitMs));
    // The device is filled in before the state is reported, so a handler that looks it up finds
    // the first pen.
    kit.connected = Lyn::RobotPenKitDevice{"AA:01", "RobotPen T7A"};
    kit.state(Lyn::RobotPenKitDelegate::DeviceInfo);
    QCoreApplication::processEvents();

    auto* button = wnd->titleBar()->findChild<QPushButton*>(QStringLiteral("BlePenBtnMacConnected"));
    ASSERT_NE(button, nullptr) << "the pen button shows the connection";
    QTest::mouseClick(button, Qt::LeftButton);
    Lyn::BlePenView* view = wnd->blePenView();
    ASSERT_TRUE(QTest::qWaitFor([view] { return view->isVisible(); }, SkyvaneTest::kWaitMs));
    ASSERT_EQ(view->items().size(), 2);
    const QPoint below = button->mapToGlobal(QPoint(button->width() / 2, button->height()));
    // Halving whole widths can lose a pixel, hence the tolerance of 1. With the button's middle at
    // x 310, a list 240 wide belongs at 190, and 189 to 191 pass.
    EXPECT_LE(std::abs(view->x() + view->width() / 2 - below.x()), 1) << "centred under the button";
    EXPECT_LE(std::abs(view->y() - (below.y() + 7)), 1) << "7 below it";
    QTest::qWait(400);  // the list settles, for the picture only

    // The list is a top-level window of its own, so grabbing the class window would miss it. The
    // area spans both frames, clipped to the screen, and id 0 grabs from the screen itself.
    const QRect area = wnd->frameGeometry().united(view->frameGeometry()).intersected(wnd->screen()->geometry());
    const QImage image = wnd->screen()->grabWindow(0, area.x(), area.y(), area.width(), area.height()).toImage();
    const QString dir = SkyvaneTest::binaryDir() + QStringLiteral("/classroom-display");
    QDir().mkpath(dir);
    EXPECT_TRUE(image.save(dir + QStringLiteral("/pen-list.png")));
}

}  // namespace
