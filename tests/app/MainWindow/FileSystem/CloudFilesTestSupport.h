#pragma once

// What the cloud file table tests share: listing records as the service sends them, and a fixture signed
// in as the demo teacher with the loopback cloud file tree installed.
#include <QJsonObject>
#include <memory>

#include "Base/Locale.h"
#include "CloudFileService.h"
#include "NetTestEnvironment.h"
#include "PLogin/PLoginManager.h"

namespace CloudFilesTest {

constexpr quint32 kUid = 10001;

inline QJsonObject dirJson(const QString& dir, bool isPublic) {
    return QJsonObject{{"dir", dir}, {"create_time", 1700000000}, {"public", isPublic ? 1 : 0}};
}

inline QJsonObject fileJson(const QString& path, bool isPublic, int transStatus = 2, int resultCode = 0) {
    return QJsonObject{{"filepath", path},   {"trans_status", transStatus}, {"create_time", 1700000000},
                       {"file_size", 10},    {"upload_status", 2},          {"public", isPublic ? 1 : 0},
                       {"trans_result_code", resultCode}};
}

class CloudNetTest : public SkyvaneNetTest::NetTest {
protected:
    static void SetUpTestSuite() {
        if (Lyn::Locale::GetInstance().size() == 0) Lyn::Locale::GetInstance().Init(QStringLiteral(":/Locales/zh-CN.txt"));
    }
    void SetUp() override {
        NetTest::SetUp();
        PLoginManager::getInstance()->updateLoginInfo(
            QStringLiteral(R"({"uid":%1,"token":"t-%1","phoneno":"13800000001"})").arg(kUid).toUtf8());
        cloud = std::make_unique<SkyvaneServers::CloudFileService>();
        cloud->install(service());
    }
    void TearDown() override {
        service().clearHandlers();
        cloud.reset();
        NetTest::TearDown();
    }

    std::unique_ptr<SkyvaneServers::CloudFileService> cloud;
};

}  // namespace CloudFilesTest
