#include <QButtonGroup>
#include <QEnterEvent>
#include <QFile>
#include <QHBoxLayout>
#include <QSignalSpy>
#include <QUrl>
#include <QUrlQuery>
#include <memory>

#include "ClassroomWindow/CoursewareSource/CoursewareSourceTabBar.h"
#include "ClassroomWindow/CoursewareSource/TabWidget.h"
#include "Common/core/PPathManager.h"
#include "CoursewareFiles.h"
#include "Http/Download/Manager/GlobalDownloadManager.h"
#include "Http/Global/HttpUiHooks.h"
#include "LoopbackHttpsServer.h"
#include "TestWait.h"
#include "WebCoursewareTestSupport.h"

using SkyvaneTest::waitUntil;

namespace WebCoursewareTest {
namespace {

class CoursewareSourceTabBarTest : public WebCoursewareTest {
protected:
    Lyn::CoursewareSourceInfo source(int i, const char* checkedName = nullptr) const {
        Lyn::CoursewareSourceInfo s;
        s.url = pageUrl("/local/sources/") + QStringLiteral("%1/index.html?from=app").arg(i);
        s.name = QStringLiteral("资源 %1").arg(i);
        s.normal_icon = pageUrl("/local/sources/") + QStringLiteral("source%1.png").arg(i);
        s.checked_icon = pageUrl("/local/sources/") +
                         (checkedName ? QString::fromLatin1(checkedName) : QStringLiteral("source%1_checked.png").arg(i));
        return s;
    }
    static void flushDeletions() {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
    static bool iconsIn(Lyn::TabWidget* tab) {
        return waitUntil([tab] { return !tab->normalIcon().isNull() && !tab->checkedIcon().isNull(); });
    }
    // Both icon downloads of a tab have ended, and the tab has taken what came: the download manager lets a
    // task go while the task tells of its end, and the tab hears of it in that same call.
    static bool iconDownloadsOver(const Lyn::CoursewareSourceInfo& s) {
        for (const QString& address : {s.normal_icon, s.checked_icon}) {
            const QString file =
                PPathManager::getInstance()->joinUserCachePath(QUrl(address).fileName(QUrl::FullyDecoded));
            if (Lyn::GlobalDownloadManager::getInstance()->runningTask(file)) return false;
        }
        return true;
    }
};

TEST_F(CoursewareSourceTabBarTest, ThreeSourcesGiveThreeCentredTabsAndReportTheFirst) {
    Lyn::HttpUiHooks::classroomCourse = [](unsigned int& roomId, QString& courseId) {
        roomId = 9;
        courseId = QStringLiteral("C-42");
        return true;
    };
    Lyn::CoursewareSourceTabBar bar;
    EXPECT_EQ(bar.size(), QSize(730, 36));
    EXPECT_EQ(bar.objectName(), QStringLiteral("CoursewareSourceTabBar"));
    QSignalSpy clicked(&bar, &Lyn::CoursewareSourceTabBar::tabClicked);
    bar.updateTabs({source(1), source(2), source(3)});
    ASSERT_EQ(bar.tabs().size(), 3);
    ASSERT_EQ(clicked.count(), 1);
    EXPECT_TRUE(bar.tabs().first()->isChecked());
    // The source's own items first, then uid, token, role and courseid.
    const QUrl reported(clicked.takeFirst().first().toString());
    QStringList keys;
    for (const auto& item : QUrlQuery(reported).queryItems()) keys << item.first;
    EXPECT_EQ(keys, (QStringList{"from", "uid", "token", "role", "courseid"}));
    EXPECT_EQ(QUrlQuery(reported).queryItemValue("courseid"), QStringLiteral("C-42"));
    EXPECT_EQ(QUrlQuery(reported).queryItemValue("role"), QStringLiteral("1"));
    // Stretch, three tabs, stretch; 60 pixels apart once laid out.
    auto* layout = qobject_cast<QHBoxLayout*>(bar.layout());
    ASSERT_NE(layout, nullptr);
    EXPECT_EQ(layout->count(), 5);
    EXPECT_EQ(layout->spacing(), 60);
    bar.show();
    ASSERT_TRUE(waitUntil([&] { return bar.tabs()[1]->x() > 0; }));
    EXPECT_EQ(bar.tabs()[1]->x() - bar.tabs()[0]->geometry().right() - 1, 60);
    EXPECT_NEAR(bar.tabs()[0]->x(), 730 - bar.tabs()[2]->geometry().right() - 1, 2);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(bar.tabs()[i]->text(), QStringLiteral("资源 %1").arg(i + 1));

    // A click on the checked tab reports again.
    bar.tabs().first()->click();
    EXPECT_EQ(clicked.count(), 1);
    bar.tabs()[2]->click();
    EXPECT_EQ(clicked.count(), 2);
    EXPECT_TRUE(clicked.last().first().toString().contains(QStringLiteral("/3/index.html")));

    bar.updateTabs({source(1), source(2)});
    flushDeletions();
    EXPECT_EQ(bar.tabs().size(), 2);
    EXPECT_EQ(bar.buttonGroup()->buttons().size(), 2);
    EXPECT_EQ(bar.findChildren<Lyn::TabWidget*>().size(), 2);
}

TEST_F(CoursewareSourceTabBarTest, IconsFromTheCacheAndHover) {
    Lyn::CoursewareSourceTabBar bar;
    bar.updateTabs({source(1), source(2)});
    Lyn::TabWidget* first = bar.tabs()[0];
    Lyn::TabWidget* second = bar.tabs()[1];
    ASSERT_TRUE(iconsIn(second));
    EXPECT_TRUE(QFile::exists(PPathManager::getInstance()->joinUserCachePath(QStringLiteral("source2_checked.png"))));
    EXPECT_EQ(second->icon().cacheKey(), second->normalIcon().cacheKey());
    QEvent enter(QEvent::Enter);
    QCoreApplication::sendEvent(second, &enter);
    EXPECT_EQ(second->icon().cacheKey(), second->checkedIcon().cacheKey());
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(second, &leave);
    EXPECT_EQ(second->icon().cacheKey(), second->normalIcon().cacheKey());
    // The checked tab keeps its checked icon when the pointer leaves.
    ASSERT_TRUE(iconsIn(first));
    second->setChecked(true);
    EXPECT_FALSE(first->isChecked());
    EXPECT_EQ(first->icon().cacheKey(), first->normalIcon().cacheKey());
    EXPECT_EQ(second->icon().cacheKey(), second->checkedIcon().cacheKey());
    QCoreApplication::sendEvent(second, &leave);
    EXPECT_EQ(second->icon().cacheKey(), second->checkedIcon().cacheKey());

    // Built again from the cache: no request, the normal icon at once.
    const int before = service().requestsTo("/local/sources/source2.png").size();
    Lyn::TabWidget again(source(2), nullptr);
    EXPECT_FALSE(again.icon().isNull());
    EXPECT_EQ(again.icon().cacheKey(), again.normalIcon().cacheKey());
    EXPECT_EQ(service().requestsTo("/local/sources/source2.png").size(), before);
}

TEST_F(CoursewareSourceTabBarTest, ACheckedIconWithoutTheWordGoesToTheNormalIcon) {
    // An icon name that is no plain file name is not fetched: its request would have gone out before the
    // next tab's two, so the service would have seen it by the time theirs are done.
    Lyn::CoursewareSourceInfo odd = source(1);
    odd.normal_icon = pageUrl("/local/sources/") + QStringLiteral("%2E%2E");
    odd.checked_icon.clear();
    const int before = service().requests().size();
    Lyn::TabWidget unsafe(odd, nullptr);
    const Lyn::CoursewareSourceInfo plain = source(3, "source1.png");
    Lyn::TabWidget tab(plain, nullptr);
    ASSERT_TRUE(waitUntil([&] { return iconDownloadsOver(plain); }));
    EXPECT_FALSE(tab.normalIcon().isNull());
    EXPECT_TRUE(tab.checkedIcon().isNull());
    EXPECT_TRUE(unsafe.normalIcon().isNull());
    const QList<SkyvaneServers::ServedRequest> asked = service().requests().mid(before);
    for (const SkyvaneServers::ServedRequest& request : asked) {
        EXPECT_TRUE(request.path.endsWith("/source3.png") || request.path.endsWith("/source1.png"))
            << request.path.constData();
    }
}

}  // namespace
}  // namespace WebCoursewareTest
