/*
 * Runs LoginHttpHelper's password login, SMS code login and password reset against a local HTTP
 * service and checks both ends: the bytes the service received and the signals the helper emitted.
 * A test either installs its own reply for a path or lets the service's account logic answer. The
 * spy is created before the call, and its wait runs the event loop until the reply has been
 * handled. A successful login also writes to the PLoginManager singleton, from which later
 * requests take their uid and token.
 */
#include <QCryptographicHash>
#include <QJsonDocument>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

#include "AccountTestSupport.h"
#include "Http/Global/HttpUtil.h"
#include "Http/Login/LoginHttpHelper.h"
#include "Http/Login/Verify/VerifyHttpHelper.h"
#include "Http/User/AvatarSettingHttpHelper.h"
#include "PLogin/PLoginManager.h"
#include "TestWait.h"

using Lyn::LoginData;
using Lyn::LoginHttpHelper;
using Lyn::LoginResponse;
using Lyn::LoginVerifyData;
using Lyn::VerifyCodeLoginResponse;
using SkyvaneNetTest::AccountNetTest;
using SkyvaneNetTest::LogCapture;
using SkyvaneNetTest::ownHeaderLines;
using SkyvaneNetTest::standardHeaderLines;
using SkyvaneServers::ServedReply;
using SkyvaneServers::ServedRequest;
using SkyvaneTest::waitUntil;

namespace {

const char* const kTeacher = "13800000001";
const char* const kDemoDigest = "9b2d1b847e115743ea894cbd76f62af9";  // MD5 of "skyvane123"

class LoginHttpHelperTest : public AccountNetTest {};

// The scripted login replies: the handler answers from a list, one entry per request (the last one
// repeats), and counts the requests.
struct Script {
    // Needs at least one entry: with an empty list the index becomes -1 and value() returns a
    // default-constructed reply.
    QList<ServedReply> replies;
    // Shared with the handler, so the test can read the count while the service still holds its
    // own copy of the lambda. It is atomic so that counting and reading may happen on different
    // threads.
    std::shared_ptr<std::atomic<int>> count = std::make_shared<std::atomic<int>>(0);

    // The list is copied at this call while the counter is shared, so replies has to be filled
    // first; later changes to it don't reach the handler. With two replies, requests 1, 2 and 3
    // get entries 0, 1 and 1.
    SkyvaneServers::Handler handler() const {
        return [replies = replies, count = count](const ServedRequest&) {
            const int n = (*count)++;
            return replies.value(qMin(n, replies.size() - 1));
        };
    }
};

// The uid is widened to a signed 64-bit value so that the whole quint32 range keeps its value and
// sign.
ServedReply okLogin(quint32 uid, const QString& token) {
    return ServedReply::envelope(0, QStringLiteral("ok"),
                                 {{"uid", static_cast<qint64>(uid)}, {"token", token}, {"phoneno", kTeacher}});
}

}  // namespace

TEST_F(LoginHttpHelperTest, PasswordLoginSendsTheExactBodyAndHeaders) {
    service().on("POST", "/user/auth/login", [](const ServedRequest&) { return ServedReply::envelope(11, "no"); });
    // Taken before the call, so that it describes the state the request is sent in and not one
    // changed by a reply.
    const QByteArrayList standard = standardHeaderLines();
    LoginHttpHelper helper;
    QSignalSpy response(&helper, &LoginHttpHelper::signal_loginResponse);
    helper.Login(LoginData::populate(kTeacher, QStringLiteral("skyvane123"), false));
    ASSERT_TRUE(response.wait(SkyvaneTest::kWaitMs));
    const QList<ServedRequest> got = service().requestsTo("/user/auth/login");
    ASSERT_EQ(got.size(), 1);
    // Compared as bytes, so key order and value types count too: the keys come in alphabetical
    // order and ctype is the text "70", although LoginData holds the terminal as the number 70.
    EXPECT_EQ(got[0].body,
              QByteArray(
                  R"({"ctype":"70","phone":"13800000001","pwd":"9b2d1b847e115743ea894cbd76f62af9","ver":"1.3.0.11"})"));
    // The repeated Connection lines are part of the expectation, as is their place: two before the
    // standard headers and one after them.
    QByteArrayList expected = {"Connection:close", "Connection:close", "Content-Type:application/json"};
    expected << standard << "Connection:close";
    EXPECT_EQ(ownHeaderLines(got[0]), expected) << ownHeaderLines(got[0]).join('\n').constData();
    EXPECT_EQ(response.at(0).at(0).value<LoginResponse>().code, 11);
}

TEST_F(LoginHttpHelperTest, PopulateHashesLatin1OrPassesADigestUnchanged) {
    const LoginData plain = LoginData::populate(kTeacher, QStringLiteral("skyvane123"), false);
    EXPECT_EQ(plain.password, QLatin1String(kDemoDigest));
    EXPECT_EQ(plain.version, QStringLiteral("1.3.0.11"));
    EXPECT_EQ(plain.terminal, 70);
    // With true as the last argument the text is taken for a finished digest: it is neither hashed
    // nor changed to lower case.
    EXPECT_EQ(LoginData::populate(kTeacher, QStringLiteral("ABCdef"), true).password, QStringLiteral("ABCdef"));
    // Characters outside Latin-1 become "?" before hashing: two such passwords collide (the service's
    // interface; kept).
    EXPECT_EQ(LoginData::populate(kTeacher, QStringLiteral("密码"), false).password,
              LoginData::populate(kTeacher, QStringLiteral("口令"), false).password);
    // "é" is the single byte E9 in Latin-1 but C3 A9 in UTF-8, so this comparison tells which of
    // the two encodings is hashed.
    EXPECT_EQ(LoginData::populate(kTeacher, QStringLiteral("é"), false).password,
              QString::fromLatin1(QCryptographicHash::hash("\xe9", QCryptographicHash::Md5).toHex()));
}

TEST_F(LoginHttpHelperTest, ALoginFillsTheUserRecordAndTheNextRequestCarriesIt) {
    LoginHttpHelper helper;
    QSignalSpy response(&helper, &LoginHttpHelper::signal_loginResponse);
    helper.Login(LoginData::populate(kTeacher, QStringLiteral("skyvane123"), false));
    ASSERT_TRUE(response.wait(SkyvaneTest::kWaitMs));
    const LoginResponse r = response.at(0).at(0).value<LoginResponse>();
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.uid, SkyvaneServers::AccountService::kDemoTeacherUid);
    EXPECT_EQ(r.token.size(), 64);
    EXPECT_EQ(r.nick_name, QStringLiteral("王老师"));
    EXPECT_EQ(r.biz_type, SkyvaneServers::AccountService::kDemoSchoolOrg);
    // The record is filled by the time the signal has been received, so a slot reacting to the
    // login can already rely on it.
    const PLoginManager::Info info = PLoginManager::getInstance()->getInfo();
    EXPECT_EQ(info.uid, r.uid);
    EXPECT_EQ(info.token, r.token);
    EXPECT_EQ(info.phoneno, QLatin1String(kTeacher));
    EXPECT_EQ(info.org_id, SkyvaneServers::AccountService::kDemoSchoolOrg);
    // Asks the service side, which shows that the token is one it handed out and not just a text
    // of the right length.
    EXPECT_TRUE(accounts->isTokenIssued(r.uid, r.token));

    // The organisation list wants the issued token: it gets it from the record.
    Lyn::AvatarSettingHttpHelper user;
    // The result is announced by the PLoginManager singleton and not by the helper that sends the
    // request.
    QSignalSpy orgs(PLoginManager::getInstance(), &PLoginManager::sigFetchOrgListFinished);
    user.fetchOrgList();
    ASSERT_TRUE(orgs.wait(SkyvaneTest::kWaitMs));
    // value(0) gives a default-constructed request if none arrived, so the checks below fail
    // instead of reading past the end of the list.
    const ServedRequest next = service().requestsTo("/user/org/list").value(0);
    EXPECT_EQ(next.header("lyn-uid"), QByteArray::number(r.uid));
    EXPECT_EQ(next.header("lyn-token"), r.token.toLatin1());
    EXPECT_EQ(PLoginManager::getInstance()->getInfo().org_list.size(), 2);
}

// Pins down the resend budget: one silent second attempt in a helper's lifetime, not one for each
// call of Login.
TEST_F(LoginHttpHelperTest, ATransportFailureIsSentAgainOnceSilentlyPerHelper) {
    // A fresh helper: the dropped first attempt goes again unseen and the second one succeeds.
    {
        Script script;
        // Request 1 loses its connection and request 2 succeeds, so the caller sees one response
        // and no network error.
        script.replies = {ServedReply().dropped(), okLogin(42, "t42")};
        service().on("POST", "/user/auth/login", script.handler());
        LoginHttpHelper helper;
        QSignalSpy response(&helper, &LoginHttpHelper::signal_loginResponse);
        QSignalSpy netError(&helper, &LoginHttpHelper::signal_loginNetworkError);
        helper.Login(LoginData::populate(kTeacher, QStringLiteral("x"), false));
        ASSERT_TRUE(response.wait(SkyvaneTest::kWaitMs));
        EXPECT_EQ(netError.count(), 0);
        EXPECT_EQ(script.count->load(), 2);
        const QList<ServedRequest> got = service().requestsTo("/user/auth/login");
        ASSERT_EQ(got.size(), 2);
        // The resend repeats the same body; nothing is rebuilt or left out in the second attempt.
        EXPECT_EQ(got[0].body, got[1].body);
    }
    // Another: both attempts dropped, the second is signalled; a later login fails at once.
    Script script;
    // The single entry repeats, so every attempt is dropped. The new Script counts from zero,
    // apart from the two requests of the first block.
    script.replies = {ServedReply().dropped()};
    service().on("POST", "/user/auth/login", script.handler());
    LoginHttpHelper helper;
    QSignalSpy netError(&helper, &LoginHttpHelper::signal_loginNetworkError);
    helper.Login(LoginData::populate(kTeacher, QStringLiteral("x"), false));
    ASSERT_TRUE(netError.wait(SkyvaneTest::kWaitMs));
    EXPECT_EQ(script.count->load(), 2);
    // A transport failure carries a nonzero error code, unlike a bad HTTP status, which is
    // signalled with code 0.
    EXPECT_NE(netError.at(0).at(0).toInt(), 0);
    EXPECT_FALSE(netError.at(0).at(1).toString().isEmpty());
    // The same helper on purpose: its resend is spent, so this login adds one request (2 + 1 = 3)
    // and a second error signal. A fresh helper would have made two requests.
    helper.Login(LoginData::populate(kTeacher, QStringLiteral("x"), false));
    ASSERT_TRUE(waitUntil([&] { return netError.count() == 2; }));
    EXPECT_EQ(script.count->load(), 3);
}

TEST_F(LoginHttpHelperTest, AnHttpErrorStatusIsANetworkErrorAfterTheRetryAndLeavesTheRecord) {
    Script script;
    // The body is a complete successful login and only the status is wrong. If the helper looked
    // at the body first, uid 77 would end up in the record.
    ServedReply failing = okLogin(77, "t77");
    failing.status = 500;
    script.replies = {failing};
    service().on("POST", "/user/auth/login", script.handler());
    LoginHttpHelper helper;
    QSignalSpy response(&helper, &LoginHttpHelper::signal_loginResponse);
    QSignalSpy netError(&helper, &LoginHttpHelper::signal_loginNetworkError);
    helper.Login(LoginData::populate(kTeacher, QStringLiteral("x"), false));
    ASSERT_TRUE(netError.wait(SkyvaneTest::kWaitMs));
    // The 500 is treated like a dropped connection and uses the one resend: two requests, then a
    // single error signal.
    EXPECT_EQ(script.count->load(), 2);
    // Code 0 means that there was no transport error; the status is found in the message text
    // alone.
    EXPECT_EQ(netError.at(0).at(0).toInt(), 0);
    EXPECT_EQ(netError.at(0).at(1).toString(), QStringLiteral("HTTP 500"));
    EXPECT_EQ(response.count(), 0);
    EXPECT_EQ(PLoginManager::getInstance()->getInfo().uid, 0u);
    EXPECT_TRUE(PLoginManager::getInstance()->getInfo().token.isEmpty());
}

TEST_F(LoginHttpHelperTest, ARefusalIsSignalledWithItsCodeAndKeepsTheRecord) {
    // Gives the record known values first. With an empty record, a refusal that wiped it would
    // look the same as one that left it alone.
    PLoginManager::getInstance()->updateLoginInfo(R"({"uid":5,"token":"old","nick_name":"kept"})");
    LoginHttpHelper helper;
    QSignalSpy response(&helper, &LoginHttpHelper::signal_loginResponse);
    helper.Login(LoginData::populate(kTeacher, QStringLiteral("wrong"), false));
    ASSERT_TRUE(response.wait(SkyvaneTest::kWaitMs));
    const LoginResponse r = response.at(0).at(0).value<LoginResponse>();
    EXPECT_EQ(r.code, SkyvaneServers::AccountService::WrongAccountOrPassword);
    EXPECT_FALSE(r.msg.isEmpty());
    const PLoginManager::Info info = PLoginManager::getInstance()->getInfo();
    EXPECT_EQ(info.uid, 5u);
    EXPECT_EQ(info.token, QStringLiteral("old"));
    EXPECT_EQ(info.nick_name, QStringLiteral("kept"));
}

TEST_F(LoginHttpHelperTest, TheLogShowsNoPasswordTokenOrDigest) {
    // Has to exist before the login starts, so that the lines about the request are captured as
    // well as those about the reply.
    LogCapture log;
    LoginHttpHelper helper;
    QSignalSpy response(&helper, &LoginHttpHelper::signal_loginResponse);
    helper.Login(LoginData::populate(kTeacher, QStringLiteral("skyvane123"), false));
    ASSERT_TRUE(response.wait(SkyvaneTest::kWaitMs));
    const QString token = response.at(0).at(0).value<LoginResponse>().token;
    // Every string contains the empty string, so an empty token would make the loop below fail on
    // each line for the wrong reason.
    ASSERT_FALSE(token.isEmpty());
    // These two lines prove that request and reply were logged at all; over an empty log the loop
    // would pass without checking anything.
    EXPECT_TRUE(log.contains(QStringLiteral("login_data.account=13800000001")));
    EXPECT_TRUE(log.contains(QStringLiteral("ret_content=")));
    for (const QString& line : log.lines()) {
        EXPECT_FALSE(line.contains(token)) << line.toStdString();
        EXPECT_FALSE(line.contains(QLatin1String(kDemoDigest))) << line.toStdString();
        EXPECT_FALSE(line.contains(QLatin1String("skyvane123"))) << line.toStdString();
    }
}

TEST_F(LoginHttpHelperTest, SmsCodeLoginSendsTheDigestAndTheCodeAndReadsPwd) {
    service().on("POST", "/user/auth/code_login", [](const ServedRequest&) {
        return ServedReply::envelope(0, "ok", {{"uid", 9}, {"token", "t9"}, {"pwd", "d1"}});
    });
    LoginHttpHelper helper;
    QSignalSpy response(&helper, &LoginHttpHelper::signal_verifyCodeLoginResponse);
    helper.LoginWithVerifyCode(LoginVerifyData::populate(kTeacher, QStringLiteral("1234")));
    ASSERT_TRUE(response.wait(SkyvaneTest::kWaitMs));
    const ServedRequest got = service().requestsTo("/user/auth/code_login").value(0);
    // The digest comes from the helper's own function, so this checks only that it is sent in the
    // right field. How it is computed is checked in the VerifyHttpHelper tests.
    const QByteArray expected = QStringLiteral(R"({"code":"1234","ctype":"70","phone":"13800000001","ver":"1.3.0.11",)"
                                               R"("verify_code":"%1"})")
                                    .arg(Lyn::VerifyHttpHelper::getVerifyCode(kTeacher))
                                    .toUtf8();
    EXPECT_EQ(got.body, expected);
    // Only the lines ahead of the standard headers are compared here.
    EXPECT_EQ(ownHeaderLines(got).mid(0, 3),
              (QByteArrayList{"Connection:close", "Connection:close", "Content-Type:application/json"}));
    const VerifyCodeLoginResponse r = response.at(0).at(0).value<VerifyCodeLoginResponse>();
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.pwd, QStringLiteral("d1"));
    // A login by SMS code fills the same user record as a login by password.
    EXPECT_EQ(PLoginManager::getInstance()->getInfo().uid, 9u);
}

TEST_F(LoginHttpHelperTest, PasswordResetSendsItsBodyWithTheCommonHeadersOnly) {
    service().on("POST", "/user/auth/reset_password",
                 [](const ServedRequest&) { return ServedReply::envelope(44, "wrong code"); });
    const QByteArrayList standard = standardHeaderLines();
    LoginHttpHelper helper;
    QSignalSpy response(&helper, &LoginHttpHelper::signalResetPwdResponse);
    // The password is passed as a digest and sent as it is; resetPassword does no hashing, so
    // callers have to do it.
    helper.resetPassword(kTeacher, QStringLiteral("0000"), QLatin1String(kDemoDigest));
    ASSERT_TRUE(response.wait(SkyvaneTest::kWaitMs));
    const ServedRequest got = service().requestsTo("/user/auth/reset_password").value(0);
    EXPECT_EQ(got.body,
              QByteArray(R"({"code":"0000","password":"9b2d1b847e115743ea894cbd76f62af9","phoneno":"13800000001"})"));
    // Unlike the logins, the reset has one Connection line in front and no Content-Type of its
    // own.
    QByteArrayList expected = {"Connection:close"};
    expected << standard << "Connection:close";
    EXPECT_EQ(ownHeaderLines(got), expected);
    EXPECT_EQ(response.at(0).at(0).value<Lyn::CommonResponse>().code, 44);

    // The body reports success with code 0 while the status is 503, so the network error can only
    // come from the status. The handler for the path is replaced, and the same helper is used
    // again.
    ServedReply failing = ServedReply::envelope(0, "ok");
    failing.status = 503;
    service().on("POST", "/user/auth/reset_password", [failing](const ServedRequest&) { return failing; });
    QSignalSpy netError(&helper, &LoginHttpHelper::signalResetPwdNetworkError);
    helper.resetPassword(kTeacher, QStringLiteral("0000"), QLatin1String(kDemoDigest));
    ASSERT_TRUE(netError.wait(SkyvaneTest::kWaitMs));
    EXPECT_EQ(netError.at(0).at(0).toInt(), 0);
    EXPECT_EQ(netError.at(0).at(1).toString(), QStringLiteral("HTTP 503"));
}
