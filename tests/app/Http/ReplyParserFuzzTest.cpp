// Every reply reader of the account clients over arbitrary bytes: random bytes, mutated real replies
// and JSON objects whose known keys hold values of every kind. Nothing may crash or trip a sanitizer,
// and a code is only ever read from a whole JSON number. SKYVANE_FUZZ_ROUNDS raises the count.
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "Base/Locale.h"
#include "Http/Login/LoginHttpHelper.h"
#include "Http/Login/Verify/VerifyHttpHelper.h"
#include "Http/Room/QtHttpRoomService.h"
#include "Http/Room/RoomModelHooks.h"
#include "Http/User/AvatarSettingHttpHelper.h"
#include "PLogin/PLoginManager.h"

namespace {

const char* const kKeys[] = {"code",      "msg",      "uid",      "phoneno",  "token",    "photo_url",
                             "nick_name", "biz_role", "biz_type", "monitor",  "org_id",   "org_name",
                             "pwd",       "cd_secs",  "url",      "infos",    "group_id", "group_name",
                             "success",   "data",     "org_list", "course_id"};

const char* const kSeeds[] = {
    R"({"code":0,"msg":"ok","uid":10001,"phoneno":"13800000001","token":"abc","photo_url":"","nick_name":"王",)"
    R"("biz_role":1,"biz_type":1001,"monitor":1,"org_id":1001,"org_name":"o","pwd":"0123"})",
    R"({"code":43,"msg":"wait","cd_secs":30})",
    R"({"code":0,"msg":"ok","url":"https://x/photo/1/avatar_0.png"})",
    R"({"code":0,"infos":[{"uid":3000000000,"photo_url":"p","nick_name":"n"},{"uid":2,"group_id":1,"group_name":"g"}]})",
    R"({"code":0,"success":1,"msg":"ok","data":"eyJhIjoxfQ==","course_id":"c","have_group_flag":1})",
    R"({"code":0,"org_list":[{"org_id":1,"org_name":"a"},{"org_id":2}]})",
};

class Fuzzer {
public:
    explicit Fuzzer(uint32_t seed) : m_rng(seed) {}

    QByteArray randomBytes() {
        QByteArray out(pick(0, 200), Qt::Uninitialized);
        for (char& c : out) c = static_cast<char>(pick(0, 255));
        return out;
    }

    QByteArray mutated() {
        QByteArray out(kSeeds[pick(0, int(std::size(kSeeds)) - 1)]);
        const int steps = pick(1, 4);
        for (int i = 0; i < steps && !out.isEmpty(); ++i) {
            const int at = pick(0, out.size() - 1);
            switch (pick(0, 4)) {
                case 0:
                    out[at] = static_cast<char>(pick(0, 255));
                    break;
                case 1:
                    out.insert(at, static_cast<char>(pick(32, 126)));
                    break;
                case 2:
                    out.remove(at, pick(1, 8));
                    break;
                case 3:
                    out.insert(at, out.mid(at, pick(1, 16)));
                    break;
                default:
                    out.truncate(at);
                    break;
            }
        }
        return out;
    }

    QByteArray structured() {
        QJsonObject object;
        const int keys = pick(0, 10);
        for (int i = 0; i < keys; ++i)
            object.insert(QLatin1String(kKeys[pick(0, int(std::size(kKeys)) - 1)]), value(2));
        return QJsonDocument(object).toJson(pick(0, 1) ? QJsonDocument::Compact : QJsonDocument::Indented);
    }

private:
    int pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(m_rng); }

    QJsonValue value(int depth) {
        switch (pick(0, depth > 0 ? 9 : 7)) {
            case 0:
                return pick(-20, 60);
            case 1:
                return static_cast<double>(pick(0, 1) ? 4294967295.0 : -2147483649.0) + pick(-2, 2);
            case 2:
                return pick(-100, 100) + 0.5;
            case 3:
                return std::ldexp(1.0, pick(0, 1100)) * (pick(0, 1) ? 1 : -1);
            case 4:
                return QStringLiteral("%1").arg(pick(-5, 99));
            case 5:
                return pick(0, 1) == 1;
            case 6:
                return QJsonValue(QJsonValue::Null);
            case 7:
                return QString(pick(0, 40), QChar(pick(1, 0xD7FF)));
            case 8: {
                QJsonArray array;
                const int n = pick(0, 5);
                for (int i = 0; i < n; ++i) array.append(value(depth - 1));
                return array;
            }
            default: {
                QJsonObject object;
                const int n = pick(0, 5);
                for (int i = 0; i < n; ++i)
                    object.insert(QLatin1String(kKeys[pick(0, int(std::size(kKeys)) - 1)]), value(depth - 1));
                return object;
            }
        }
    }

    std::mt19937 m_rng;
};

// The code a reader may give: -1, or the whole number that stands under "code".
void expectCodeFrom(const QByteArray& bytes, int code, bool roomMapping = false) {
    if (code == -1) return;
    const QJsonValue v = QJsonDocument::fromJson(bytes).object().value(QStringLiteral("code"));
    ASSERT_TRUE(v.isDouble()) << bytes.toStdString();
    const double d = v.toDouble();
    if (roomMapping && code == -3 && (d == -10 || d == -11)) return;
    EXPECT_EQ(d, static_cast<double>(code)) << bytes.toStdString();
}

void runAllReaders(const QByteArray& bytes, int* modelCalls) {
    Lyn::LoginResponse login;
    Lyn::LoginHttpHelper::ParseLoginResponse(bytes, login);
    expectCodeFrom(bytes, login.code);
    Lyn::VerifyCodeLoginResponse verify;
    Lyn::LoginHttpHelper::parseVerifyCodeResponse(bytes, verify);
    EXPECT_EQ(verify.code, login.code);
    Lyn::CommonResponse common;
    Lyn::LoginHttpHelper::parseCommonResponse(bytes, common);
    EXPECT_EQ(common.code, login.code);
    Lyn::CommonResponse fetch;
    EXPECT_EQ(Lyn::VerifyHttpHelper::parseFetchMsgCodeResult(bytes, fetch), login.code);
    Lyn::VerifyHttpHelper::getFetchMsgRemaingSecs(bytes);

    EXPECT_EQ(Lyn::AvatarSettingHttpHelper::parseUploadAvatarResponse(bytes)->code, login.code);
    EXPECT_EQ(Lyn::AvatarSettingHttpHelper::parseUpdateNickResponse(bytes)->code, login.code);
    const QJsonObject obj = QJsonDocument::fromJson(bytes).object();
    const auto info = Lyn::AvatarSettingHttpHelper::parseUserInfoResponse(obj);
    const auto groups = Lyn::AvatarSettingHttpHelper::parseUserGroupInfoResponse(obj);
    const QJsonValue infos = obj.value(QStringLiteral("infos"));
    const int expectedItems = infos.isArray() ? infos.toArray().size() : 0;
    EXPECT_EQ(info->infos.size(), expectedItems);
    EXPECT_EQ(groups->infos.size(), expectedItems);
    EXPECT_EQ(Lyn::AvatarSettingHttpHelper::handleHttpCode(obj), login.code == 0);
    PLoginManager::getInstance()->updateOrgInfo(bytes);

    Lyn::ConnectRoomResponse room;
    const int before = *modelCalls;
    Lyn::QtHttpRoomService::ParseConnectRoomResponse(bytes, &room);
    expectCodeFrom(bytes, room.status_code, true);
    EXPECT_EQ(*modelCalls - before, room.status_code == 0 ? 1 : 0);
    Lyn::QtHttpRoomService::logBody(bytes);
    room.toLogString();
}

}  // namespace

TEST(ReplyParserFuzz, EveryReaderTakesAnyBytes) {
    if (Lyn::Locale::GetInstance().size() == 0) Lyn::Locale::GetInstance().Init(QStringLiteral(":/Locales/zh-CN.txt"));
    int modelCalls = 0;
    // The roster is asked for exactly when the current course takes the reply.
    Lyn::RoomModelHooks::requestStudens = [&] { ++modelCalls; };
    const int rounds =
        qEnvironmentVariableIsSet("SKYVANE_FUZZ_ROUNDS") ? qEnvironmentVariableIntValue("SKYVANE_FUZZ_ROUNDS") : 1500;
    Fuzzer fuzzer(20240517);
    for (int i = 0; i < rounds; ++i) {
        runAllReaders(fuzzer.randomBytes(), &modelCalls);
        runAllReaders(fuzzer.mutated(), &modelCalls);
        runAllReaders(fuzzer.structured(), &modelCalls);
        if (::testing::Test::HasFailure()) break;
    }
    for (const char* seed : kSeeds) runAllReaders(seed, &modelCalls);
    Lyn::RoomModelHooks::reset();
    PLoginManager::getInstance()->resetInfo();
}
