#include <QSignalSpy>

#include <gtest/gtest.h>

#include "PLogin/PLoginManager.h"

namespace {

class PLoginManagerTest : public ::testing::Test {
protected:
    void SetUp() override { m->resetInfo(); }
    PLoginManager* m = PLoginManager::getInstance();
};

}  // namespace

TEST_F(PLoginManagerTest, DefaultsBeforeLogin) {
    const PLoginManager::Info info = m->getInfo();
    EXPECT_EQ(info.uid, 0u);
    EXPECT_EQ(info.org_id, -1);
    EXPECT_TRUE(info.token.isEmpty());
    EXPECT_TRUE(info.nick_name.isEmpty());
    EXPECT_TRUE(info.org_list.isEmpty());
}

TEST_F(PLoginManagerTest, LoginReplyFillsFieldsAndKeepsMissingOnes) {
    m->updateLoginInfo(R"({"uid":3000000000,"phoneno":"13800000000","token":"t1","photo_url":"p","nick_name":"Ann",
                            "biz_role":2,"biz_type":3,"monitor":1,"org_id":9,"org_name":"School"})");
    PLoginManager::Info info = m->getInfo();
    EXPECT_EQ(info.uid, 3000000000u);
    EXPECT_EQ(info.nick_name, QStringLiteral("Ann"));
    EXPECT_EQ(info.monitor, 1);
    EXPECT_EQ(info.org_id, 9);
    m->updateLoginInfo(R"({"uid":3000000000,"token":"t2"})");
    info = m->getInfo();
    EXPECT_EQ(info.token, QStringLiteral("t2"));
    EXPECT_EQ(info.org_id, 9);
    EXPECT_EQ(info.org_name, QStringLiteral("School"));
    m->updateLoginInfo(R"({"uid":3000000000,"org_id":0,"biz_role":"2","nick_name":5})");
    info = m->getInfo();
    EXPECT_EQ(info.org_id, 0);
    EXPECT_EQ(info.biz_role, 0);
    EXPECT_TRUE(info.nick_name.isEmpty());
    m->updateLoginInfo("not json");
    m->updateLoginInfo("[1]");
    EXPECT_EQ(m->getInfo().uid, 3000000000u);
}

TEST_F(PLoginManagerTest, AnotherAccountStartsFromAFreshRecord) {
    m->updateLoginInfo(R"({"uid":1,"token":"t1","org_id":9,"org_name":"School","nick_name":"Ann"})");
    m->updateOrgInfo(R"({"org_list":[{"org_id":9,"org_name":"School"}]})");
    m->updateLoginInfo(R"({"uid":2,"token":"t2"})");
    const PLoginManager::Info info = m->getInfo();
    EXPECT_EQ(info.uid, 2u);
    EXPECT_EQ(info.org_id, -1);
    EXPECT_TRUE(info.nick_name.isEmpty());
    EXPECT_TRUE(info.org_list.isEmpty());
    m->updateLoginInfo(R"({"uid":"2"})");
    EXPECT_EQ(m->getInfo().uid, 0u);
}

TEST_F(PLoginManagerTest, OrganisationList) {
    QSignalSpy fetched(m, &PLoginManager::sigFetchOrgListFinished);
    QSignalSpy current(m, &PLoginManager::sigUpdateDefaultOrg);
    m->updateOrgInfo(R"({"org_list":[{"org_id":4,"org_name":"A"},{"org_id":5},{"org_id":4,"org_name":"B"}]})");
    EXPECT_EQ(fetched.count(), 1);
    const auto list = m->getInfo().org_list;
    ASSERT_EQ(list.size(), 3);
    EXPECT_EQ(list[1].org_id, 5);
    EXPECT_TRUE(list[1].org_name.isEmpty());
    EXPECT_EQ(m->getOrgName(4), QStringLiteral("A"));
    m->updateDefaultOrgInfo(5);
    EXPECT_EQ(m->getInfo().org_id, 5);
    m->updateDefaultOrgInfo(77);
    EXPECT_EQ(m->getInfo().org_id, 77);
    EXPECT_TRUE(m->getInfo().org_name.isEmpty());
    EXPECT_EQ(current.count(), 2);
    m->updateDefaultOrgInfo(QByteArray(R"({"org_id":4,"org_name":"A"})"));
    EXPECT_EQ(current.count(), 3);
    m->updateDefaultOrgInfo(QByteArray("nope"));
    EXPECT_EQ(current.count(), 3);
    m->updateOrgInfo("not json");
    EXPECT_EQ(fetched.count(), 2);
    EXPECT_TRUE(m->getInfo().org_list.isEmpty());
}

TEST_F(PLoginManagerTest, SettersAndLogFormKeepTheTokenOut) {
    m->updateLoginInfo(R"({"uid":8,"token":"secret-token","phoneno":"139"})");
    m->setToken(QStringLiteral("renewed"));
    m->setNickName(QStringLiteral("Bo"));
    EXPECT_EQ(m->getInfo().token, QStringLiteral("renewed"));
    EXPECT_EQ(m->getInfo().phoneno, QStringLiteral("139"));
    const QString log = m->toLogString();
    EXPECT_FALSE(log.contains(QStringLiteral("renewed")));
    EXPECT_TRUE(log.startsWith(QStringLiteral("uid=8 ,phoneno=139 ,")));
}
