// The update check against the loopback service: what it sends, how it reads the answer, and that
// every check ends with exactly one signal without a retry; the local service's update module.
#include <QCryptographicHash>
#include <QDateTime>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

#include "Base/ServerConfig.h"
#include "Common/network/HttpDeviceInfo.h"
#include "Common/core/PPlatformUtils.h"
#include "EngineTestSupport.h"
#include "NetTestEnvironment.h"
#include "PLogin/PLoginManager.h"
#include "TestWait.h"
#include "UpdateService.h"
#include "update/PBaseRequestAction.h"
#include "update/PUpdateManger.h"
#include "update/PUpdateRequestAction.h"

using SkyvaneNetTest::LogCapture;
using SkyvaneNetTest::NetTestEnvironment;
using SkyvaneServers::ServedReply;
using SkyvaneServers::ServedRequest;
using SkyvaneTest::waitUntil;

namespace {

// Drives the update check of the PUpdateManger singleton against a loopback HTTP service and
// compares the request sent, the answer kept and the number of reports. A test scripts the reply
// with answer() and runs check(), which returns only after the signal has come and the engine is
// idle, then reads getUpdateInfo(). The manager outlives each test, so timing and URL are put back
// on both sides of it, and prime() stores a known answer where a test must tell kept values from
// changed ones. The last tests put UpdateService on the same loopback service and inspect the
// packages it builds.
const QByteArray kCheckPath = QByteArrayLiteral("/client/upgrade/check");
const QString kDigest = QStringLiteral("9f86d081884c7d659a2feaa0c55ad015a3bf4f1b2b0b822cd15d6c15b0f00a08");

class PUpdateMangerNetTest : public SkyvaneNetTest::NetTest {
protected:
    void SetUp() override {
        NetTest::SetUp();
        // The manager is shared by every test in the process, so a shortened time-out or a
        // redirected URL would otherwise carry over into the next test.
        manager()->setActionTiming(
            {PUpdateRequestAction::kTimeoutMs, PUpdateRequestAction::kMaxRetryTime, PRequesAction::kRetryDelayMs});
        // A null string drops a URL set earlier, and checks go to the configured service again.
        manager()->setRequestUrl(QString());
    }
    void TearDown() override {
        // An action still in flight could report into the next test, so the engine has to be idle
        // before anything is reset. EXPECT rather than ASSERT lets the resets below run even when
        // the wait fails.
        EXPECT_TRUE(SkyvaneNetTest::waitForEngineIdle(SkyvaneTest::kWaitMs));
        manager()->setActionTiming(
            {PUpdateRequestAction::kTimeoutMs, PUpdateRequestAction::kMaxRetryTime, PRequesAction::kRetryDelayMs});
        manager()->setRequestUrl(QString());
        NetTest::TearDown();
    }
    static PUpdateManger* manager() { return PUpdateManger::getInstance(); }

    // The handler holds its own copy of the reply and serves it for every later request, until
    // another call replaces it.
    void answer(const ServedReply& reply) {
        service().on("POST", kCheckPath, [reply](const ServedRequest&) { return reply; });
    }
    // One check; returns how many times it reported. A report comes only from a request action, so once
    // every action has deleted itself after the first report, a second one would have been seen.
    int check() {
        // The spy has to be connected before the request goes out, or an early report would be
        // missed.
        QSignalSpy finished(manager(), &PUpdateManger::sigRequestUpdateInfoFinished);
        manager()->requestUpdateInfo();
        // Zero stands for no report in time and, below, for an engine that stays busy, so a caller
        // expecting 1 fails on both as well as on a double report.
        if (!SkyvaneTest::waitForSignal(finished)) return 0;
        if (!SkyvaneNetTest::waitForEngineIdle(SkyvaneTest::kWaitMs)) return 0;
        return finished.count();
    }
    // A known answer to start from.
    void prime() {
        answer(ServedReply::json(QJsonObject{{"version", "1.0.0.1"},
                                             {"content", "old"},
                                             {"download_url", "https://old.example/p.deb"},
                                             {"upgrade_type", 2},
                                             {"sha256", kDigest}}));
        ASSERT_EQ(check(), 1);
        ASSERT_EQ(manager()->getUpdateInfo().version, QStringLiteral("1.0.0.1"));
        // Forgets the priming request, so that later request counts start from zero.
        service().clearRequests();
    }
};

TEST_F(PUpdateMangerNetTest, ANewerForcedVersionNeedsAForcedUpdate) {
    answer(ServedReply::json(QJsonObject{{"version", "1.3.0.12"},
                                         {"content", "修复白板\n\n新增计时器"},
                                         {"download_url", "https://127.0.0.1/v.deb"},
                                         {"upgrade_type", 1},
                                         {"sha256", kDigest}}));
    EXPECT_EQ(check(), 1);
    const PUpdateManger::UpdateInfo info = manager()->getUpdateInfo();
    EXPECT_TRUE(info.needUpdate());
    EXPECT_TRUE(info.isForcedType());
    EXPECT_EQ(info.content, QStringLiteral("修复白板\n\n新增计时器"));
    EXPECT_EQ(info.download_url, QStringLiteral("https://127.0.0.1/v.deb"));
    EXPECT_EQ(info.sha256, kDigest);
    EXPECT_EQ(info.versionInfo().fullVersionString(), QStringLiteral("1.3.0.12"));
}

TEST_F(PUpdateMangerNetTest, ReadsOnlyTheTopLevelWithItsTypeRules) {
    // The state expected after the body has been applied on top of the answer from prime(), and
    // the number of missing-key lines logged on the way.
    struct Case {
        const char* name;
        QByteArray body;
        QString version;
        QString content;
        QString url;
        int upgradeType;
        bool need;
        int missingKeyLines;
    };
    // An absent key keeps its old value and logs one line: a body with only a version keeps "old",
    // the old URL and type 2, and logs 3 lines. A key that is present with the wrong kind or null
    // logs nothing and resets its field to an empty string or 0; the type "1" as text and 1.5 both
    // give 0. A body that is no JSON object counts as one without keys, hence 4 lines. As for
    // versions, "1.4" has too few parts to offer an update, while "V2.0.0" is accepted.
    const QList<Case> cases = {
        {"equal", R"({"version":"1.3.0.11","content":"c","download_url":"https://u/x.deb","upgrade_type":0})",
         "1.3.0.11", "c", "https://u/x.deb", 0, false, 0},
        {"older", R"({"version":"1.2.9.99","content":"","download_url":"","upgrade_type":1})", "1.2.9.99", "", "", 1,
         false, 0},
        {"two parts", R"({"version":"1.4","content":"c","download_url":"u","upgrade_type":0})", "1.4", "c", "u", 0,
         false, 0},
        {"leading V", R"({"version":"V2.0.0","content":"c","download_url":"u","upgrade_type":0})", "V2.0.0", "c", "u",
         0, true, 0},
        {"inside data", R"({"code":0,"data":{"version":"9.0.0.0","upgrade_type":1}})", "1.0.0.1", "old",
         "https://old.example/p.deb", 2, false, 4},
        {"type as text", R"({"version":"1.3.0.12","content":"c","download_url":"u","upgrade_type":"1"})", "1.3.0.12",
         "c", "u", 0, true, 0},
        {"type with a fraction", R"({"version":"1.3.0.12","content":"c","download_url":"u","upgrade_type":1.5})",
         "1.3.0.12", "c", "u", 0, true, 0},
        {"missing keys", R"({"version":"1.3.0.12"})", "1.3.0.12", "old", "https://old.example/p.deb", 2, true, 3},
        {"wrong kinds", R"({"version":13012,"content":["a"],"download_url":{"u":1},"upgrade_type":true})", "", "", "",
         0, false, 0},
        {"nulls", R"({"version":null,"content":null,"download_url":null,"upgrade_type":null})", "", "", "", 0, false,
         0},
        {"not JSON", "<html>busy</html>", "1.0.0.1", "old", "https://old.example/p.deb", 2, false, 4},
        {"an array", R"([{"version":"9.0.0.0"}])", "1.0.0.1", "old", "https://old.example/p.deb", 2, false, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Answers build on each other in the manager, so each case starts afresh. Without this,
        // "inside data" would keep the V2.0.0 of the case before it instead of 1.0.0.1.
        prime();
        answer(ServedReply::raw(200, c.body, "application/json"));
        // Capturing starts after prime(), so only lines from the check under test are counted.
        LogCapture log;
        ASSERT_EQ(check(), 1);
        const PUpdateManger::UpdateInfo info = manager()->getUpdateInfo();
        EXPECT_EQ(info.version, c.version);
        EXPECT_EQ(info.content, c.content);
        EXPECT_EQ(info.download_url, c.url);
        EXPECT_EQ(info.upgrade_type, c.upgradeType);
        // The forced flag follows the type alone. The "older" case is forced with type 1 and still
        // needs no update, so the two flags have to be read together.
        EXPECT_EQ(info.isForcedType(), c.upgradeType == 1);
        EXPECT_EQ(info.needUpdate(), c.need);
        // The digest belongs to one reply: none of these carries one.
        EXPECT_TRUE(info.sha256.isEmpty());
        int missing = 0;
        for (const QString& line : log.lines()) missing += line.contains(QStringLiteral("json has no key=")) ? 1 : 0;
        EXPECT_EQ(missing, c.missingKeyLines);
    }
}

TEST_F(PUpdateMangerNetTest, FailuresReportOnceWithoutRetryAndKeepTheAnswer) {
    struct Case {
        const char* name;
        // Runs after prime(), so the failure it sets up replaces the good reply and the primed
        // answer is what must survive.
        std::function<void()> arrange;
    };
    const QList<Case> cases = {
        {"HTTP 500",
         [this] {
             answer(ServedReply::json(QJsonObject{{"version", "9.0.0.0"}}, 500));
         }},
        {"HTTP 404",
         [this] {
             answer(ServedReply::json(QJsonObject{{"version", "9.0.0.0"}}, 404));
         }},
        {"slower than the time-out",
         [this] {
             // Time-out, retries and retry delay, in that order: the check gives up after 300 ms,
             // long before the reply due at 1500 ms.
             manager()->setActionTiming({300, 0, 100});
             answer(ServedReply::json(QJsonObject{{"version", "9.0.0.0"}}).withDelay(1500));
         }},
        {"dropped",
         [this] {
             answer(ServedReply::json(QJsonObject{{"version", "9.0.0.0"}}).dropped());
         }},
        {"refused port",
         [] {
             PUpdateManger::getInstance()->setRequestUrl(QStringLiteral("https://127.0.0.1:%1/client/upgrade/check")
                                                             .arg(NetTestEnvironment::instance()->closedPort()));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        prime();
        c.arrange();
        // check() returns once the check's action is gone: no late reply can change the answer now.
        EXPECT_EQ(check(), 1);
        const PUpdateManger::UpdateInfo info = manager()->getUpdateInfo();
        EXPECT_EQ(info.version, QStringLiteral("1.0.0.1"));
        EXPECT_EQ(info.upgrade_type, 2);
        EXPECT_FALSE(info.needUpdate());
        // The later check below needs the normal timing and address; with the refused port still
        // set it could not reach the service.
        manager()->setActionTiming(
            {PUpdateRequestAction::kTimeoutMs, PUpdateRequestAction::kMaxRetryTime, PRequesAction::kRetryDelayMs});
        manager()->setRequestUrl(QString());
        // A retry would have gone out before the report; the server, one thread, has seen it before a
        // later check from this program. Qt's own connection layer sends a request again when its
        // connection closes before any answer, so a dropped connection may see more than one; it still
        // reports once.
        answer(ServedReply::json(QJsonObject{{"version", "1.0.0.1"}}));
        ASSERT_EQ(check(), 1);
        if (std::string(c.name) != "dropped") {
            // An upper bound and not an exact count, because a refused connection never reaches
            // the service and leaves only the later request. A single retry after an HTTP error
            // would make it 3.
            EXPECT_LE(service().requestsTo(kCheckPath).size(), 2) << "the failed check's one request and the later one";
        }
    }
    // The initial answer of a program whose check failed offers nothing.
    EXPECT_FALSE(PUpdateManger::UpdateInfo().needUpdate());
    EXPECT_FALSE(PUpdateManger::UpdateInfo().isForcedType());
}

TEST_F(PUpdateMangerNetTest, AnEarlierCheckFinishingLateIsIgnored) {
    // The handler is kept by the service and runs on the server's thread, so the counter is shared
    // with it and atomic.
    auto calls = std::make_shared<std::atomic<int>>(0);
    service().on("POST", kCheckPath, [calls](const ServedRequest&) {
        if (calls->fetch_add(1) == 0) return ServedReply::json(QJsonObject{{"version", "9.9.9.9"}}).withDelay(800);
        return ServedReply::json(QJsonObject{{"version", "1.3.0.12"}});
    });
    LogCapture log;
    QSignalSpy finished(manager(), &PUpdateManger::sigRequestUpdateInfoFinished);
    manager()->requestUpdateInfo();
    // The second check may start only when the first has arrived. Otherwise the requests could
    // come in swapped and the newer check would get the delayed reply.
    ASSERT_TRUE(waitUntil([this] { return service().requestsTo(kCheckPath).size() == 1; }));
    manager()->requestUpdateInfo();
    ASSERT_TRUE(SkyvaneTest::waitForSignal(finished));
    EXPECT_EQ(manager()->getUpdateInfo().version, QStringLiteral("1.3.0.12"));
    // The first reply comes in after its successor's and changes nothing.
    ASSERT_TRUE(waitUntil([&] { return log.contains(QStringLiteral("an earlier check finished late, ignored")); }));
    ASSERT_TRUE(SkyvaneNetTest::waitForEngineIdle(SkyvaneTest::kWaitMs));
    EXPECT_EQ(calls->load(), 2);
    // Two checks but one signal: the superseded one ends silently.
    EXPECT_EQ(finished.count(), 1);
    EXPECT_EQ(manager()->getUpdateInfo().version, QStringLiteral("1.3.0.12"));
}

TEST_F(PUpdateMangerNetTest, TheCheckIsAnIdentifiedEmptyPost) {
    PLoginManager::getInstance()->updateLoginInfo(R"({"uid":4242,"token":"tok-secret-4242","phoneno":"13800000001"})");
    PLoginManager::getInstance()->updateDefaultOrgInfo(1001);
    answer(ServedReply::json(QJsonObject{{"version", "1.3.0.11"}}));
    LogCapture log;
    ASSERT_EQ(check(), 1);
    const QList<ServedRequest> requests = service().requestsTo(kCheckPath);
    ASSERT_EQ(requests.size(), 1);
    const ServedRequest& request = requests.first();
    EXPECT_EQ(request.method, QByteArray("POST"));
    EXPECT_TRUE(request.body.isEmpty());
    EXPECT_EQ(request.header("User-Agent"), QByteArray(PBaseRequestAction::kUserAgent));
    EXPECT_EQ(request.header("Content-Type"), QByteArray("application/json"));
    EXPECT_EQ(request.headerCount("Connection"), 1);
    EXPECT_EQ(request.header("Connection"), QByteArray("close"));

    // List equality also covers order and count, so a header that is added, lost, repeated or
    // moved fails the comparison.
    const QList<QPair<QByteArray, QByteArray>> expected = {
        {"lyn-version", "1.3.0.11"},
        {"lyn-appid", "3"},
        {"lyn-uid", "4242"},
        {"lyn-token", "tok-secret-4242"},
        {"lyn-brand", Lyn::HttpDeviceInfo::brand().toLatin1()},
        {"lyn-model", Lyn::HttpDeviceInfo::model().toLatin1()},
        {"lyn-type", "2"},
        {"lyn-nettype", "5"},
        {"lyn-sysver", PPlatformUtils::getSysVersionToBase64().toLatin1()},
        {"lyn-orgid", "1001"},
    };
    QList<QPair<QByteArray, QByteArray>> sent;
    for (const auto& header : request.headers) {
        // Header names are case-insensitive in HTTP, so they are compared in lower case.
        if (header.first.toLower().startsWith("lyn-")) sent.append({header.first.toLower(), header.second});
    }
    EXPECT_EQ(sent, expected);
    // The token travels in its header and nowhere in the log.
    for (const QString& line : log.lines())
        EXPECT_FALSE(line.contains(QStringLiteral("tok-secret-4242"))) << line.toStdString();
}

TEST_F(PUpdateMangerNetTest, BeforeLoginTheUserHeadersCarryTheEmptyRecord) {
    answer(ServedReply::json(QJsonObject{{"version", "1.3.0.11"}}));
    ASSERT_EQ(check(), 1);
    // value(0) gives a default request when none arrived, so the expectations fail instead of the
    // program crashing on an empty list.
    const ServedRequest request = service().requestsTo(kCheckPath).value(0);
    // The count shows that the header was sent, which its empty value alone would not.
    EXPECT_EQ(request.headerCount("lyn-token"), 1);
    EXPECT_TRUE(request.header("lyn-token").isEmpty());
    EXPECT_EQ(request.header("lyn-uid"), QByteArray("0"));
    EXPECT_EQ(request.header("lyn-orgid"), QByteArray("-1"));
}

TEST_F(PUpdateMangerNetTest, DoResultEmitsTheOutcome) {
    QSignalSpy result(manager(), &PUpdateManger::sigUpdateFinished);
    manager()->doResult(PUpdateManger::RESULT_UPDATE_STARTED);
    ASSERT_EQ(result.count(), 1);
    // The outcome travels as a plain number, so renumbering the enum breaks this expectation.
    EXPECT_EQ(result.at(0).at(0).toInt(), 3);
}

TEST_F(PUpdateMangerNetTest, BaseDomainIsTheServiceHostByDefault) {
    // The action is only created, not started, so the test owns it and no request goes out.
    std::unique_ptr<PUpdateRequestAction> action(PUpdateRequestAction::createUpdateAction());
    const QUrl check(Lyn::ServerConfig::GetInstance().getUrl(Lyn::ServerConfig::UpgradeCheck));
    EXPECT_EQ(action->getBaseDomain(), QStringLiteral("https://127.0.0.1:%1/").arg(check.port()));
    EXPECT_EQ(action->getRequest().url(), check);
    EXPECT_EQ(action->getHttpType(), PRequesAction::kHttpPost);
    EXPECT_TRUE(action->getByteArray().isEmpty());
    EXPECT_EQ(action->timing().timeoutMs, 3000);
    EXPECT_EQ(action->timing().maxRetryTime, 0);
    EXPECT_EQ(action->getFunType(), 0);
}

// --- the local service's update module --------------------------------------------------------

class UpdateServiceNetTest : public PUpdateMangerNetTest {
protected:
    // Receives the built packages and is deleted with the fixture.
    QTemporaryDir work;
};

TEST_F(UpdateServiceNetTest, AnswersTheAskingVersionUntilAnUpdateIsOffered) {
    SkyvaneServers::UpdateService update(service());
    update.install();
    ASSERT_EQ(check(), 1);
    EXPECT_EQ(manager()->getUpdateInfo().version, QStringLiteral("1.3.0.11"));
    EXPECT_FALSE(manager()->getUpdateInfo().needUpdate());

    QString why;
    // The second argument makes the offer a forced one, which reaches the program as type 1.
    ASSERT_TRUE(update.offer(QStringLiteral("1.3.0.12"), true, work.path(), &why)) << why.toStdString();
    ASSERT_EQ(check(), 1);
    const PUpdateManger::UpdateInfo info = manager()->getUpdateInfo();
    EXPECT_TRUE(info.needUpdate());
    EXPECT_TRUE(info.isForcedType());
    EXPECT_EQ(info.content, SkyvaneServers::UpdateService::releaseNotes());
    EXPECT_EQ(info.download_url, update.packageUrl());
    EXPECT_TRUE(info.download_url.startsWith(service().baseUrl() + QStringLiteral("/client/upgrade/package/")));
    EXPECT_EQ(info.sha256.toLatin1(), update.packageSha256());
    EXPECT_EQ(info.sha256.size(), 64);

    // The package is a real Debian package of that version holding its README only.
    const QString deb = work.filePath(QStringLiteral("skyvane-demo-update_1.3.0.12_all.deb"));
    QFile file(deb);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Hashing the file on disk ties the announced digest to the actual package bytes.
    EXPECT_EQ(QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256).toHex(), update.packageSha256());
    QProcess dpkg;
    // Asked for more than one field, dpkg-deb prints each with its name in front, which the
    // expected text relies on.
    dpkg.start(QStringLiteral("dpkg-deb"),
               {QStringLiteral("--field"), deb, QStringLiteral("Package"), QStringLiteral("Version")});
    ASSERT_TRUE(SkyvaneTest::waitForProcessEnd(dpkg));
    EXPECT_EQ(QString::fromUtf8(dpkg.readAllStandardOutput()),
              QStringLiteral("Package: skyvane-demo-update\nVersion: 1.3.0.12\n"));
    dpkg.start(QStringLiteral("dpkg-deb"), {QStringLiteral("--contents"), deb});
    ASSERT_TRUE(SkyvaneTest::waitForProcessEnd(dpkg));
    const QString contents = QString::fromUtf8(dpkg.readAllStandardOutput());
    EXPECT_TRUE(contents.contains(QStringLiteral("./usr/share/doc/skyvane-demo-update/README")))
        << contents.toStdString();
    EXPECT_EQ(contents.count(QLatin1Char('\n')), 6) << contents.toStdString();  // the root, four folders, the file
    // The owner shown is root, whatever account runs the test.
    EXPECT_TRUE(contents.contains(QStringLiteral("root/root"))) << contents.toStdString();
}

TEST_F(UpdateServiceNetTest, EveryBuildOfAVersionIsTheSamePackage) {
    // The file name depends on the version only, so a second build in the same folder would
    // overwrite the first and be compared with itself.
    QTemporaryDir other;
    QString why;
    const QString first = SkyvaneServers::UpdateService::buildPackage(QStringLiteral("1.3.0.12"), work.path(), &why);
    ASSERT_FALSE(first.isEmpty()) << why.toStdString();
    // In a later second, so that timestamps would differ.
    const qint64 firstBuiltIn = QDateTime::currentSecsSinceEpoch();
    ASSERT_TRUE(waitUntil([&] { return QDateTime::currentSecsSinceEpoch() > firstBuiltIn; }));
    const QString second = SkyvaneServers::UpdateService::buildPackage(QStringLiteral("1.3.0.12"), other.path(), &why);
    ASSERT_FALSE(second.isEmpty()) << why.toStdString();
    QFile a(first);
    QFile b(second);
    ASSERT_TRUE(a.open(QIODevice::ReadOnly));
    ASSERT_TRUE(b.open(QIODevice::ReadOnly));
    EXPECT_EQ(a.readAll(), b.readAll());
}

TEST_F(UpdateServiceNetTest, RefusesVersionsAPackageCannotCarry) {
    SkyvaneServers::UpdateService update(service());
    // The version becomes part of the file name and of the package's control data: "../1.4" would
    // lead out of the folder, and the line break would add a second Version field. A leading V is
    // refused here although the program itself reads "V2.0.0".
    for (const QString& version : {QString(), QStringLiteral("V1.4"), QStringLiteral("1.4 beta"),
                                   QStringLiteral("../1.4"), QStringLiteral("1.4\nVersion: 9")}) {
        QString why;
        EXPECT_FALSE(update.offer(version, false, work.path(), &why)) << version.toStdString();
        EXPECT_FALSE(why.isEmpty());
    }
    // Refused offers leave no package behind to announce.
    EXPECT_TRUE(update.packageUrl().isEmpty());
}

}  // namespace
