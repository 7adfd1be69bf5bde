/*
 * Covers SMS codes from the request to their use: VerifyHttpHelper fetches a code, the service
 * issues it, and LoginHttpHelper spends it on a login or a password reset. The fixture wraps each
 * step in a call that waits for its result, so a test reads as a sequence of steps. Some tests
 * script the reply to check the request or the choice of signal; the others use the service's
 * account logic and move its clock through nowMs, which makes cool-down and expiry testable
 * without real waiting.
 */
#include <QCryptographicHash>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include "AccountTestSupport.h"
#include "Http/Global/HttpErrorCode.h"
#include "Http/Login/LoginHttpHelper.h"
#include "Http/Login/Verify/VerifyHttpHelper.h"
#include "PLogin/PLoginManager.h"
#include "TestWait.h"

using Lyn::HttpErrorCode;
using Lyn::LoginData;
using Lyn::LoginHttpHelper;
using Lyn::LoginResponse;
using Lyn::LoginVerifyData;
using Lyn::VerifyCodeLoginResponse;
using Lyn::VerifyHttpHelper;
using SkyvaneNetTest::AccountNetTest;
using SkyvaneNetTest::localeText;
using SkyvaneNetTest::ownHeaderLines;
using SkyvaneNetTest::standardHeaderLines;
using SkyvaneServers::AccountService;
using SkyvaneServers::ServedReply;
using SkyvaneServers::ServedRequest;

namespace {

const char* const kStudent = "13800000002";

class VerifyHttpHelperTest : public AccountNetTest {
protected:
    // Every signal of one fetch, as text: "ok", "rejected:<detail>", "wait:<detail>", "net:<code>:<msg>".
    QStringList fetch(const QString& phone, Lyn::GetMsgCodeBizType biz) {
        // A fresh helper for each fetch, so no state is carried from one fetch to the next.
        VerifyHttpHelper helper;
        QStringList seen;
        // All four signals go into one list, so comparing it with a single entry also proves that
        // no other signal came.
        QObject::connect(&helper, &VerifyHttpHelper::fetchMsgCodeSucceed, [&] { seen << QStringLiteral("ok"); });
        QObject::connect(&helper, &VerifyHttpHelper::fetchMsgCodeRejected,
                         [&](const QString& d) { seen << QStringLiteral("rejected:") + d; });
        QObject::connect(&helper, &VerifyHttpHelper::fetchMsgCodeWaitAmonment,
                         [&](const QString& d) { seen << QStringLiteral("wait:") + d; });
        QObject::connect(&helper, &VerifyHttpHelper::fetchMsgCodeNetError,
                         [&](int c, const QString& m) { seen << QStringLiteral("net:%1:%2").arg(c).arg(m); });
        // Requests add up over a test, so the count is compared with its value before this fetch.
        const int before = service().requestsTo("/user/auth/msg_code").size();
        helper.fetchMsgCode(phone, biz);
        EXPECT_TRUE(SkyvaneTest::waitUntil([&] { return !seen.isEmpty(); }));
        // Nothing else follows.
        QCoreApplication::processEvents();
        // Exactly one request, for failures too: unlike LoginHttpHelper, a fetch that ends in HTTP
        // 500 is not sent again.
        EXPECT_EQ(service().requestsTo("/user/auth/msg_code").size(), before + 1);
        return seen;
    }

    // Uses EXPECT and not ASSERT because a fatal assertion can only be used in a function
    // returning void. After a timeout it returns a default response, whose code is -1 and so can't
    // pass for success.
    VerifyCodeLoginResponse codeLogin(const QString& phone, const QString& code) {
        LoginHttpHelper helper;
        QSignalSpy response(&helper, &LoginHttpHelper::signal_verifyCodeLoginResponse);
        helper.LoginWithVerifyCode(LoginVerifyData::populate(phone, code));
        EXPECT_TRUE(response.wait(SkyvaneTest::kWaitMs));
        return response.isEmpty() ? VerifyCodeLoginResponse() : response.at(0).at(0).value<VerifyCodeLoginResponse>();
    }

    // isEncoded tells whether password is already a digest, to be sent unchanged, or plain text
    // still to be hashed.
    LoginResponse passwordLogin(const QString& phone, const QString& password, bool isEncoded) {
        LoginHttpHelper helper;
        QSignalSpy response(&helper, &LoginHttpHelper::signal_loginResponse);
        helper.Login(LoginData::populate(phone, password, isEncoded));
        EXPECT_TRUE(response.wait(SkyvaneTest::kWaitMs));
        return response.isEmpty() ? LoginResponse() : response.at(0).at(0).value<LoginResponse>();
    }

    int resetPassword(const QString& phone, const QString& code, const QString& password) {
        LoginHttpHelper helper;
        QSignalSpy response(&helper, &LoginHttpHelper::signalResetPwdResponse);
        helper.resetPassword(phone, code, LoginData::passwordDigest(password));
        EXPECT_TRUE(response.wait(SkyvaneTest::kWaitMs));
        // -100 marks that no response came, as opposed to the -1 of a reply that couldn't be read.
        return response.isEmpty() ? -100 : response.at(0).at(0).value<Lyn::CommonResponse>().code;
    }
};

}  // namespace

TEST_F(VerifyHttpHelperTest, TheRequestCarriesTextFieldsAndTheAuthenticityDigest) {
    service().on("POST", "/user/auth/msg_code", [](const ServedRequest&) { return ServedReply::envelope(0, "ok"); });
    const QByteArrayList standard = standardHeaderLines();
    EXPECT_EQ(fetch(kStudent, Lyn::ResetPasswordBizType), QStringList{"ok"});
    const ServedRequest got = service().requestsTo("/user/auth/msg_code").value(0);
    // The digest is the MD5 of phone, version and terminal joined by "|", in upper-case hex,
    // whereas password digests are in lower case. A change of version or terminal changes it as
    // well.
    const QString digest = QString::fromLatin1(
        QCryptographicHash::hash("13800000002|1.3.0.11|70", QCryptographicHash::Md5).toHex().toUpper());
    EXPECT_EQ(VerifyHttpHelper::getVerifyCode(kStudent), digest);
    // ResetPasswordBizType goes out as the text "1"; like ctype, it is a string and not a JSON
    // number.
    EXPECT_EQ(got.body, QStringLiteral(R"({"biz_type":"1","ctype":"70","phone":"13800000002","ver":"1.3.0.11",)"
                                       R"("verify_code":"%1"})")
                            .arg(digest)
                            .toUtf8());
    QByteArrayList expected = {"Connection:close", "Connection:close", "Content-Type:application/json"};
    expected << standard << "Connection:close";
    EXPECT_EQ(ownHeaderLines(got), expected);
    // The same number gives the same digest; another number another.
    EXPECT_EQ(VerifyHttpHelper::getVerifyCode(kStudent), VerifyHttpHelper::getVerifyCode(kStudent));
    EXPECT_NE(VerifyHttpHelper::getVerifyCode(kStudent), VerifyHttpHelper::getVerifyCode("13800000003"));
}

TEST_F(VerifyHttpHelperTest, EachReplyGivesExactlyOneSignal) {
    const QString waitText = localeText("IDS_FETCH_MSG_WAIT_AMONMENT");
    // Pins the text with its %1 placeholder. Without it arg() would insert nothing, and the cases
    // below could no longer tell 30 seconds from 60.
    ASSERT_EQ(waitText, QStringLiteral("请在%1秒后重新获取"));
    const QString wait43 = HttpErrorCode::GetErrorCodeDetail(43, QString());
    // The body alone would mean "sent"; only the status makes it a network error.
    ServedReply http500 = ServedReply::envelope(0, "ok");
    http500.status = 500;
    struct Case {
        const char* name;
        ServedReply reply;
        QString expected;
    };
    // Code 43 gives the wait signal, with the error text followed by the seconds: 30 as sent, 60
    // if absent and 0 if sent as text. Other nonzero codes are rejections with the service's
    // message. A reply whose code can't be read counts as -1 and is a rejection too, not a network
    // error, because the HTTP exchange itself succeeded.
    const Case cases[] = {
        {"sent", ServedReply::envelope(0, "ok"), QStringLiteral("ok")},
        {"wait 30", ServedReply::envelope(43, "wait", {{"cd_secs", 30}}), "wait:" + wait43 + waitText.arg(30)},
        {"wait without cd_secs", ServedReply::envelope(43, "wait"), "wait:" + wait43 + waitText.arg(60)},
        {"wait as text", ServedReply::envelope(43, "wait", {{"cd_secs", "30"}}), "wait:" + wait43 + waitText.arg(0)},
        {"other code", ServedReply::envelope(12, "nobody"),
         "rejected:" + HttpErrorCode::GetErrorCodeDetail(12, QStringLiteral("nobody"))},
        {"code with a fraction", ServedReply::json({{"code", 0.5}}),
         "rejected:" + HttpErrorCode::GetErrorCodeDetail(-1, QString())},
        {"HTTP 500", http500, QStringLiteral("net:0:HTTP 500")},
        {"not JSON", ServedReply::raw(200, "<html>busy</html>", "text/html"),
         "rejected:" + HttpErrorCode::GetErrorCodeDetail(-1, QString())},
        {"code not a number", ServedReply::json({{"code", "0"}}),
         "rejected:" + HttpErrorCode::GetErrorCodeDetail(-1, QString())},
    };
    for (const Case& c : cases) {
        // The handler captures its own copy, and each pass replaces the one before on the same
        // path.
        const ServedReply reply = c.reply;
        service().on("POST", "/user/auth/msg_code", [reply](const ServedRequest&) { return reply; });
        EXPECT_EQ(fetch(kStudent, Lyn::LoginBizType), QStringList{c.expected}) << c.name;
    }
}

TEST_F(VerifyHttpHelperTest, TheIssuedCodeSignsInOnceAndHandsOutADigest) {
    SkyvaneNetTest::LogCapture log;
    ASSERT_EQ(fetch(kStudent, Lyn::LoginBizType), QStringList{"ok"});
    const QString code = lastSms(kStudent);
    ASSERT_EQ(code.size(), 4);
    // Picks a code that is certain to be wrong even if the issued one is "0000". The login after
    // it succeeds, so one wrong try doesn't use up the issued code.
    EXPECT_EQ(codeLogin(kStudent, code == "0000" ? "0001" : "0000").code, AccountService::WrongCode);
    const VerifyCodeLoginResponse r = codeLogin(kStudent, code);
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.uid, AccountService::kDemoStudentUid1);
    EXPECT_EQ(r.pwd.size(), 32);
    EXPECT_EQ(PLoginManager::getInstance()->getInfo().token, r.token);
    // Neither the code, nor the token, nor the digest reaches the log.
    EXPECT_TRUE(log.contains(QStringLiteral("Verify Code Login Response:")));
    for (const QString& line : log.lines()) {
        // Searched with its quotes, as it would stand in JSON. Four bare digits could turn up by
        // chance in a time or another number.
        EXPECT_FALSE(line.contains('"' + code + '"')) << line.toStdString();
        EXPECT_FALSE(line.contains(r.token)) << line.toStdString();
        EXPECT_FALSE(line.contains(r.pwd)) << line.toStdString();
    }
    // Used up.
    EXPECT_EQ(codeLogin(kStudent, code).code, AccountService::WrongCode);
    // The digest is remembered (mode 2) and signs in by password as it is.
    EXPECT_EQ(passwordLogin(kStudent, r.pwd, true).code, 0);
    // With false the digest is hashed once more, and the result no longer matches the account.
    EXPECT_EQ(passwordLogin(kStudent, r.pwd, false).code, AccountService::WrongAccountOrPassword);
}

TEST_F(VerifyHttpHelperTest, CoolDownAndExpiry) {
    ASSERT_EQ(fetch(kStudent, Lyn::LoginBizType), QStringList{"ok"});
    const QString first = lastSms(kStudent);
    // Moves the service's clock by 30.5 seconds, which is still inside the cool-down of the first
    // code.
    nowMs += 30500;
    const QString wait43 = HttpErrorCode::GetErrorCodeDetail(43, QString());
    EXPECT_EQ(fetch(kStudent, Lyn::LoginBizType),
              QStringList{"wait:" + wait43 + localeText("IDS_FETCH_MSG_WAIT_AMONMENT").arg(30)});
    // Counted from the issue of the first code, more than its validity has now passed. The answer
    // is CodeExpired and not WrongCode, so the refused fetch in between did not replace that code.
    nowMs += AccountService::kCodeValidMs;
    EXPECT_EQ(codeLogin(kStudent, first).code, AccountService::CodeExpired);
    // A new code after the cool-down works.
    ASSERT_EQ(fetch(kStudent, Lyn::LoginBizType), QStringList{"ok"});
    EXPECT_EQ(codeLogin(kStudent, lastSms(kStudent)).code, 0);
}

TEST_F(VerifyHttpHelperTest, AnUnknownNumberGetsALoginCodeButNoResetCode) {
    const char* const stranger = "13900000009";
    // The refused reset fetch starts no cool-down: the login fetch right after it succeeds with
    // the clock unchanged.
    EXPECT_EQ(fetch(stranger, Lyn::ResetPasswordBizType),
              QStringList{"rejected:" + HttpErrorCode::GetErrorCodeDetail(AccountService::UnknownAccount, QString())});
    ASSERT_EQ(fetch(stranger, Lyn::LoginBizType), QStringList{"ok"});
    const VerifyCodeLoginResponse r = codeLogin(stranger, lastSms(stranger));
    EXPECT_EQ(r.code, 0);
    // Signing in by code creates the account: the stranger gets the first uid set aside for new
    // users, and a password digest as well.
    EXPECT_EQ(r.uid, AccountService::kFirstNewUid);
    EXPECT_EQ(r.phoneno, QLatin1String(stranger));
    EXPECT_FALSE(r.pwd.isEmpty());
}

TEST_F(VerifyHttpHelperTest, AfterAResetOnlyTheNewPasswordSignsIn) {
    ASSERT_EQ(fetch(kStudent, Lyn::LoginBizType), QStringList{"ok"});
    // Obtains the digest handed out by an SMS login, so that the end of the test can show that the
    // reset makes it invalid too.
    const VerifyCodeLoginResponse bySms = codeLogin(kStudent, lastSms(kStudent));
    ASSERT_EQ(bySms.code, 0);
    // Steps over the cool-down of the login code; otherwise the next fetch could be told to wait.
    nowMs += AccountService::kCodeCooldownMs;
    ASSERT_EQ(fetch(kStudent, Lyn::ResetPasswordBizType), QStringList{"ok"});
    const QString code = lastSms(kStudent);
    // A wrong code resets nothing.
    EXPECT_EQ(resetPassword(kStudent, code == "1111" ? "2222" : "1111", "newpass99"), AccountService::WrongCode);
    // The same code still works after the wrong attempt above, so a failed reset doesn't use it
    // up.
    EXPECT_EQ(resetPassword(kStudent, code, "newpass99"), 0);
    EXPECT_EQ(passwordLogin(kStudent, "skyvane123", false).code, AccountService::WrongAccountOrPassword);
    // The reset ends both older ways in: the old password and the digest remembered from the SMS
    // login.
    EXPECT_EQ(passwordLogin(kStudent, bySms.pwd, true).code, AccountService::WrongAccountOrPassword);
    EXPECT_EQ(passwordLogin(kStudent, "newpass99", false).code, 0);
    // The module keeps the digest only.
    EXPECT_EQ(accounts->account(kStudent)->passwordDigest, LoginData::passwordDigest("newpass99"));
}
