/*
 * Checks how CoursewareHostConfig fetches the source list, filters it by the login's biz type and
 * reports through configUpdated or configUpdateFailed. The fixture logs in and answer() sets what
 * the test service replies on kPath; a test then attaches spies, calls updateConfig and waits,
 * since the reply comes through the event loop. The list is read from the arguments the spy
 * recorded. The biz type lives in the PLoginManager singleton, so a test that needs another one
 * sets it before the call. WhitelistTable needs no request and calls the filter directly.
 */
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QUrl>

#include "ClassroomWindow/CoursewareSource/CoursewareHostConfig.h"
#include "CoursewareFiles.h"
#include "NetTestEnvironment.h"
#include "PLogin/PLoginManager.h"
#include "TestWait.h"

using Lyn::CoursewareHostConfig;
using Lyn::CoursewareSourceInfo;
using SkyvaneServers::ServedReply;
using SkyvaneServers::ServedRequest;

namespace {

const QByteArray kPath = "/netdisk/source_info";

// The whitelists differ on purpose: empty admits everyone, [2,3] admits the fixture's biz type 3,
// and [1] shuts it out. With that login the first two sources remain.
QByteArray threeSources() {
    return R"({"code":0,"msg":"ok","sourceInfo":[
        {"url":"https://res.example.com/a","name":"课件库","parameters":["uid","token"],
         "normal_icon":"https://i/a.png","checked_icon":"https://i/a_checked.png","biz_whitelist":[]},
        {"url":"https://res.example.com/b","name":"题库","normal_icon":"n","checked_icon":"c","biz_whitelist":[2,3]},
        {"url":"https://res.example.com/c","name":"游戏","biz_whitelist":[1]}]})";
}

class CoursewareHostConfigTest : public SkyvaneNetTest::NetTest {
protected:
    void SetUp() override {
        NetTest::SetUp();
        setBizType(3);
    }
    static void setBizType(int type) {
        PLoginManager::getInstance()->updateLoginInfo(
            QStringLiteral(R"({"uid":5,"token":"t","biz_type":%1})").arg(type).toUtf8());
    }
    // The handler runs after this function has returned, so it captures body and status by value.
    // The delay keeps a request open long enough for a second updateConfig to arrive while the
    // first is still waiting.
    void answer(const QByteArray& body, int status = 200) {
        service().on("GET", kPath, [body, status](const ServedRequest&) {
            return ServedReply::raw(status, body, "application/json").withDelay(50);
        });
    }
    // Reads the first emission only, so the spy must already hold one; callers wait for the signal
    // before this.
    static QStringList names(const QSignalSpy& spy) {
        QStringList out;
        for (const CoursewareSourceInfo& s : spy.at(0).at(0).value<QVector<CoursewareSourceInfo>>()) out << s.name;
        return out;
    }
};

}  // namespace

TEST_F(CoursewareHostConfigTest, TwoCallsSendOneRequestAndTheWhitelistFilters) {
    answer(threeSources());
    CoursewareHostConfig config(nullptr);
    QSignalSpy updated(&config, &CoursewareHostConfig::configUpdated);
    QSignalSpy failed(&config, &CoursewareHostConfig::configUpdateFailed);
    config.updateConfig();
    // Made while the first request is open, this call joins it: one request and one signal serve
    // both.
    config.updateConfig();
    ASSERT_TRUE(SkyvaneTest::waitForSignal(updated));
    EXPECT_EQ(updated.count(), 1);
    EXPECT_EQ(failed.count(), 0);
    EXPECT_EQ(service().requestsTo(kPath).size(), 1);
    EXPECT_FALSE(config.isBusy());
    EXPECT_EQ(names(updated), (QStringList{QStringLiteral("课件库"), QStringLiteral("题库")}));
    const auto sources = updated.at(0).at(0).value<QVector<CoursewareSourceInfo>>();
    EXPECT_EQ(sources[0].parameters, (QVector<QString>{"uid", "token"}));
    EXPECT_EQ(sources[0].checked_icon, QStringLiteral("https://i/a_checked.png"));
    EXPECT_EQ(sources[1].biz_whitelist, (QVector<int>{2, 3}));
    // A new call after the answer asks again. Its answer differs, so it is told from a late second answer
    // to the first two calls, which would have come before it.
    answer(R"({"code":0,"msg":"ok","sourceInfo":[{"url":"https://res.example.com/d","name":"绘本"}]})");
    config.updateConfig();
    ASSERT_TRUE(SkyvaneTest::waitUntil([&] {
        const QVector<CoursewareSourceInfo> last = updated.last().at(0).value<QVector<CoursewareSourceInfo>>();
        return last.size() == 1 && last[0].name == QStringLiteral("绘本");
    }));
    EXPECT_EQ(updated.count(), 2);
    EXPECT_EQ(failed.count(), 0);
    // One request for the first two calls together and one for the third.
    EXPECT_EQ(service().requestsTo(kPath).size(), 2);
}

TEST_F(CoursewareHostConfigTest, WhitelistTable) {
    struct Case {
        int biz;
        QStringList visible;
    };
    // Source a has no whitelist and shows for every type. Type 1 adds c, types 2 and 3 add b, and
    // type 0 is on neither list, so a stands alone.
    for (const Case& c : {Case{1, {"a", "c"}}, Case{2, {"a", "b"}}, Case{3, {"a", "b"}}, Case{0, {"a"}}}) {
        setBizType(c.biz);
        QVector<CoursewareSourceInfo> all(3);
        all[0].name = "a";
        all[1].name = "b";
        all[1].biz_whitelist = {2, 3};
        all[2].name = "c";
        all[2].biz_whitelist = {1};
        QStringList got;
        for (const auto& s : CoursewareHostConfig::sourceFilter(all)) got << s.name;
        EXPECT_EQ(got, c.visible) << c.biz;
    }
}

// A reply with status 200 that holds no usable list still counts as an update, with an empty list,
// and not as a failure. A missing code is accepted as well.
TEST_F(CoursewareHostConfigTest, RepliesThatAreNotAListAnnounceAnEmptyOne) {
    struct Case {
        const char* label;
        QByteArray body;
        int count;
    };
    const QList<Case> cases{
        {"not JSON", "<html>oops</html>", 0},
        {"no sourceInfo", R"({"msg":"none"})", 0},
        {"code 0 only", R"({"code":0,"msg":"ok"})", 0},
        {"sourceInfo not a list", R"({"sourceInfo":{"url":"x"}})", 0},
        {"stops at a non-object", R"({"sourceInfo":[{"name":"x"},5,{"name":"y"}]})", 1},
    };
    for (const Case& c : cases) {
        answer(c.body);
        CoursewareHostConfig config(nullptr);
        QSignalSpy updated(&config, &CoursewareHostConfig::configUpdated);
        QSignalSpy failed(&config, &CoursewareHostConfig::configUpdateFailed);
        config.updateConfig();
        ASSERT_TRUE(SkyvaneTest::waitForSignal(updated)) << c.label;
        EXPECT_EQ(failed.count(), 0) << c.label;
        EXPECT_EQ(updated.at(0).at(0).value<QVector<CoursewareSourceInfo>>().size(), c.count) << c.label;
    }
}

// A failure has to clear the busy state, or the second updateConfig would send nothing and the
// second signal would never come. The refused case shows that a non-zero code fails even with
// status 200 and a well-formed empty list.
TEST_F(CoursewareHostConfigTest, FailuresAreReportedAndTheNextCallAsksAgain) {
    struct Case {
        const char* label;
        std::function<void()> serve;
    };
    const QList<Case> cases{
        {"service refuses", [this] { answer(R"({"code":1001,"msg":"no right","sourceInfo":[]})"); }},
        {"status 500", [this] { answer("{}", 500); }},
        {"connection dropped",
         [this] {
             service().on("GET", kPath, [](const ServedRequest&) { return ServedReply::raw(200, "").dropped(); });
         }},
    };
    for (const Case& c : cases) {
        c.serve();
        // The service is shared by the cases, so its record is emptied for the count of 2 below to
        // mean this case's call and its retry.
        service().clearRequests();
        CoursewareHostConfig config(nullptr);
        QSignalSpy updated(&config, &CoursewareHostConfig::configUpdated);
        QSignalSpy failed(&config, &CoursewareHostConfig::configUpdateFailed);
        config.updateConfig();
        ASSERT_TRUE(SkyvaneTest::waitForSignal(failed)) << c.label;
        EXPECT_EQ(updated.count(), 0) << c.label;
        EXPECT_FALSE(config.isBusy());
        config.updateConfig();
        ASSERT_TRUE(SkyvaneTest::waitUntil([&] { return failed.count() == 2; })) << c.label;
        EXPECT_EQ(service().requestsTo(kPath).size(), 2) << c.label;
    }
}

TEST_F(CoursewareHostConfigTest, TheLocalServiceOffersThreeSourcesWithTheirIcons) {
    SkyvaneServers::CoursewareFiles::install(service());
    CoursewareHostConfig config(nullptr);
    QSignalSpy updated(&config, &CoursewareHostConfig::configUpdated);
    config.updateConfig();
    ASSERT_TRUE(SkyvaneTest::waitForSignal(updated));
    const auto sources = updated.at(0).at(0).value<QVector<CoursewareSourceInfo>>();
    // Biz type 3 sees two of the three sources. The assert also guards the index 1 used next.
    ASSERT_EQ(sources.size(), 2);
    EXPECT_TRUE(sources[1].checked_icon.endsWith(QLatin1String("source2_checked.png")));
    EXPECT_TRUE(sources[1].normal_icon.endsWith(QLatin1String("source2.png")));
    // The same config object filters by the login as it is at the new call, so the third source
    // appears without building another.
    setBizType(SkyvaneServers::CoursewareFiles::kOtherBizType);
    config.updateConfig();
    ASSERT_TRUE(SkyvaneTest::waitUntil([&] { return updated.count() == 2; }));
    EXPECT_EQ(updated.at(1).at(0).value<QVector<CoursewareSourceInfo>>().size(), 3);
    // The icons and pages are there.
    for (const CoursewareSourceInfo& s : updated.at(1).at(0).value<QVector<CoursewareSourceInfo>>()) {
        for (const QString& url : {s.normal_icon, s.checked_icon, s.url}) {
            const QByteArray path = QUrl(url).path(QUrl::FullyEncoded).toLatin1();
            // dispatch asks the service's handlers directly, so only the path is passed, without
            // scheme, host or query.
            const SkyvaneServers::ServedReply reply = service().dispatch(SkyvaneServers::ServedRequest{"GET", path});
            EXPECT_EQ(reply.status, 200) << url.toStdString();
        }
    }
}
