// The login window on a real X display, against the loopback service's account module: pictures of
// the SMS-code page, the account page with an error line, the reset page with its rule tip and the
// auto-login page mid-animation, left in <build>/login-display for a person to look at. The checks
// look for the skin's pictures and colours where the pages put them.
#include <gtest/gtest.h>

#include <chrono>
#include <future>

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <memory>

#include "AccountTestSupport.h"
#include "Common/GlobalConfig.h"
#include "Common/credential/MemoryCredentialStore.h"
#include "Common/ui/LottieView.h"
#include "Common/ui/RoundImgLabel.h"
#include "Http/Login/PasswordEncoder.h"
#include "LoginTestSupport.h"
#include "PLogin/MainWindowHooks.h"
#include "PLogin/PAccountLoginWidget.h"
#include "PLogin/PAutoLoginWidget.h"
#include "PLogin/PLoginDialog.h"
#include "PLogin/PLoginEditWidget.h"
#include "PLogin/PLoginTabWidget.h"
#include "PLogin/PLoginVerifyEditWidget.h"
#include "PLogin/PLoginWidget.h"
#include "PLogin/PResetPasswordWidget.h"
#include "PLogin/PVerifyLoginWidget.h"
#include "TestPaths.h"
#include "TestWait.h"

// libxkbcommon-x11, which the xcb platform uses for the keyboard map, copies X atom names that are not
// NUL-terminated with strndup; the sanitizer's strict string checks count that as an overflow inside
// the system library. Its reports from that library alone are suppressed.
extern "C" const char* __asan_default_suppressions() { return "interceptor_via_lib:libxkbcommon-x11.so\n"; }

using Lyn::GlobalConfig;
using SkyvaneNetTest::AccountNetTest;
using SkyvaneServers::ServedRequest;
using SkyvaneTest::waitUntil;

namespace {

// Plain widgets need no OpenGL; without this the xcb GLX integration loads Mesa, which leaves an
// allocation the leak checker can neither name nor suppress. Set before the test main builds the
// application.
const bool kNoGlIntegration = qputenv("QT_XCB_GL_INTEGRATION", "none");

const QString kTeacher = QStringLiteral("13800000001");

// How many pixels of rect in image are near colour (each channel within tolerance).
int pixelsNear(const QImage& image, const QRect& rect, const QColor& colour, int tolerance = 40) {
    int count = 0;
    const QRect area = rect.intersected(image.rect());
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (qAbs(c.red() - colour.red()) <= tolerance && qAbs(c.green() - colour.green()) <= tolerance &&
                qAbs(c.blue() - colour.blue()) <= tolerance) {
                ++count;
            }
        }
    }
    return count;
}

class LoginDisplayTest : public AccountNetTest {
protected:
    static void SetUpTestSuite() {
        LoginTest::setUpLoginSkin();
        AccountNetTest::SetUpTestSuite();
    }

    void SetUp() override {
        AccountNetTest::SetUp();
        GlobalConfig::GetInstance().SetCredentialStore(std::make_shared<Lyn::MemoryCredentialStore>());
        GlobalConfig::GetInstance().SetUserLoginInfo(QString(), QByteArray(), GlobalConfig::PasswordNone);
        Lyn::MainWindowHooks::MainWindow = [] { return new QWidget; };
        dialog = new PLoginDialog(nullptr);
        dialog->move(60, 40);
        dialog->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog, SkyvaneTest::kWaitMs));
    }

    void TearDown() override {
        delete dialog.data();
        Lyn::MainWindowHooks::reset();
        AccountNetTest::TearDown();
    }

    // The window as it is on screen, saved under name.
    QImage shoot(const QString& name) {
        // What the last step posted (layouts, polish, repaints) is delivered; grab paints the rest itself.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        const QPixmap shot = dialog->grab();
        const QString dir = SkyvaneTest::binaryDir() + QStringLiteral("/login-display");
        QDir().mkpath(dir);
        EXPECT_TRUE(shot.save(dir + QLatin1Char('/') + name));
        EXPECT_EQ(shot.size(), QSize(385, 677) * shot.devicePixelRatio());
        return shot.toImage();
    }
    QRect in(const QWidget* widget) const { return QRect(widget->mapTo(dialog.data(), QPoint(0, 0)), widget->size()); }

    PLoginWidget* flow() const { return dialog->loginWidget(); }

    // The dialog picks its page when the settings and credential stores answer; they answer in order,
    // so a later question answered means the page is there.
    static void settle() {
        bool answered = false;
        QObject receiver;
        Lyn::GlobalConfig::GetInstance().GetUserLoginInfo(&receiver,
                                                          [&](const QString&, const QByteArray&, int) { answered = true; });
        EXPECT_TRUE(SkyvaneTest::waitUntil([&] { return answered; }));
    }

    QPointer<PLoginDialog> dialog;
};

}  // namespace

TEST_F(LoginDisplayTest, TheSmsCodePage) {
    dialog->login();
    settle();
    PVerifyLoginWidget* page = flow()->verifyLoginPage();
    ASSERT_EQ(flow()->stackedWidget()->currentWidget(), page);
    LoginTest::typeKeys(page->phoneRow()->getEdit(), kTeacher);
    const QImage image = shoot(QStringLiteral("login-sms-page.png"));
    // The logo's orange tile, the title picture's dark words, the orange switch to password login.
    EXPECT_GT(pixelsNear(image, in(flow()->logoLabel()), QColor(0xFF, 0x7A, 0x10)), 2000);
    EXPECT_GT(pixelsNear(image, in(page->tabWidget()->currentPageLabel()), QColor(0x33, 0x33, 0x33)), 100);
    EXPECT_GT(pixelsNear(image, in(page->tabWidget()->nextPageButton()), QColor(0xFF, 0x6A, 0x00)), 40);
    // The fetch-code button is live once a number is typed: orange text.
    EXPECT_GT(pixelsNear(image, in(page->codeRow()->verifyButton()), QColor(0xFF, 0x6A, 0x00)), 40);
    // The login button's gradient.
    EXPECT_GT(pixelsNear(image, in(page->loginButton()), QColor(0xFF, 0x70, 0x00), 30), 5000);
}

TEST_F(LoginDisplayTest, TheAccountPageWithAnErrorLine) {
    dialog->login();
    settle();
    QTest::mouseClick(flow()->verifyLoginPage()->tabWidget()->nextPageButton(), Qt::LeftButton);
    PAccountLoginWidget* page = flow()->accountLoginPage();
    ASSERT_EQ(flow()->stackedWidget()->currentWidget(), page);
    LoginTest::typeKeys(page->accountRow()->getEdit(), kTeacher);
    LoginTest::typeKeys(page->passwordRow()->getEdit(), QStringLiteral("wrong-password"));
    QTest::mouseClick(page->loginButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return !page->errorLabel()->isHidden() && page->isEnabled(); }));
    const QImage image = shoot(QStringLiteral("login-account-error.png"));
    EXPECT_GT(pixelsNear(image, in(page->errorLabel()), QColor(0xF1, 0x42, 0x42)), 20);
    EXPECT_GT(pixelsNear(image, in(page->errorIcon()), QColor(0xF1, 0x42, 0x42)), 40);
    EXPECT_GT(pixelsNear(image, in(page->resetPasswordButton()), QColor(0x2D, 0x56, 0xBD)), 10);
    // The show-password eye sits at the end of the password row.
    EXPECT_GT(pixelsNear(image, in(page->passwordRow()->visibleButton()), QColor(0x99, 0x99, 0x99)), 10);
}

TEST_F(LoginDisplayTest, TheResetPageWithItsRuleTip) {
    dialog->login();
    settle();
    QTest::mouseClick(flow()->verifyLoginPage()->tabWidget()->nextPageButton(), Qt::LeftButton);
    LoginTest::typeKeys(flow()->accountLoginPage()->accountRow()->getEdit(), kTeacher);
    QTest::mouseClick(flow()->accountLoginPage()->resetPasswordButton(), Qt::LeftButton);
    PResetPasswordWidget* page = flow()->resetPasswordPage();
    ASSERT_EQ(flow()->stackedWidget()->currentWidget(), page);
    page->codeRow()->getEdit()->setText(QStringLiteral("1234"));
    LoginTest::typeKeys(page->newPasswordRow()->getEdit(), QStringLiteral("short1"));
    LoginTest::typeKeys(page->confirmPasswordRow()->getEdit(), QStringLiteral("short1"));
    QTest::mouseClick(page->resetButton(), Qt::LeftButton);
    const QImage image = shoot(QStringLiteral("login-reset-tip.png"));
    EXPECT_FALSE(flow()->backButton()->isHidden());
    EXPECT_GT(pixelsNear(image, in(flow()->backButton()), QColor(0x33, 0x33, 0x33)), 10);
    EXPECT_GT(pixelsNear(image, in(page->tipLabel()), QColor(0xF1, 0x42, 0x42)), 20);
    EXPECT_GT(pixelsNear(image, in(page->tabWidget()->currentPageLabel()), QColor(0x33, 0x33, 0x33)), 100);
}

TEST_F(LoginDisplayTest, TheAutoLoginPageMidAnimation) {
    GlobalConfig::GetInstance().SetUserLoginInfo(
        kTeacher, Lyn::PasswordEncoder::encrypt(kTeacher.toUtf8(), QByteArray("skyvane123")),
        GlobalConfig::PasswordEncoded);
    // The answer waits until the page has been looked at, so the page is caught while it waits (the
    // service's thread holds it; at most the tests' wait if the test stops early).
    std::promise<void> looked;
    const std::shared_future<void> seen = looked.get_future().share();
    service().on("POST", "/user/auth/login", [this, seen](const ServedRequest& request) {
        seen.wait_for(std::chrono::milliseconds(SkyvaneTest::kWaitMs));
        return accounts->login(request);
    });
    dialog->login();
    settle();
    PAutoLoginWidget* page = flow()->autoLoginPage();
    ASSERT_EQ(flow()->stackedWidget()->currentWidget(), page);
    ASSERT_TRUE(waitUntil([&] { return page->animation()->currentFrame() > 10; }));
    const QImage image = shoot(QStringLiteral("login-auto-animating.png"));
    EXPECT_EQ(page->state(), PAutoLoginWidget::Logining);
    EXPECT_TRUE(page->animation()->isPlaying());
    const int frame = page->animation()->currentFrame();
    EXPECT_GT(frame, page->animation()->getStartFrame());
    EXPECT_LT(frame, page->animation()->getEndFrame() + 1);
    // The default avatar's figure and the state text.
    EXPECT_GT(pixelsNear(image, in(page->avatar()), QColor(0xC3, 0xCA, 0xD4), 12), 800);
    EXPECT_GT(pixelsNear(image, in(page->stateLabel()), QColor(0x7F, 0x89, 0x9A)), 10);
    // Something of the spinner is drawn.
    const QRect spinner = in(page->animation());
    EXPECT_LT(pixelsNear(image, spinner, Qt::white, 10), spinner.width() * spinner.height());
    looked.set_value();
}
