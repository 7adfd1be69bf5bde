// The class window on an X display with the program's skin, entered as the teacher over the fake
// facade, with a poor network report: title bar, camera strip, canvas and the network banner. The
// picture goes to <build>/classroom-display/classroom-window-live.png for a person to look at.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QScreen>
#include <QTest>

#include "Base/Locale.h"
#include "CanvasTestSupport.h"
#include "ClassroomWindow/Canvas/CanvasBGView.h"
#include "ClassroomWindow/ClassroomWindow.h"
#include "ClassroomWindow/ClassroomWndTitlebar.h"
#include "Common/Camera/CameraView.h"
#include "Common/ui/SkinStyleSheet.h"
#include "TestPaths.h"
#include "TestWait.h"

using Lyn::ClassroomWindow;

namespace {

class ClassroomWindowDisplayTest : public CanvasTest::CanvasFixture {
protected:
    static void SetUpTestSuite() {
        if (Lyn::Locale::GetInstance().size() == 0)
            Lyn::Locale::GetInstance().Init(QStringLiteral(":/Locales/zh-CN.txt"));
        Lyn::SkinStyleSheet::apply(*qApp);
    }
    void TearDown() override {
        if (ClassroomWindow* open = ClassroomWindow::GetCurrentClassroom()) {
            open->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        CanvasTest::CanvasFixture::TearDown();
    }
};

TEST_F(ClassroomWindowDisplayTest, LiveClassWithAPoorNetwork) {
    Lyn::CourseInfo info;
    info.course_id = QStringLiteral("900001");
    info.course_name = QStringLiteral("数学公开课：函数与图像");
    info.room_id = 800001;
    ASSERT_TRUE(ClassroomWindow::EnterRoom(info, QStringLiteral("cGFyYW1z"), false));
    ClassroomWindow* wnd = ClassroomWindow::GetCurrentClassroom();
    ASSERT_TRUE(wnd);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(wnd));
    wnd->titleBar()->SetTitleBtnState();
    wnd->OnStateInfo(QStringLiteral(R"({"inum":12,"rtt":340,"loss":90})"));

    // The window keeps the canvas area 16:9 below title bar and strip, centred on the screen (once the
    // window system has placed it).
    const QRect available = wnd->screen()->availableGeometry();
    const QRect expected = ClassroomWindow::ComputeInitialGeometry(available, wnd->titleBar()->height(),
                                                                   wnd->cameraView()->height());
    EXPECT_TRUE(SkyvaneTest::waitUntil([&] {
        return wnd->geometry() == expected && wnd->networkStateLabel() && wnd->networkStateLabel()->isVisible();
    }));
    EXPECT_EQ(wnd->geometry(), expected);
    EXPECT_EQ(wnd->titleBar()->geometry().top(), 0);
    EXPECT_EQ(wnd->cameraView()->geometry().top(), wnd->titleBar()->height());
    EXPECT_EQ(wnd->canvasHost()->geometry().top(), wnd->titleBar()->height() + wnd->cameraView()->height());
    EXPECT_EQ(wnd->canvasHost()->geometry().bottom(), wnd->height() - 1);
    ASSERT_TRUE(wnd->networkStateLabel());
    EXPECT_TRUE(wnd->networkStateLabel()->isVisible());
    EXPECT_TRUE(wnd->rect().contains(wnd->networkStateLabel()->geometry()));

    // The title bar is drawn white across the window, once the screen shows it.
    QImage image;
    SkyvaneTest::waitUntil([&] {
        image = wnd->screen()->grabWindow(wnd->winId()).toImage();
        return image.pixelColor(image.width() / 2, 3) == QColor(Qt::white);
    });
    const QString dir = SkyvaneTest::binaryDir() + QStringLiteral("/classroom-display");
    QDir().mkpath(dir);
    EXPECT_TRUE(image.save(dir + QStringLiteral("/classroom-window-live.png")));
    EXPECT_EQ(image.pixelColor(image.width() / 2, 3), QColor(Qt::white));
}

}  // namespace
