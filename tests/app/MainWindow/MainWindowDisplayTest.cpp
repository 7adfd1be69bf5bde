// The main window and its popups as a user sees them, under Xvfb, signed in as the demo teacher: the
// screen around the window is saved in <build>/mainwindow-display for a person to look at, with a few
// checks that the pictures are there.
#include <gtest/gtest.h>

#include <QDir>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include "AccountTestSupport.h"
#include "CloudFileService.h"
#include "CourseService.h"
#include "MainWindow/Schedule/Data/CourseDataHolder.h"
#include "Common/ui/CustomEditBox.h"
#include "MainWindow/FileSystem/FileSystemOptionWidget.h"
#include "MainWindow/FileSystem/FileSystemTableModel.h"
#include "MainWindow/FileSystem/FileSystemTableView.h"
#include "MainWindow/FileSystem/FileSystemToolTip.h"
#include "MainWindow/FileSystem/FileSystemTransStateMsgBox.h"
#include "MainWindow/FileSystem/FileSystemWidget.h"
#include "MainWindow/FileSystem/Upload/FileSystemUploadWidget.h"
#include "WebSocket/Job/Dispatcher/WebSocketJobDispatcher.h"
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
#include "TestWait.h"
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
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window, SkyvaneTest::kWaitMs));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !window->navWidget()->avatarLocalPath().isEmpty(); },
                                    SkyvaneTest::kWaitMs));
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
    ASSERT_TRUE(QTest::qWaitForWindowExposed(popup, SkyvaneTest::kWaitMs));
    shoot(QStringLiteral("settings-popup.png"));
    EXPECT_EQ(rendered(popup->backgroundFrame()).pixelColor(130, 140), QColor(Qt::white));

    popup->onChangeNickClicked();
    auto* nick = window->findChild<Lyn::NickSettingDialog*>();
    ASSERT_NE(nick, nullptr);
    shoot(QStringLiteral("nick-dialog.png"));
    nick->close();

    popup->slotChangeOrg();
    PChangeOrgDlg* org = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (org = window->findChild<PChangeOrgDlg*>()) != nullptr; },
                                SkyvaneTest::kWaitMs));
    shoot(QStringLiteral("org-dialog.png"));
    // The mask darkens the window around the dialog.
    EXPECT_LT(rendered(window).pixelColor(1000, 600).lightness(), 0xF6);
    org->close();
}

TEST_F(MainWindowDisplayTest, TheMenuAndTheAboutDialog) {
    window->navWidget()->button(Lyn::NavMenu)->click();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window->navWidget()->menu(), SkyvaneTest::kWaitMs));
    shoot(QStringLiteral("nav-menu.png"));
    window->navWidget()->menu()->aboutButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->aboutDlg() && window->aboutDlg()->isVisible(); },
                                SkyvaneTest::kWaitMs));
    shoot(QStringLiteral("about-dialog.png"));
    // The logo tile is orange.
    const QColor logo = rendered(window->aboutDlg()->logo()).pixelColor(12, 40);
    EXPECT_GT(logo.red(), 200);
    EXPECT_LT(logo.blue(), 100);
}

// The cloud file page over the demo tree: the decks converting, then the second one failed with its
// box, the hover and ticks, the failure tool tip and the upload list window.
TEST_F(MainWindowDisplayTest, TheCloudFilePage) {
    SkyvaneServers::CloudFileService cloud;
    cloud.setPushHook([](quint32, int msgId, const QJsonObject& body) {
        const QString json = QString::fromUtf8(QJsonDocument(body).toJson(QJsonDocument::Compact));
        QMetaObject::invokeMethod(Lyn::WebSocketJobDispatcher::getInstance(), [msgId, json] {
            emit Lyn::WebSocketJobDispatcher::getInstance()->fileSysNotify(msgId, json);
        });
    });
    cloud.seedDemo(10001);
    cloud.install(service());
    window->navWidget()->button(Lyn::NavICloud)->click();
    auto* page = window->findChild<Lyn::FileSystemWidget*>();
    ASSERT_NE(page, nullptr);
    Lyn::FileSystemTableView* view = page->view;
    view->refresh();
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->itemCount() >= 2; }, SkyvaneTest::kWaitMs));
    shoot(QStringLiteral("cloud-root.png"));
    view->update(QStringLiteral("/课件/"), false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->curPath() == QStringLiteral("/课件/"); }, SkyvaneTest::kWaitMs));
    shoot(QStringLiteral("cloud-converting.png"));
    // The second deck fails a second after the first is converted.
    Lyn::FileSystemTransStateMsgBox* box = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return (box = window->findChild<Lyn::FileSystemTransStateMsgBox*>()) != nullptr; },
        SkyvaneTest::kWaitMs));
    shoot(QStringLiteral("cloud-failure-box.png"));
    box->close();
    int failed = -1;
    for (int row = 0; row < view->itemCount(); ++row) {
        if (view->getFile(row)->transStatus == 3) failed = row;
    }
    ASSERT_GE(failed, 0);
    view->fileModel()->setData(view->fileModel()->index(0, 0), true, Lyn::FileSystemTableModel::FolderOrTickRole);
    view->fileModel()->hoverRow = failed;
    view->viewport()->update();
    page->optionWidget()->searchBox()->SetCurrText(QStringLiteral("课"));
    view->slotShowToolTip(view->fileModel()->index(failed, 3));
    QTest::qWait(300);
    shoot(QStringLiteral("cloud-hover-ticks-tooltip.png"));
    EXPECT_TRUE(view->transTip()->isVisible());
    const QRect tip = view->transTip()->frameGeometry();
    const QPixmap tipShot = QGuiApplication::primaryScreen()->grabWindow(0, tip.x(), tip.y(), tip.width(), tip.height());
    tipShot.save(SkyvaneTest::binaryDir() + QStringLiteral("/mainwindow-display/cloud-tooltip.png"));
    view->transTip()->hide();

    page->uploadWidget()->show();
    page->uploadWidget()->move(window->x() + 170, window->y() + 100);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(page->uploadWidget(), SkyvaneTest::kWaitMs));
    shoot(QStringLiteral("cloud-upload-list.png"));
    page->uploadWidget()->hide();
    service().clearHandlers();
}

}  // namespace

TEST_F(MainWindowDisplayTest, TheCourseBadgeAfterTheDemoTeachersSignIn) {
    SkyvaneServers::CourseService courses(*accounts);
    const qint64 now = nowMs / 1000;
    courses.setClock([this] { return nowMs; });
    courses.setCourses(SkyvaneServers::CourseService::demoCourses(now) +
                       SkyvaneServers::CourseService::demoScheduleCourses(now));
    courses.install(service());
    Lyn::CourseDataHolder::getInstance()->refresh();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return window->navWidget()->courseMark() && window->navWidget()->courseMark()->isVisible(); },
        SkyvaneTest::kWaitMs));
    EXPECT_EQ(window->navWidget()->courseMark()->text(), QStringLiteral("3"));
    shoot(QStringLiteral("course-badge.png"));
    // The badge paints its own colour, a red unlike the orange tile under it.
    Lyn::RoundCornerMark* mark = window->navWidget()->courseMark();
    const QImage badge = rendered(mark);
    EXPECT_EQ(badge.pixelColor(3, mark->height() / 2), mark->color());
    EXPECT_GT(mark->color().red(), 200);
    EXPECT_LT(mark->color().green(), 100);
    service().clearHandlers();
}
