// Screen sharing on the canvas over the recording fake facade: the refusals and a failed start, the
// sharer's window with the panels moved in and back, the stop paths and their order, and the viewers'
// view fed from a library thread: the sharer's frames only, none after the view is gone, under a
// thread feeding full-HD pictures while the view opens and closes.
#include <gtest/gtest.h>

#include <QLabel>
#include <QTest>
#include <atomic>
#include <thread>
#include <vector>

#include "Base/Locale.h"
#include "CanvasTestSupport.h"
#include "ClassroomWindow/Canvas/CanvasView.h"
#include "ClassroomWindow/Canvas/ChatView/PublicChatView.h"
#include "ClassroomWindow/ScreenShareSelectWnd.h"
#include "ClassroomWindow/ScreenShareView.h"
#include "ClassroomWindow/UserList/PUserListDialog.h"
#include "Common/Camera/CameraView.h"
#include "Common/Camera/PeerView.h"
#include "Common/Camera/PeerViewManager.h"
#include "Common/ClassroomQmlTypes.h"
#include "Common/ui/ToastWidget.h"
#include "Http/Global/HttpUiHooks.h"
#include "model/course/PCourseManager.h"
#include "TestWait.h"
#include "model/user/PUserManager.h"
#include "parlo/VideoFrame.h"
#include "parlo/ZoneFrameDefines.h"

using namespace Lyn;
using CanvasTest::Role;

namespace {

// An I420 picture of one colour (Y, U, V), the left half of luma `left` when given.
struct Picture {
    // Chroma has half the size both ways: 64 by 36 gives 2304 luma bytes and 32 * 18 = 576 for
    // each of U and V. The sizes must be even for the planes to match the picture.
    Picture(int w, int h, uint8_t y, uint8_t u, uint8_t v)
        : w(w), h(h), Y(w * h, y), U((w / 2) * (h / 2), u), V(U.size(), v) {}
    Parlo::VideoFrame frame() {
        Parlo::VideoFrame f;
        // The frame points into the vectors and copies nothing, so the Picture has to outlive each
        // frame taken from it. The strides equal the plane widths, without padding.
        f.data_y = Y.data();
        f.data_u = U.data();
        f.data_v = V.data();
        f.width = static_cast<uint32_t>(w);
        f.height = static_cast<uint32_t>(h);
        f.stride_y = w;
        f.stride_u = w / 2;
        f.stride_v = w / 2;
        return f;
    }
    int w, h;
    // Members are initialised in the order of declaration, and V takes its size from U, so U has
    // to stay in front of V.
    std::vector<uint8_t> Y, U, V;
};

// The fixture plays the class window: it lends the camera strip out through the hooks and takes it
// back, with stripHeld telling on which side it is.
class CanvasScreenShareTest : public CanvasTest::CanvasFixture {
protected:
    void SetUp() override {
        CanvasTest::CanvasFixture::SetUp();
        if (Locale::GetInstance().size() == 0) Locale::GetInstance().Init(QStringLiteral(":/Locales/zh-CN.txt"));
        // Runs once per process, and before the canvas is made, because QML can import the types
        // only after they are registered.
        static const bool registered = (registerClassroomQmlTypes(), true);
        (void)registered;
        PeerViewManager::Destroy();
        host = std::make_unique<QWidget>();
        host->resize(1600, 1000);
        canvas = new CanvasView(ClassModeLive, host.get());
        // The canvas is 1600 by 900, from which the view's expected rectangles are worked out.
        canvas->setGeometry(0, 100, 1600, 900);
        // The class window's part: its strip, handed out and taken back.
        strip = new CameraView(host.get());
        HttpUiHooks::classroomGetCurrentClassroom = [this] { return host.get(); };
        HttpUiHooks::classroomGetCanvasViewSize = [this](QWidget*) { return canvas->size(); };
        HttpUiHooks::classroomGetCameraView = [this](QWidget*) { return stripHeld ? strip.data() : nullptr; };
        // Hands the strip out once; a second request gets null until it has been returned. Without
        // a parent the strip no longer goes when the host does.
        HttpUiHooks::classroomTakeCameraView = [this](QWidget*) -> QWidget* {
            if (!stripHeld) return nullptr;
            stripHeld = false;
            strip->setParent(nullptr);
            return strip;
        };
        HttpUiHooks::classroomReturnCameraView = [this](QWidget*, QWidget* s) {
            stripHeld = true;
            // Setting a parent hides a widget, so the strip has to be shown again after it. The
            // direction is put back because the sharing window lays it out vertically.
            s->setParent(host.get());
            static_cast<CameraView*>(s)->setDirection(CameraView::Horizontal);
            s->show();
        };
        // Never painted: the tests look at the widgets, not at their pictures.
        clearCalls();
    }
    void TearDown() override {
        // The host takes the strip with it when it holds it, and the QPointer then reads null, so
        // the delete below does nothing. A strip still lent out by a test that stopped early is
        // deleted there.
        host.reset();
        delete strip.data();
        PeerViewManager::Destroy();
        HttpUiHooks::reset();
        PCourseManager::getInstance()->setOtherSharingScreen(false);
        PCourseManager::getInstance()->setMeSharingScreen(false);
        CanvasTest::CanvasFixture::TearDown();
    }
    QStringList toasts() const {
        QStringList out;
        for (ToastWidget* toast : canvas->findChildren<ToastWidget*>()) out.append(toast->label()->text());
        return out;
    }
    // The names come in the order of the calls, which is what the tests on stopping and restarting
    // compare.
    QStringList callNames() const {
        QStringList out;
        for (const auto& call : fake()->calls()) out.append(QString::fromStdString(call.name));
        return out;
    }
    // Starting only asks for publishing; the notice that picture 1 is being recorded opens the
    // window. The fake sends no such notice, so it is given here. The result is null when no
    // window came up, so the tests assert it.
    ScreenShareSelectWnd* openSharingWindow() {
        canvas->StartScreenShare();
        canvas->OnVchStartRecord(1);
        return canvas->screenShareSelectWnd();
    }

    std::unique_ptr<QWidget> host;
    CanvasView* canvas = nullptr;
    QPointer<CameraView> strip;
    bool stripHeld = true;
};

TEST_F(CanvasScreenShareTest, RefusalsAndAFailedStartOnlyToast) {
    PCourseManager::getInstance()->setOtherSharingScreen(true);
    canvas->StartScreenShare();
    EXPECT_EQ(toasts(), QStringList{Locale::Text("IDS_SCREEN_SHARING")});
    PCourseManager::getInstance()->setOtherSharingScreen(false);
    // The toasts are deleted between the steps so that each comparison sees the one toast of its
    // own step.
    qDeleteAll(canvas->findChildren<ToastWidget*>());
    canvas->EnterFullScreenMode();
    canvas->StartScreenShare();
    EXPECT_EQ(toasts(), QStringList{Locale::Text("IDS_FULL_SCREEN_MODE_SCREEN_SHARE_TIP")});
    canvas->LeaveFullScreenMode();
    // Both refusals came before the library was asked for anything.
    EXPECT_TRUE(fake()->callsNamed("start_local_video").empty());
    qDeleteAll(canvas->findChildren<ToastWidget*>());

    // The library is asked this time and refuses. The argument 1 names the screen picture, and no
    // window and no sharing flag may be left behind.
    fake()->setResult("start_local_video", -1);
    canvas->StartScreenShare();
    ASSERT_EQ(fake()->callsNamed("start_local_video").size(), 1u);
    EXPECT_EQ(fake()->callsNamed("start_local_video")[0].args, std::vector<int64_t>{1});
    EXPECT_EQ(toasts(), QStringList{Locale::Text("IDS_SCREEN_SHARE_START_FAILED")});
    EXPECT_FALSE(canvas->screenShareSelectWnd());
    EXPECT_FALSE(PCourseManager::getInstance()->isMeSharingScreen());
}

// Goes through a whole share: the window opens, a region is chosen, the chat, the member list and
// the strip move over, and closing the window brings everything back.
TEST_F(CanvasScreenShareTest, TheSharersWindowTakesThePanelsAndClosingRestoresThemInOrder) {
    canvas->OnVchStartRecord(0);
    EXPECT_FALSE(canvas->screenShareSelectWnd()) << "picture 0 is the camera";
    ScreenShareSelectWnd* wnd = openSharingWindow();
    ASSERT_TRUE(wnd);
    EXPECT_TRUE(wnd->isVisible());
    EXPECT_TRUE(host->isHidden()) << "the class window hides while sharing";
    EXPECT_TRUE(PCourseManager::getInstance()->isMeSharingScreen());
    EXPECT_EQ(canvas->getCurrScreenShareWnd(), wnd);
    // A second start while sharing does nothing.
    canvas->StartScreenShare();
    EXPECT_EQ(fake()->callsNamed("start_local_video").size(), 1u);

    // A size that is no multiple of 4 on either side: 1001 becomes 1000 and 603 becomes 600. The
    // region's bottom is 12 + 603 - 1 = 614.
    wnd->setShareRegion(QRect(8, 12, 1001, 603));
    clearCalls();
    wnd->OnClickStartShare();
    const auto starts = fake()->callsNamed("start_screen_recorder");
    ASSERT_EQ(starts.size(), 1u);
    // y counts up from the screen's bottom edge to the region's (bottom 614).
    EXPECT_EQ(starts[0].args, (std::vector<int64_t>{8, wnd->height() - 615, 1000, 600})) << "down to a multiple of 4";
    PublicChatView* chat = canvas->GetChatView();
    ASSERT_TRUE(chat);
    EXPECT_EQ(wnd->chatView(), chat);
    // Without a parent the chat panel is a window of its own, which stays hidden until it is asked
    // for.
    EXPECT_EQ(chat->parentWidget(), nullptr);
    EXPECT_FALSE(chat->isVisible());
    ASSERT_TRUE(canvas->userListView());
    EXPECT_EQ(wnd->userListView(), canvas->userListView());
    EXPECT_EQ(wnd->GetCameraView(), strip.data());
    EXPECT_EQ(strip->parentWidget(), wnd);
    EXPECT_EQ(strip->direction(), CameraView::Vertical);
    EXPECT_FALSE(stripHeld);
    // Chat while sharing counts on the window's button.
    wnd->OnChatMessage();
    EXPECT_EQ(wnd->unreadChatCount(), 1);

    clearCalls();
    // The window is deleted some time after it closes, so the QPointer is what tells when it has
    // gone. The raw pointer isn't used after close.
    QPointer<ScreenShareSelectWnd> guard(wnd);
    // Apart from the deletion, everything checked below has happened by the time this returns: the
    // stop calls, the flag and the return of the panels.
    wnd->close();
    // Capture stops before publishing is released.
    EXPECT_EQ(callNames().mid(0, 2), (QStringList{"stop_screen_recorder", "stop_local_video"}));
    EXPECT_EQ(fake()->callsNamed("stop_local_video")[0].args, std::vector<int64_t>{1});
    EXPECT_FALSE(PCourseManager::getInstance()->isMeSharingScreen());
    EXPECT_FALSE(host->isHidden()) << "the class window is back";
    // Hides the class window again once its return has been seen, so it doesn't stay on the screen
    // for the rest of the test.
    host->hide();
    EXPECT_EQ(chat->parentWidget(), canvas->window());
    EXPECT_TRUE(stripHeld);
    EXPECT_EQ(strip->parentWidget(), host.get());
    EXPECT_FALSE(canvas->userListView()->isVisible());
    // The canvas lets go of the window at once, before the window itself is deleted.
    EXPECT_FALSE(canvas->screenShareSelectWnd());
    EXPECT_TRUE(QTest::qWaitFor([&] { return guard.isNull(); }, SkyvaneTest::kWaitMs)) << "the window is deleted";
}

TEST_F(CanvasScreenShareTest, ARecorderThatDoesNotStartEndsTheShareWithAToast) {
    ScreenShareSelectWnd* wnd = openSharingWindow();
    ASSERT_TRUE(wnd);
    // Set after the window is open, so publishing has started and the recorder alone fails.
    fake()->setResult("start_screen_recorder", -1);
    clearCalls();
    wnd->OnClickStartShare();
    EXPECT_EQ(toasts(), QStringList{Locale::Text("IDS_SCREEN_SHARE_START_FAILED")});
    EXPECT_FALSE(canvas->screenShareSelectWnd());
    // Publishing had already begun, so it has to be released even though the recorder never ran.
    EXPECT_EQ(fake()->callsNamed("stop_local_video").size(), 1u);
    EXPECT_FALSE(PCourseManager::getInstance()->isMeSharingScreen());
    EXPECT_FALSE(host->isHidden());
    host->hide();
    // The strip is asked for only after the recorder has started, so a failed start has nothing to
    // bring back.
    EXPECT_TRUE(stripHeld) << "the strip never left";
    // A region too small for the recorder is refused without asking it.
    fake()->setResult("start_screen_recorder", 0);
    wnd = openSharingWindow();
    ASSERT_TRUE(wnd);
    // Rounded down to a multiple of 4, a side of 3 is 0, which leaves nothing to record.
    wnd->setShareRegion(QRect(0, 0, 3, 3));
    clearCalls();
    wnd->OnClickStartShare();
    EXPECT_TRUE(fake()->callsNamed("start_screen_recorder").empty());
    EXPECT_FALSE(canvas->screenShareSelectWnd());
}

// The share published again (the video channel came back after a loss, which stopped every recorder):
// the screen recorder starts again on the region chosen, stopped first so one that still runs is not
// refused. Before a region is chosen such a notice starts nothing; a recorder that does not start again
// ends the share with a toast.
TEST_F(CanvasScreenShareTest, ASharePublishedAgainStartsTheScreenRecorderAgain) {
    ScreenShareSelectWnd* wnd = openSharingWindow();
    ASSERT_TRUE(wnd);
    clearCalls();
    // The first notice opened the window; with the window open the same notice means the share was
    // published again.
    canvas->OnVchStartRecord(1);
    EXPECT_TRUE(callNames().isEmpty()) << "no region chosen yet";
    wnd->setShareRegion(QRect(8, 12, 1001, 603));
    wnd->OnClickStartShare();
    const auto first = fake()->callsNamed("start_screen_recorder");
    ASSERT_EQ(first.size(), 1u);
    clearCalls();
    canvas->OnVchStartRecord(1);
    // The whole list is compared, so the restart makes these two calls in this order and no
    // others.
    EXPECT_EQ(callNames(), (QStringList{"stop_screen_recorder", "start_screen_recorder"}));
    ASSERT_EQ(fake()->callsNamed("start_screen_recorder").size(), 1u);
    EXPECT_EQ(fake()->callsNamed("start_screen_recorder")[0].args, first[0].args) << "the region chosen";
    EXPECT_EQ(canvas->screenShareSelectWnd(), wnd);
    EXPECT_TRUE(toasts().isEmpty());

    fake()->setResult("start_screen_recorder", -1);
    clearCalls();
    canvas->OnVchStartRecord(1);
    EXPECT_EQ(toasts(), QStringList{Locale::Text("IDS_SCREEN_SHARE_START_FAILED")});
    EXPECT_FALSE(canvas->screenShareSelectWnd());
    // A failed restart ends the share like a failed first start: the window goes, publishing is
    // released once and the flag is cleared.
    EXPECT_EQ(fake()->callsNamed("stop_local_video").size(), 1u);
    EXPECT_FALSE(PCourseManager::getInstance()->isMeSharingScreen());
}

TEST_F(CanvasScreenShareTest, TheViewShowsOnlyTheSharersFramesAndOnlyWhileItExists) {
    becomes(Role::Student);
    // Y 81, U 90, V 240 is a strong red in video-range YUV, so swapped chroma planes would show up
    // as blue in the thumbnail.
    Picture red(64, 36, 81, 90, 240);
    Parlo::VideoFrame frame = red.frame();
    canvas->on_remote_video(55, 1, frame);  // no view yet: dropped
    canvas->OnVchStartPlay(55, 0);
    EXPECT_FALSE(canvas->screenShareView());
    canvas->OnVchStartPlay(55, 1);
    ScreenShareView* view = canvas->screenShareView();
    ASSERT_TRUE(view);
    EXPECT_FALSE(view->isHidden());
    // Before any frame has come the view has the full height and leaves 50 pixels at each side:
    // 1600 - 2 * 50 = 1500.
    EXPECT_EQ(view->displayRect(), QRect(50, 0, 1500, 900));
    EXPECT_EQ(fake()->callsNamed("add_remote_video_filter").size(), 1u);
    EXPECT_TRUE(PCourseManager::getInstance()->isOtherSharingScreen());

    // One call has the wrong member and the other the wrong picture number; both must match before
    // a frame counts.
    canvas->on_remote_video(66, 1, frame);
    canvas->on_remote_video(55, 0, frame);
    EXPECT_EQ(view->frameCount(), 0u) << "another member's screen and a camera picture";
    canvas->on_remote_video(55, 1, frame);
    // The count has gone up when the call returns, whereas the new size, checked below, needs the
    // event loop.
    EXPECT_EQ(view->frameCount(), 1u);
    const QColor seen = view->thumbnail().pixelColor(5, 5);
    // The bounds are loose on purpose, as converting from YUV rounds and doesn't give an exact
    // 255, 0, 0.
    EXPECT_GT(seen.red(), 200);
    EXPECT_LT(seen.green(), 60);
    EXPECT_LT(seen.blue(), 60);
    // The frame size reaches the GUI thread: the view fits it, never enlarged, centred.
    EXPECT_TRUE(QTest::qWaitFor([&] { return view->size() == QSize(64, 36); }, SkyvaneTest::kWaitMs));
    // Centred in the area between the margins: x is 50 + 718 = 768 and y is 432.
    EXPECT_EQ(view->pos(), QPoint(50 + (1500 - 64) / 2, (900 - 36) / 2));
    // Another member's start and stop leave the view alone.
    canvas->OnVchStartPlay(66, 1);
    canvas->OnVchStopPlay(66, 1);
    EXPECT_EQ(canvas->screenShareView(), view);
    EXPECT_EQ(canvas->screenShareUid(), 55u);

    canvas->OnVchStopPlay(55, 1);
    EXPECT_FALSE(canvas->screenShareView());
    // The filter is taken off as often as it was put on, once each.
    EXPECT_EQ(fake()->callsNamed("remove_remote_video_filter").size(), 1u);
    EXPECT_FALSE(PCourseManager::getInstance()->isOtherSharingScreen());
    canvas->on_remote_video(55, 1, frame);  // after the stop: dropped
}

TEST_F(CanvasScreenShareTest, BigHeadTilesLeaveTheCanvasDuringAShareAndKeepTheirState) {
    becomes(Role::Student);
    Parlo::UserInfo info = BoardTest::member(101, Role::Student, "s");
    // On stage and a big head, so the member has a tile and a state that says it belongs on the
    // canvas.
    info.state_bits |= Parlo::UserStateStage | Parlo::UserStateHead;
    PUserManager::getInstance()->on_remote_user_add(info);
    auto* tile = new PeerView(PUserManager::getInstance()->getUser(101), 2, 0, host.get());
    tile->show();
    PeerViewManager::GetInstance()->AddPeerView(101, tile);
    canvas->reservePeerView(tile, true);
    ASSERT_EQ(canvas->peerViewUids(), QList<quint32>{101});
    canvas->OnVchStartPlay(55, 1);
    // The tiles leave inside the call that starts the share. Just the tile's mode changes; the
    // member's big-head state is kept, so it is still known that the tile should return.
    EXPECT_TRUE(canvas->peerViewUids().isEmpty());
    EXPECT_EQ(tile->GetMode(), PeerView::CameraViewMode);
    EXPECT_TRUE(PUserManager::getInstance()->getUser(101)->IsBigHead()) << "the member stays a big head";
    canvas->OnVchStopPlay(55, 1);
    EXPECT_TRUE(tile->isFallForSharingDone()) << "marked for its way back onto the canvas";
}

TEST_F(CanvasScreenShareTest, AThreadFeedingFullHdWhileTheViewOpensAndClosesAHundredTimes) {
    becomes(Role::Student);
    std::atomic<bool> stop{false};
    std::atomic<int> fed{0};
    // The feeder uses the canvas and the locals by reference, so it has to be joined before the
    // test returns and TearDown deletes the canvas.
    std::thread feeder([&] {
        Picture picture(1920, 1080, 120, 128, 128);
        Picture other(1920, 1080, 40, 128, 128);
        while (!stop.load()) {
            Parlo::VideoFrame f = picture.frame();
            canvas->on_remote_video(55, 1, f);
            Parlo::VideoFrame g = other.frame();
            // The other member's frames have to be turned away under the same load, also while the
            // view is being opened or closed.
            canvas->on_remote_video(66, 1, g);
            fed.fetch_add(1);
            // About 60 rounds a second with two full-HD pictures in each.
            std::this_thread::sleep_for(std::chrono::milliseconds(16));
        }
    });
    uint64_t shown = 0;
    for (int i = 0; i < 100; ++i) {
        canvas->OnVchStartPlay(55, 1);
        // Most rounds close the view after 2 ms, often before a frame has come; every tenth leaves
        // it 40 ms, enough for a frame or two at the feeder's pace.
        QTest::qWait(i % 10 == 0 ? 40 : 2);
        // The last time the view stays until it has shown a picture, whatever the pace of the machine.
        if (i == 99) {
            // This stays an EXPECT: an ASSERT would leave the test with the thread still running,
            // and destroying a std::thread that hasn't been joined ends the process.
            EXPECT_TRUE(SkyvaneTest::waitUntil([&] {
                ScreenShareView* view = canvas->screenShareView();
                return view && view->frameCount() > 0;
            }));
        }
        // Read before the stop, since the view and its count are gone after it.
        if (ScreenShareView* view = canvas->screenShareView()) shown += view->frameCount();
        canvas->OnVchStopPlay(55, 1);
        // Lets what was queued for the GUI thread run after the view has closed, where a late
        // frame size would find no view.
        QCoreApplication::processEvents();
    }
    // The feeder reads the flag once per round, so the join waits for one round at most.
    stop = true;
    feeder.join();
    EXPECT_GT(fed.load(), 0);
    EXPECT_GT(shown, 0u);
    EXPECT_FALSE(canvas->screenShareView());
}

}  // namespace
