// The SMS-code login page and the password-reset page against the loopback service's account
// module: number checks before anything is sent, the countdown against each answer of the code
// request, the new-password rule and the reset request.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include "AccountTestSupport.h"
#include "Http/Global/HttpErrorCode.h"
#include "Http/Login/LoginData.h"
#include "LoginTestSupport.h"
#include "PLogin/PLoginEditWidget.h"
#include "PLogin/PLoginVerifyEditWidget.h"
#include "PLogin/PResetPasswordWidget.h"
#include "PLogin/PVerifyLoginWidget.h"
#include "TestWait.h"

using LoginTest::localeText;
using SkyvaneNetTest::AccountNetTest;
using SkyvaneServers::AccountService;
using SkyvaneServers::ServedReply;
using SkyvaneServers::ServedRequest;
using SkyvaneTest::waitUntil;

namespace {

const char* const kMsgCode = "/user/auth/msg_code";
const char* const kReset = "/user/auth/reset_password";

class LoginPagesNetTest : public AccountNetTest {
protected:
    static void SetUpTestSuite() {
        LoginTest::setUpLoginSkin();
        AccountNetTest::SetUpTestSuite();
    }

    int requests(const char* path) { return service().requestsTo(QByteArray(path)).size(); }
};

class VerifyLoginPageTest : public LoginPagesNetTest {
protected:
    void SetUp() override {
        LoginPagesNetTest::SetUp();
        page.show();
        page.codeRow()->setCountdown(60000, PLoginVerifyEditWidget::kCountdownSeconds);
    }
    QPushButton* fetchButton() { return page.codeRow()->verifyButton(); }

    PVerifyLoginWidget page;
};

class ResetPasswordPageTest : public LoginPagesNetTest {
protected:
    void SetUp() override {
        LoginPagesNetTest::SetUp();
        page.show();
    }
    void fill(const QString& phone, const QString& code, const QString& first, const QString& second) {
        page.setAccount(phone);
        page.codeRow()->getEdit()->setText(code);
        page.newPasswordRow()->getEdit()->setText(first);
        page.confirmPasswordRow()->getEdit()->setText(second);
    }
    QString ruleTip() const { return localeText("IDS_PASSWORD_ERR_TIP").arg(8).arg(32); }

    PResetPasswordWidget page;
};

}  // namespace

TEST_F(VerifyLoginPageTest, ANumberThatIsNotElevenDigitsIsRefusedBeforeAnythingIsSent) {
    EXPECT_EQ(page.signInTip()->text(), localeText("IDS_SIGN_IN_TIP"));
    EXPECT_EQ(page.codeRow()->objectName(), QStringLiteral("PLoginVerifyEditWidget"));
    EXPECT_EQ(page.loginButton()->objectName(), QStringLiteral("PBtnVerifyLogin"));
    // No code before a number is typed.
    EXPECT_FALSE(fetchButton()->isEnabled());
    LoginTest::typeKeys(page.phoneRow()->getEdit(), QStringLiteral("1380000000"));
    EXPECT_TRUE(fetchButton()->isEnabled());
    QTest::mouseClick(fetchButton(), Qt::LeftButton);
    EXPECT_FALSE(page.errorLabel()->isHidden());
    EXPECT_EQ(page.errorLabel()->text(), localeText("IDS_PLEASE_ENTER_TRUE_PHONE_NUMER"));
    EXPECT_FALSE(page.codeRow()->isCounting());
    EXPECT_EQ(page.verifyHelper(), nullptr);
    // Twelve digits do not fit the grouped row; a pasted text without blanks can hold them.
    page.phoneRow()->getEdit()->setText(QStringLiteral("138000000012"));
    QTest::mouseClick(fetchButton(), Qt::LeftButton);
    EXPECT_FALSE(page.codeRow()->isCounting());
    ASSERT_TRUE(SkyvaneNetTest::waitForRepliesDelivered());
    EXPECT_EQ(requests(kMsgCode), 0);
}

TEST_F(VerifyLoginPageTest, ElevenDigitsStartTheCountdownAndAskForALoginCode) {
    LoginTest::typeKeys(page.phoneRow()->getEdit(), QStringLiteral("13800000002"));
    EXPECT_EQ(page.phoneRow()->getEdit()->text(), QStringLiteral("138 0000 0002"));
    page.setErrText(QStringLiteral("旧的错误"));
    QTest::mouseClick(fetchButton(), Qt::LeftButton);
    // The countdown runs before the answer is in.
    EXPECT_TRUE(page.codeRow()->isCounting());
    EXPECT_FALSE(fetchButton()->isEnabled());
    EXPECT_EQ(fetchButton()->text(), localeText("IDS_REFETCH") + QStringLiteral("(59)"));
    ASSERT_TRUE(waitUntil([&] { return !lastSms(QStringLiteral("13800000002")).isEmpty(); }));
    ASSERT_TRUE(waitUntil([&] { return !LoginTest::toastTexts(&page).isEmpty(); }));
    EXPECT_EQ(LoginTest::toastTexts(&page), QStringList{localeText("IDS_FETCHING_MSG_CODE")});
    EXPECT_TRUE(page.errorLabel()->isHidden());
    EXPECT_TRUE(page.codeRow()->isCounting());
    const QJsonObject body = service().requestsTo(kMsgCode).value(0).json();
    EXPECT_EQ(body.value("phone").toString(), QStringLiteral("13800000002"));
    EXPECT_EQ(body.value("biz_type").toString(), QStringLiteral("0"));

    // The code and the number enable the login button; clearing the code disables it again.
    EXPECT_FALSE(page.loginButton()->isEnabled());
    LoginTest::typeKeys(page.codeRow()->getEdit(), lastSms(QStringLiteral("13800000002")));
    EXPECT_TRUE(page.loginButton()->isEnabled());
    QSignalSpy start(&page, &PVerifyLoginWidget::sigLoginStart);
    QTest::keyClick(page.codeRow()->getEdit(), Qt::Key_Return);
    EXPECT_EQ(start.count(), 1);
    EXPECT_EQ(page.getPassword(), lastSms(QStringLiteral("13800000002")));
    page.codeRow()->getEdit()->clear();
    EXPECT_FALSE(page.loginButton()->isEnabled());
    QTest::keyClick(page.codeRow()->getEdit(), Qt::Key_Return);
    EXPECT_EQ(start.count(), 1);
}

TEST_F(VerifyLoginPageTest, ARejectionOrAWaitStopsTheCountdownAndANetworkErrorKeepsIt) {
    struct Case {
        const char* name;
        ServedReply reply;
        bool counting;
        QString error;
    };
    const QString rejected =
        Lyn::HttpErrorCode::GetErrorCodeDetail(AccountService::InvalidParam, QStringLiteral("invalid param")) +
        QStringLiteral(",") + localeText("IDS_PLEASE_CHECK_PHONE_NUMBER");
    const QString wait = Lyn::HttpErrorCode::GetErrorCodeDetail(AccountService::WaitBeforeNextCode, QString()) +
                         localeText("IDS_FETCH_MSG_WAIT_AMONMENT").arg(30);
    const Case cases[] = {
        {"rejected", ServedReply::envelope(AccountService::InvalidParam, QStringLiteral("invalid param")), false,
         rejected},
        {"wait", ServedReply::envelope(AccountService::WaitBeforeNextCode, QString(), {{"cd_secs", 30}}), false, wait},
        {"network error", ServedReply().dropped(), true, localeText("IDS_FETCH_MSG_CODE_NET_ERROR")},
    };
    LoginTest::typeKeys(page.phoneRow()->getEdit(), QStringLiteral("13800000001"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        page.codeRow()->stopTimer();
        page.clearErrText();
        const ServedReply reply = c.reply;
        service().on("POST", kMsgCode, [reply](const ServedRequest&) { return reply; });
        QTest::mouseClick(fetchButton(), Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] { return !page.errorLabel()->isHidden(); }));
        EXPECT_EQ(page.errorLabel()->text(), c.error);
        EXPECT_EQ(page.codeRow()->isCounting(), c.counting);
        EXPECT_EQ(fetchButton()->isEnabled(), !c.counting);
        if (!c.counting) {
            EXPECT_EQ(fetchButton()->text(), localeText("IDS_FETCH_MSG_CODE"));
        }
    }
}

TEST_F(ResetPasswordPageTest, TheNewPasswordRuleIsCheckedBeforeAnythingIsSent) {
    EXPECT_EQ(page.tipLabel()->text(), localeText("IDS_PASSWORD_TIP").arg(8).arg(32));
    EXPECT_TRUE(page.errorIcon()->isHidden());
    EXPECT_EQ(page.resetButton()->objectName(), QStringLiteral("PBtnResetPwd"));
    EXPECT_EQ(page.resetButton()->text(), localeText("IDS_RESET"));
    struct Case {
        const char* name;
        QString first;
        QString second;
        QString tip;
    };
    const QString notSame = localeText("IDS_NEW_PASSWORD_NOT_SAME");
    const Case cases[] = {
        {"seven characters", "abc1234", "abc1234", ruleTip()},
        {"digits only", "12345678", "12345678", ruleTip()},
        {"letters only", "abcdefgh", "abcdefgh", ruleTip()},
        {"the difference is checked first", "abc12", "abc13", notSame},
        {"a blank inside", "abc 12345", "abc 12345", ruleTip()},
        {"blanks that differ are still the same password, and refused", "abc12345 ", "abc 12345", ruleTip()},
        {"a character outside Latin-1", QStringLiteral("密码abc12345"), QStringLiteral("密码abc12345"), ruleTip()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        page.setTipText(QString(), false);
        fill(QStringLiteral("13800000001"), QStringLiteral("1234"), c.first, c.second);
        ASSERT_TRUE(page.resetButton()->isEnabled());
        QTest::mouseClick(page.resetButton(), Qt::LeftButton);
        EXPECT_EQ(page.tipLabel()->text(), c.tip);
        EXPECT_FALSE(page.errorIcon()->isHidden());
        EXPECT_TRUE(page.tipLabel()->styleSheet().contains(RORirode::getStyleColor(QStringLiteral("#F14242"))));
    }
    ASSERT_TRUE(SkyvaneNetTest::waitForRepliesDelivered());
    EXPECT_EQ(requests(kReset), 0);
    EXPECT_TRUE(PResetPasswordWidget::isValidNewPassword(QStringLiteral("abc12345")));
    EXPECT_TRUE(PResetPasswordWidget::isValidNewPassword(QString(29, 'a') + "123"));
    // The edits hold at most 32 characters; the rule says so too.
    EXPECT_FALSE(PResetPasswordWidget::isValidNewPassword(QString(30, 'a') + "123"));
    EXPECT_EQ(page.newPasswordRow()->getEdit()->maxLength(), 32);
    EXPECT_TRUE(PResetPasswordWidget::isValidNewPassword(QStringLiteral("Ab1!@#$%\u00e9")));
}

TEST_F(ResetPasswordPageTest, TheResetButtonFollowsTheFourFieldsAndTheEyeSwitchesBoth) {
    EXPECT_FALSE(page.resetButton()->isEnabled());
    fill(QStringLiteral("13800000001"), QStringLiteral("1234"), QStringLiteral("abc12345"), QStringLiteral("abc12345"));
    EXPECT_TRUE(page.resetButton()->isEnabled());
    page.phoneRow()->getEdit()->clear();
    EXPECT_FALSE(page.resetButton()->isEnabled());
    EXPECT_FALSE(page.codeRow()->verifyButton()->isEnabled());
    page.setAccount(QStringLiteral("13800000001"));
    EXPECT_TRUE(page.resetButton()->isEnabled());
    page.confirmPasswordRow()->getEdit()->setText(QStringLiteral("   "));
    EXPECT_FALSE(page.resetButton()->isEnabled());

    EXPECT_EQ(page.newPasswordRow()->getEdit()->echoMode(), QLineEdit::Password);
    QTest::mouseClick(page.visibleButton(), Qt::LeftButton);
    EXPECT_EQ(page.newPasswordRow()->getEdit()->echoMode(), QLineEdit::Normal);
    EXPECT_EQ(page.confirmPasswordRow()->getEdit()->echoMode(), QLineEdit::Normal);
    QTest::mouseClick(page.visibleButton(), Qt::LeftButton);
    EXPECT_EQ(page.confirmPasswordRow()->getEdit()->echoMode(), QLineEdit::Password);
}

TEST_F(ResetPasswordPageTest, AResetWithTheIssuedCodeDisablesTheButtonInFlightAndReturnsTheDigitsOnce) {
    page.codeRow()->setCountdown(60000, PLoginVerifyEditWidget::kCountdownSeconds);
    LoginTest::typeKeys(page.phoneRow()->getEdit(), QStringLiteral("13800000002"));
    QTest::mouseClick(page.codeRow()->verifyButton(), Qt::LeftButton);
    EXPECT_TRUE(page.codeRow()->isCounting());
    ASSERT_TRUE(waitUntil([&] { return !lastSms(QStringLiteral("13800000002")).isEmpty(); }));
    ASSERT_TRUE(waitUntil([&] { return !LoginTest::toastTexts(&page).isEmpty(); }));
    EXPECT_EQ(service().requestsTo(kMsgCode).value(0).json().value("biz_type").toString(), QStringLiteral("1"));
    // After the code went out the tip shows the rule, as a hint, not as an error.
    EXPECT_EQ(page.tipLabel()->text(), ruleTip());
    EXPECT_TRUE(page.errorIcon()->isHidden());
    EXPECT_TRUE(page.tipLabel()->styleSheet().contains(RORirode::getStyleColor(QStringLiteral("#999999"))));

    // The answer comes late: no second request can start meanwhile.
    service().on("POST", kReset,
                 [this](const ServedRequest& request) { return accounts->resetPassword(request).withDelay(300); });
    LoginTest::typeKeys(page.codeRow()->getEdit(), lastSms(QStringLiteral("13800000002")));
    LoginTest::typeKeys(page.newPasswordRow()->getEdit(), QStringLiteral("newpass88"));
    LoginTest::typeKeys(page.confirmPasswordRow()->getEdit(), QStringLiteral("newpass88"));
    QSignalSpy back(&page, &PResetPasswordWidget::sigBack2Login);
    QTest::mouseClick(page.resetButton(), Qt::LeftButton);
    EXPECT_TRUE(page.isResetRunning());
    EXPECT_FALSE(page.resetButton()->isEnabled());
    page.confirmPasswordRow()->getEdit()->setText(QStringLiteral("newpass88"));
    EXPECT_FALSE(page.resetButton()->isEnabled());
    QTest::mouseClick(page.resetButton(), Qt::LeftButton);
    ASSERT_TRUE(back.wait(SkyvaneTest::kWaitMs));
    // A second reset would have been answered by now.
    ASSERT_TRUE(SkyvaneNetTest::waitForRepliesDelivered());
    ASSERT_EQ(back.count(), 1);
    EXPECT_EQ(back.at(0).at(0).toString(), QStringLiteral("13800000002"));
    EXPECT_TRUE(back.at(0).at(1).toBool());
    EXPECT_EQ(requests(kReset), 1);
    EXPECT_FALSE(page.isResetRunning());
    EXPECT_TRUE(page.resetButton()->isEnabled());
    const QJsonObject body = service().requestsTo(kReset).value(0).json();
    EXPECT_EQ(body.value("password").toString(), Lyn::LoginData::passwordDigest(QStringLiteral("newpass88")));
    // Only the new password signs in now.
    EXPECT_TRUE(loginAs(QStringLiteral("13800000002"), QStringLiteral("newpass88")));
    EXPECT_FALSE(loginAs(QStringLiteral("13800000002")));
}

TEST_F(ResetPasswordPageTest, ARefusalOrANetworkErrorShowsItsTipAndLetsTheUserTryAgain) {
    fill(QStringLiteral("13800000001"), QStringLiteral("0000"), QStringLiteral("abc12345"), QStringLiteral("abc12345"));
    QTest::mouseClick(page.resetButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return !page.isResetRunning(); }));
    EXPECT_EQ(page.tipLabel()->text(),
              Lyn::HttpErrorCode::GetErrorCodeDetail(AccountService::WrongCode, QStringLiteral("wrong code")));
    EXPECT_FALSE(page.errorIcon()->isHidden());
    EXPECT_TRUE(page.resetButton()->isEnabled());
    EXPECT_EQ(page.newPasswordRow()->getEdit()->text(), QStringLiteral("abc12345"));

    service().on("POST", kReset, [](const ServedRequest&) { return ServedReply().dropped(); });
    QTest::mouseClick(page.resetButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return !page.isResetRunning(); }));
    EXPECT_EQ(page.tipLabel()->text(), localeText("IDS_NET_ERROR"));
    EXPECT_TRUE(page.resetButton()->isEnabled());
}

TEST_F(ResetPasswordPageTest, FetchingACodeNeedsElevenDigitsAndEachAnswerSetsTheTip) {
    QTest::mouseClick(page.codeRow()->verifyButton(), Qt::LeftButton);
    EXPECT_EQ(page.tipLabel()->text(), localeText("IDS_PLEASE_ENTER_TRUE_PHONE_NUMER"));
    EXPECT_FALSE(page.codeRow()->isCounting());
    // An unknown number cannot reset: refused, and the button is free again at once.
    page.codeRow()->setCountdown(60000, PLoginVerifyEditWidget::kCountdownSeconds);
    LoginTest::typeKeys(page.phoneRow()->getEdit(), QStringLiteral("13900000000"));
    QTest::mouseClick(page.codeRow()->verifyButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return !page.codeRow()->isCounting(); }));
    EXPECT_EQ(page.tipLabel()->text(), Lyn::HttpErrorCode::GetErrorCodeDetail(AccountService::UnknownAccount,
                                                                              QStringLiteral("invalid account")));
    EXPECT_TRUE(page.codeRow()->verifyButton()->isEnabled());
    service().on("POST", kMsgCode, [](const ServedRequest&) { return ServedReply().dropped(); });
    QTest::mouseClick(page.codeRow()->verifyButton(), Qt::LeftButton);
    ASSERT_TRUE(
        waitUntil([&] { return page.tipLabel()->text() == localeText("IDS_FETCH_MSG_CODE_NET_ERROR"); }));
    EXPECT_TRUE(page.codeRow()->isCounting());
}
