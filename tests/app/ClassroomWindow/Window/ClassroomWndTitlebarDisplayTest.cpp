// The class window's title bar on an X display with the program's skin: the teacher's bar in a normal
// window with the pointer away (masks, good network), and in full screen with the pointer in the corner
// (controls, leave-full-screen, poor network). Pictures in <build>/classroom-display/titlebar-*.png for
// a person to look at.
#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include "Base/Locale.h"
#include "ClassroomWindow/ClassroomWndTitlebar.h"
#include "Common/ui/SkinStyleSheet.h"
#include "TestPaths.h"
#include "TestWait.h"
#include "model/user/PUserManager.h"

using Lyn::ClassroomWndTitlebar;

namespace {

class TitlebarDisplayTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (Lyn::Locale::GetInstance().size() == 0)
            Lyn::Locale::GetInstance().Init(QStringLiteral(":/Locales/zh-CN.txt"));
        Lyn::SkinStyleSheet::apply(*qApp);
        Parlo::UserInfo teacher;
        teacher.uid = 1;
        teacher.identity = 9;
        teacher.nick_name = "teacher";
        PUserManager::getInstance()->on_local_user_add(teacher);
        QCursor::setPos(1000, 900);
        window.setWindowFlags(Qt::FramelessWindowHint);
        window.setStyleSheet(QStringLiteral("QWidget#Backdrop { background: #E9ECF0; }"));
        window.setObjectName(QStringLiteral("Backdrop"));
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        bar = new ClassroomWndTitlebar(Lyn::ClassModeLive, &window);
        layout->addWidget(bar);
        layout->addStretch();
        window.setGeometry(40, 40, 1100, 60);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        bar->SetState(ClassroomWndTitlebar::Normal);
        bar->SetTitle(QStringLiteral("高二数学 函数与导数 【邀请码：482913】"));
        bar->SetTitleBtnState();
        bar->SetStudentCount(3);
    }
    void TearDown() override { PUserManager::getInstance()->uninitialize(); }

    void shoot(const QString& name) {
        // The window as it renders itself: on the shared X server another test's window may lie over it.
        QImage image;
        SkyvaneTest::waitUntil([&] {
            QTest::qWait(50);
            image = window.grab().toImage();
            return image.pixelColor(600, 3) == QColor(Qt::white);
        });
        const QString dir = SkyvaneTest::binaryDir() + QStringLiteral("/classroom-display");
        QDir().mkpath(dir);
        EXPECT_TRUE(image.save(dir + QLatin1Char('/') + name));
        // The strip is drawn white whatever it holds; the backdrop shows under it.
        EXPECT_EQ(image.pixelColor(600, 3), QColor(Qt::white));
        EXPECT_EQ(image.pixelColor(600, 50), QColor(0xE9, 0xEC, 0xF0));
    }
    template <typename T>
    T* named(const char* name) const {
        return bar->findChild<T*>(QLatin1String(name));
    }

    QWidget window;
    ClassroomWndTitlebar* bar = nullptr;
};

TEST_F(TitlebarDisplayTest, NormalWindowPointerAway) {
    bar->SetNetStatus(5, 40);
    QApplication::processEvents();
    ASSERT_TRUE(SkyvaneTest::waitUntil([&] { return named<QLabel>("CloseBtnMask")->isVisible(); }));
    EXPECT_FALSE(named<QPushButton>("CommonWndCloseBtnMac")->isVisible());
    EXPECT_TRUE(named<QPushButton>("FinishClassBtn")->isVisible());
    EXPECT_EQ(named<QLabel>("CloseBtnMask")->size(), QSize(12, 12));
    shoot(QStringLiteral("titlebar-normal.png"));
}

TEST_F(TitlebarDisplayTest, FullScreenPointerInCorner) {
    bar->SetState(ClassroomWndTitlebar::FullScreen);
    bar->SetPenStatus(true);
    bar->SetNetStatus(120, 320);
    QCursor::setPos(bar->mapToGlobal(QPoint(40, 12)));
    ASSERT_TRUE(SkyvaneTest::waitUntil([&] { return named<QPushButton>("WndLeaveFullScreenBtnMac")->isVisible(); }));
    EXPECT_FALSE(named<QPushButton>("CommonWndMinBtnMac")->isEnabled());
    EXPECT_FALSE(named<QPushButton>("WndFullScreenBtnMac")->isVisible());
    EXPECT_EQ(named<QPushButton>("CommonWndCloseBtnMac")->size(), QSize(12, 12));
    shoot(QStringLiteral("titlebar-fullscreen.png"));
}

}  // namespace
