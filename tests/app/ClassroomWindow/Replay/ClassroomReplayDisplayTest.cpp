// The replay on an X display with the program's skin: the download panel, the failure panel, and the
// player overlay over the replayed class in its four states and with the speed panel open. Pictures
// go to <build>/classroom-display/replay-*.png for a person to look at.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "Base/Locale.h"
#include "ClassroomWindow/Canvas/MM/Toolbar/MMMaskLayer.h"
#include "ClassroomWindow/Canvas/MM/Toolbar/MMToolbarView.h"
#include "ClassroomWindow/Canvas/MM/Toolbar/PMMSpeedWidget.h"
#include "ClassroomWindow/ClassroomWindow.h"
#include "ClassroomWindow/Replay/ReplayDownloadFailPanel.h"
#include "ClassroomWindow/Replay/ReplayDownloadPanel.h"
#include "Common/ui/SkinStyleSheet.h"
#include "ReplayTestSupport.h"
#include "TestPaths.h"
#include "TestWait.h"
#include "parlo/IWBZoneEvent.h"

using Lyn::ClassroomWindow;
using Lyn::MMMaskLayer;

namespace {

class ReplayDisplayTest : public ReplayTest::ReplayFixture {
protected:
    static void SetUpTestSuite() {
        if (Lyn::Locale::GetInstance().size() == 0)
            Lyn::Locale::GetInstance().Init(QStringLiteral(":/Locales/zh-CN.txt"));
        Lyn::SkinStyleSheet::apply(*qApp);
    }
    static QImage shot(ClassroomWindow* wnd, const QString& name) {
        QTest::qWait(200);
        const QImage image = wnd->screen()->grabWindow(wnd->winId()).toImage();
        const QString dir = SkyvaneTest::binaryDir() + QStringLiteral("/classroom-display");
        QDir().mkpath(dir);
        EXPECT_TRUE(image.save(dir + QStringLiteral("/replay-") + name + QStringLiteral(".png")));
        return image;
    }
    // The window as it renders itself: other display tests' windows on the shared X server may lie over
    // its place on the screen, so colours are read from this rather than from the screen grab.
    static QImage rendered(ClassroomWindow* wnd) { return wnd->grab().toImage(); }
};

}  // namespace

TEST_F(ReplayDisplayTest, DownloadAndFailurePanelsCoverTheWindowBelowTheTitleBar) {
    QTemporaryDir dir;
    const auto rec = ReplayTest::recordShortClass(dir.path(), 60000);
    // A loopback server that takes the connection and never answers: the transfer waits meanwhile.
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    const QString url = QStringLiteral("https://127.0.0.1:%1/x.rec").arg(silent.serverPort());
    ClassroomWindow* wnd = open(replayCourse(QStringLiteral("900003"), rec, url));
    ASSERT_TRUE(wnd);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(wnd));
    Lyn::ReplayDownloadPanel* panel = wnd->replayDownloadPanel();
    ASSERT_TRUE(panel);
    wnd->OnDownloadReplayFileProgress(QString(), 42, 100);
    EXPECT_EQ(panel->progressLabel()->text(), QStringLiteral("42%"));
    const int top = wnd->getTitleBarSize().height();
    EXPECT_EQ(panel->geometry(), QRect(0, top, wnd->width(), wnd->height() - top));
    shot(wnd, QStringLiteral("download"));
    // The panel's grey fills the window below the title bar.
    EXPECT_EQ(rendered(wnd).pixelColor(10, top + 10), QColor(0xF6, 0xF6, 0xF6));

    wnd->OnDownloadReplayFileNetError(QString(), 5, QStringLiteral("closed"));
    ASSERT_TRUE(wnd->replayDownloadFailPanel());
    EXPECT_FALSE(panel->isVisible());
    // The window system answers the resize (no narrower than the window's least width); the panel follows
    // once it has.
    const QSize smaller = wnd->size() - QSize(100, 60);
    wnd->resize(smaller);
    const QSize target = smaller.expandedTo(wnd->minimumSize());
    const auto below = [&] { return QRect(0, top, wnd->width(), wnd->height() - top); };
    EXPECT_TRUE(SkyvaneTest::waitUntil(
        [&] { return wnd->size() == target && wnd->replayDownloadFailPanel()->geometry() == below(); }));
    EXPECT_EQ(wnd->replayDownloadFailPanel()->geometry(), below());
    shot(wnd, QStringLiteral("download-failed"));
    EXPECT_EQ(rendered(wnd).pixelColor(10, top + 10), QColor(0xF6, 0xF7, 0xF8));
    EXPECT_TRUE(wnd->replayDownloadFailPanel()->reloadButton()->isVisible());
}

TEST_F(ReplayDisplayTest, OverlayStatesAndTheSpeedPanel) {
    QTemporaryDir dir;
    const auto rec = ReplayTest::recordShortClass(dir.path(), 3600000);
    QFile file(replayPath(QStringLiteral("900003")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(rec.bytes);
    file.close();
    ClassroomWindow* wnd = open(replayCourse(QStringLiteral("900003"), rec));
    ASSERT_TRUE(wnd);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(wnd));
    const int duration = static_cast<int>(rec.durationMs);
    const long long start = rec.startMs / 1000 - 600;
    report([duration, start](Parlo::IWBZoneEvent* e) {
        e->on_rep_read_notify(duration, start);
        e->on_rep_playing(1234000);
    });
    MMMaskLayer* mask = wnd->replayMaskLayer();
    ASSERT_TRUE(mask->isVisible());
    mask->hideTimer()->stop();
    EXPECT_EQ(mask->toolbar()->keyTime(), 630);
    const struct {
        MMMaskLayer::PlayStatus status;
        const char* name;
    } states[] = {{MMMaskLayer::Playing, "playing"}, {MMMaskLayer::Paused, "paused"},
                  {MMMaskLayer::Loading, "loading"}, {MMMaskLayer::Ended, "ended"}};
    for (const auto& s : states) {
        mask->SetState(s.status);
        mask->toolbar()->show();
        shot(wnd, QString::fromLatin1(s.name));
    }
    mask->SetState(MMMaskLayer::Playing);
    mask->toolbar()->show();
    QTest::mouseClick(mask->toolbar()->speedButton(), Qt::LeftButton);
    ASSERT_TRUE(mask->speedPanel());
    EXPECT_EQ(mask->speedPanel()->geometry().bottom(), mask->height() - 1);
    shot(wnd, QStringLiteral("speed"));
}
