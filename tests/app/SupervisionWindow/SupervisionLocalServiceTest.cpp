// End to end on skyvane-localservice as scripts/run.sh starts it: two demo hosts (skyvane-hostdriver)
// hold their classes; a viewer signed in as the demo teacher gets both running courses, the peek
// server's address and each host's synthetic-camera thumbnail; a host leaving ends its class (push 161)
// and its cell goes.
#include <gtest/gtest.h>

#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include "Http/Global/GlobalNetworkManager.h"
#include "Http/Login/LoginData.h"
#include "Http/Login/LoginHttpHelper.h"
#include "Http/Supervision/SupervisionHttpHelper.h"
#include "PLogin/PLoginManager.h"
#include "SupervisionLocalServiceEnvironment.h"
#include "SupervisionTestSupport.h"
#include "SupervisionWindow/Data/SupervisionCourseManager.h"
#include "SupervisionWindow/Peeker/SupervisionPeekerService.h"
#include "SupervisionWindow/SupervisionListDelegate.h"
#include "SupervisionWindow/SupervisionListModel.h"
#include "SupervisionWindow/SupervisionListView.h"
#include "TestWait.h"
#include "WebSocket/GlobalWebSocketManager.h"

using namespace Lyn;
using SkyvaneTest::waitUntil;
using SkyvaneSupervisionTest::hostReady;
using SkyvaneSupervisionTest::kStartMs;
using SkyvaneSupervisionTest::looksLikeCamera;
using SkyvaneSupervisionTest::LocalServiceEnvironment;

namespace {

[[maybe_unused]] ::testing::Environment* const g_registered =
    ::testing::AddGlobalTestEnvironment(LocalServiceEnvironment::instance());


TEST(SupervisionLocalService, RunningDemoClassesWithLiveThumbnails) {
    LocalServiceEnvironment* env = LocalServiceEnvironment::instance();
    QProcess* host1 = env->startHost(QStringLiteral("13800000011"), QStringLiteral("900011"));
    QProcess* host2 = env->startHost(QStringLiteral("13800000012"), QStringLiteral("900012"));
    QByteArray seen1, seen2;
    ASSERT_TRUE(waitUntil([&] { return hostReady(host1, seen1) && hostReady(host2, seen2); }, kStartMs))
        << seen1.toStdString() << seen2.toStdString();
    ASSERT_TRUE(waitUntil([&] { return env->output().count("class started") == 2; }, kStartMs))
        << env->output().toStdString();

    GlobalNetworkManager::GetInstance()->startThread();
    LoginHttpHelper login;
    QSignalSpy signedIn(&login, &LoginHttpHelper::signal_loginResponse);
    login.Login(LoginData::populate(QStringLiteral("13800000001"), QStringLiteral("skyvane123"), false));
    ASSERT_TRUE(waitUntil([&] { return signedIn.count() == 1; }, kStartMs));
    ASSERT_EQ(PLoginManager::getInstance()->getInfo().uid, 10001u);
    ASSERT_TRUE(GlobalWebSocketManager::getInstance()->create());

    SupervisionScalingSupport::setAvailableGeometryProvider([] { return SkyvaneSupervisionTest::screenFor24(); });
    SupervisionScalingSupport::reset();
    SupervisionCourseManager manager;
    SupervisionPeekerService service(&manager);
    SupervisionListView view(&manager, &service);
    SupervisionHttpHelper window;
    QObject::connect(&window, &SupervisionHttpHelper::fetchMonitorHostReply, &manager, [&](const QString& address) {
        service.initHostInfo(address);
        manager.startFetchData(-1);
    });
    QSignalSpy addressFailed(&window, &SupervisionHttpHelper::fetchMonitorHostNetError);
    window.fetchMonitorHost();
    ASSERT_TRUE(waitUntil([&] { return manager.allData().size() == 2 || addressFailed.count() > 0; }, kStartMs));
    ASSERT_EQ(addressFailed.count(), 0);
    EXPECT_EQ(SkyvaneSupervisionTest::idsOf(manager.allData()), QStringList({"900011", "900012"}));
    EXPECT_EQ(manager.allData().at(0).nick_name, QStringLiteral("赵老师"));
    // Both hosts' classes are the current organisation's (-1).
    EXPECT_EQ(manager.allData().at(0).org_id, 1001);
    EXPECT_EQ(manager.allData().at(1).org_id, 1001);

    SupervisionListDelegate* cells = view.listDelegate();
    ASSERT_TRUE(waitUntil([&] {
        return looksLikeCamera(cells->userImage(10011, 800011)) && looksLikeCamera(cells->userImage(10012, 800012));
    }, kStartMs));
    EXPECT_EQ(cells->userImage(10011, 800011).size(), QSize(160, 120));
    EXPECT_TRUE(service.isConnected());
    view.resize(SupervisionScalingSupport::listViewWidth() + 2 * SupervisionScalingSupport::listViewPaddingLeft() + 8,
                SupervisionScalingSupport::listViewHeight() + 8);
    view.show();
    EXPECT_TRUE(view.viewport()->grab().save(SkyvaneSupervisionTest::pictureFile(QStringLiteral("supervision-live.png"))));

    // The first host leaves: its class ends, the pushed 161 takes its cell away.
    QSignalSpy mate(&manager, &SupervisionPageManager::pageMateUpdated);
    QSignalSpy changed(&manager, &SupervisionPageManager::currentPageUpdatedWithoutAdvance);
    LocalServiceEnvironment::stop(*host1);
    ASSERT_TRUE(waitUntil([&] { return manager.allData().size() == 1; }, kStartMs)) << env->output().toStdString();
    EXPECT_EQ(manager.allData().at(0).course_id, QStringLiteral("900012"));
    EXPECT_GE(mate.count() + changed.count(), 1);
    EXPECT_FALSE(view.listModel()->indexForUid(10011).isValid());
    EXPECT_TRUE(view.listModel()->indexForUid(10012).isValid());

    service.destroyService();
    GlobalWebSocketManager::getInstance()->destroy();
    GlobalNetworkManager::GetInstance()->exitThread();
    SupervisionScalingSupport::setAvailableGeometryProvider({});
}

}  // namespace
