/*
 * Feeds reply bodies straight into the static readers of LoginHttpHelper and VerifyHttpHelper,
 * with no service or event loop, to fix what each field becomes when it is absent, of the wrong
 * type or out of range. The code reader never takes a malformed code for success: it yields -1,
 * not 0. The SMS login reader also writes to the PLoginManager singleton, so its test resets that
 * record before and after.
 */
#include <gtest/gtest.h>

#include "Http/Login/LoginHttpHelper.h"
#include "Http/Login/Verify/VerifyHttpHelper.h"
#include "PLogin/PLoginManager.h"

using Lyn::CommonResponse;
using Lyn::LoginHttpHelper;
using Lyn::LoginResponse;
using Lyn::VerifyCodeLoginResponse;
using Lyn::VerifyHttpHelper;

TEST(LoginHttpHelperReaderTest, ReplyReadingTable) {
    struct Case {
        const char* body;
        int code;
        quint32 uid;
        const char* token;
        const char* nick;
        int bizRole;
        int monitor;
    };
    // A code that is absent, not a number, fractional or too large reads as -1, and the other
    // fields fall back to 0 or empty. 4294967295 is the largest uid that fits in 32 bits and is
    // kept; 4294967296 is one too many and gives 0, not a wrapped value. A whole number written as
    // 2.0 counts as 2.
    const Case cases[] = {
        {R"({"code":0,"uid":3000000000,"token":"t","nick_name":"n","biz_role":2,"monitor":1})", 0, 3000000000u, "t",
         "n", 2, 1},
        {R"({"code":11,"msg":"no"})", 11, 0, "", "", 0, 0},
        {R"({})", -1, 0, "", "", 0, 0},
        {R"({"code":"0","uid":"12"})", -1, 0, "", "", 0, 0},
        {R"({"code":0.5,"uid":1.5,"biz_role":2.5})", -1, 0, "", "", 0, 0},
        {R"({"code":true,"uid":-1,"monitor":true})", -1, 0, "", "", 0, 0},
        {R"({"code":4294967296,"uid":4294967296})", -1, 0, "", "", 0, 0},
        {R"({"code":-7,"uid":4294967295,"biz_role":2.0})", -7, 4294967295u, "", "", 2, 0},
        {R"({"code":0,"token":5,"nick_name":["x"]})", 0, 0, "", "", 0, 0},
        {R"({"code":null,"token":null})", -1, 0, "", "", 0, 0},
        {R"([{"code":0}])", -1, 0, "", "", 0, 0},
        {"not json", -1, 0, "", "", 0, 0},
        {"", -1, 0, "", "", 0, 0},
    };
    for (const Case& c : cases) {
        LoginResponse r;
        LoginHttpHelper::ParseLoginResponse(c.body, r);
        EXPECT_EQ(r.code, c.code) << c.body;
        EXPECT_EQ(r.uid, c.uid) << c.body;
        EXPECT_EQ(r.token, QString::fromUtf8(c.token)) << c.body;
        EXPECT_EQ(r.nick_name, QString::fromUtf8(c.nick)) << c.body;
        EXPECT_EQ(r.biz_role, c.bizRole) << c.body;
        EXPECT_EQ(r.monitor, c.monitor) << c.body;
        // The short reader has to agree with the full one about the code for every body.
        CommonResponse common;
        LoginHttpHelper::parseCommonResponse(c.body, common);
        EXPECT_EQ(common.code, c.code) << c.body;
    }
}

TEST(LoginHttpHelperReaderTest, VerifyCodeReplyReadsPwdAndFillsTheUserRecord) {
    // The record is shared by the whole process, so values from an earlier test could otherwise
    // satisfy the checks below.
    PLoginManager::getInstance()->resetInfo();
    VerifyCodeLoginResponse r;
    LoginHttpHelper::parseVerifyCodeResponse(R"({"code":0,"uid":77,"token":"tk","pwd":"digest"})", r);
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.uid, 77u);
    EXPECT_EQ(r.pwd, QStringLiteral("digest"));
    EXPECT_EQ(PLoginManager::getInstance()->getInfo().token, QStringLiteral("tk"));
    VerifyCodeLoginResponse without;
    // This reply succeeds but has no uid, and the check at the end still finds 77: a field the
    // reply lacks leaves the record's value alone.
    LoginHttpHelper::parseVerifyCodeResponse(R"({"code":0,"pwd":12})", without);
    EXPECT_TRUE(without.pwd.isEmpty());
    // Not an object: nothing changes.
    VerifyCodeLoginResponse none;
    LoginHttpHelper::parseVerifyCodeResponse("<html>", none);
    EXPECT_EQ(none.code, -1);
    EXPECT_EQ(PLoginManager::getInstance()->getInfo().uid, 77u);
    PLoginManager::getInstance()->resetInfo();
}

TEST(VerifyHttpHelperReaderTest, CodeAndWaitSeconds) {
    struct Case {
        const char* body;
        int code;
        int secs;
    };
    // No usable cd_secs at all (absent, null or an unreadable body) means 60 seconds, while a
    // value of the wrong kind, such as "30" or 29.5, means 0. A negative number is passed on
    // unchanged, so callers can't count on the result being positive.
    const Case cases[] = {
        {R"({"code":43,"cd_secs":30})", 43, 30},
        {R"({"code":43})", 43, 60},
        {R"({"code":43,"cd_secs":"30"})", 43, 0},
        {R"({"code":43,"cd_secs":29.5})", 43, 0},
        {R"({"code":43,"cd_secs":-5})", 43, -5},
        {R"({"code":"43","cd_secs":1})", -1, 1},
        {"garbage", -1, 60},
        {R"({"code":0,"cd_secs":null})", 0, 60},
    };
    for (const Case& c : cases) {
        CommonResponse r;
        // The code is returned and also stored in the response; both have to be the same.
        EXPECT_EQ(VerifyHttpHelper::parseFetchMsgCodeResult(c.body, r), c.code) << c.body;
        EXPECT_EQ(r.code, c.code) << c.body;
        EXPECT_EQ(VerifyHttpHelper::getFetchMsgRemaingSecs(c.body), c.secs) << c.body;
    }
}
