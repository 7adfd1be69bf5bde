/*
 * Checks how ReloginHttpHelper signs in again from the account remembered in GlobalConfig. Each
 * test stores an account, its password bytes and a mode, calls relogin and then compares the
 * request's pwd field and the signal that ended the attempt. The mode decides whether the bytes
 * are decoded and hashed or sent as a ready digest. One attempt runs at a time: isBusy is true
 * from the call until reloginSucceed or reloginFailed. GlobalConfig and PLoginManager are
 * singletons, so state outlives a helper.
 */
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

#include "AccountTestSupport.h"
#include "Common/GlobalConfig.h"
#include "Common/credential/MemoryCredentialStore.h"
#include "Http/Login/LoginData.h"
#include "Http/Login/PasswordEncoder.h"
#include "Http/Login/ReloginHttpHelper.h"
#include "PLogin/PLoginManager.h"
#include "TestWait.h"

using Lyn::GlobalConfig;
using Lyn::PasswordEncoder;
using Lyn::ReloginHttpHelper;
using SkyvaneNetTest::AccountNetTest;
using SkyvaneServers::ServedReply;
using SkyvaneServers::ServedRequest;
using SkyvaneTest::waitUntil;

namespace {

const char* const kTeacher = "13800000001";

class ReloginHttpHelperTest : public AccountNetTest {
protected:
    // The base class goes first, as in any derived fixture. The memory store keeps the remembered
    // password out of the system's credential storage, and clearing the nick name stops one test's
    // login from showing up in the next.
    void SetUp() override {
        AccountNetTest::SetUp();
        GlobalConfig::GetInstance().SetCredentialStore(std::make_shared<Lyn::MemoryCredentialStore>());
        GlobalConfig::GetInstance().setNickNameInfo(QString());
    }

    // The mode has to match the form of the bytes, since nothing in the bytes tells encoded text
    // from a digest.
    static void remember(const QString& account, const QByteArray& bytes, int mode) {
        GlobalConfig::GetInstance().SetUserLoginInfo(account, bytes, mode);
    }

    // A request that never arrived reads as an empty string here.
    QString sentPwd(int index = 0) {
        return service().requestsTo("/user/auth/login").value(index).json().value("pwd").toString();
    }
};

}  // namespace

TEST_F(ReloginHttpHelperTest, ModeOneSendsTheDigestOfTheDecodedPassword) {
    // The account is the key for encoding, so the helper has to decode with the same account
    // before hashing. Hashing the stored bytes directly would give a digest the service refuses.
    remember(kTeacher, PasswordEncoder::encrypt(QByteArray(kTeacher), "skyvane123"), GlobalConfig::PasswordEncoded);
    ReloginHttpHelper helper;
    QSignalSpy succeed(&helper, &ReloginHttpHelper::reloginSucceed);
    QSignalSpy failed(&helper, &ReloginHttpHelper::reloginFailed);
    helper.relogin();
    // True as soon as relogin returns, because the reply is handled only when the event loop runs
    // in the wait below.
    EXPECT_TRUE(helper.isBusy());
    ASSERT_TRUE(succeed.wait(SkyvaneTest::kWaitMs));
    EXPECT_EQ(failed.count(), 0);
    EXPECT_FALSE(helper.isBusy());
    EXPECT_EQ(sentPwd(), Lyn::LoginData::passwordDigest("skyvane123"));
    EXPECT_EQ(GlobalConfig::GetInstance().getNickNameInfo(), QStringLiteral("王老师"));
    EXPECT_EQ(PLoginManager::getInstance()->getInfo().uid, SkyvaneServers::AccountService::kDemoTeacherUid);
}

TEST_F(ReloginHttpHelperTest, ModeTwoSendsTheDigestAsItIsAndTwoCallsMakeOneRequest) {
    service().on("POST", "/user/auth/login", [](const ServedRequest&) {
        // The delay keeps the first request open while the second call is made; that call must be
        // ignored, not queued.
        return ServedReply::envelope(0, "ok", {{"uid", 8}, {"token", "t8"}, {"nick_name", "n8"}}).withDelay(200);
    });
    remember(kTeacher, "0123456789abcdef0123456789abcdef", GlobalConfig::PasswordDigest);
    ReloginHttpHelper helper;
    QSignalSpy succeed(&helper, &ReloginHttpHelper::reloginSucceed);
    helper.relogin();
    helper.relogin();
    ASSERT_TRUE(succeed.wait(SkyvaneTest::kWaitMs));
    // Delivers events that are already pending, so that a second success signal would be counted.
    QCoreApplication::processEvents();
    EXPECT_EQ(succeed.count(), 1);
    EXPECT_EQ(service().requestsTo("/user/auth/login").size(), 1);
    EXPECT_EQ(sentPwd(), QStringLiteral("0123456789abcdef0123456789abcdef"));
    EXPECT_EQ(GlobalConfig::GetInstance().getNickNameInfo(), QStringLiteral("n8"));
    // Idle again: the next call sends.
    helper.relogin();
    // The spy keeps the first signal, so the second success is awaited by the total count.
    ASSERT_TRUE(waitUntil([&] { return succeed.count() == 2; }));
    EXPECT_EQ(service().requestsTo("/user/auth/login").size(), 2);
}

TEST_F(ReloginHttpHelperTest, ARefusalOrANetworkFailureEndsInReloginFailedAndClearsBusy) {
    // A password changed elsewhere: the service refuses.
    remember(kTeacher, PasswordEncoder::encrypt(QByteArray(kTeacher), "old-password"), GlobalConfig::PasswordEncoded);
    ReloginHttpHelper helper;
    QSignalSpy succeed(&helper, &ReloginHttpHelper::reloginSucceed);
    QSignalSpy failed(&helper, &ReloginHttpHelper::reloginFailed);
    helper.relogin();
    ASSERT_TRUE(failed.wait(SkyvaneTest::kWaitMs));
    EXPECT_EQ(succeed.count(), 0);
    EXPECT_FALSE(helper.isBusy());
    // The nick name is stored on success only, so it is still empty after the refusal.
    EXPECT_TRUE(GlobalConfig::GetInstance().getNickNameInfo().isEmpty());

    // The service is unreachable: the one silent resend, then the failure.
    std::shared_ptr<std::atomic<int>> count = std::make_shared<std::atomic<int>>(0);
    // Replaces the account logic for this path, so from here on every login loses its connection.
    service().on("POST", "/user/auth/login", [count](const ServedRequest&) {
        ++*count;
        return ServedReply().dropped();
    });
    helper.relogin();
    ASSERT_TRUE(waitUntil([&] { return failed.count() == 2; }));
    // Two requests but one more failure signal: the refusal before did not use up the resend,
    // although the ReloginHttpHelper is the same.
    EXPECT_EQ(count->load(), 2);
    EXPECT_FALSE(helper.isBusy());
    EXPECT_EQ(succeed.count(), 0);
}

TEST_F(ReloginHttpHelperTest, NothingRememberedSendsAnEmptyAccountAndFails) {
    remember(QString(), QByteArray(), GlobalConfig::PasswordNone);
    ReloginHttpHelper helper;
    QSignalSpy failed(&helper, &ReloginHttpHelper::reloginFailed);
    helper.relogin();
    ASSERT_TRUE(failed.wait(SkyvaneTest::kWaitMs));
    // An empty account isn't stopped on the client: a request does go out, and the failure comes
    // after it.
    const QJsonObject body = service().requestsTo("/user/auth/login").value(0).json();
    EXPECT_EQ(body.value("phone").toString(), QString());
    // An empty password is hashed like any other.
    EXPECT_EQ(body.value("pwd").toString(), Lyn::LoginData::passwordDigest(QString()));
}
