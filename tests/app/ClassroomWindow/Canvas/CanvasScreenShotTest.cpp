// The canvas's screenshot actions over the recording fake facade: which actions hide the class window,
// the capture overlay they open after the pause and the window coming back when it closes, the refusal in
// full-screen mode, and a confirmed capture saved and placed on the current board (or refused as too small,
// or by the board, and then not uploaded).
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPixmap>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include "Base/Locale.h"
#include "CanvasTestSupport.h"
#include "ClassroomWindow/Canvas/Base/CoursewareBaseWidget.h"
#include "ClassroomWindow/Canvas/CanvasView.h"
#include "ClassroomWindow/Board/Object/Dynamic/Picture/BoardImageBound.h"
#include "ClassroomWindow/Canvas/Main/MainTabbarView.h"
#include "ClassroomWindow/OEScreenshot.h"
#include "Common/SyncTypeConvert/CWMetaSyncCmd.h"
#include "Common/core/PPathManager.h"
#include "MainWindow/FileSystem/Upload/Classroom/ClassRoomUploadWidget.h"
#include "TestWait.h"

using namespace Lyn;
using CanvasTest::Role;

namespace {

OEScreenshot* openOverlay() {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* tool = qobject_cast<OEScreenshot*>(w)) return tool;
    }
    return nullptr;
}

QStringList cachedShots() {
    return QDir(PPathManager::getInstance()->getUserCacheRootPath())
        .entryList({Locale::Text("IDS_SCREEN_SHOT") + QStringLiteral("-*.png")}, QDir::Files);
}

class CanvasScreenShotTest : public CanvasTest::HostedCanvasFixture<CanvasView> {
protected:
    void SetUp() override {
        HostedCanvasFixture::SetUp();
        applyRights(canvas, Role::Teacher);
        host->show();
        for (const QString& name : cachedShots())
            QFile::remove(QDir(PPathManager::getInstance()->getUserCacheRootPath()).filePath(name));
    }
    void TearDown() override {
        if (OEScreenshot* tool = openOverlay()) tool->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        HostedCanvasFixture::TearDown();
    }
};

TEST_F(CanvasScreenShotTest, ActionsFiftyAndFiftyTwoHideTheWindowFiftyOneKeepsItAndClosingShowsItAgain) {
    struct Case {
        int id;
        bool hidden;
    };
    for (const Case& c : {Case{50, true}, Case{51, false}, Case{52, true}}) {
        SCOPED_TRACE(c.id);
        canvas->onToolbarButtonClicked(c.id);
        EXPECT_EQ(host->isVisible(), !c.hidden);
        EXPECT_EQ(openOverlay(), nullptr) << "the overlay waits for the window to leave the screen";
        ASSERT_TRUE(QTest::qWaitFor([] { return openOverlay() != nullptr; }, SkyvaneTest::kWaitMs));
        QPointer<OEScreenshot> tool = openOverlay();
        EXPECT_EQ(tool->parentWidget(), nullptr);
        EXPECT_TRUE(tool->testAttribute(Qt::WA_DeleteOnClose));
        tool->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(tool.isNull());
        EXPECT_TRUE(host->isVisible());
    }
}

TEST_F(CanvasScreenShotTest, FullScreenModeOnlyToasts) {
    canvas->EnterFullScreenMode();
    canvas->StartScreenShot(false);
    EXPECT_TRUE(host->isVisible());
    EXPECT_TRUE(toasts().contains(Locale::Text("IDS_FULL_SCREEN_MODE_SCREEN_SHOT_TIP")));
    // A capture asked for would open from a timer of its delay started before this one of twice the delay.
    bool later = false;
    QTimer::singleShot(2 * CanvasView::kScreenShotDelayMs, canvas, [&later] { later = true; });
    ASSERT_TRUE(SkyvaneTest::waitUntil([&later] { return later; }));
    EXPECT_EQ(openOverlay(), nullptr);
    canvas->LeaveFullScreenMode();
}

TEST_F(CanvasScreenShotTest, ACaptureIsSavedAndPlacedOnTheBoardATinyOneIsRefused) {
    CoursewareBaseWidget* board = openMeta(1, 2, CW_BOARD, kCWFlagMainBoard);
    ASSERT_NE(board, nullptr);
    canvas->tabbarView()->setCurrentTab(1);

    QPixmap tiny(14, 100);
    tiny.fill(Qt::red);
    canvas->onScreenShotTaken(tiny);
    EXPECT_TRUE(toasts().contains(Locale::Text("IDS_SCREEN_SHOT_TOO_SMALL")));
    EXPECT_TRUE(cachedShots().isEmpty());
    EXPECT_EQ(canvas->pendingPictureCount(), 0);

    QPixmap picture(200, 150);
    picture.fill(QColor(10, 200, 30));
    canvas->onScreenShotTaken(picture);
    const QStringList shots = cachedShots();
    ASSERT_EQ(shots.size(), 1);
    const QImage saved(QDir(PPathManager::getInstance()->getUserCacheRootPath()).filePath(shots.first()));
    ASSERT_EQ(saved.size(), QSize(200, 150));
    EXPECT_EQ(saved.pixelColor(100, 75), QColor(10, 200, 30));
    ASSERT_EQ(canvas->pendingPictureCount(), 1);
    const QPair<int, int> placed = canvas->pendingPicture(shots.first());
    EXPECT_NE(placed.first, -1) << "the board shows the picture at once";
    EXPECT_EQ(placed.second, 1);
}

// A capture no board decodes (a side past what any board decodes): nothing is placed, nothing goes up to the
// cloud for it, and the user is told why. A capture the board takes goes up.
TEST_F(CanvasScreenShotTest, ACaptureTheBoardRefusesIsNeitherPlacedNorUploaded) {
    CoursewareBaseWidget* board = openMeta(1, 2, CW_BOARD, kCWFlagMainBoard);
    ASSERT_NE(board, nullptr);
    canvas->tabbarView()->setCurrentTab(1);
    ClassRoomUploadWidget* uploads = canvas->uploadWidget();
    ASSERT_NE(uploads, nullptr);
    ASSERT_TRUE(uploads->getPendingPaths().isEmpty());

    QPixmap wide(BoardImageBound::kMaxSide + 1, 20);
    wide.fill(Qt::blue);
    canvas->onScreenShotTaken(wide);
    EXPECT_TRUE(toasts().contains(Locale::Text("IDS_PICTURE_NOT_INSERTED")));
    EXPECT_EQ(canvas->pendingPictureCount(), 0);
    EXPECT_TRUE(uploads->getPendingPaths().isEmpty());

    QPixmap picture(200, 150);
    picture.fill(QColor(10, 200, 30));
    canvas->onScreenShotTaken(picture);
    EXPECT_EQ(canvas->pendingPictureCount(), 1);
    EXPECT_EQ(uploads->getPendingPaths().size(), 1);
}

}  // namespace
