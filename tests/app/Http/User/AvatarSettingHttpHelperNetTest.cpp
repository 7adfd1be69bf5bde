#include <QCryptographicHash>
#include <QSignalSpy>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

#include "AccountTestSupport.h"
#include "Http/Global/GlobalNetworkManager.h"
#include "Http/Global/HttpErrorCode.h"
#include "Http/Global/HttpErrorHandler.h"
#include "Http/Global/HttpUiHooks.h"
#include "Http/User/AvatarSettingHttpHelper.h"
#include "PLogin/PLoginManager.h"
#include "TestWait.h"

using Lyn::AvatarSettingHttpHelper;
using Lyn::HttpErrorCode;
using Lyn::UploadAvatarResponse;
using Lyn::UserGroupInfoResponse;
using Lyn::UserInfoResponse;
using SkyvaneNetTest::AccountNetTest;
using SkyvaneNetTest::ownHeaderLines;
using SkyvaneNetTest::standardHeaderLines;
using SkyvaneServers::AccountService;
using SkyvaneServers::ServedReply;
using SkyvaneServers::ServedRequest;
using SkyvaneTest::waitUntil;

namespace {

QString md5(const QByteArray& bytes) {
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex());
}

// The error handler shows codes over the registered main window; the hooks record what it asked.
class AvatarSettingHttpHelperTest : public AccountNetTest {
protected:
    void SetUp() override {
        AccountNetTest::SetUp();
        Lyn::HttpUiHooks::reset();
        Lyn::HttpUiHooks::toastDisplay = [this](QWidget*, const QString& text, int) { toasts << text; };
        Lyn::HttpUiHooks::mainWindowDoLogout = [this](QWidget* window, const QString& reason) {
            if (window != &mainWindow) return false;
            logouts << reason;
            return true;
        };
        Lyn::HttpErrorHandler::registerHandlerWindow(&mainWindow);
    }
    void TearDown() override {
        Lyn::HttpErrorHandler::unregister(&mainWindow);
        Lyn::HttpUiHooks::reset();
        AccountNetTest::TearDown();
    }

    // Waits until the reply of the last request to path was handled (the client deletes it then).
    void settle() {
        auto* manager = Lyn::GlobalNetworkManager::GetInstance();
        ASSERT_TRUE(waitUntil([manager] { return manager->pendingReplies() == 0; }));
        QCoreApplication::processEvents();
    }

    QWidget mainWindow;
    QStringList toasts;
    QStringList logouts;
};

}  // namespace

TEST_F(AvatarSettingHttpHelperTest, TheAvatarKeyTakesOnlyAPlainSuffix) {
    const QByteArray data("picture bytes");
    const QString digest = md5(data);
    struct Case {
        const char* path;
        const char* suffix;
    };
    const Case cases[] = {
        {"/home/u/face.png", "png"},
        {"/home/u/FACE.JPG", "JPG"},
        {"/home/u/face", ""},
        {"/home/u.dir/face", ""},
        {"/home/u/face.", ""},
        {"/home/u/face.p-g", ""},
        {"/home/u/face.verylongsx", ""},
        {"/home/u/face.12345678", "12345678"},
        {"/home/u/face.png\r\nX-Evil:1", ""},
        {"/home/u/face.照片", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AvatarSettingHttpHelper::avatarFileKey(QString::fromUtf8(c.path), data),
                  "avatar_" + digest + "." + QLatin1String(c.suffix))
            << c.path;
    }
    // The same bytes under two suffixes differ only in the suffix.
    EXPECT_EQ(AvatarSettingHttpHelper::avatarFileKey("a.png", data).chopped(3),
              AvatarSettingHttpHelper::avatarFileKey("b.jpg", data).chopped(3));
}

TEST_F(AvatarSettingHttpHelperTest, UploadSendsTheRawPictureAndTheServiceServesIt) {
    ASSERT_TRUE(loginAs("13800000001"));
    QByteArray picture(70000, Qt::Uninitialized);
    for (int i = 0; i < picture.size(); ++i) picture[i] = static_cast<char>((i * 131) & 0xFF);
    const QByteArrayList standard = standardHeaderLines();
    AvatarSettingHttpHelper helper;
    QSignalSpy response(&helper, &AvatarSettingHttpHelper::signal_uploadAvatarResponse);
    helper.UploadAvatar(QStringLiteral("/tmp/我的头像.png"), picture);
    ASSERT_TRUE(response.wait(SkyvaneTest::kWaitMs));
    const auto record = response.at(0).at(0).value<QSharedPointer<UploadAvatarResponse>>();
    EXPECT_EQ(response.at(0).at(1).toString(), QStringLiteral("/tmp/我的头像.png"));
    EXPECT_EQ(record->code, 0);
    EXPECT_EQ(record->detail, HttpErrorCode::GetErrorCodeDetail(0, QStringLiteral("ok")));
    const ServedRequest got = service().requestsTo("/user/upload_photo").value(0);
    EXPECT_EQ(got.body, picture);
    // The client sets the standard set itself and the HTTP layer adds it again (24 lines besides the key).
    QByteArrayList expected = {"Connection:close"};
    expected << standard << "X-Key-Filekey:avatar_" + md5(picture).toLatin1() + ".png" << standard
             << "Connection:close";
    EXPECT_EQ(ownHeaderLines(got), expected);
    ASSERT_TRUE(record->url.startsWith(service().baseUrl() + "/photo/"));

    // The returned address serves the picture.
    Lyn::HttpRequest request;
    request.setUrl(record->url);
    std::unique_ptr<Lyn::HttpReply> reply(Lyn::GlobalNetworkManager::GetInstance()->get(request));
    QSignalSpy finished(reply.get(), &Lyn::HttpReply::finished);
    ASSERT_TRUE(finished.wait(SkyvaneTest::kWaitMs));
    EXPECT_EQ(reply->httpError(), 200);
    EXPECT_EQ(reply->resp(), picture);
    EXPECT_EQ(accounts->account("13800000001")->photoUrl, record->url);
}

TEST_F(AvatarSettingHttpHelperTest, UploadRefusalsReachTheReceiverInTheRecord) {
    ASSERT_TRUE(loginAs("13800000001"));
    AvatarSettingHttpHelper helper;
    QSignalSpy response(&helper, &AvatarSettingHttpHelper::signal_uploadAvatarResponse);
    QByteArray big(AccountService::kMaxAvatarBytes + 1, 'x');
    helper.UploadAvatar(QStringLiteral("big.png"), big);
    ASSERT_TRUE(response.wait(SkyvaneTest::kWaitMs));
    EXPECT_EQ(response.at(0).at(0).value<QSharedPointer<UploadAvatarResponse>>()->code, AccountService::UploadFailed);
    // A reply that is not JSON.
    service().on("POST", "/user/upload_photo",
                 [](const ServedRequest&) { return ServedReply::raw(200, "oops", "text/plain"); });
    helper.UploadAvatar(QStringLiteral("a.png"), "abc");
    ASSERT_TRUE(waitUntil([&] { return response.count() == 2; }));
    const auto record = response.at(1).at(0).value<QSharedPointer<UploadAvatarResponse>>();
    EXPECT_EQ(record->code, -1);
    EXPECT_TRUE(record->msg.isEmpty());
    EXPECT_TRUE(record->url.isEmpty());
    EXPECT_EQ(record->detail, HttpErrorCode::GetErrorCodeDetail(-1, QString()));
    // A transport failure.
    service().on("POST", "/user/upload_photo", [](const ServedRequest&) { return ServedReply().dropped(); });
    QSignalSpy netError(&helper, &AvatarSettingHttpHelper::signal_uploadAvatarNetError);
    helper.UploadAvatar(QStringLiteral("a.png"), "abc");
    ASSERT_TRUE(netError.wait(SkyvaneTest::kWaitMs));
    EXPECT_NE(netError.at(0).at(0).toInt(), 0);
}

TEST_F(AvatarSettingHttpHelperTest, NickNameChange) {
    ASSERT_TRUE(loginAs("13800000002"));
    AvatarSettingHttpHelper helper;
    QSignalSpy response(&helper, &AvatarSettingHttpHelper::signal_updateNicknameResponse);
    helper.UpdateNickName(QStringLiteral("小李"));
    ASSERT_TRUE(response.wait(SkyvaneTest::kWaitMs));
    EXPECT_EQ(service().requestsTo("/user/nickname").value(0).body, QByteArray(R"({"nick_name":"小李"})"));
    EXPECT_EQ(response.at(0).at(0).value<QSharedPointer<Lyn::UpdateNickResponse>>()->code, 0);
    EXPECT_EQ(response.at(0).at(1).toString(), QStringLiteral("小李"));
    EXPECT_EQ(accounts->account("13800000002")->nickName, QStringLiteral("小李"));
    helper.UpdateNickName(QStringLiteral("   "));
    ASSERT_TRUE(waitUntil([&] { return response.count() == 2; }));
    const auto refused = response.at(1).at(0).value<QSharedPointer<Lyn::UpdateNickResponse>>();
    EXPECT_EQ(refused->code, AccountService::InvalidName);
    EXPECT_EQ(refused->detail, HttpErrorCode::GetErrorCodeDetail(AccountService::InvalidName, refused->msg));
}

TEST_F(AvatarSettingHttpHelperTest, ProfilesReadUnsignedUidsAndEveryElement) {
    service().on("POST", "/user/user_info", [](const ServedRequest&) {
        return ServedReply::envelope(
            0, "ok",
            {{"infos",
              QJsonArray{QJsonObject{{"uid", 3000000000.0}, {"photo_url", "https://p/1.png"}, {"nick_name", "甲"}},
                         QJsonObject{{"nick_name", "乙"}, {"uid", "12"}}, 5,
                         QJsonObject{{"uid", 1.5}, {"photo_url", 7}}}}});
    });
    AvatarSettingHttpHelper helper;
    QSignalSpy response(&helper, &AvatarSettingHttpHelper::signal_fetchUserInfoResponse);
    helper.fetchUserInfo({1, 3000000000u});
    ASSERT_TRUE(response.wait(SkyvaneTest::kWaitMs));
    EXPECT_EQ(service().requestsTo("/user/user_info").value(0).body, QByteArray(R"({"uids":[1,3000000000]})"));
    const auto record = response.at(0).at(0).value<QSharedPointer<UserInfoResponse>>();
    EXPECT_EQ(record->code, 0);
    ASSERT_EQ(record->infos.size(), 4);
    EXPECT_EQ(record->infos[0].uid, 3000000000u);
    EXPECT_EQ(record->infos[0].photo_url, QStringLiteral("https://p/1.png"));
    EXPECT_EQ(record->infos[0].nick_name, QStringLiteral("甲"));
    EXPECT_EQ(record->infos[1].uid, 0u);
    EXPECT_EQ(record->infos[1].nick_name, QStringLiteral("乙"));
    EXPECT_EQ(record->infos[2].uid, 0u);
    EXPECT_EQ(record->infos[3].uid, 0u);
    EXPECT_TRUE(record->infos[3].photo_url.isEmpty());

    // No "infos": an empty list; an empty uid list goes out as an empty array.
    service().on("POST", "/user/user_info", [](const ServedRequest&) { return ServedReply::envelope(0, "ok"); });
    helper.fetchUserInfo({});
    ASSERT_TRUE(waitUntil([&] { return response.count() == 2; }));
    EXPECT_EQ(service().requestsTo("/user/user_info").value(1).body, QByteArray(R"({"uids":[]})"));
    EXPECT_TRUE(response.at(1).at(0).value<QSharedPointer<UserInfoResponse>>()->infos.isEmpty());
}

TEST_F(AvatarSettingHttpHelperTest, ProfilesFromTheModule) {
    ASSERT_TRUE(loginAs("13800000001"));
    AvatarSettingHttpHelper helper;
    QSignalSpy response(&helper, &AvatarSettingHttpHelper::signal_fetchUserInfoResponse);
    helper.fetchUserInfo({AccountService::kDemoStudentUid2, 99, AccountService::kDemoTeacherUid});
    ASSERT_TRUE(response.wait(SkyvaneTest::kWaitMs));
    const auto record = response.at(0).at(0).value<QSharedPointer<UserInfoResponse>>();
    ASSERT_EQ(record->infos.size(), 2);
    EXPECT_EQ(record->infos[0].uid, AccountService::kDemoStudentUid2);
    EXPECT_EQ(record->infos[0].nick_name, QStringLiteral("张同学"));
    EXPECT_EQ(record->infos[1].nick_name, QStringLiteral("王老师"));
}

TEST_F(AvatarSettingHttpHelperTest, GroupsGoOutIndentedAndComeBackAsItems) {
    ASSERT_TRUE(loginAs("13800000001"));
    accounts->setCourseGroup(QStringLiteral("c1"), AccountService::kDemoStudentUid1, 1, QStringLiteral("一组"));
    accounts->setCourseGroup(QStringLiteral("c1"), AccountService::kDemoStudentUid2, 2, QStringLiteral("二组"));
    AvatarSettingHttpHelper helper;
    QSignalSpy response(&helper, &AvatarSettingHttpHelper::signal_fetchUserGroupInfoResponse);
    helper.fetchUserGroupInfo({AccountService::kDemoStudentUid2, AccountService::kDemoStudentUid1},
                              QStringLiteral("c1"));
    ASSERT_TRUE(response.wait(SkyvaneTest::kWaitMs));
    EXPECT_EQ(service().requestsTo("/course/group_info").value(0).body,
              QByteArray("{\n    \"courseid\": \"c1\",\n    \"uids\": [\n        10003,\n        10002\n    ]\n}\n"));
    const auto record = response.at(0).at(0).value<QSharedPointer<UserGroupInfoResponse>>();
    ASSERT_EQ(record->infos.size(), 2);
    EXPECT_EQ(record->infos[0].uid, AccountService::kDemoStudentUid2);
    EXPECT_EQ(record->infos[0].group_id, 2);
    EXPECT_EQ(record->infos[0].group_name, QStringLiteral("二组"));
    EXPECT_EQ(record->infos[1].group_id, 1);
}

TEST_F(AvatarSettingHttpHelperTest, NonZeroCodesGoToTheErrorHandlerAndEmitNothing) {
    struct Case {
        const char* path;
        int code;
    };
    const Case cases[] = {{"/user/user_info", 5}, {"/course/group_info", 16}, {"/user/user_info", 3}};
    for (const Case& c : cases) {
        toasts.clear();
        logouts.clear();
        const int code = c.code;
        service().on("POST", c.path, [code](const ServedRequest&) { return ServedReply::envelope(code, "no"); });
        AvatarSettingHttpHelper helper;
        QSignalSpy info(&helper, &AvatarSettingHttpHelper::signal_fetchUserInfoResponse);
        QSignalSpy infoError(&helper, &AvatarSettingHttpHelper::signal_fetchUserInfoNetError);
        QSignalSpy groups(&helper, &AvatarSettingHttpHelper::signal_fetchUserGroupInfoResponse);
        if (QByteArray(c.path) == "/user/user_info") {
            helper.fetchUserInfo({1});
        } else {
            helper.fetchUserGroupInfo({1}, QStringLiteral("c"));
        }
        settle();
        EXPECT_EQ(info.count() + infoError.count() + groups.count(), 0) << c.path << " " << code;
        const QString text = HttpErrorCode::GetErrorCodeDetail(code, QString());
        if (Lyn::HttpErrorHandler::isFatal(code)) {
            EXPECT_EQ(logouts, QStringList{text}) << code;
            EXPECT_TRUE(toasts.isEmpty());
        } else {
            EXPECT_EQ(toasts, QStringList{text}) << code;
        }
    }
    // Transport failures: the profiles signal theirs, the groups only log.
    ServedReply http500 = ServedReply::envelope(0, "ok");
    http500.status = 500;
    service().on("POST", "/user/user_info", [http500](const ServedRequest&) { return http500; });
    service().on("POST", "/course/group_info", [http500](const ServedRequest&) { return http500; });
    AvatarSettingHttpHelper helper;
    QSignalSpy infoError(&helper, &AvatarSettingHttpHelper::signal_fetchUserInfoNetError);
    QSignalSpy groups(&helper, &AvatarSettingHttpHelper::signal_fetchUserGroupInfoResponse);
    helper.fetchUserInfo({1});
    helper.fetchUserGroupInfo({1}, QStringLiteral("c"));
    settle();
    ASSERT_EQ(infoError.count(), 1);
    EXPECT_EQ(infoError.at(0).at(0).toInt(), 0);
    EXPECT_EQ(infoError.at(0).at(1).toString(), QStringLiteral("HTTP 500"));
    EXPECT_EQ(groups.count(), 0);
}

TEST_F(AvatarSettingHttpHelperTest, OrganisationListAndSwitch) {
    ASSERT_TRUE(loginAs("13800000001"));
    AvatarSettingHttpHelper helper;
    QSignalSpy listed(PLoginManager::getInstance(), &PLoginManager::sigFetchOrgListFinished);
    helper.fetchOrgList();
    ASSERT_TRUE(listed.wait(SkyvaneTest::kWaitMs));
    EXPECT_TRUE(service().requestsTo("/user/org/list").value(0).body.isEmpty());
    const QList<PLoginManager::OrgInfo> orgs = PLoginManager::getInstance()->getInfo().org_list;
    ASSERT_EQ(orgs.size(), 2);
    EXPECT_EQ(orgs[1].org_id, AccountService::kDemoTrainingOrg);
    EXPECT_EQ(orgs[1].org_name, QStringLiteral("Skyvane 培训中心"));

    QSignalSpy switched(PLoginManager::getInstance(), &PLoginManager::sigUpdateDefaultOrg);
    QSignalSpy switchError(&helper, &AvatarSettingHttpHelper::sigUpdateOrgError);
    helper.updateOrg(AccountService::kDemoTrainingOrg);
    ASSERT_TRUE(switched.wait(SkyvaneTest::kWaitMs));
    EXPECT_EQ(service().requestsTo("/user/org/update").value(0).body, QByteArray(R"({"org_id":1002})"));
    EXPECT_EQ(PLoginManager::getInstance()->getInfo().org_id, AccountService::kDemoTrainingOrg);
    EXPECT_EQ(PLoginManager::getInstance()->getInfo().org_name, QStringLiteral("Skyvane 培训中心"));
    // Later requests name the new organisation.
    helper.fetchOrgList();
    ASSERT_TRUE(waitUntil([&] { return listed.count() == 2; }));
    EXPECT_EQ(service().requestsTo("/user/org/list").value(1).header("lyn-orgid"), QByteArray("1002"));

    // Another's organisation is refused and changes nothing.
    helper.updateOrg(4242);
    ASSERT_TRUE(switchError.wait(SkyvaneTest::kWaitMs));
    EXPECT_EQ(switchError.at(0).at(0).toInt(), AccountService::PermissionDenied);
    EXPECT_EQ(switchError.at(0).at(1).toString(),
              HttpErrorCode::GetErrorCodeDetail(AccountService::PermissionDenied, "x"));
    EXPECT_EQ(PLoginManager::getInstance()->getInfo().org_id, AccountService::kDemoTrainingOrg);
    EXPECT_EQ(switched.count(), 1);
    EXPECT_TRUE(toasts.isEmpty());
}

TEST_F(AvatarSettingHttpHelperTest, ScriptedOrganisationReplies) {
    AvatarSettingHttpHelper helper;
    QSignalSpy switched(PLoginManager::getInstance(), &PLoginManager::sigUpdateDefaultOrg);
    QSignalSpy switchError(&helper, &AvatarSettingHttpHelper::sigUpdateOrgError);
    QSignalSpy listError(&helper, &AvatarSettingHttpHelper::sigFetchOrgError);
    service().on("POST", "/user/org/update", [](const ServedRequest&) { return ServedReply::envelope(0, "ok"); });
    helper.updateOrg(7);
    ASSERT_TRUE(switched.wait(SkyvaneTest::kWaitMs));
    EXPECT_EQ(PLoginManager::getInstance()->getInfo().org_id, 7);
    service().on("POST", "/user/org/update", [](const ServedRequest&) { return ServedReply::envelope(5, "busy"); });
    helper.updateOrg(8);
    ASSERT_TRUE(switchError.wait(SkyvaneTest::kWaitMs));
    EXPECT_EQ(switchError.at(0).at(0).toInt(), 5);
    EXPECT_EQ(switchError.at(0).at(1).toString(), HttpErrorCode::GetErrorCodeDetail(5, "busy"));
    EXPECT_EQ(PLoginManager::getInstance()->getInfo().org_id, 7);
    service().on("POST", "/user/org/update", [](const ServedRequest&) { return ServedReply().dropped(); });
    helper.updateOrg(9);
    ASSERT_TRUE(waitUntil([&] { return switchError.count() == 2; }));
    EXPECT_NE(switchError.at(1).at(0).toInt(), 0);

    service().on("POST", "/user/org/list", [](const ServedRequest&) { return ServedReply::json({{"code", "0"}}); });
    helper.fetchOrgList();
    ASSERT_TRUE(listError.wait(SkyvaneTest::kWaitMs));
    EXPECT_EQ(listError.at(0).at(0).toInt(), -1);
    ServedReply http500 = ServedReply::envelope(0, "ok");
    http500.status = 500;
    service().on("POST", "/user/org/list", [http500](const ServedRequest&) { return http500; });
    helper.fetchOrgList();
    ASSERT_TRUE(waitUntil([&] { return listError.count() == 2; }));
    EXPECT_EQ(listError.at(1).at(0).toInt(), 0);
    EXPECT_EQ(listError.at(1).at(1).toString(), QStringLiteral("HTTP 500"));
    EXPECT_EQ(switched.count(), 1);
}

TEST_F(AvatarSettingHttpHelperTest, WithoutAnIssuedTokenTheModuleRefusesWithCodeThree) {
    PLoginManager::getInstance()->updateLoginInfo(R"({"uid":10001,"token":"forged"})");
    AvatarSettingHttpHelper helper;
    QSignalSpy listError(&helper, &AvatarSettingHttpHelper::sigFetchOrgError);
    helper.fetchOrgList();
    ASSERT_TRUE(listError.wait(SkyvaneTest::kWaitMs));
    EXPECT_EQ(listError.at(0).at(0).toInt(), AccountService::TokenInvalid);
}
