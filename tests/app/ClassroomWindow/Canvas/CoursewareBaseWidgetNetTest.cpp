// The courseware base widget's direct download against the loopback service: progress on the download
// panel while the file comes, the panel's failed state and retry after a 404, and sigCWReady with the
// file in the cache folder under its cache-entry name.
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>

#include "ClassroomWindow/Canvas/Base/CoursewareBaseWidget.h"
#include "ClassroomWindow/Canvas/Base/DownloadStatusView.h"
#include "Http/Global/GlobalNetworkManager.h"
#include "NetTestEnvironment.h"
#include "TempHome.h"
#include "TestWait.h"

using namespace Lyn;
using SkyvaneServers::ServedReply;
using SkyvaneServers::ServedRequest;
using SkyvaneTest::waitUntil;

namespace {

// The override notes the path the base hands over and then calls the base's own version, so a test
// can check the path while the normal handling still runs.
class TestKind : public CoursewareBaseWidget {
public:
    explicit TestKind(const CoursewareInfo& info) : CoursewareBaseWidget(ClassModeLive, info, nullptr) {}
    void OpenFileOnDownloadSucceed(const QString& path) override {
        opened = path;
        CoursewareBaseWidget::OpenFileOnDownloadSucceed(path);
    }
    QString opened;
};

class CoursewareBaseWidgetNetTest : public SkyvaneNetTest::NetTest {
protected:
    void SetUp() override {
        NetTest::SetUp();
        body = QByteArray(120000, 'p');
        // The handler reads the fixture's flag at each request, not once at set-up, so a test can
        // turn late.pdf from a 404 into a 200 between two requests. Other names under /cw/ get the
        // 404.
        service().onPrefix("GET", "/cw/", [this](const ServedRequest& r) {
            if (r.path == "/cw/slow.pdf") return ServedReply::raw(200, body).throttled(8192, 20);
            if (r.path == "/cw/late.pdf" && available) return ServedReply::raw(200, body);
            return ServedReply::raw(404, "missing");
        });
    }
    void TearDown() override {
        // Replies still pending are let run out before the base fixture takes its part down. The
        // result is dropped, so a wait that times out does not fail the test here.
        waitUntil([] { return GlobalNetworkManager::GetInstance()->pendingReplies() == 0; });
        NetTest::TearDown();
    }
    CoursewareInfo record(const QString& name) {
        CoursewareInfo info;
        info.id = 11;
        info.type = CW_PDF;
        info.file_name = name;
        return info;
    }

    SkyvaneTest::TempHome home;
    QByteArray body;
    bool available = false;
};

TEST_F(CoursewareBaseWidgetNetTest, DownloadShowsProgressThenTheFileIsReady) {
    TestKind view(record(QStringLiteral("slow.pdf")));
    QSignalSpy ready(&view, &CoursewareBaseWidget::sigCWReady);
    const QString url = service().url(QStringLiteral("/cw/slow.pdf"));
    view.DownloadFile(url);
    // The test never shows the view itself, so isVisible() would be false throughout; isHidden()
    // tells only whether the panel was hidden explicitly.
    EXPECT_FALSE(view.downloadView()->isHidden());
    EXPECT_EQ(view.downloadView()->fileNameLabel()->text().contains(QStringLiteral("slow.pdf")), true);
    // Every value the bar takes on the way, however quickly the next one follows.
    int partial = 0;
    const QProgressBar* bar = view.downloadView()->progressBar();
    // Both ends of the range are left out: a bar that jumps from its minimum straight to its
    // maximum leaves partial at 0 and fails the test.
    QObject::connect(bar, &QProgressBar::valueChanged, &view, [&partial, bar](int value) {
        if (value > bar->minimum() && value < bar->maximum()) ++partial;
    });
    ASSERT_TRUE(waitUntil([&] { return ready.count() == 1; }));
    EXPECT_GT(partial, 0);
    EXPECT_TRUE(view.downloadView()->isHidden());
    // The expected path is worked out from the URL alone; the record's file name plays no part in
    // it.
    EXPECT_EQ(view.opened, CoursewareBaseWidget::directDownloadPath(url));
    QFile file(view.opened);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), body);
}

TEST_F(CoursewareBaseWidgetNetTest, NotFoundShowsRetryWhichDownloadsAgain) {
    TestKind view(record(QStringLiteral("late.pdf")));
    QSignalSpy ready(&view, &CoursewareBaseWidget::sigCWReady);
    view.DownloadFile(service().url(QStringLiteral("/cw/late.pdf")));
    // The window is not on screen, so the button is asked whether it would show if its panel did.
    ASSERT_TRUE(waitUntil([&] { return view.downloadView()->retryButton()->isVisibleTo(view.downloadView()); }));
    EXPECT_FALSE(view.downloadView()->isHidden());
    EXPECT_EQ(ready.count(), 0);
    // This must come before the click, or the second request could meet the 404 again.
    available = true;
    view.downloadView()->retryButton()->click();
    ASSERT_TRUE(waitUntil([&] { return ready.count() == 1; }));
    EXPECT_TRUE(QFileInfo::exists(view.opened));
}

TEST_F(CoursewareBaseWidgetNetTest, UnsafeFileNameIsRefusedWithoutARequest) {
    TestKind view(record(QStringLiteral("x")));
    const int before = service().requests().size();
    view.DownloadFile(service().url(QStringLiteral("/cw/%2E%2E")));
    // %2E%2E decodes to "..", the parent folder, which cannot serve as a file name. No wait is
    // needed before this check: the refusal shows by the time DownloadFile returns.
    EXPECT_TRUE(view.downloadView()->retryButton()->isVisibleTo(view.downloadView()));
    EXPECT_EQ(service().requests().size(), before);
}

}  // namespace
