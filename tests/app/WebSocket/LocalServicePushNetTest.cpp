#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <memory>

#include "Base/ServerConfig.h"
#include "Http/Global/GlobalNetworkManager.h"
#include "Http/Global/HttpRequest.h"
#include "PLogin/PLoginManager.h"
#include "TempHome.h"
#include "TestPaths.h"
#include "TestWait.h"
#include "WebSocket/GlobalWebSocketManager.h"
#include "WebSocket/Job/Dispatcher/WebSocketJobDispatcher.h"

using Lyn::GlobalWebSocketManager;
using Lyn::WebSocketJobDispatcher;
using SkyvaneTest::waitUntil;

namespace {

// skyvane-localservice as scripts/run.sh starts it, writing this process's "config" before the
// process's URL table reads it.
class LocalServiceEnvironment : public ::testing::Environment {
public:
    // The environment is not deleted here, because googletest takes ownership of the pointer
    // handed to AddGlobalTestEnvironment below.
    static LocalServiceEnvironment* instance() {
        static LocalServiceEnvironment* const env = new LocalServiceEnvironment;
        return env;
    }

    void SetUp() override {
        // Made first, because the config path and the state directory passed to the service are
        // both derived from it.
        m_home = std::make_unique<SkyvaneTest::TempHome>();
        configPath = m_home->appDataPath() + QStringLiteral("/config");
        service = std::make_unique<QProcess>();
        // Keeps error text out of the standard output that is parsed below; it is read only to
        // explain a failed start.
        service->setProcessChannelMode(QProcess::SeparateChannels);
        // Both ports are passed as 0, so no fixed number is assumed; the actual ones come from
        // what the service prints.
        service->start(SkyvaneTest::binaryDir() + QStringLiteral("/bin/skyvane-localservice"),
                       {QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--push-port"),
                        QStringLiteral("0"), QStringLiteral("--state-dir"), m_home->path() + QStringLiteral("/state"),
                        QStringLiteral("--write-config"), configPath});
        ASSERT_TRUE(service->waitForStarted(SkyvaneTest::kWaitMs));
        const QRegularExpression push(QStringLiteral("^push tcp://127\\.0\\.0\\.1:(\\d+)$"),
                                      QRegularExpression::MultilineOption);
        const QRegularExpression https(QStringLiteral("^listening (https://\\S+)$"), QRegularExpression::MultilineOption);
        // Only the push line is waited for. The https address is then taken from the same text, so
        // the service has to print its "listening" line no later than the push line.
        ASSERT_TRUE(waitUntil(
            [&] {
                // Output arrives in pieces, so every read is appended and the whole text is
                // matched again.
                output += service->readAllStandardOutput();
                return push.match(QString::fromUtf8(output)).hasMatch();
            }))
            << output.constData() << service->readAllStandardError().constData();
        pushPort = push.match(QString::fromUtf8(output)).captured(1).toUShort();
        baseUrl = https.match(QString::fromUtf8(output)).captured(1);
        Lyn::GlobalNetworkManager::GetInstance()->startThread();
    }

    void TearDown() override {
        Lyn::GlobalNetworkManager::GetInstance()->exitThread();
        // The pointer is null if SetUp ended before creating the process.
        if (service) {
            service->terminate();
            EXPECT_TRUE(SkyvaneTest::waitForProcessEnd(*service));
        }
    }

    // Returns everything printed since the start, not just what is new. A search can therefore
    // match a line from an earlier test, which is why the expected lines carry the uid.
    QString serviceOutput() {
        output += service->readAllStandardOutput();
        return QString::fromUtf8(output);
    }

    std::unique_ptr<QProcess> service;
    QByteArray output;
    QString configPath;
    QString baseUrl;
    quint16 pushPort = 0;

private:
    std::unique_ptr<SkyvaneTest::TempHome> m_home;
};

// Initialised before main() runs, so the environment is registered before the tests start. The
// variable itself is never read.
[[maybe_unused]] ::testing::Environment* const g_registered =
    ::testing::AddGlobalTestEnvironment(LocalServiceEnvironment::instance());

// Turns the asynchronous post into a blocking call. A timeout or a body that is not a JSON object
// gives an empty object, so callers reading "code" with toInt(-1) see -1 instead of mistaking it
// for the success value 0.
QJsonObject postToService(const QString& path, const QJsonObject& body) {
    Lyn::HttpRequest request;
    request.setUrl(LocalServiceEnvironment::instance()->baseUrl + path);
    request.setJsonRequestHeader();
    request.setData(QJsonDocument(body).toJson(QJsonDocument::Compact));
    Lyn::HttpReply* reply = Lyn::GlobalNetworkManager::GetInstance()->post(request);
    // wait() runs an event loop on this thread and succeeds only on a finished signal emitted
    // after it begins.
    QSignalSpy finished(reply, &Lyn::HttpReply::finished);
    EXPECT_TRUE(finished.wait(SkyvaneTest::kWaitMs));
    const QJsonObject answer = QJsonDocument::fromJson(reply->resp()).object();
    reply->deleteLater();
    return answer;
}

}  // namespace

TEST(LocalServicePushTest, TheWrittenConfigNamesThePushServer) {
    LocalServiceEnvironment* env = LocalServiceEnvironment::instance();
    QFile config(env->configPath);
    ASSERT_TRUE(config.open(QIODevice::ReadOnly));
    // The trailing newline stops a prefix from matching: for port 4000, a line ending in 40001
    // would not pass.
    EXPECT_TRUE(config.readAll().contains(QStringLiteral("PUSH_SERVER=127.0.0.1:%1\n").arg(env->pushPort).toUtf8()));
    // Checks the same address as this process sees it, which needs the config to be on disk before
    // the URL table is first read.
    EXPECT_EQ(Lyn::ServerConfig::GetInstance().getUrl(Lyn::ServerConfig::PushServer),
              QStringLiteral("127.0.0.1:%1").arg(env->pushPort));
}

TEST(LocalServicePushTest, ManagerReachesTheServiceAndReceivesItsPushes) {
    PLoginManager::getInstance()->updateLoginInfo(QByteArrayLiteral(R"({"uid":777,"token":"local-token"})"));
    // Both spies are attached before create(), so a quick login response is not missed.
    QSignalSpy loginResponse(WebSocketJobDispatcher::getInstance(), &WebSocketJobDispatcher::loginResponseNotify);
    QSignalSpy historyChanged(WebSocketJobDispatcher::getInstance()->courseAgent(),
                              &Lyn::WebSocketCourseDispatchAgent::historyListUpdatedNotify);
    GlobalWebSocketManager* manager = GlobalWebSocketManager::getInstance();
    ASSERT_TRUE(manager->create());
    ASSERT_TRUE(waitUntil([&] { return loginResponse.count() == 1; }));
    // The response signal shows the client's side of the login; this line shows that the service
    // accepted the same uid.
    EXPECT_TRUE(waitUntil([] {
        return LocalServiceEnvironment::instance()->serviceOutput().contains(QStringLiteral("push login uid=777 accepted"));
    }));

    // Id 120 is the one the dispatcher turns into historyListUpdatedNotify, so this follows a push
    // from HTTP request to client signal.
    const QJsonObject pushed = postToService(
        QStringLiteral("/local/push"), {{QStringLiteral("uid"), 777}, {QStringLiteral("msgid"), 120},
                                        {QStringLiteral("channel"), 3}, {QStringLiteral("data"), QStringLiteral("{}")}});
    EXPECT_EQ(pushed.value(QStringLiteral("code")).toInt(-1), 0);
    EXPECT_TRUE(waitUntil([&] { return historyChanged.count() == 1; }));

    // Uid 778 never logs in, so only the user differs from the successful push above.
    const QJsonObject nobody = postToService(QStringLiteral("/local/push"),
                                             {{QStringLiteral("uid"), 778}, {QStringLiteral("msgid"), 120}});
    EXPECT_EQ(nobody.value(QStringLiteral("code")).toInt(-1), 1) << "that user is not connected";
    const QJsonObject bad = postToService(QStringLiteral("/local/push"),
                                          {{QStringLiteral("uid"), 777}, {QStringLiteral("msgid"), 15}});
    EXPECT_EQ(bad.value(QStringLiteral("code")).toInt(-1), 2) << "transport ids are the server's own";
    manager->destroy();
}

TEST(LocalServicePushTest, OnceTokensAreIssuedOnlyAnIssuedTokenLogsIn) {
    // Sign a demo account in at the account endpoints: from then on the push server wants that token.
    const QJsonObject signedIn = postToService(
        QStringLiteral("/user/auth/login"),
        {{QStringLiteral("phone"), QStringLiteral("13800000001")},
         {QStringLiteral("pwd"), QString::fromLatin1(QCryptographicHash::hash("skyvane123", QCryptographicHash::Md5).toHex())},
         {QStringLiteral("ver"), QStringLiteral("1.0.0.1")},
         {QStringLiteral("ctype"), QStringLiteral("70")}});
    ASSERT_EQ(signedIn.value(QStringLiteral("code")).toInt(-1), 0);
    const QJsonObject& data = signedIn;  // the login fields sit beside "code" and "msg"
    // Goes through QVariant because QJsonValue::toInt would fall back to its default for a uid
    // beyond the int range.
    const qint64 uid = data.value(QStringLiteral("uid")).toVariant().toLongLong();
    const QString token = data.value(QStringLiteral("token")).toString();
    ASSERT_GT(uid, 0);
    ASSERT_FALSE(token.isEmpty());

    const QString uidText = QString::number(uid);
    GlobalWebSocketManager* manager = GlobalWebSocketManager::getInstance();
    // The uid is real and only the token is wrong, so the refusal has to come from the token
    // check.
    PLoginManager::getInstance()->updateLoginInfo(
        QStringLiteral(R"({"uid":%1,"token":"not-the-issued-token"})").arg(uidText).toUtf8());
    ASSERT_TRUE(manager->create());
    EXPECT_TRUE(waitUntil([&] {
        return LocalServiceEnvironment::instance()->serviceOutput().contains(
            QStringLiteral("push login uid=%1 refused").arg(uidText));
    }));
    // Ends the refused connection first, so that the next create() logs in with the new token.
    manager->destroy();

    // The two-argument arg() replaces both markers in one pass, so a token that happens to contain
    // "%1" is left intact.
    PLoginManager::getInstance()->updateLoginInfo(
        QStringLiteral(R"({"uid":%1,"token":"%2"})").arg(uidText, token).toUtf8());
    // Created after the refused attempt, so the count covers the second login alone.
    QSignalSpy loginResponse(WebSocketJobDispatcher::getInstance(), &WebSocketJobDispatcher::loginResponseNotify);
    ASSERT_TRUE(manager->create());
    EXPECT_TRUE(waitUntil([&] { return loginResponse.count() == 1; }));
    EXPECT_TRUE(waitUntil([&] {
        return LocalServiceEnvironment::instance()->serviceOutput().contains(
            QStringLiteral("push login uid=%1 accepted").arg(uidText));
    }));
    manager->destroy();
}
