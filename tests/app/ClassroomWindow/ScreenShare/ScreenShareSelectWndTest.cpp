// The sharer's selection window on its own (offscreen): what it emits for a region, the drags and their
// limits, where the bar and the tip go, the timer text, the keys, the user-list button by role, the chat
// badge, the panels it is handed, and the chat button.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>

#include "Base/Locale.h"
#include "CanvasTestSupport.h"
#include "ClassroomWindow/Canvas/ChatView/ChatCountView.h"
#include "ClassroomWindow/Canvas/ChatView/PublicChatView.h"
#include "ClassroomWindow/Canvas/HandupView/HandupView.h"
#include "ClassroomWindow/CustomChatBtn.h"
#include "ClassroomWindow/ScreenShareSelectWnd.h"
#include "Common/Camera/VideoHideBtn.h"
#include "Common/ClassroomQmlTypes.h"
#include "Common/ui/MacFramelessDlg.h"
#include "Common/ui/MovableFramelessDlg.h"
#include "TestWait.h"
#include "model/user/PUserManager.h"

using namespace Lyn;
using CanvasTest::Role;

namespace {

using Rect = ScreenShareSelectWnd::ShareRect;

// The fixture gives each test a fresh window on top of the canvas fixture. Tests may replace the
// window or let it close and delete itself, so everything reaches it through the guarded pointer
// wnd.
class ScreenShareSelectWndTest : public CanvasTest::CanvasFixture {
protected:
    void SetUp() override {
        CanvasTest::CanvasFixture::SetUp();
        CanvasTest::loadStrings();
        // The comma expression turns the void registration into an initialiser for a static, so
        // the QML types are registered once per process however many tests run SetUp.
        static const bool registered = (registerClassroomQmlTypes(), true);
        (void)registered;
        wnd = new ScreenShareSelectWnd(nullptr);
    }
    void TearDown() override {
        // A window that has already deleted itself leaves wnd null, and deleting null does
        // nothing. The window goes before the base fixture is torn down, so it does not outlive
        // what that fixture set up.
        delete wnd.data();
        CanvasTest::CanvasFixture::TearDown();
    }
    // The window as if it covered a screen of w x h points.
    void coverScreen(int w, int h) {
        // The explicit geometry replaces the real primary screen's, so the numbers expected in the
        // tests do not depend on the machine. The region is reset to the full window as well, so a
        // test that wants another one sets it after this call.
        wnd->setGeometry(0, 0, w, h);
        wnd->setShareRegion(QRect(0, 0, w, h));
        wnd->show();
    }
    // QRect's two-point constructor takes inclusive corners: edges(0, 0, 1439, 899) is 1440 x 900,
    // the same as QRect(0, 0, 1440, 900).
    static QRect edges(int l, int t, int r, int b) { return QRect(QPoint(l, t), QPoint(r, b)); }
    // Starts the share and returns the region carried by the start signal. The spy has to exist
    // before the click, since the signal is expected by the time the call returns. With no signal
    // the count check fails and an empty Rect comes back, so the argument list is not indexed out
    // of range.
    Rect startAndTake() {
        QSignalSpy started(wnd.data(), &ScreenShareSelectWnd::signal_startShare);
        wnd->OnClickStartShare();
        EXPECT_EQ(started.size(), 1);
        return started.isEmpty() ? Rect{} : started.at(0).at(0).value<Rect>();
    }
    void drag(const QPoint& from, const QPoint& to) {
        QTest::mousePress(wnd, Qt::LeftButton, Qt::NoModifier, from);
        // A move event has no button of its own; the held left button goes in the buttons mask,
        // which is what marks it as a drag. sendEvent delivers it synchronously, so the move is
        // handled before the release, and it reaches the window even when the point lies outside
        // it, such as x = -50.
        QMouseEvent move(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(wnd, &move);
        QTest::mouseRelease(wnd, Qt::LeftButton, Qt::NoModifier, to);
    }

    // Becomes null by itself when the window is destroyed, which the tests of closing wait for.
    QPointer<ScreenShareSelectWnd> wnd;
};

// The emitted y is the distance from the bottom of the screen to the bottom of the region. In the
// third case that is 1080 - 1 - 599 = 480, and the inclusive edges give a width of 759 - 0 + 1 =
// 760 and a height of 599 - 200 + 1 = 400.
TEST_F(ScreenShareSelectWndTest, StartsOverThePrimaryScreenAndEmitsTheRegionFromTheBottomLeft) {
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    EXPECT_EQ(wnd->geometry(), screen);
    EXPECT_EQ(wnd->shareRegion(), screen);
    EXPECT_TRUE(wnd->windowFlags().testFlag(Qt::ToolTip));
    EXPECT_TRUE(wnd->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(wnd->testAttribute(Qt::WA_DeleteOnClose));
    struct Case {
        int w, h;
        QRect region;  // inclusive edges
        Rect emitted;
    };
    const Case cases[] = {
        {1440, 900, edges(0, 0, 1439, 899), {0, 0, 1440, 900}},        // an immediate start
        {1440, 900, edges(100, 100, 899, 599), {100, 300, 800, 500}},  // 900 high: 899 - 599 below it
        {1920, 1080, edges(0, 200, 759, 599), {0, 480, 760, 400}},
    };
    for (const Case& c : cases) {
        // Each case needs a new window, because the previous one is already sharing and would not
        // emit a second start.
        delete wnd.data();
        wnd = new ScreenShareSelectWnd(nullptr);
        wnd->setGeometry(0, 0, c.w, c.h);
        wnd->setShareRegion(c.region);
        const Rect r = startAndTake();
        // Comparing the four numbers as vectors checks them together and prints both sides in a
        // failure message.
        EXPECT_EQ((std::vector<int>{r.x, r.y, r.width, r.height}),
                  (std::vector<int>{c.emitted.x, c.emitted.y, c.emitted.width, c.emitted.height}))
            << c.region.left() << "," << c.region.top();
        EXPECT_TRUE(wnd->isSharing());
    }
    // A second click while sharing starts nothing more.
    QSignalSpy again(wnd.data(), &ScreenShareSelectWnd::signal_startShare);
    // wnd is still the last case's window, which is sharing at this point.
    wnd->OnClickStartShare();
    EXPECT_EQ(again.size(), 0);
}

// The recorder counts the screen's pixels: the region in points scales by the ratio, its edges rounding
// inwards so that it stays on the screen.
TEST(ScreenShareRegionPixelsTest, TheRegionInPointsBecomesTheScreensPixels) {
    using R = ScreenShareSelectWnd::ShareRect;
    // The left and top edges round up, the right and bottom ones down, and the size is their
    // difference. At 1.25 the top 5 becomes 6.25, so 7, and the bottom 864 becomes 1080, which
    // leaves 1073. Rounding the height 859 x 1.25 = 1073.75 up on its own would end at 7 + 1074 =
    // 1081, one pixel off a 1080 screen.
    const struct {
        qreal ratio;
        R points, pixels;
    } cases[] = {
        {1, {100, 300, 800, 500}, {100, 300, 800, 500}},
        {2, {100, 300, 800, 500}, {200, 600, 1600, 1000}},
        {2, {0, 0, 960, 540}, {0, 0, 1920, 1080}},
        {1.5, {0, 0, 1280, 720}, {0, 0, 1920, 1080}},
        {1.5, {1, 1, 761, 501}, {2, 2, 1141, 751}},
        {1.25, {3, 5, 1533, 859}, {4, 7, 1916, 1073}},
        {0, {10, 20, 30, 40}, {10, 20, 30, 40}},  // no ratio known: points are pixels
    };
    for (const auto& c : cases) {
        const R got = ScreenShareSelectWnd::toDevicePixels(c.points, c.ratio);
        EXPECT_EQ((QList<int>{got.x, got.y, got.width, got.height}),
                  (QList<int>{c.pixels.x, c.pixels.y, c.pixels.width, c.pixels.height}))
            << c.ratio << " " << c.points.x << "," << c.points.y << " " << c.points.width << "x" << c.points.height;
    }
}

// The order is the corners top-left, top-right, bottom-left, bottom-right, then the top, left,
// right and bottom strips. Handles are 10 points thick, and those on the right and bottom end one
// point inside the region's inclusive edge: 889 to 898 for a right edge of 899. The strips share a
// line with the corner at their far end, for example column 889 of the top strip with the
// top-right corner.
TEST_F(ScreenShareSelectWndTest, HandlesFollowTheRegion) {
    coverScreen(1440, 900);
    wnd->setShareRegion(edges(100, 100, 899, 599));
    const QRect expected[] = {edges(100, 100, 109, 109), edges(889, 100, 898, 109), edges(100, 589, 109, 598),
                              edges(889, 589, 898, 598), edges(110, 100, 889, 109), edges(100, 110, 109, 589),
                              edges(889, 110, 898, 589), edges(110, 589, 889, 598)};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(wnd->handleRect(i), expected[i]) << "handle " << i;
}

// Each drag starts inside the handle it names, or inside the region for a move. The limits follow
// from inclusive edges: with the right edge at 1439, the smallest width of 760 puts the left edge
// at 1439 - 760 + 1 = 680, and the height of 400 puts the top at 899 - 400 + 1 = 500. A move keeps
// the size: stopping at 1438 on the right, an 800 wide region has its left edge at 1438 - 799 =
// 639. A left edge dragged outwards stops at 1, whereas a move to the left reaches 0.
TEST_F(ScreenShareSelectWndTest, DragsStopAtTheSmallestRegionAndTheScreenEdges) {
    struct Case {
        const char* what;
        QRect start;
        QPoint from, to;
        QRect end;
    };
    const Case cases[] = {
        // Edges and corners dragged past the opposite side stop at 760 x 400.
        {"left edge", edges(0, 0, 1439, 899), {3, 450}, {1400, 450}, edges(680, 0, 1439, 899)},
        {"right edge", edges(0, 0, 1439, 899), {1435, 450}, {5, 450}, edges(0, 0, 759, 899)},
        {"top edge", edges(0, 0, 1439, 899), {700, 3}, {700, 890}, edges(0, 500, 1439, 899)},
        {"bottom edge", edges(0, 0, 1439, 899), {700, 895}, {700, 10}, edges(0, 0, 1439, 399)},
        {"top-left corner", edges(0, 0, 1439, 899), {2, 2}, {1400, 880}, edges(680, 500, 1439, 899)},
        {"bottom-right corner", edges(0, 0, 1439, 899), {1435, 895}, {3, 3}, edges(0, 0, 759, 399)},
        // An edge dragged outwards past the screen stops inside it (the drag's last point is the edge).
        {"left edge out", edges(300, 200, 1299, 799), {302, 500}, {-50, 500}, edges(1, 200, 1299, 799)},
        {"right edge out", edges(300, 200, 1299, 799), {1296, 500}, {1500, 500}, edges(300, 200, 1439, 799)},
        // Moving against the right or bottom edge stops at width - 2; against the left or top at 0.
        {"move right", edges(100, 100, 899, 599), {500, 300}, {1400, 300}, edges(639, 100, 1438, 599)},
        {"move down", edges(100, 100, 899, 599), {500, 300}, {500, 1200}, edges(100, 399, 899, 898)},
        {"move left", edges(100, 100, 899, 599), {500, 300}, {-300, 300}, edges(0, 100, 799, 599)},
        {"move up", edges(100, 100, 899, 599), {500, 300}, {500, -300}, edges(100, 0, 899, 499)},
        // A press outside the region drags nothing.
        {"outside", edges(100, 100, 899, 599), {1200, 800}, {1300, 850}, edges(100, 100, 899, 599)},
    };
    for (const Case& c : cases) {
        // The same window serves all cases, since a drag does not start the share. The region is
        // set after coverScreen, which would otherwise overwrite it with the full window.
        coverScreen(1440, 900);
        wnd->setShareRegion(c.start);
        drag(c.from, c.to);
        EXPECT_EQ(wnd->shareRegion(), c.end) << c.what;
        EXPECT_EQ(wnd->handleRect(0).topLeft(), wnd->shareRegion().topLeft()) << c.what << ": handles recomputed";
    }
    // While sharing the region stays put.
    coverScreen(1440, 900);
    wnd->setShareRegion(edges(100, 100, 899, 599));
    wnd->OnClickStartShare();
    // Before the start this drag would have moved the region by 400 and 200 points.
    drag({500, 300}, {900, 500});
    EXPECT_EQ(wnd->shareRegion(), edges(100, 100, 899, 599));
}

// The points lie in the handles that HandlesFollowTheRegion lists for this same region. Corners
// opposite each other share a diagonal cursor, a point inside the region shows the move cursor,
// and the last point, outside it, checks that the arrow comes back after the other shapes.
TEST_F(ScreenShareSelectWndTest, CursorShowsWhatAPressWouldDrag) {
    coverScreen(1440, 900);
    wnd->setShareRegion(edges(100, 100, 899, 599));
    const std::pair<QPoint, Qt::CursorShape> cases[] = {
        {{890, 101}, Qt::SizeBDiagCursor}, {{101, 590}, Qt::SizeBDiagCursor}, {{101, 101}, Qt::SizeFDiagCursor},
        {{890, 590}, Qt::SizeFDiagCursor}, {{500, 101}, Qt::SizeVerCursor},   {{500, 590}, Qt::SizeVerCursor},
        {{101, 300}, Qt::SizeHorCursor},   {{890, 300}, Qt::SizeHorCursor},   {{500, 300}, Qt::SizeAllCursor},
        {{1000, 700}, Qt::ArrowCursor},
    };
    for (const auto& c : cases) {
        wnd->SetCursorByMousePos(c.first);
        EXPECT_EQ(wnd->cursor().shape(), c.second) << c.first.x() << "," << c.first.y();
    }
}

// Above the region the row sits at top - 40, inside it at top + 15 with an inset of 10. The tip is
// placed independently of the row: at bottom + 5 when it fits below, otherwise at bottom - 50 and
// 10 in from the right. So the second case has the row inside and the tip outside, and the last
// case the reverse.
TEST_F(ScreenShareSelectWndTest, TheBarGoesAboveTheRegionWhenThereIsRoomAndTheTipBelowIt) {
    coverScreen(1440, 900);
    struct Case {
        QRect region;
        int rowY, inset;
        QPoint tip;
    };
    const Case cases[] = {
        {edges(100, 46, 999, 599), 6, 0, {999 - 130, 604}},         // T 46: the row 40 above
        {edges(100, 45, 999, 599), 60, 10, {999 - 130, 604}},       // T 45: 15 inside, 10 in from the sides
        {edges(100, 100, 999, 854), 60, 0, {999 - 130, 859}},       // B = H - 46: the tip below
        {edges(100, 100, 999, 855), 60, 0, {999 - 10 - 130, 805}},  // B = H - 45: the tip inside
    };
    for (const Case& c : cases) {
        wnd->setShareRegion(c.region);
        const int l = c.region.left(), r = c.region.right();
        EXPECT_EQ(wnd->stateLabel()->pos(), QPoint(l + c.inset, c.rowY)) << c.region.top();
        // The offsets add up the widths and gaps: 270 is the 260 wide label plus 10, and 230 is
        // two 110 wide buttons plus 10. The inset counts again for each control from the left, so
        // in the second case the label is at 110, the user button at 390 and the chat button at
        // 520.
        EXPECT_EQ(wnd->userButton()->pos(), QPoint(l + 2 * c.inset + 270, c.rowY));
        // The chat button is 55 high around a 35 high background with 10 points above it, so it
        // starts 10 higher to bring that background level with the row.
        EXPECT_EQ(wnd->chatButton()->pos(), QPoint(l + 3 * c.inset + 270 + 110 + 10, c.rowY - 10));
        EXPECT_EQ(wnd->startButton()->pos(), QPoint(r - c.inset - 230, c.rowY));
        EXPECT_EQ(wnd->cancelButton()->pos(), QPoint(r - c.inset - 110, c.rowY));
        EXPECT_EQ(wnd->tipLabel()->pos(), c.tip) << c.region.bottom();
    }
    EXPECT_EQ(wnd->startButton()->size(), QSize(110, 35));
    EXPECT_EQ(wnd->tipLabel()->size(), QSize(130, 35));
    EXPECT_EQ(wnd->stateLabel()->size(), QSize(260, 35));
    EXPECT_EQ(wnd->chatButton()->size(), QSize(95, 55));
    EXPECT_EQ(wnd->chatButton()->back_view()->size(), QSize(75, 35));
    EXPECT_EQ(wnd->chatButton()->button()->size(), QSize(59, 35));
    EXPECT_EQ(wnd->chatButton()->button()->objectName(), QStringLiteral("ScreenShareTipLabel"));
    EXPECT_EQ(wnd->startButton()->text(), QStringLiteral(" ") + Locale::Text("IDS_START_SHARE"));
}

// Each case checks the controls before and after the start. The user-list button depends on more
// than the role: a student with identity 12 gets it, a student with the role's own identity does
// not.
TEST_F(ScreenShareSelectWndTest, ControlsAndTimerTextFollowTheStateAndTheRole) {
    struct Case {
        Role role;
        int identity;  // 0: the role's own
        bool userButton;
    };
    const Case cases[] = {{Role::Teacher, 0, true}, {Role::Student, 12, true}, {Role::Student, 0, false},
                          {Role::AuthorizedStudent, 0, false}};
    for (const Case& c : cases) {
        becomes(c.role);
        if (c.identity) {
            // Adds the own user again under the same id with the identity replaced. This has to
            // come after becomes, which sets up the role, and before the window is created.
            Parlo::UserInfo info = BoardTest::member(BoardTest::kOwnUid, c.role, "me");
            info.identity = static_cast<uint32_t>(c.identity);
            PUserManager::getInstance()->on_local_user_add(info);
        }
        delete wnd.data();
        wnd = new ScreenShareSelectWnd(nullptr);
        wnd->show();
        EXPECT_TRUE(wnd->startButton()->isVisible());
        EXPECT_TRUE(wnd->tipLabel()->isVisible());
        EXPECT_TRUE(wnd->cancelButton()->isVisible());
        EXPECT_FALSE(wnd->stateLabel()->isVisible());
        EXPECT_FALSE(wnd->userButton()->isVisible());
        EXPECT_FALSE(wnd->chatButton()->isVisible());
        EXPECT_EQ(wnd->stateLabel()->text(), Locale::Text("IDS_SHARING_TIP").arg("00", "00", "00"));
        wnd->OnClickStartShare();
        EXPECT_FALSE(wnd->startButton()->isVisible());
        EXPECT_FALSE(wnd->tipLabel()->isVisible());
        EXPECT_TRUE(wnd->cancelButton()->isVisible()) << "it stops the share now";
        EXPECT_TRUE(wnd->stateLabel()->isVisible());
        EXPECT_TRUE(wnd->chatButton()->isVisible());
        EXPECT_EQ(wnd->userButton()->isVisible(), c.userButton) << static_cast<int>(c.role) << "/" << c.identity;
        // A fatal check, because the next lines dereference the pointer.
        ASSERT_TRUE(wnd->cameraHideButton());
        EXPECT_EQ(wnd->cameraHideButton()->geometry().bottom(), 99);
        // QRect's right edge is inclusive, so width - 6 leaves 5 free points between the button
        // and the window's edge.
        EXPECT_EQ(wnd->cameraHideButton()->geometry().right(), wnd->width() - 6);
    }
    // Checks the loaded string by itself first, so that a missing translation shows up here and
    // not as a fault in the timer text.
    EXPECT_EQ(Locale::Text("IDS_SHARING_TIP").arg("01", "01", "01"),
              QStringLiteral("正在共享屏幕     共享时间: 01:01:01"));
    // Calls the tick directly instead of waiting an hour; 3661 seconds are 1 h, 1 min and 1 s. No
    // events are processed during the loop, so a real timer cannot add ticks of its own.
    for (int i = 0; i < 3661; ++i) wnd->OnShareTimer();
    EXPECT_EQ(wnd->elapsedSeconds(), 3661u);
    EXPECT_EQ(wnd->stateLabel()->text(), QStringLiteral("正在共享屏幕     共享时间: 01:01:01"));
    // The hours are not cut to two digits or wrapped into days: 360059 seconds read 100:00:59.
    wnd->SetShareStateText(100 * 3600 + 59);
    EXPECT_EQ(wnd->stateLabel()->text(), QStringLiteral("正在共享屏幕     共享时间: 100:00:59"));
}

// A plain QDialog rejects on Escape, and Return or Enter can press its default button. Here either
// would end the selection or the share by accident, so the keys must leave the window visible and
// its state unchanged, both before and during sharing.
TEST_F(ScreenShareSelectWndTest, KeysDoNothingAndTheStopPathsEmitInOrder) {
    QSignalSpy stopped(wnd.data(), &ScreenShareSelectWnd::signal_stopShare);
    QSignalSpy closed(wnd.data(), &ScreenShareSelectWnd::signal_closed);
    QSignalSpy rejected(wnd.data(), &QDialog::rejected);
    QSignalSpy accepted(wnd.data(), &QDialog::accepted);
    wnd->show();
    for (bool sharing : {false, true}) {
        if (sharing) wnd->OnClickStartShare();
        for (int key : {Qt::Key_Escape, Qt::Key_Return, Qt::Key_Enter}) QTest::keyClick(wnd, static_cast<Qt::Key>(key));
        EXPECT_TRUE(wnd->isVisible());
        EXPECT_EQ(wnd->isSharing(), sharing);
    }
    EXPECT_EQ(rejected.size() + accepted.size() + closed.size() + stopped.size(), 0);

    // Cancel before the start: only closed.
    ScreenShareSelectWnd* early = new ScreenShareSelectWnd(nullptr);
    // A second window takes the early cancel, so wnd stays in the sharing state that the order
    // check below needs.
    QPointer<ScreenShareSelectWnd> earlyGuard(early);
    QSignalSpy earlyStopped(early, &ScreenShareSelectWnd::signal_stopShare);
    QSignalSpy earlyClosed(early, &ScreenShareSelectWnd::signal_closed);
    early->show();
    early->cancelButton()->click();
    EXPECT_EQ(earlyStopped.size(), 0);
    EXPECT_EQ(earlyClosed.size(), 1);
    // Deletion on close is deferred to the event loop, which this wait runs; the signals were
    // already counted before it.
    EXPECT_TRUE(QTest::qWaitFor([&] { return earlyGuard.isNull(); }, SkyvaneTest::kWaitMs)) << "deleted on close";

    // While sharing: stop first, then closed; once only.
    QStringList order;
    QObject::connect(wnd.data(), &ScreenShareSelectWnd::signal_stopShare, [&] { order << "stop"; });
    QObject::connect(wnd.data(), &ScreenShareSelectWnd::signal_closed, [&] { order << "closed"; });
    wnd->StopScreenShare();
    // The share has already been stopped here, so this further close must add neither signal a
    // second time.
    wnd->close();
    EXPECT_EQ(order, (QStringList{"stop", "closed"}));
    // Still valid to call after the close, because the deferred deletion can only happen in the
    // wait that follows.
    EXPECT_FALSE(wnd->isSharing());
    EXPECT_TRUE(QTest::qWaitFor([&] { return wnd.isNull(); }, SkyvaneTest::kWaitMs));
}

// The open chat (a QML view, so on an X display) is in the display test.
TEST_F(ScreenShareSelectWndTest, ChatBadgeCountsOnlyWithAHiddenHeldChat) {
    wnd->show();
    wnd->OnClickStartShare();
    wnd->OnChatMessage();
    wnd->OnClickChatBtn();  // nothing to open
    // A message that arrives while no chat view is held is not counted.
    EXPECT_EQ(wnd->unreadChatCount(), 0) << "no chat view held";
    PublicChatView chat(nullptr);
    wnd->SetChatView(&chat);
    EXPECT_EQ(wnd->chatView(), &chat);
    // The chat view is centred over the sharing window; its position is expected in screen
    // coordinates, hence the mapping.
    EXPECT_EQ(chat.pos(), wnd->mapToGlobal(QPoint((wnd->width() - chat.width()) / 2, (wnd->height() - chat.height()) / 2)));
    wnd->OnChatMessage();
    wnd->OnChatMessage();
    EXPECT_EQ(wnd->unreadChatCount(), 2);
    // Detaches the view before the local chat object goes out of scope, as the window lives on
    // until TearDown. The count stays at 2 afterwards: detaching does not clear it, and the next
    // message does not add to it.
    wnd->SetChatView(nullptr);
    EXPECT_EQ(wnd->chatView(), nullptr);
    wnd->OnChatMessage();
    EXPECT_EQ(wnd->unreadChatCount(), 2);
}

TEST_F(ScreenShareSelectWndTest, HandUpViewGoesCentredUnderTheRegionsTop) {
    coverScreen(1440, 900);
    wnd->setShareRegion(edges(100, 100, 899, 599));
    // The view is a child of the window but lives on the stack. Its destructor runs at the end of
    // the test and takes it off the parent, so deleting the window in TearDown does not delete it
    // again.
    HandupView hand(wnd);
    hand.resize(200, 40);
    wnd->SetHandUpView(&hand);
    // x is 100 + (800 - 200) / 2 = 400, and y lies 10 below the region's top.
    EXPECT_EQ(hand.pos(), QPoint(100 + (800 - 200) / 2, 110));
    wnd->SetHandUpView(nullptr);  // nothing to do
}

// The 35 x 35 background keeps a margin of 10 on each side, and the inner button is centred in it:
// (35 - 19) / 2 = 8 gives x = 18, and (35 - 20) / 2 = 7 in whole numbers gives y = 17. The badge
// sits against the top right corner whatever its width.
TEST_F(ScreenShareSelectWndTest, ChatButtonLaysOutAndClicksAnywhereOnIt) {
    CustomChatBtn btn(nullptr);
    btn.show();
    EXPECT_EQ(btn.size(), QSize(55, 55));
    EXPECT_EQ(btn.back_view()->geometry(), QRect(10, 10, 35, 35));
    EXPECT_EQ(btn.button()->geometry(), QRect(18, 17, 19, 20));
    EXPECT_EQ(btn.badge()->pos(), QPoint(55 - btn.badge()->width(), 0));
    QSignalSpy clicked(&btn, &CustomChatBtn::signal_clicked);
    btn.increaseCount();
    btn.increaseCount();
    EXPECT_EQ(btn.count(), 2);
    // The point (3, 3) lies in the margin outside the background, so the outer widget itself takes
    // this click. The later one goes to the inner button. Each must emit exactly once and reset
    // the count.
    QTest::mouseClick(&btn, Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
    EXPECT_EQ(clicked.size(), 1);
    EXPECT_EQ(btn.count(), 0);
    btn.increaseCount();
    QTest::mouseClick(btn.button(), Qt::LeftButton);
    EXPECT_EQ(clicked.size(), 2);
    EXPECT_EQ(btn.count(), 0);
}

TEST_F(ScreenShareSelectWndTest, MinimisingAFramelessWindowChecksItsWindowFirst) {
    EXPECT_FALSE(MacFramelessDlg::minimizeWindow(nullptr));
    MovableFramelessDlg dlg;
    EXPECT_FALSE(MacFramelessDlg::minimizeWindow(dlg.windowHandle())) << "no native window before it is shown";
    dlg.show();
    EXPECT_TRUE(MacFramelessDlg::minimizeWindow(dlg.windowHandle()));
    // The minimised state is reached through Qt's own call here; for minimizeWindow the test
    // relies on the return value alone.
    dlg.showMinimized();
    EXPECT_TRUE(dlg.windowState().testFlag(Qt::WindowMinimized));
}

}  // namespace
