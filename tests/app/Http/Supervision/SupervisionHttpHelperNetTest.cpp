#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QSignalSpy>
#include <QTest>

#include <memory>

#include "AccountTestSupport.h"
#include "Http/Global/HttpReply.h"
#include "Http/Supervision/SupervisionHttpHelper.h"
#include "SupervisionService.h"
#include "TestWait.h"

using namespace Lyn;
using SkyvaneNetTest::AccountNetTest;
using SkyvaneNetTest::LogCapture;
using SkyvaneServers::ServedReply;
using SkyvaneServers::ServedRequest;
using SkyvaneServers::SupervisionService;
using SkyvaneTest::waitUntil;

namespace {

SupervisionService::RunningCourse course(const QString& id, quint32 host, qint32 org, quint32 room) {
    SupervisionService::RunningCourse c;
    c.courseId = id;
    c.hostUid = host;
    c.orgId = org;
    c.roomId = room;
    c.nickName = QStringLiteral("Host %1").arg(host);
    c.hostPhone = QStringLiteral("1380000%1").arg(host, 4, 10, QLatin1Char('0'));
    c.courseTime = 1700000000;
    return c;
}

class SupervisionHttpHelperTest : public AccountNetTest {
protected:
    void SetUp() override {
        AccountNetTest::SetUp();
        supervision = std::make_unique<SupervisionService>(*accounts);
        supervision->install(service());
        supervision->setPeekAddress(QStringLiteral("127.0.0.1:4567"));
        supervision->courseStarted(course(QStringLiteral("s1"), 501, 1001, 3));
        supervision->courseStarted(course(QStringLiteral("s2"), 502, 1002, 1));
        ASSERT_TRUE(loginAs(QStringLiteral("13800000001")));
    }
    void TearDown() override {
        service().clearHandlers();
        AccountNetTest::TearDown();
        supervision.reset();
    }
    // Serves body on path (a POST unless get).
    void serve(const QByteArray& path, const QByteArray& body, bool get = false) {
        service().on(get ? "GET" : "POST", path,
                     [body](const ServedRequest&) { return ServedReply::raw(200, body, "application/json"); });
    }

    std::unique_ptr<SupervisionService> supervision;
};

TEST_F(SupervisionHttpHelperTest, RunningCoursesOfTheChosenOrganisation) {
    SupervisionHttpHelper helper;
    QSignalSpy finished(&helper, &SupervisionHttpHelper::fetchCourseFinished);
    QStringList recorded;
    supervision->setRequestHook([&](const QString& endpoint, quint32 uid, const QString& biz) {
        recorded << QStringLiteral("%1 %2 %3").arg(endpoint).arg(uid).arg(biz);
    });
    LogCapture log;
    helper.fetchFullCourse(-1);
    ASSERT_TRUE(waitUntil([&] { return finished.count() == 1; }));
    // -1 is the caller's current organisation (1001), as for the configuration.
    const auto current = finished.at(0).at(0).value<QVector<SupervisionCourseInfo>>();
    ASSERT_EQ(current.size(), 1);
    EXPECT_EQ(current[0].course_id, QStringLiteral("s1"));
    const QList<ServedRequest> sent = service().requestsTo("/course/monitor/rtclass");
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0].body, QByteArray(R"({"biz_type":-1})"));
    // Every host phone in the logged body shows its last four digits only.
    EXPECT_TRUE(log.contains(QStringLiteral("routing=rtclass")));
    EXPECT_FALSE(log.contains(QStringLiteral("13800000501")));
    EXPECT_TRUE(log.contains(QStringLiteral("*******0501")));

    helper.fetchFullCourse(1002);
    ASSERT_TRUE(waitUntil([&] { return finished.count() == 2; }));
    const auto one = finished.at(1).at(0).value<QVector<SupervisionCourseInfo>>();
    ASSERT_EQ(one.size(), 1);
    EXPECT_EQ(one[0].course_id, QStringLiteral("s2"));
    EXPECT_EQ(one[0].host_uid, 502u);
    EXPECT_EQ(recorded, QStringList({"rtclass 10001 -1", "rtclass 10001 1002"}));
    supervision->setRequestHook({});
}

TEST_F(SupervisionHttpHelperTest, AddressAndConfiguration) {
    SupervisionHttpHelper helper;
    QSignalSpy addr(&helper, &SupervisionHttpHelper::fetchMonitorHostReply);
    QSignalSpy conf(&helper, &SupervisionHttpHelper::sigOrgConfFinished);
    EXPECT_FALSE(supervision->isViewerAdmitted(10001));
    helper.fetchMonitorHost();
    helper.fetchOrgConf(-1);
    ASSERT_TRUE(waitUntil([&] { return addr.count() == 1 && conf.count() == 1; }));
    EXPECT_EQ(addr.at(0).at(0).toString(), QStringLiteral("127.0.0.1:4567"));
    EXPECT_TRUE(supervision->isViewerAdmitted(10001));
    const QList<ServedRequest> gets = service().requestsTo("/course/monitor/addr");
    ASSERT_EQ(gets.size(), 1);
    EXPECT_EQ(gets[0].method, QByteArray("GET"));
    EXPECT_TRUE(gets[0].body.isEmpty());
    EXPECT_TRUE(conf.at(0).at(1).toBool());
    const auto resp = conf.at(0).at(0).value<GetOrgConfReponse>();
    EXPECT_EQ(resp.orgId, 1001);
    EXPECT_EQ(resp.subjectInfos.size(), 3);
    EXPECT_EQ(resp.gradeInfos.size(), 3);
    EXPECT_EQ(resp.deptInfos.size(), 7);
    ASSERT_EQ(resp.orgInfos.size(), 2);
    EXPECT_EQ(resp.orgInfos[1].org_id, 1002);
}

TEST_F(SupervisionHttpHelperTest, UserWithoutTheRightIsRefused) {
    ASSERT_TRUE(loginAs(QStringLiteral("13800000002")));
    SupervisionHttpHelper helper;
    QSignalSpy courseError(&helper, &SupervisionHttpHelper::fetchCourseNetError);
    QSignalSpy addrError(&helper, &SupervisionHttpHelper::fetchMonitorHostNetError);
    QSignalSpy conf(&helper, &SupervisionHttpHelper::sigOrgConfFinished);
    helper.fetchFullCourse(-1);
    helper.fetchMonitorHost();
    helper.fetchOrgConf(1001);
    ASSERT_TRUE(waitUntil([&] { return courseError.count() && addrError.count() && conf.count(); }));
    EXPECT_FALSE(conf.at(0).at(1).toBool());
    EXPECT_EQ(conf.at(0).at(0).value<GetOrgConfReponse>().code, SupervisionService::PermissionDenied);
    EXPECT_FALSE(supervision->isViewerAdmitted(10002));
}

TEST_F(SupervisionHttpHelperTest, ForeignOrganisationIsRefused) {
    SupervisionHttpHelper helper;
    QSignalSpy courseError(&helper, &SupervisionHttpHelper::fetchCourseNetError);
    helper.fetchFullCourse(4242);
    ASSERT_TRUE(waitUntil([&] { return courseError.count() == 1; }));
}

TEST_F(SupervisionHttpHelperTest, ServiceErrorsAndTransportFailures) {
    SupervisionHttpHelper helper;
    QSignalSpy finished(&helper, &SupervisionHttpHelper::fetchCourseFinished);
    QSignalSpy courseError(&helper, &SupervisionHttpHelper::fetchCourseNetError);
    QSignalSpy conf(&helper, &SupervisionHttpHelper::sigOrgConfFinished);
    serve("/course/monitor/rtclass", R"({"code":5,"msg":"busy","infos":[]})");
    serve("/course/org_conf", R"({"code":5,"msg":"busy"})");
    helper.fetchFullCourse(-1);
    helper.fetchOrgConf(-1);
    ASSERT_TRUE(waitUntil([&] { return courseError.count() == 1 && conf.count() == 1; }));
    EXPECT_EQ(finished.count(), 0);
    EXPECT_FALSE(conf.at(0).at(1).toBool());
    EXPECT_EQ(conf.at(0).at(0).value<GetOrgConfReponse>().code, 5);
    EXPECT_EQ(conf.at(0).at(0).value<GetOrgConfReponse>().msg, QStringLiteral("busy"));

    service().on("POST", "/course/org_conf", [](const ServedRequest&) { return ServedReply().dropped(); });
    service().on("POST", "/course/monitor/rtclass", [](const ServedRequest&) { return ServedReply::raw(500, "x"); });
    helper.fetchOrgConf(-1);
    helper.fetchFullCourse(-1);
    ASSERT_TRUE(waitUntil([&] { return courseError.count() == 2 && conf.count() == 2; }));
    const auto failed = conf.at(1).at(0).value<GetOrgConfReponse>();
    EXPECT_EQ(failed.code, -1);
    EXPECT_EQ(failed.orgId, 0);
    EXPECT_TRUE(failed.subjectInfos.isEmpty());
    EXPECT_FALSE(conf.at(1).at(1).toBool());
}

TEST_F(SupervisionHttpHelperTest, OnlyHostAndPortIsAnAddress) {
    struct Case {
        const char* body;
        const char* address;  // null: refused
    };
    const Case cases[] = {
        {R"({"service_addr":"10.0.0.2:7000"})", "10.0.0.2:7000"},
        {R"({"code":0,"service_addr":"h"})", nullptr},
        {R"({"code":0,"service_addr":"h:0"})", nullptr},
        {R"({"code":0,"service_addr":"h:70000"})", nullptr},
        {"not json", nullptr},
        {R"({"code":2,"service_addr":"h:80"})", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        serve("/course/monitor/addr", c.body, true);
        SupervisionHttpHelper helper;
        QSignalSpy addr(&helper, &SupervisionHttpHelper::fetchMonitorHostReply);
        QSignalSpy error(&helper, &SupervisionHttpHelper::fetchMonitorHostNetError);
        helper.fetchMonitorHost();
        ASSERT_TRUE(waitUntil([&] { return addr.count() + error.count() == 1; }));
        if (c.address) {
            ASSERT_EQ(addr.count(), 1);
            EXPECT_EQ(addr.at(0).at(0).toString(), QString::fromLatin1(c.address));
        } else {
            EXPECT_EQ(error.count(), 1);
        }
    }
}

TEST_F(SupervisionHttpHelperTest, LateReplyForAnotherOrganisationIsDropped) {
    // The answer for 1001 comes after the one for 1002, which the user chose meanwhile.
    service().on("POST", "/course/monitor/rtclass", [this](const ServedRequest& r) {
        ServedReply reply = supervision->rtclass(r);
        if (r.json().value("biz_type").toInt() == 1001) reply.withDelay(400);
        return reply;
    });
    SupervisionHttpHelper helper;
    QSignalSpy finished(&helper, &SupervisionHttpHelper::fetchCourseFinished);
    LogCapture log;
    helper.fetchFullCourse(1001);
    helper.fetchFullCourse(1002);
    ASSERT_TRUE(waitUntil([&] { return log.contains(QStringLiteral("no longer chosen")); }));
    ASSERT_TRUE(SkyvaneNetTest::waitForRepliesDelivered());
    ASSERT_EQ(finished.count(), 1);
    const auto got = finished.at(0).at(0).value<QVector<SupervisionCourseInfo>>();
    ASSERT_EQ(got.size(), 1);
    EXPECT_EQ(got[0].org_id, 1002);
}

// Replies and failures of a route other than the three are ignored.
struct ReplyProbe : SupervisionHttpHelper {
    using SupervisionHttpHelper::processNetError;
    using SupervisionHttpHelper::processReply;
};

TEST(SupervisionHttpHelperRoutes, UnknownRouteEmitsNothing) {
    ReplyProbe helper;
    QSignalSpy a(&helper, &SupervisionHttpHelper::fetchCourseFinished);
    QSignalSpy b(&helper, &SupervisionHttpHelper::fetchCourseNetError);
    QSignalSpy c(&helper, &SupervisionHttpHelper::fetchMonitorHostReply);
    QSignalSpy d(&helper, &SupervisionHttpHelper::fetchMonitorHostNetError);
    QSignalSpy e(&helper, &SupervisionHttpHelper::sigOrgConfFinished);
    HttpRequest request;
    request.setUrl(QStringLiteral("https://127.0.0.1/course/monitor/rtclass2"));
    HttpReply reply;
    reply.setRequest(request);
    reply.setResp(R"({"code":0,"infos":[],"service_addr":"h:1"})");
    helper.processReply(&reply);
    helper.processNetError(&reply);
    EXPECT_EQ(a.count() + b.count() + c.count() + d.count() + e.count(), 0);
}

}  // namespace

namespace {

// The service's running classes follow their hosts' presence; each start and end is pushed to the
// monitors of the class's organisation only.
TEST(SupervisionServicePresence, HostsStartAndEndTheirClasses) {
    SkyvaneServers::AccountService accounts;
    SupervisionService service(accounts);
    struct Pushed {
        quint32 uid;
        quint16 msgid;
        QByteArray data;
    };
    QList<Pushed> pushed;
    service.setPusher([&](quint32 uid, quint16 msgid, const QByteArray& data) { pushed.append({uid, msgid, data}); });
    QStringList hooks;
    service.setPresenceHooks([&](const SupervisionService::RunningCourse& c) { hooks << "start " + c.courseId; },
                             [&](const SupervisionService::RunningCourse& c) { hooks << "end " + c.courseId; });
    service.setHostedCourses(SupervisionService::demoHostedCourses(1700000000));
    QSet<quint32> present;
    auto inRoom = [&](quint32, quint32 uid) { return present.contains(uid); };
    service.updatePresence(inRoom);
    EXPECT_TRUE(service.running().isEmpty());
    present = {10011, 10012};
    service.updatePresence(inRoom);
    service.updatePresence(inRoom);  // no change
    EXPECT_EQ(service.running().size(), 2);
    EXPECT_EQ(hooks, QStringList({"start 900011", "start 900012"}));
    // Only 王老师 (10001) may supervise: one push per start, 160 with the course record.
    ASSERT_EQ(pushed.size(), 2);
    EXPECT_EQ(pushed[0].uid, 10001u);
    EXPECT_EQ(pushed[0].msgid, SupervisionService::kCourseStartedMsg);
    const QJsonObject record = QJsonDocument::fromJson(pushed[0].data).object();
    EXPECT_EQ(record.value("course_id").toString(), QStringLiteral("900011"));
    EXPECT_EQ(record.value("host_uid").toInt(), 10011);
    EXPECT_EQ(record.value("org_id").toInt(), 1001);
    present = {10012};
    service.updatePresence(inRoom);
    ASSERT_EQ(service.running().size(), 1);
    EXPECT_EQ(service.running()[0].courseId, QStringLiteral("900012"));
    EXPECT_EQ(hooks.last(), QStringLiteral("end 900011"));
    ASSERT_EQ(pushed.size(), 3);
    EXPECT_EQ(pushed[2].msgid, SupervisionService::kCourseFinishedMsg);
}

}  // namespace
