/*
 * Calls AccountService directly with hand-built requests and reads the JSON replies, without any
 * network. The fixture replaces the service's clock and its message sender, so tests move time by
 * changing a number and read the sent code from a member. Most tests for signed-in calls first log
 * in through teacher() and put the returned uid and token into the headers of later requests.
 */
#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>

#include <functional>

#include <gtest/gtest.h>

#include "AccountService.h"

using SkyvaneServers::AccountService;
using SkyvaneServers::ServedReply;
using SkyvaneServers::ServedRequest;

namespace {

// With the default arguments the headers are still sent, as uid 0 and an empty token, which is how
// a caller who is not signed in looks here.
ServedRequest post(const QJsonObject& body, quint32 uid = 0, const QString& token = QString()) {
    ServedRequest r;
    r.method = "POST";
    r.body = QJsonDocument(body).toJson(QJsonDocument::Compact);
    r.headers.append({"lyn-uid", QByteArray::number(uid)});
    r.headers.append({"lyn-token", token.toLatin1()});
    return r;
}

// A body that is not JSON, or has no integer code, gives -100, so a broken reply cannot pass for
// success, which is 0.
int codeOf(const ServedReply& reply) { return QJsonDocument::fromJson(reply.body).object().value("code").toInt(-100); }
QJsonObject bodyOf(const ServedReply& reply) { return QJsonDocument::fromJson(reply.body).object(); }

// The digest is computed from the same phone, version and client type that go into the body, so
// the request verifies unless a test passes its own digest. An empty digest counts as none given
// and is replaced by the valid one.
QJsonObject codeRequest(const QString& phone, const char* biz, const QString& digest = QString()) {
    return {{"phone", phone},
            {"verify_code", digest.isEmpty() ? AccountService::verifyDigest(phone, "1.3.0.11", "70") : digest},
            {"ver", "1.3.0.11"},
            {"ctype", "70"},
            {"biz_type", biz}};
}

class AccountServiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The lambda reads the member at each call, so adding to now in a test moves the service's
        // time at once.
        service.setClock([this] { return now; });
        service.setSmsSink([this](const QString&, const QString& code) { lastCode = code; });
    }
    // Signs the teacher in; its uid and token.
    QPair<quint32, QString> teacher() {
        const QJsonObject r = bodyOf(service.login(post({{"phone", "13800000001"},
                                                         {"pwd", "9b2d1b847e115743ea894cbd76f62af9"},
                                                         {"ver", "1.3.0.11"},
                                                         {"ctype", "70"}})));
        // Read as a double because toInt() would return 0 for a uid above the signed 32-bit range.
        return {static_cast<quint32>(r.value("uid").toDouble()), r.value("token").toString()};
    }

    AccountService service;
    // Milliseconds; only the differences matter to the tests.
    qint64 now = 1000000;
    // The last code sent to any number; it stays empty as long as the service sends nothing.
    QString lastCode;
};

}  // namespace

TEST_F(AccountServiceTest, TokensAreRandomPerLoginAndAnsweredByTheQueries) {
    EXPECT_FALSE(service.hasIssuedTokens());
    const auto first = teacher();
    const auto second = teacher();
    EXPECT_EQ(first.first, AccountService::kDemoTeacherUid);
    EXPECT_NE(first.second, second.second);
    EXPECT_TRUE(service.hasIssuedTokens());
    EXPECT_TRUE(service.isTokenIssued(first.first, first.second));
    // Both tokens are checked after the second login, so signing in again must not cancel the
    // earlier token.
    EXPECT_TRUE(service.isTokenIssued(first.first, second.second));
    EXPECT_FALSE(service.isTokenIssued(AccountService::kDemoStudentUid1, first.second));
    EXPECT_FALSE(service.isTokenIssued(first.first, QString()));
    EXPECT_EQ(service.authorizedUid(post({}, first.first, first.second)), first.first);
    // A token counts only together with the uid it was issued for; the next uid or uid 0 with the
    // same token yields no uid.
    EXPECT_FALSE(service.authorizedUid(post({}, first.first + 1, first.second)));
    EXPECT_FALSE(service.authorizedUid(post({}, 0, first.second)));
}

TEST_F(AccountServiceTest, SignInRefusals) {
    EXPECT_EQ(codeOf(service.login(post({{"phone", "13800000001"}}))), AccountService::EmptyAccountOrPassword);
    EXPECT_EQ(codeOf(service.login(post({{"phone", "13800000001"}, {"pwd", "skyvane123"}}))),
              AccountService::WrongAccountOrPassword);
    // An unknown number gets the same code as a wrong password.
    EXPECT_EQ(codeOf(service.login(post({{"phone", "13999999999"}, {"pwd", "9b2d1b847e115743ea894cbd76f62af9"}}))),
              AccountService::WrongAccountOrPassword);
    EXPECT_EQ(codeOf(service.msgCode(post(codeRequest("13800000001", "0", "0123")))), AccountService::VerifyFailed);
    EXPECT_EQ(codeOf(service.msgCode(post(codeRequest("1380000000", "0")))), AccountService::InvalidParam);
    EXPECT_EQ(codeOf(service.msgCode(post(codeRequest("13800000001", "2")))), AccountService::InvalidParam);
    EXPECT_EQ(codeOf(service.msgCode(post(codeRequest("13900000000", "1")))), AccountService::UnknownAccount);
    // None of the refused requests above may have sent a message.
    EXPECT_TRUE(lastCode.isEmpty());
    QJsonObject login = codeRequest("13800000001", "0");
    login.insert("code", "1234");
    // The digest is valid but no code was ever requested for this number, so any code is wrong.
    EXPECT_EQ(codeOf(service.codeLogin(post(login))), AccountService::WrongCode);
    // insert() replaces the valid digest while the code stays wrong. The answer changes to
    // VerifyFailed, so the digest is checked before the code.
    login.insert("verify_code", "X");
    EXPECT_EQ(codeOf(service.codeLogin(post(login))), AccountService::VerifyFailed);
}

TEST_F(AccountServiceTest, CodesAreFourDigitsWithACoolDownPerNumber) {
    ASSERT_EQ(codeOf(service.msgCode(post(codeRequest("13800000001", "0")))), 0);
    EXPECT_TRUE(QRegularExpression("^[0-9]{4}$").match(lastCode).hasMatch()) << lastCode.toStdString();
    // 59001 ms after the first code, 999 ms of the 60000 ms wait remain, and the reply must round
    // them up to 1 second, not down to 0.
    now += 59001;
    const ServedReply wait = service.msgCode(post(codeRequest("13800000001", "0")));
    EXPECT_EQ(codeOf(wait), AccountService::WaitBeforeNextCode);
    EXPECT_EQ(bodyOf(wait).value("cd_secs").toInt(), 1);
    // Another number is not held up.
    EXPECT_EQ(codeOf(service.msgCode(post(codeRequest("13800000002", "0")))), 0);
    // This brings the total to exactly 60000 ms, at which a new code must already be allowed.
    now += 999;
    EXPECT_EQ(codeOf(service.msgCode(post(codeRequest("13800000001", "0")))), 0);
}

TEST_F(AccountServiceTest, EndpointsWantAnIssuedToken) {
    const auto t = teacher();
    const QList<std::function<ServedReply(const ServedRequest&)>> endpoints = {
        [&](const ServedRequest& r) { return service.uploadPhoto(r, "https://x"); },
        [&](const ServedRequest& r) { return service.nickName(r); },
        [&](const ServedRequest& r) { return service.userInfo(r); },
        [&](const ServedRequest& r) { return service.groupInfo(r); },
        [&](const ServedRequest& r) { return service.orgList(r); },
        [&](const ServedRequest& r) { return service.orgUpdate(r); },
    };
    for (const auto& endpoint : endpoints) {
        EXPECT_EQ(codeOf(endpoint(post({}))), AccountService::TokenInvalid);
        EXPECT_EQ(codeOf(endpoint(post({}, t.first, "forged"))), AccountService::TokenInvalid);
        EXPECT_EQ(codeOf(endpoint(post({}, AccountService::kDemoStudentUid1, t.second))), AccountService::TokenInvalid);
        // Only the token check is under test: with an empty body an endpoint may still refuse for
        // another reason.
        EXPECT_NE(codeOf(endpoint(post({}, t.first, t.second))), AccountService::TokenInvalid);
    }
}

TEST_F(AccountServiceTest, AvatarKeyMustMatchTheBody) {
    const auto t = teacher();
    ServedRequest upload = post({}, t.first, t.second);
    upload.body = "PNGDATA";
    const QByteArray md5 = QCryptographicHash::hash(upload.body, QCryptographicHash::Md5).toHex();
    // The key has the right shape, but its digest is not that of the body. Being appended last,
    // this header can be swapped below through headers.last().
    upload.headers.append({"X-Key-Filekey", "avatar_" + QByteArray(32, '0') + ".png"});
    EXPECT_EQ(codeOf(service.uploadPhoto(upload, "https://x")), AccountService::InvalidParam);
    // The digest is right here, so it is the path after the extension that must cause the refusal.
    upload.headers.last().second = "avatar_" + md5 + ".png/../x";
    EXPECT_EQ(codeOf(service.uploadPhoto(upload, "https://x")), AccountService::InvalidParam);
    // An empty extension after the dot is accepted.
    upload.headers.last().second = "avatar_" + md5 + ".";
    const ServedReply ok = service.uploadPhoto(upload, "https://x");
    ASSERT_EQ(codeOf(ok), 0);
    const QString url = bodyOf(ok).value("url").toString();
    EXPECT_EQ(url, QStringLiteral("https://x/photo/10001/avatar_%1.").arg(QString::fromLatin1(md5)));
    ServedRequest get;
    get.method = "GET";
    get.path = url.mid(9).toUtf8();
    EXPECT_EQ(service.photo(get).body, QByteArray("PNGDATA"));
    // A new picture replaces the old one.
    upload.body = "OTHER";
    upload.headers.last().second =
        "avatar_" + QCryptographicHash::hash("OTHER", QCryptographicHash::Md5).toHex() + ".png";
    ASSERT_EQ(codeOf(service.uploadPhoto(upload, "https://x")), 0);
    // The request still names the first picture's digest, which must be gone after the second
    // upload.
    EXPECT_EQ(service.photo(get).status, 404);
}

TEST_F(AccountServiceTest, Organisations) {
    const auto t = teacher();
    EXPECT_EQ(bodyOf(service.orgList(post({}, t.first, t.second))).value("org_list").toArray().size(), 2);
    EXPECT_EQ(codeOf(service.orgUpdate(post({{"org_id", 1002}}, t.first, t.second))), 0);
    // The id must be a JSON number: the same id as a string is refused.
    EXPECT_EQ(codeOf(service.orgUpdate(post({{"org_id", "1002"}}, t.first, t.second))),
              AccountService::PermissionDenied);
    EXPECT_EQ(codeOf(service.orgUpdate(post({{"org_id", 5}}, t.first, t.second))), AccountService::PermissionDenied);
    // The two refused updates must leave the organisation chosen by the first one in place.
    EXPECT_EQ(service.account("13800000001")->currentOrg, 1002);
}
