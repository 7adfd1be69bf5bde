/*
 * Drives a camera strip in a real window by letting members join and leave through the room model
 * fixture, then checks which tiles exist, their order, which of them are shown and whose pictures
 * they receive. Pictures are told apart by brightness: each is filled with one luma value, and a
 * tile's frame sink counts frames and remembers the last luma. Some tests push frames from several
 * threads while the main thread changes the membership or the teacher's seat. The strip has to be
 * made before a test looks up a tile or turns the wheel, since those helpers go through it. Layout
 * rules are also tested on a bare layout without a strip.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "Base/Locale.h"
#include "Common/Camera/CameraView.h"
#include "Common/Camera/CameraViewLayout.h"
#include "Common/Camera/PeerView.h"
#include "Common/Camera/PeerViewManager.h"
#include "Common/Camera/VideoHideBtn.h"
#include "Http/Course/CourseInfo.h"
#include "Http/Global/HttpUiHooks.h"
#include "RoomModelTestSupport.h"
#include "UiTestSupport.h"
#include "parlo/VideoFrame.h"

namespace VideoTest {
// Declared by hand and not through a header, so its parameters have to match the definition or the
// test program does not link.
void pinGlDriverLibraries();
}

namespace {

using Lyn::CameraView;
using Lyn::CameraViewLayout;
using Lyn::PeerView;
using Lyn::PeerViewManager;
using RoomModelTest::member;

// The tests give students uids from 20 up, so the teacher's 1 meets none of them. As a luma value
// it also marks the teacher's own picture.
constexpr uint32_t kTeacher = 1;
// Above 39, the highest uid the feeding threads use, so no remote picture is ever addressed to the
// local student.
constexpr uint32_t kLocalStudent = 90;

// A 32 by 16 I420 picture whose luma is one value: the probe of whose picture a tile was handed.
struct Picture {
    // I420 keeps the two chroma planes at half width and half height: 32 * 16 = 512 luma bytes and
    // 16 * 8 = 128 bytes each for u and v. Chroma 128 is neutral, which leaves a plain grey.
    explicit Picture(uint8_t luma) : y(32 * 16, luma), u(16 * 8, 128), v(16 * 8, 128) {}
    // The frame only points into the three vectors; nothing is copied. The Picture must therefore
    // outlive each call that is handed the frame. The casts are there because the frame's plane
    // pointers are not const, although the picture is.
    Parlo::VideoFrame frame() const {
        Parlo::VideoFrame f;
        f.data_y = const_cast<uint8_t*>(y.data());
        f.data_u = const_cast<uint8_t*>(u.data());
        f.data_v = const_cast<uint8_t*>(v.data());
        f.width = 32;
        f.height = 16;
        f.stride_y = 32;
        f.stride_u = 16;
        f.stride_v = 16;
        return f;
    }
    std::vector<uint8_t> y, u, v;
};

// Holds the window, the strip and loose widgets for each test. The guarded pointers matter: a
// widget that a test or its parent has already deleted reads as null, so the deletes in TearDown
// cannot hit it twice.
class CameraViewTest : public RoomModelTest::RoomModelFixture {
protected:
    void SetUp() override {
        RoomModelFixture::SetUp();
        // The string table is one per process, so only the first test to find it empty loads it.
        if (Lyn::Locale::GetInstance().size() == 0)
            Lyn::Locale::GetInstance().Init(QStringLiteral(":/Locales/zh-CN.txt"));
        // The tile registry is a singleton too. It is dropped before the test as well as after it,
        // so that tiles registered by whatever ran earlier are not found here.
        PeerViewManager::Destroy();
        UiTest::setUpProgramSkin();
        course(0, 16);
        window.resize(1500, 700);
    }
    // Order counts: the strip and loose tiles go first, then the registry that knows them, then
    // the hooks. Events still queued are delivered while the room model exists, and only then does
    // the base fixture take it down.
    void TearDown() override {
        delete strip.data();
        for (auto& w : extra) delete w.data();
        PeerViewManager::Destroy();
        Lyn::HttpUiHooks::reset();
        QCoreApplication::processEvents();
        RoomModelFixture::TearDown();
        VideoTest::pinGlDriverLibraries();
    }
    // The window owns the strip, while the guarded pointer lets TearDown delete it ahead of the
    // window.
    CameraView* makeStrip() {
        strip = new CameraView(&window);
        window.show();
        return strip;
    }
    // Joins uids first to first + count - 1, so students(20, 3) brings 20, 21 and 22. The second
    // argument of member is the identity: 6 for a student here, 9 for the teacher and 12 for an
    // admin.
    void students(uint32_t first, int count) {
        for (int i = 0; i < count; ++i) join(member(first + i, 6, 0, Parlo::UserStateStage));
    }
    // Linear search by the member's uid. Entries whose widget is gone or that have no user are
    // passed over; the result is null when the member has no tile.
    PeerView* tileOf(uint32_t uid) const {
        for (const auto& v : strip->peerList()) {
            if (v && v->getPUser() && v->getPUser()->uid() == uid) return v;
        }
        return nullptr;
    }
    // Asks whether the widget itself was hidden and not whether it is visible on screen, so the
    // answer does not depend on the window being mapped yet. Null counts as not shown.
    static bool shown(QWidget* w) { return w && !w->isHidden(); }
    // Sent directly, so the strip has handled the turn when this returns. The pixel delta is
    // empty, which leaves the angle as the only input; 120 units are one notch.
    void wheel(const QPoint& angle) {
        QWheelEvent e(QPointF(5, 5), QPointF(5, 5), QPoint(), angle, Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                      false);
        QApplication::sendEvent(strip, &e);
    }

    QWidget window;
    QPointer<CameraView> strip;
    QList<QPointer<QWidget>> extra;
};

// Three threads share the students by remainder: part 0 feeds 20, 23, 26 and 29, part 1 feeds 21,
// 24 and 27, part 2 feeds 22, 25 and 28. Each tile must end with the luma equal to its member's
// uid.
TEST_F(CameraViewTest, FramesFromThreeThreadsReachOnlyTheirOwnTiles) {
    joinLocal(member(kLocalStudent, 6));
    makeStrip();
    students(20, 10);
    // Ten students and the head seat, which exists before any teacher does. The local student has
    // no tile.
    ASSERT_EQ(strip->peerList().size(), 11);
    PeerView* seat = strip->teacherSeat();
    ASSERT_NE(seat, nullptr);
    EXPECT_EQ(strip->peerList().first().data(), seat);

    std::atomic<bool> stop{false};
    std::atomic<bool> teacherIn{false};
    auto feed = [&](int part) {
        std::vector<Picture> pictures;
        // Index, uid and luma are the same number, so pictures[23] is the picture of member 23.
        // Each thread has its own set, alive for as long as its loop passes frames from it.
        for (uint32_t uid = 0; uid < 40; ++uid) pictures.emplace_back(static_cast<uint8_t>(uid));
        while (!stop.load()) {
            for (uint32_t uid = 20 + part; uid < 30; uid += 3) strip->on_remote_video(uid, 0, pictures[uid].frame());
            // Other pictures than the first, unknown members and the local camera (not on the strip).
            strip->on_remote_video(20 + part, 1, pictures[39].frame());
            strip->on_remote_video(35, 0, pictures[35].frame());
            strip->on_local_video(0, pictures[38].frame());
            if (part == 0) strip->on_remote_video(kTeacher, 0, pictures[kTeacher].frame());
            std::this_thread::yield();
        }
    };
    std::vector<std::thread> threads;
    for (int part = 0; part < 3; ++part) threads.emplace_back(feed, part);
    // Three frames each, so that a tile is judged on a running stream and not on one lucky
    // delivery.
    ASSERT_TRUE(SkyvaneTest::waitUntil([&] {
        for (uint32_t uid = 20; uid < 30; ++uid) {
            PeerView* t = tileOf(uid);
            if (!t || t->frameSink()->frames.load() < 3) return false;
        }
        return true;
    }));
    // Until the teacher joined, the head seat is nobody's: the teacher's pictures go nowhere.
    EXPECT_EQ(seat->frameSink()->frames.load(), 0u);
    // The teacher joins while the feeders are still running, so the head seat changes its member
    // under live traffic.
    join(member(kTeacher, 9));
    teacherIn = true;
    EXPECT_EQ(strip->peerList().size(), 11);  // no tile of its own
    EXPECT_EQ(seat->getPUser()->uid(), kTeacher);
    EXPECT_EQ(PeerViewManager::GetInstance()->peerViewForUid(kTeacher), seat);
    ASSERT_TRUE(SkyvaneTest::waitUntil([&] { return seat->frameSink()->frames.load() >= 3; }));
    // The threads are stopped and joined before the luma values are read, so no late frame can
    // change them between two checks. The stray pictures have luma 35, 38 and 39; one that reached
    // a wrong tile last would show up as that number.
    stop = true;
    for (auto& t : threads) t.join();
    for (uint32_t uid = 20; uid < 30; ++uid) {
        EXPECT_EQ(tileOf(uid)->frameSink()->lastLuma.load(), static_cast<int>(uid)) << uid;
    }
    EXPECT_EQ(seat->frameSink()->lastLuma.load(), static_cast<int>(kTeacher));
}

// The teacher at index 0 and seven students fill the eight places exactly, so there is nothing to
// page to.
TEST_F(CameraViewTest, EightTilesNeedNoButtonsANinthPagesIn) {
    joinLocal(member(kTeacher, 9));
    makeStrip();
    students(20, 7);
    ASSERT_EQ(strip->peerList().size(), 8);
    for (auto* b : {strip->leftButton(), strip->rightButton(), strip->upButton(), strip->downButton()}) {
        EXPECT_FALSE(shown(b));
    }
    // A member reported twice keeps one tile.
    strip->addUser(users->getUser(21));
    EXPECT_EQ(strip->peerList().size(), 8);

    students(30, 1);
    ASSERT_EQ(strip->peerList().size(), 9);
    PeerView* ninth = tileOf(30);
    EXPECT_TRUE(shown(strip->leftButton()));
    EXPECT_TRUE(shown(strip->rightButton()));
    EXPECT_FALSE(strip->leftButton()->isEnabled());
    EXPECT_TRUE(strip->rightButton()->isEnabled());
    EXPECT_FALSE(shown(ninth));
    // A tile outside the visible window is still in the list; it is hidden and reported as a hide
    // holder.
    EXPECT_TRUE(strip->isHideHolder(ninth));

    strip->btnBackward();  // at the head: nothing
    EXPECT_EQ(strip->firstVisibleIndex(), 0);
    // One click moves the window by one tile, not by a whole page: indexes 0 to 7 become 1 to 8,
    // which hides the teacher and shows the ninth.
    strip->rightButton()->click();
    EXPECT_TRUE(shown(ninth));
    EXPECT_FALSE(shown(strip->teacherSeat()));
    EXPECT_EQ(strip->firstVisibleIndex(), 1);
    EXPECT_EQ(strip->lastVisibleIndex(), 8);
    EXPECT_FALSE(strip->rightButton()->isEnabled());
    EXPECT_TRUE(strip->leftButton()->isEnabled());
    strip->btnForward();  // at the end: nothing
    EXPECT_EQ(strip->lastVisibleIndex(), 8);

    // Adding a member returns the window to the head.
    students(31, 1);
    EXPECT_EQ(strip->firstVisibleIndex(), 0);
    EXPECT_TRUE(shown(strip->teacherSeat()));
    EXPECT_FALSE(shown(ninth));
}

// With 12 tiles and 8 shown, the first visible index runs from 0 to 4. Starting each case at 2
// leaves room to move two steps either way.
TEST_F(CameraViewTest, WheelTurnsPageByWholeNotches) {
    joinLocal(member(kTeacher, 9));
    makeStrip();
    students(20, 11);  // 12 tiles: four pages forward at most
    struct Case {
        const char* name;
        QList<QPoint> turns;
        int first;  // first visible index after the turns, from index 2
    };
    // The last case shows the rule for part notches: 60 is gathered, -60 reverses and starts again
    // from -60, and the second -60 completes -120, one page forward from 2 to 3. If the first half
    // were kept, the sum would be only -60 and nothing would move.
    const Case cases[] = {
        {"one notch towards the user pages forward", {QPoint(0, -120)}, 3},
        {"one notch away pages backward", {QPoint(0, 120)}, 1},
        {"two half notches away page once", {QPoint(0, 60), QPoint(0, 60)}, 1},
        {"half a notch does nothing", {QPoint(0, 60)}, 2},
        {"a horizontal turn does nothing", {QPoint(120, 0)}, 2},
        {"zero does nothing", {QPoint(0, 0)}, 2},
        {"two notches in one turn page twice", {QPoint(0, -240)}, 4},
        {"a reversal drops the gathered half", {QPoint(0, 60), QPoint(0, -60), QPoint(0, -60)}, 3},
    };
    for (const Case& c : cases) {
        // Returns the window to the head, whatever index the previous case ended on; the two steps
        // forward then give 2.
        strip->ajustBtn();
        strip->btnForward();
        strip->btnForward();
        ASSERT_EQ(strip->firstVisibleIndex(), 2);
        // Nothing gathered carries over between cases.
        wheel(QPoint(0, 0));
        for (const QPoint& turn : c.turns) wheel(turn);
        EXPECT_EQ(strip->firstVisibleIndex(), c.first) << c.name;
        // One unit against the last turn counts as a reversal and drops what was gathered. After
        // the single half notch this leaves -1 in place of 60, too little to complete a page in
        // the next case.
        wheel(c.turns.last().y() > 0 ? QPoint(0, -1) : QPoint(0, 1));  // reset the remainder
    }
}

// The teacher and six students make seven tiles, one more than a vertical strip shows. Member 25
// is the last of them, at index 6.
TEST_F(CameraViewTest, VerticalStripShowsSixAndIsCappedInHeight) {
    joinLocal(member(kTeacher, 9));
    makeStrip();
    students(20, 6);
    QSignalSpy none(strip.data(), &CameraView::signal_peerViewForward);
    strip->setDirection(CameraView::Vertical);
    EXPECT_EQ(strip->getMaxStageNum(), 6);
    EXPECT_TRUE(shown(strip->upButton()));
    EXPECT_TRUE(shown(strip->downButton()));
    EXPECT_FALSE(strip->upButton()->isEnabled());
    EXPECT_TRUE(strip->downButton()->isEnabled());
    EXPECT_FALSE(shown(strip->leftButton()));
    EXPECT_FALSE(shown(tileOf(25)));
    strip->downButton()->click();
    EXPECT_TRUE(shown(tileOf(25)));
    const QSize tile = PeerView::peerViewMaxSize(&window);
    // Each tile takes its height and a gap of 9, with one more gap at the end. For a tile 135 high
    // that is 144 * 7 + 9 = 1017, so in a low window the cap decides.
    EXPECT_EQ(strip->height(), qMin((tile.height() + 9) * 7 + 9, strip->maximumStripHeight()));
    students(30, 20);
    // Now 27 tiles, far more than fit, so the height must be the cap itself.
    EXPECT_EQ(strip->height(), strip->maximumStripHeight());
    // A gap of 9 on either side of the tile.
    EXPECT_EQ(strip->GetViewWidth(), tile.width() + 18);
    // The same direction again changes nothing.
    strip->btnForward();
    // The members added above put the window back at the head and btnForward moved it to 1.
    // Setting the same direction must not rebuild the strip, which would return it to 0.
    strip->setDirection(CameraView::Vertical);
    EXPECT_EQ(strip->firstVisibleIndex(), 1);
    strip->setDirection(CameraView::Horizontal);
    EXPECT_EQ(strip->getMaxStageNum(), 8);
    EXPECT_TRUE(shown(strip->leftButton()));
    EXPECT_FALSE(shown(strip->upButton()));
}

TEST_F(CameraViewTest, AnAdminTakesIndexOneAheadOfStudents) {
    joinLocal(member(kTeacher, 9));
    makeStrip();
    students(20, 3);
    // Joins last but must be placed ahead of the three students already there. The list and the
    // layout row are both checked, as they are kept separately and have to agree.
    join(member(50, 12, 0, Parlo::UserStateStage));
    PeerView* admin = tileOf(50);
    ASSERT_NE(admin, nullptr);
    EXPECT_EQ(strip->peerList().at(1).data(), admin);
    EXPECT_EQ(strip->stripLayout()->rowWidgets().at(1), admin);
    EXPECT_EQ(admin->positionInCameraView(), 1);
    // Students' positions grow from the registry's counter, the head is 0.
    EXPECT_EQ(strip->teacherSeat()->positionInCameraView(), 0);
    EXPECT_LT(tileOf(20)->positionInCameraView(), tileOf(21)->positionInCameraView());
}

// Plays a drag by hand in the order a real one needs: the seat takes the tile's place in the row,
// the tile becomes a top-level widget, and raising it puts it back where the seat was.
TEST_F(CameraViewTest, DragOutLeavesASeatWhoseBorderLightsAndTheRaiseLandsThere) {
    joinLocal(member(kTeacher, 9));
    makeStrip();
    students(20, 3);
    PeerView* b = tileOf(21);
    ASSERT_NE(b, nullptr);
    CameraViewLayout* layout = strip->stripLayout();
    const int index = layout->rowWidgets().indexOf(b);
    // The teacher is 0, member 20 is 1, and so member 21 is 2.
    ASSERT_EQ(index, 2);
    layout->replacePeerViewToPlaceholder(b, strip->isHideHolder(b));
    b->setParentToTopLevel();
    auto* seat = layout->placeholder(21);
    ASSERT_NE(seat, nullptr);
    EXPECT_EQ(layout->rowWidgets().at(index), seat);
    EXPECT_EQ(seat->objectName(), QStringLiteral("PeerViewPlaceHolderWhite"));
    // The same size as a tile, so the neighbours do not move while the tile is away.
    EXPECT_EQ(seat->size(), PeerView::realPeerViewNormalSize(&window));

    // Qt signals can be emitted from outside the class, so the test can pretend the tile crossed
    // the strip's edge without moving a mouse. The object name changes with the border, which is
    // how a style sheet can tell the two looks apart.
    emit b->moveToBoudingUpper();
    EXPECT_EQ(seat->objectName(), QStringLiteral("PeerViewPlaceHolderWithBorderWhite"));
    QCoreApplication::processEvents();
    const QImage picture = seat->grab().toImage();
    // Read on the left edge at half height, away from the corners.
    EXPECT_EQ(picture.pixelColor(0, picture.height() / 2), QColor(0xFF, 0x6A, 0x00));
    emit b->moveToBoudingLower();
    EXPECT_EQ(seat->objectName(), QStringLiteral("PeerViewPlaceHolderWhite"));
    emit b->moveToBoudingUpper();
    seat->hide();  // a hidden seat never keeps its border
    EXPECT_FALSE(seat->borderEnabled());
    seat->show();

    strip->onPeerViewReadyToRaise(b);
    strip->onPeerViewRaiseDone(b);
    EXPECT_EQ(layout->placeholder(21), nullptr);
    EXPECT_EQ(layout->rowWidgets().at(index), b);
    // Being back in the row is not enough: the tile must be a child of the tile area again and in
    // the strip's own mode, undoing the move to top level.
    EXPECT_EQ(b->parentWidget(), strip->tileArea());
    EXPECT_EQ(b->GetMode(), PeerView::CameraViewMode);
}

// Works on a bare layout, so each position is chosen by the test. The inserts come as 5, 0, 2, 1
// and the row must still read 0, 1, 2, 5; gaps between positions are allowed.
TEST_F(CameraViewTest, LayoutOrdersByPositionAndReturnsWithoutASeatByPosition) {
    joinLocal(member(kTeacher, 9));
    students(20, 5);
    QFrame area;
    CameraViewLayout layout(&area);
    // The area is the parent and may delete the tile first when the test ends; the guarded entry
    // in the list then reads as null.
    auto make = [&](uint32_t uid, int position) {
        auto* t = new PeerView(users->getUser(uid), position, 0, &area);
        extra << t;
        return t;
    };
    PeerView* p0 = make(20, 0);
    PeerView* p1 = make(21, 1);
    PeerView* p2 = make(22, 2);
    PeerView* p5 = make(23, 5);
    PeerView* p3 = make(24, 3);
    layout.insertPeerViewWidgetForPosition(5, p5);
    layout.insertPeerViewWidgetForPosition(0, p0);
    layout.insertPeerViewWidgetForPosition(2, p2);
    layout.insertPeerViewWidgetForPosition(1, p1);
    layout.insertPeerViewWidgetForPosition(1, p1);  // already in: once
    EXPECT_EQ(layout.rowWidgets(), (QList<QWidget*>{p0, p1, p2, p5}));
    // This tile never had a seat, so it goes in by its own position, 3, between 2 and 5.
    layout.addPeerViewToPlaceholder(p3);
    EXPECT_EQ(layout.rowWidgets(), (QList<QWidget*>{p0, p1, p2, p3, p5}));
    // A seat keeps position 2's place; a second seat for the member is refused.
    layout.replacePeerViewToPlaceholder(p2, false);
    layout.addPlaceholder(p2, false);
    ASSERT_NE(layout.placeholder(22), nullptr);
    EXPECT_EQ(layout.rowWidgets().at(2), layout.placeholder(22));
    EXPECT_EQ(layout.rowWidgets().size(), 5);
    layout.replacePlaceholderTo(p2);
    EXPECT_EQ(layout.rowWidgets(), (QList<QWidget*>{p0, p1, p2, p3, p5}));
    EXPECT_FALSE(layout.removePeerViewWidget(nullptr));
    // A member without a seat gives the origin, not an error.
    EXPECT_EQ(layout.getPlaceholderPos(99), QPoint(0, 0));
}

// The teacher's seat outlives the teacher. When the teacher leaves while the tile is dragged out,
// both the tile and the placeholder holding its place have to move from the teacher's uid to 0;
// otherwise the returning tile would look for its seat under the wrong number.
TEST_F(CameraViewTest, TeacherLeavingWhileTheHeadIsAwayGivesTheSeatBackUnderZero) {
    joinLocal(member(kTeacher, 9));
    makeStrip();
    students(20, 2);
    PeerView* seatTile = strip->teacherSeat();
    CameraViewLayout* layout = strip->stripLayout();
    EXPECT_EQ(seatTile->getPUser()->uid(), kTeacher);
    layout->replacePeerViewToPlaceholder(seatTile, false);
    EXPECT_NE(layout->placeholder(kTeacher), nullptr);
    leave(kTeacher);
    EXPECT_EQ(PeerViewManager::GetInstance()->peerViewForUid(0), seatTile);
    EXPECT_EQ(seatTile->getPUser()->uid(), 0u);
    EXPECT_EQ(layout->placeholder(kTeacher), nullptr);
    ASSERT_NE(layout->placeholder(0), nullptr);
    strip->onPeerViewRaiseDone(seatTile);
    EXPECT_EQ(layout->rowWidgets().first(), seatTile);
    EXPECT_EQ(layout->placeholder(0), nullptr);
}

// Leaving happens in two steps: the list and the registry forget the member at once, while the
// widget stays in the row until its fade ends. A lookup by uid therefore fails before the widget
// is gone.
TEST_F(CameraViewTest, ALeavingTileFadesInItsPlaceAndLeavesTheRowAfterwards) {
    joinLocal(member(kTeacher, 9));
    makeStrip();
    students(20, 3);
    QPointer<PeerView> b = tileOf(21);
    const int index = strip->stripLayout()->rowWidgets().indexOf(b);
    leave(21);
    EXPECT_EQ(strip->peerList().size(), 3);
    EXPECT_EQ(PeerViewManager::GetInstance()->peerViewForUid(21), nullptr);
    ASSERT_FALSE(b.isNull());
    EXPECT_EQ(strip->stripLayout()->rowWidgets().indexOf(b), index);  // still in its place, fading
    // The guarded pointer turns null when the tile is deleted, which marks the end of the fade.
    ASSERT_TRUE(SkyvaneTest::waitUntil([&] { return b.isNull(); }));
    EXPECT_EQ(strip->stripLayout()->rowWidgets().size(), 3);
}

// Tiles are created and destroyed on the main thread while three threads keep sending frames for
// the same uids, so pictures arrive for tiles that are just coming, fading or gone.
TEST_F(CameraViewTest, JoinsAndLeavesWhileFramesFlow) {
    joinLocal(member(kTeacher, 9));
    makeStrip();
    std::atomic<bool> stop{false};
    auto feed = [&] {
        std::vector<Picture> pictures;
        for (uint32_t uid = 0; uid < 40; ++uid) pictures.emplace_back(static_cast<uint8_t>(uid));
        while (!stop.load()) {
            for (uint32_t uid = 20; uid < 40; ++uid) strip->on_remote_video(uid, 0, pictures[uid].frame());
            // The local member is the teacher here, so the local camera feeds the head seat.
            strip->on_local_video(0, pictures[kTeacher].frame());
            // Still far more pictures than cameras send, without taking whole cores from a parallel suite.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    };
    std::vector<std::thread> threads;
    for (int i = 0; i < 3; ++i) threads.emplace_back(feed);
    QElapsedTimer clock;
    clock.start();
    uint32_t next = 20;
    while (clock.elapsed() < 10000) {
        join(member(next, 6, 0, Parlo::UserStateStage));
        // From 24 on each join is paired with the leave of the member four before: 24 joins and 20
        // leaves. After 39 the count starts again at 20 with 36 to 39 still present, so later
        // rounds also join members who are already there.
        if (next >= 24) leave(next - 4);
        next = next == 39 ? 20 : next + 1;
        // Runs the event loop, so fades and deletions make progress between the joins.
        QTest::qWait(20);
    }
    // The teacher's seat has had its pictures, however late the feeders got their turns.
    EXPECT_TRUE(SkyvaneTest::waitUntil([&] { return strip->teacherSeat()->frameSink()->frames.load() > 0u; }));
    stop = true;
    for (auto& t : threads) t.join();
    EXPECT_GT(strip->teacherSeat()->frameSink()->frames.load(), 0u);
}

// The signal carries true for hide and false for show. The two buttons take turns, so after one
// click on each the first is showing again.
TEST_F(CameraViewTest, HideToggleReportsTheChoice) {
    auto* toggle = new Lyn::VideoHideBtn(&window);
    extra << toggle;
    QSignalSpy spy(toggle, &Lyn::VideoHideBtn::signal_hideClicked);
    window.show();
    EXPECT_EQ(toggle->size(), QSize(24, 24));
    EXPECT_TRUE(shown(toggle->hideButton()));
    EXPECT_FALSE(shown(toggle->showButton()));
    EXPECT_EQ(toggle->hideButton()->toolTip(), QStringLiteral("隐藏头像"));
    toggle->hideButton()->click();
    toggle->showButton()->click();
    ASSERT_EQ(spy.size(), 2);
    EXPECT_TRUE(spy.at(0).at(0).toBool());
    EXPECT_FALSE(spy.at(1).at(0).toBool());
    EXPECT_TRUE(shown(toggle->hideButton()));
    EXPECT_FALSE(shown(toggle->showButton()));
}

}  // namespace
