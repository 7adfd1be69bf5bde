// The main window and its popups as a user sees them, under Xvfb, signed in as the demo teacher: the
// screen around the window is saved in <build>/mainwindow-display for a person to look at, with a few
// checks that the pictures are there.
#include <gtest/gtest.h>

#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include "AccountTestSupport.h"
#include "Common/GlobalConfig.h"
#include "Common/ui/ClickableLabel.h"
#include "Common/ui/RoundImgLabel.h"
#include "Common/credential/MemoryCredentialStore.h"
#include "Http/Global/HttpUiHooks.h"
#include "MainWindow/AboutDlg.h"
#include "MainWindow/MainWindow.h"
#include "MainWindow/MainWindowUiHooks.h"
#include "MainWindow/Nav/NavMenuWidget.h"
#include "MainWindow/Nav/NavNamedButton.h"
#include "MainWindow/Nav/NavWidget.h"
#include "MainWindow/UserSetting/NickSettingDialog.h"
#include "MainWindow/UserSetting/PChangeOrgDlg.h"
#include "MainWindow/UserSetting/UserSettingWidget.h"
#include "PLogin/PLoginDialog.h"
#include "PLogin/PLoginManager.h"
#include "TestPaths.h"
#include "UiTestSupport.h"

using SkyvaneNetTest::AccountNetTest;

namespace VideoTest {
void pinGlDriverLibraries();
}

namespace {

class MainWindowDisplayTest : public AccountNetTest {
protected:
    static void SetUpTestSuite() {
        UiTest::setUpProgramSkin();
        AccountNetTest::SetUpTestSuite();
    }

    void SetUp() override {
        AccountNetTest::SetUp();
        Lyn::GlobalConfig::GetInstance().SetCredentialStore(std::make_shared<Lyn::MemoryCredentialStore>());
        ASSERT_TRUE(loginAs(QStringLiteral("13800000001")));
        window = new Lyn::MainWindow(nullptr);
        window->show();
        window->move(100, 60);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !window->navWidget()->avatarLocalPath().isEmpty(); }, 10000));
    }

    void TearDown() override {
        // The screen grabs load the X server's GL driver; its exit-time blocks must keep their library's name.
        VideoTest::pinGlDriverLibraries();
        delete window.data();
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (qobject_cast<PLoginDialog*>(widget)) delete widget;
        }
        Lyn::HttpUiHooks::reset();
        Lyn::MainWindowUiHooks::reset();
        PLoginManager::getInstance()->resetInfo();
        AccountNetTest::TearDown();
    }

    // The screen under the main window, with its popups and dialogs as a user sees them, saved under name
    // for a person to look at. Other tests' windows may share the X server, so the checks look at the
    // widgets' own renderings (widget->grab()), not at this picture.
    void shoot(const QString& name) {
        QTest::qWait(400);
        const QRect area = window->frameGeometry();
        const QPixmap shot = QGuiApplication::primaryScreen()->grabWindow(0, area.x(), area.y(), area.width(),
                                                                           area.height());
        const QString dir = SkyvaneTest::binaryDir() + QStringLiteral("/mainwindow-display");
        QDir().mkpath(dir);
        EXPECT_TRUE(shot.save(dir + QLatin1Char('/') + name));
    }
    // A widget as it paints itself, in its own pixels.
    static QImage rendered(QWidget* widget) {
        const QPixmap pixmap = widget->grab();
        QImage image = pixmap.toImage();
        return image.scaled(widget->size());
    }
    // A point of the widget in the main window's rendering.
    QPoint at(const QWidget* widget, const QPoint& local) const { return widget->mapTo(window.data(), local); }

    QPointer<Lyn::MainWindow> window;
};

TEST_F(MainWindowDisplayTest, TheMainWindow) {
    shoot(QStringLiteral("main-window.png"));
    const QImage image = rendered(window);
    ASSERT_EQ(image.size(), QSize(1060, 680));
    // The checked schedule button is the orange tile; the content area is the light grey page.
    Lyn::NavNamedButton* schedule = window->navWidget()->button(Lyn::NavSchedule);
    const QColor tile = image.pixelColor(at(schedule, QPoint(8, 15)));
    EXPECT_GT(tile.red(), 200);
    EXPECT_LT(tile.blue(), 80);
    EXPECT_EQ(image.pixelColor(1000, 600), QColor(0xF6, 0xF6, 0xF6));
    // The demo teacher's photo is in the avatar circle: not the page's white.
    const QColor avatar = image.pixelColor(at(window->navWidget()->avatarLabel(), QPoint(30, 12)));
    EXPECT_NE(avatar, QColor(Qt::white));
}

TEST_F(MainWindowDisplayTest, TheSettingsPopupAndItsDialogs) {
    emit window->navWidget()->avatarLabel()->clicked();
    Lyn::UserSettingWidget* popup = window->navWidget()->userSetting();
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(popup));
    shoot(QStringLiteral("settings-popup.png"));
    EXPECT_EQ(rendered(popup->backgroundFrame()).pixelColor(130, 140), QColor(Qt::white));

    popup->onChangeNickClicked();
    auto* nick = window->findChild<Lyn::NickSettingDialog*>();
    ASSERT_NE(nick, nullptr);
    shoot(QStringLiteral("nick-dialog.png"));
    nick->close();

    popup->slotChangeOrg();
    PChangeOrgDlg* org = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (org = window->findChild<PChangeOrgDlg*>()) != nullptr; }, 10000));
    shoot(QStringLiteral("org-dialog.png"));
    // The mask darkens the window around the dialog.
    EXPECT_LT(rendered(window).pixelColor(1000, 600).lightness(), 0xF6);
    org->close();
}

TEST_F(MainWindowDisplayTest, TheMenuAndTheAboutDialog) {
    window->navWidget()->button(Lyn::NavMenu)->click();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window->navWidget()->menu()));
    shoot(QStringLiteral("nav-menu.png"));
    window->navWidget()->menu()->aboutButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->aboutDlg() && window->aboutDlg()->isVisible(); }, 5000));
    shoot(QStringLiteral("about-dialog.png"));
    // The logo tile is orange.
    const QColor logo = rendered(window->aboutDlg()->logo()).pixelColor(12, 40);
    EXPECT_GT(logo.red(), 200);
    EXPECT_LT(logo.blue(), 100);
}

}  // namespace
