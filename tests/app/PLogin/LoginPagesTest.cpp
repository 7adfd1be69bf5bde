// The title row, the account-login page and the auto-login page before any login.
#include <gtest/gtest.h>

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "Common/ui/LottieView.h"
#include "Common/ui/RoundImgLabel.h"
#include "LoginTestSupport.h"
#include "PLogin/PAccountLoginWidget.h"
#include "PLogin/PAutoLoginWidget.h"
#include "PLogin/PLoginEdit.h"
#include "PLogin/PLoginEditWidget.h"
#include "PLogin/PLoginTabWidget.h"
#include "TempHome.h"

using LoginTest::localeText;

namespace {

class LoginPagesTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { LoginTest::setUpLoginSkin(); }
};

}  // namespace

TEST_F(LoginPagesTest, TabTypesNameTheTitleAndTheSwitchButton) {
    struct Case {
        int type;
        const char* label;
        const char* button;
        bool buttonShown;
    };
    const Case cases[] = {
        {0, "PLoginTabWidgetVerify", "PLoginTabWidgetVerifyNextBtn", true},
        {1, "PLoginTabWidgetAccount", "PLoginTabWidgetAccountNextBtn", true},
        {2, "PLoginTabWidgetResetPwd", "pushButtonlNextPage", false},
        {5, "PLoginTabWidgetAccount", "PLoginTabWidgetAccountNextBtn", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        PLoginTabWidget tab;
        EXPECT_EQ(tab.objectName(), QStringLiteral("PLoginTabWidget"));
        EXPECT_TRUE(tab.nextPageButton()->isHidden());
        tab.setCurTabType(static_cast<PLoginTabWidget::PLoginTabType>(c.type));
        EXPECT_EQ(tab.currentPageLabel()->objectName(), QString::fromLatin1(c.label));
        EXPECT_EQ(tab.nextPageButton()->objectName(), QString::fromLatin1(c.button));
        EXPECT_EQ(!tab.nextPageButton()->isHidden(), c.buttonShown);
        EXPECT_EQ(tab.nextPageButton()->size(), QSize(84, 26));
        QSignalSpy change(&tab, &PLoginTabWidget::sigChangeLoginTab);
        tab.show();
        if (c.buttonShown) {
            QTest::mouseClick(tab.nextPageButton(), Qt::LeftButton);
            EXPECT_EQ(change.count(), 1);
        }
    }
}

TEST_F(LoginPagesTest, TheAccountPageEnablesLoginWhileBothRowsHoldText) {
    PAccountLoginWidget page;
    page.show();
    EXPECT_EQ(page.objectName(), QStringLiteral("PAccountLoginWidget"));
    EXPECT_EQ(page.loginButton()->objectName(), QStringLiteral("PBtnAccLogin"));
    EXPECT_EQ(page.resetPasswordButton()->objectName(), QStringLiteral("PBtnToResetPwd"));
    EXPECT_EQ(page.loginButton()->text(), localeText("IDS_LOGIN"));
    EXPECT_EQ(page.resetPasswordButton()->text(), localeText("IDS_RESET_PASSWORD"));
    EXPECT_FALSE(page.loginButton()->isEnabled());
    EXPECT_TRUE(page.errorLabel()->isHidden());
    EXPECT_TRUE(page.errorIcon()->isHidden());

    QLineEdit* phone = page.accountRow()->getEdit();
    QLineEdit* password = page.passwordRow()->getEdit();
    LoginTest::typeKeys(phone, QStringLiteral("13800000001"));
    EXPECT_FALSE(page.loginButton()->isEnabled());
    LoginTest::typeKeys(password, QStringLiteral("s"));
    EXPECT_TRUE(page.loginButton()->isEnabled());
    phone->clear();
    EXPECT_FALSE(page.loginButton()->isEnabled());
    LoginTest::typeKeys(phone, QStringLiteral("1"));
    EXPECT_TRUE(page.loginButton()->isEnabled());
    password->clear();
    EXPECT_FALSE(page.loginButton()->isEnabled());
    // Blanks only: the button keeps its state and nothing starts.
    LoginTest::typeKeys(password, QStringLiteral("   "));
    EXPECT_FALSE(page.loginButton()->isEnabled());
    QSignalSpy start(&page, &PAccountLoginWidget::sigLoginStart);
    QTest::keyClick(password, Qt::Key_Return);
    EXPECT_EQ(start.count(), 0);
}

TEST_F(LoginPagesTest, EnterInEitherRowStartsTheLoginOnlyWhenBothHoldText) {
    PAccountLoginWidget page;
    QSignalSpy start(&page, &PAccountLoginWidget::sigLoginStart);
    PLoginEdit* phone = page.accountRow()->loginEdit();
    PLoginEdit* password = page.passwordRow()->loginEdit();
    LoginTest::typeKeys(phone, QStringLiteral("13800000001"));
    QTest::keyClick(phone, Qt::Key_Enter);
    EXPECT_EQ(start.count(), 0);
    LoginTest::typeKeys(password, QStringLiteral(" sky vane 1 "));
    QTest::keyClick(phone, Qt::Key_Enter);
    QTest::keyClick(password, Qt::Key_Return);
    EXPECT_EQ(start.count(), 2);
    // The password goes on as typed, blanks included; the number as bare digits.
    EXPECT_EQ(page.getPassword(), QStringLiteral(" sky vane 1 "));
    EXPECT_EQ(page.getAccount(), QStringLiteral("13800000001"));
}

TEST_F(LoginPagesTest, TheAccountPageLeadsToResetAndToTheSmsPageAndShowsErrors) {
    PAccountLoginWidget page;
    page.show();
    page.setAccount(QStringLiteral("13800000001"));
    EXPECT_EQ(page.accountRow()->getEdit()->text(), QStringLiteral("138 0000 0001"));
    QSignalSpy reset(&page, &PAccountLoginWidget::sigResetPwd);
    QTest::mouseClick(page.resetPasswordButton(), Qt::LeftButton);
    ASSERT_EQ(reset.count(), 1);
    EXPECT_EQ(reset.at(0).at(0).toString(), QStringLiteral("13800000001"));
    QSignalSpy toSms(&page, &PAccountLoginWidget::sigChange2VerifyLogin);
    QTest::mouseClick(page.tabWidget()->nextPageButton(), Qt::LeftButton);
    EXPECT_EQ(toSms.count(), 1);

    page.setErrText(QStringLiteral("错误一"));
    EXPECT_FALSE(page.errorLabel()->isHidden());
    EXPECT_FALSE(page.errorIcon()->isHidden());
    EXPECT_EQ(page.errorLabel()->text(), QStringLiteral("错误一"));
    page.setErrText(QStringLiteral("错误二"));
    EXPECT_EQ(page.errorLabel()->text(), QStringLiteral("错误二"));

    page.setOnLogin();
    EXPECT_FALSE(page.isEnabled());
    EXPECT_EQ(page.loginButton()->text(), localeText("IDS_LOGINNING"));
    page.releaseOnLogin();
    EXPECT_TRUE(page.isEnabled());
    EXPECT_EQ(page.loginButton()->text(), localeText("IDS_LOGIN"));
}

TEST_F(LoginPagesTest, TheAvatarIsTheFirstCachedFileWhoseNameHoldsTheKey) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    EXPECT_EQ(PAutoLoginWidget::findAvatarWithMd5(dir.filePath("missing"), QStringLiteral("abc")), QString());
    EXPECT_EQ(PAutoLoginWidget::findAvatarWithMd5(dir.path(), QStringLiteral("abc")), QString());
    ASSERT_TRUE(SkyvaneTest::writeFile(dir.filePath("avatar_ABC123.png"), "x"));
    ASSERT_TRUE(SkyvaneTest::writeFile(dir.filePath("other.png"), "x"));
    ASSERT_TRUE(QDir(dir.path()).mkdir("abc123-folder"));
    // Letter case counts, and folders are not files.
    EXPECT_EQ(PAutoLoginWidget::findAvatarWithMd5(dir.path(), QStringLiteral("abc123")), QString());
    EXPECT_EQ(PAutoLoginWidget::findAvatarWithMd5(dir.path(), QStringLiteral("ABC123")),
              QFileInfo(dir.filePath("avatar_ABC123.png")).absoluteFilePath());
}

TEST_F(LoginPagesTest, TheAutoLoginPageStartsWithItsAvatarFrameAndAHiddenRetry) {
    PAutoLoginWidget page;
    EXPECT_EQ(page.objectName(), QStringLiteral("PAutoLoginWidget"));
    EXPECT_EQ(page.state(), PAutoLoginWidget::Logining);
    EXPECT_EQ(page.avatar()->size(), QSize(100, 100));
    EXPECT_EQ(page.stateLabel()->objectName(), QStringLiteral("AutoLoginWindow_msg"));
    EXPECT_EQ(page.stateLabel()->property("state").toString(), QStringLiteral("logining"));
    EXPECT_EQ(page.stateLabel()->text(), localeText("IDS_LOGINNING_V2"));
    EXPECT_EQ(page.stateLabel()->size(), QSize(42, 20));
    EXPECT_EQ(page.animation()->size(), QSize(20, 20));
    EXPECT_TRUE(page.animation()->lottieFlags().testFlag(Lyn::LottieView::AutoPlay));
    EXPECT_EQ(page.animation()->loop(), -1);
    EXPECT_EQ(page.retryButton()->objectName(), QStringLiteral("CommonBtn1"));
    EXPECT_TRUE(page.retryButton()->isHidden());
    EXPECT_EQ(page.loginHelper(), nullptr);
    // Done changes nothing on screen.
    page.setOnState(PAutoLoginWidget::NetError);
    page.setOnState(PAutoLoginWidget::Done);
    EXPECT_FALSE(page.retryButton()->isHidden());
    EXPECT_EQ(page.stateLabel()->text(), localeText("IDS_NET_ERROR_V2"));
}
