#include <gtest/gtest.h>

#include <QSignalSpy>

#include <memory>

#include "Base/ServerConfig.h"
#include "PLogin/PLoginManager.h"
#include "PushServer.h"
#include "ReliableSdk/ReliableApi.h"
#include "ReliableSdk/ReliableFrame.h"
#include "SupervisionTestSupport.h"
#include "SupervisionWindow/Data/SupervisionCourseManager.h"
#include "TempHome.h"
#include "TestWait.h"
#include "WebSocket/GlobalWebSocketManager.h"

using namespace Lyn;
using namespace SkyvaneSupervisionTest;
using push_test::PushServer;
using SkyvaneTest::waitUntil;

namespace {

constexpr quint32 kMonitorUid = 10001;
constexpr uint16_t kCourseChannel = 3;

// One push server per process, named in the "config" the process's URL table reads once.
class PushEnvironment : public ::testing::Environment {
public:
    static PushEnvironment* instance() {
        static PushEnvironment* const env = new PushEnvironment;
        return env;
    }
    void SetUp() override {
        m_home = std::make_unique<SkyvaneTest::TempHome>();
        ASSERT_TRUE(server.start());
        ASSERT_TRUE(SkyvaneTest::writeFile(m_home->appDataPath() + QStringLiteral("/config"),
                                           QStringLiteral("ENV=rd\nPUSH_SERVER=127.0.0.1:%1\n").arg(server.port()).toUtf8()));
    }
    void TearDown() override { server.stop(); }
    PushServer server;

private:
    std::unique_ptr<SkyvaneTest::TempHome> m_home;
};

[[maybe_unused]] ::testing::Environment* const g_registered =
    ::testing::AddGlobalTestEnvironment(PushEnvironment::instance());

class SupervisionPushTest : public ::testing::Test {
protected:
    void SetUp() override {
        usePageSize24();
        PLoginManager::getInstance()->resetInfo();
        PLoginManager::getInstance()->updateLoginInfo(
            QByteArrayLiteral(R"({"uid":10001,"token":"tok-M","phoneno":"13800000001"})"));
        ReliableSdk::ReliableTiming timing;
        timing.connect_timeout_ms = 1000;
        timing.reconnect_interval_ms = 100;
        timing.connect_resend_ms = 100;
        timing.heartbeat_interval_ms = 100;
        timing.idle_wait_ms = 5;
        timing.destroy_wait_ms = 3000;
        ReliableSdk::reliable_set_timing(&timing);
        GlobalWebSocketManager::getInstance()->setRetryIntervals(100, 400);
        ASSERT_TRUE(GlobalWebSocketManager::getInstance()->create());
        ASSERT_TRUE(waitUntil(
            [&] { return ReliableSdk::get_frame() && ReliableSdk::get_frame()->frame_status() == 3; }));
    }
    void TearDown() override {
        GlobalWebSocketManager::getInstance()->destroy();
        ReliableSdk::reliable_set_timing(nullptr);
        SupervisionScalingSupport::setAvailableGeometryProvider({});
    }
    static bool push(quint16 msgid, const QString& data) {
        return PushEnvironment::instance()->server.push(kMonitorUid, msgid, kCourseChannel, data.toStdString());
    }
};

TEST_F(SupervisionPushTest, PushedCoursesReachThePages) {
    SupervisionCourseManager m;
    m.setOrgId(1001);
    m.initPageMate(courses(47));
    m.gotoPrevPage();
    QSignalSpy changed(&m, &SupervisionPageManager::currentPageUpdatedWithoutAdvance);
    QSignalSpy countUp(&m, &SupervisionPageManager::pageCountIncreased);
    QSignalSpy mate(&m, &SupervisionPageManager::pageMateUpdated);

    // Not JSON, a foreign organisation's course, then the 48th course, then the 48th again.
    ASSERT_TRUE(push(160, QStringLiteral("{not json")));
    ASSERT_TRUE(push(160, jsonOf(course(90, 1002))));
    ASSERT_TRUE(push(160, jsonOf(course(48))));
    ASSERT_TRUE(waitUntil([&] { return changed.count() == 1; }));
    ASSERT_TRUE(push(160, jsonOf(course(48))));
    ASSERT_TRUE(push(160, jsonOf(course(49))));  // a third page; the shown one stays
    ASSERT_TRUE(waitUntil([&] { return countUp.count() == 1; }));
    EXPECT_EQ(countUp.at(0).at(0).toInt(), 3);
    EXPECT_EQ(m.allData().size(), 49);
    EXPECT_EQ(changed.count(), 1);

    // A finish on the first page shifts the shown one.
    ASSERT_TRUE(push(161, jsonOf(course(2))));
    ASSERT_TRUE(waitUntil([&] { return changed.count() == 2 || mate.count() > 0; }));
    EXPECT_EQ(mate.count(), 1) << "48 courses again: two pages";
    ASSERT_TRUE(push(161, jsonOf(course(5))));
    ASSERT_TRUE(waitUntil([&] { return changed.count() == 2; }));
    const auto page = changed.at(1).at(0).value<QList<SupervisionCourseInfo>>();
    EXPECT_EQ(page.front().course_id, QStringLiteral("c27"));
    EXPECT_EQ(m.allData().size(), 47);
}

TEST_F(SupervisionPushTest, FilteredPagesTakeMatchingPushes) {
    SupervisionCourseManager m;
    m.initPageMate(courses(10));
    SupervisionFilteredData::Data d;
    d.content = QStringLiteral("Host1");  // Host1, Host10, and later ones
    m.setFilterData(d);
    EXPECT_EQ(m.filteredData()->allData().size(), 2);
    QSignalSpy changed(&m, &SupervisionPageManager::currentPageUpdatedWithoutAdvance);
    ASSERT_TRUE(push(160, jsonOf(course(20))));  // Host20: only the full list
    ASSERT_TRUE(push(160, jsonOf(course(11))));  // Host11: the filtered pages too
    ASSERT_TRUE(waitUntil([&] { return changed.count() == 1; }));
    EXPECT_EQ(idsOf(changed.at(0).at(0).value<QList<SupervisionCourseInfo>>()), QStringList({"c1", "c10", "c11"}));
    EXPECT_EQ(m.allData().size(), 12);
}

}  // namespace
