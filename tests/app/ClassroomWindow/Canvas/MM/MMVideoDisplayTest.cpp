// The media courseware on a real display: a numbered clip playing in the canvas, paused with the overlay's
// pause icon and its tool bar, saved as courseware-display/media.png for a person to look at.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "../CanvasTestSupport.h"
#include "ClassroomWindow/Canvas/CanvasBGView.h"
#include "ClassroomWindow/Canvas/CanvasView.h"
#include "ClassroomWindow/Canvas/MM/MMVideoOutput.h"
#include "ClassroomWindow/Canvas/MM/MMVideoPlayerQtAVView.h"
#include "ClassroomWindow/Canvas/MM/Toolbar/MMMaskLayer.h"
#include "ClassroomWindow/Canvas/MM/Toolbar/MMToolbarView.h"
#include "Common/SyncTypeConvert/CWMetaSyncCmd.h"
#include "Common/ui/SkinStyleSheet.h"
#include "MediaFixtures.h"
#include "TestWait.h"

using namespace Lyn;
using SkyvaneServers::MediaFixtures;

namespace VideoTest {
void pinGlDriverLibraries();
}  // namespace VideoTest

namespace {

class MMVideoDisplayTest : public CanvasTest::CanvasFixture {
protected:
    void TearDown() override {
        VideoTest::pinGlDriverLibraries();
        CanvasTest::CanvasFixture::TearDown();
    }
};

TEST_F(MMVideoDisplayTest, PausedVideoWithItsToolbarInTheCanvas) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    MediaFixtures::Clip clip;
    clip.size = QSize(1280, 720);
    clip.frames = 100;
    QString error;
    ASSERT_TRUE(MediaFixtures::writeClip(dir.filePath(QStringLiteral("clip.mp4")), clip, &error)) << error.toStdString();
    SkinStyleSheet::apply(*qApp);

    QWidget window;
    window.resize(1700, 900);
    auto* bg = new CanvasBGView(ClassModeLive, &window);
    bg->setGeometry(0, 0, 1700, 900);
    CanvasView* canvas = bg->GetCanvasView();
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    canvas->HandleInitCWCmd({}, {}, nullptr);
    applyRights(canvas, CanvasTest::Role::Teacher);
    canvas->HandleCWCmd(CanvasTest::meta(14, 3, CW_VIDEO, QStringLiteral("clip.mp4")));
    auto* view = qobject_cast<MMVideoPlayerQtAVView*>(canvas->currDisplayWidget());
    ASSERT_NE(view, nullptr);
    view->SetOperable(true);
    view->OpenFileOnDownloadSucceed(dir.filePath(QStringLiteral("clip.mp4")));
    ASSERT_TRUE(SkyvaneTest::waitUntil([&] { return view->isStarted(); }));
    ASSERT_TRUE(SkyvaneTest::waitUntil(
        [&] { return MediaFixtures::readFrameNumber(view->videoOutput()->currentFrame()) >= 40; }));
    view->PlayOrPause();
    MMMaskLayer* mask = view->maskLayer();
    ASSERT_TRUE(SkyvaneTest::waitUntil([&] { return mask->GetState() == MMMaskLayer::Paused; }));
    // The pointer comes to rest on the bar: it shows and stays, the overlay's hide timer (started when it
    // showed) stopped.
    mask->toolbar()->show();
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(mask->toolbar(), &enter);
    EXPECT_FALSE(mask->hideTimer()->isActive());
    QTest::qWait(300);  // the bar's drawing settles, for the picture only

    const QImage shot = window.grab().toImage();
    const QString out = QStringLiteral(SKYVANE_TEST_BINARY_DIR) + QStringLiteral("/courseware-display");
    QDir().mkpath(out);
    ASSERT_TRUE(shot.save(out + QStringLiteral("/media.png")));
    EXPECT_TRUE(mask->pauseIcon()->isVisible());
    EXPECT_TRUE(mask->toolbar()->isVisible());
    // The picture is the clip's, scaled into the view with its aspect ratio kept.
    const QImage picture = view->videoOutput()->grab().toImage();
    EXPECT_GE(MediaFixtures::readFrameNumber(view->videoOutput()->currentFrame()), 40);
    const QPoint centre(picture.width() / 2, picture.height() / 4);
    EXPECT_NE(picture.pixelColor(centre), QColor(Qt::black));
    qApp->setStyleSheet(QString());
}

}  // namespace
