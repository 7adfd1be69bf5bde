// The login window itself: its properties, its place over a parent and the single-instance message.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>

#include "Base/SingleApplication.h"
#include "LoginTestSupport.h"
#include "PLogin/PLoginDialog.h"
#include "PLogin/PLoginWidget.h"
#include "update/PVersionInfo.h"
#include "TestWait.h"

using LoginTest::localeText;

namespace {

// The skin is set up once, before the first dialog of the suite is built.
class LoginDialogTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { LoginTest::setUpLoginSkin(); }
};

}  // namespace

TEST_F(LoginDialogTest, TheWindowIsAFixedFramelessDialogAroundTheFlow) {
    // The dialog lives on the stack yet has WA_DeleteOnClose set, so a test must not close it: the
    // close would delete an object that was never allocated with new.
    PLoginDialog dialog;
    EXPECT_EQ(dialog.objectName(), QStringLiteral("PLoginDialog"));
    EXPECT_EQ(dialog.size(), QSize(385, 677));
    // Equal minimum and maximum sizes are what keep the window from being resized.
    EXPECT_EQ(dialog.minimumSize(), dialog.maximumSize());
    EXPECT_EQ(dialog.windowTitle(), localeText("IDS_APP_NAME"));
    EXPECT_TRUE(dialog.testAttribute(Qt::WA_DeleteOnClose));
    EXPECT_TRUE(dialog.IsEnterEnabled());
    EXPECT_FALSE(dialog.windowIcon().isNull());
    EXPECT_TRUE(dialog.windowFlags().testFlag(Qt::FramelessWindowHint));
    // Close only.
    EXPECT_NE(dialog.findChild<QPushButton*>(QStringLiteral("CommonWndCloseBtnMac")), nullptr);
    EXPECT_EQ(dialog.findChild<QPushButton*>(QStringLiteral("CommonWndMinBtnMac")), nullptr);

    PLoginWidget* flow = dialog.loginWidget();
    EXPECT_EQ(flow->objectName(), QStringLiteral("PLoginWidget"));
    EXPECT_EQ(flow->parentWidget(), dialog.contentFrame());
    EXPECT_EQ(flow->logoLabel()->size(), QSize(80, 80));
    EXPECT_EQ(flow->versionLabel()->text(),
              QStringLiteral("    ") + PVersionInfo::getAppVerionInfo().baseVersionString());
    EXPECT_TRUE(flow->backButton()->isHidden());
    EXPECT_EQ(flow->backButton()->size(), QSize(24, 24));
    // The empty placeholder stays until login or setOnLogout picks a page; the four pages follow it.
    EXPECT_EQ(flow->stackedWidget()->currentIndex(), 0);
    EXPECT_EQ(flow->stackedWidget()->count(), 6);
    EXPECT_TRUE(flow->getAccount().isEmpty());
}

// The dialog is 385 by 677. In a parent of 1000 by 800, x is 615 / 2 = 307 and y is 123 / 2 - 40 =
// 21. At a height of 700, y would be 11 - 40 = -29 and is held at 0, as it is when both have the
// same size.
TEST_F(LoginDialogTest, OverAParentTheWindowSitsFortyPixelsAboveTheCentreButNeverAboveItsTop) {
    struct Case {
        QSize parent;
        QPoint expected;
    };
    const Case cases[] = {
        {QSize(1000, 800), QPoint(307, 21)},
        {QSize(1000, 700), QPoint(307, 0)},
        {QSize(385, 677), QPoint(0, 0)},
    };
    for (const Case& c : cases) {
        QWidget parent;
        // The parent sits away from the screen's origin, so a position left in the parent's own
        // coordinates would fail the check.
        parent.setGeometry(QRect(QPoint(50, 60), c.parent));
        parent.show();
        // Owned by the parent, which deletes it at the end of each pass.
        auto* dialog = new PLoginDialog(&parent);
        dialog->CenterToParent();
        EXPECT_EQ(dialog->pos(), parent.mapToGlobal(c.expected)) << c.parent.height();
    }
    // Without a parent the window system places it: nothing moves.
    PLoginDialog alone;
    alone.move(12, 34);
    alone.CenterToParent();
    EXPECT_EQ(alone.pos(), QPoint(12, 34));
}

// The signal is emitted directly on the guard, so no second process is needed. The checks follow
// without a wait, so the dialog has to react during the emit itself.
TEST_F(LoginDialogTest, AppShowRestoresOrActivatesTheWindowAndOtherMessagesDoNothing) {
    // The process id in the name keeps test runs going on at the same time from sharing one
    // instance.
    Lyn::SingleApplication* guard = Lyn::SingleApplication::CreateSingleApp(
        QStringLiteral("skyvane_login_test_%1").arg(QCoreApplication::applicationPid()));
    ASSERT_NE(guard, nullptr);
    {
        // The inner scope destroys the dialog before DestroySingleApp runs.
        PLoginDialog dialog;
        dialog.show();
        dialog.showMinimized();
        ASSERT_TRUE(dialog.isMinimized());
        emit guard->messageAvailable(QStringLiteral("something else"));
        EXPECT_TRUE(dialog.isMinimized());
        emit guard->messageAvailable(QString::fromLatin1(Lyn::APP_SHOW_MSG));
        EXPECT_FALSE(dialog.isMinimized());
        EXPECT_TRUE(dialog.isVisible());

        // The second starting state: hidden instead of minimised. The show message has to bring
        // the window back from both.
        dialog.hide();
        emit guard->messageAvailable(QStringLiteral("app_exit"));
        EXPECT_FALSE(dialog.isVisible());
        emit guard->messageAvailable(QString::fromLatin1(Lyn::APP_SHOW_MSG));
        EXPECT_TRUE(dialog.isVisible());
        // Activation is granted by the window system and may come later, so this check waits while
        // the visibility check does not.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&dialog, SkyvaneTest::kWaitMs));
        // Hidden again, so its destruction needs no close.
        dialog.hide();
    }
    Lyn::SingleApplication::DestroySingleApp();
}
