#include <gtest/gtest.h>

#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>

#include "Base/Locale.h"
#include "Common/Camera/PeerView.h"
#include "Common/Camera/PeerViewArea.h"
#include "Http/Global/HttpUiHooks.h"
#include "RoomModelTestSupport.h"

namespace VideoTest {
// With an X server at hand the offscreen platform draws the video displays with Mesa (GlSanitizerOptions.cpp).
void pinGlDriverLibraries();
}

namespace {

using Lyn::PeerView;
using RoomModelTest::member;
using Pos = Lyn::PeerViewArea::PeerViewAreaPosition;

constexpr uint32_t kTeacher = 1;  // the signed-in uid of the fixture
constexpr uint32_t kStudent = 20;
constexpr uint32_t kBigBits = Parlo::UserStateStage | Parlo::UserStateHead;

class PeerViewPlacementTest : public RoomModelTest::RoomModelFixture {
protected:
    void SetUp() override {
        RoomModelFixture::SetUp();
        if (Lyn::Locale::GetInstance().size() == 0) Lyn::Locale::GetInstance().Init(QStringLiteral(":/Locales/zh-CN.txt"));
        course(0, 16);
        window.resize(1487, 1000);
        canvas = new QWidget(&window);
        canvas->setGeometry(0, 181, 1487, 800);
        Lyn::HttpUiHooks::classroomGetCurrentClassroom = [this] { return &window; };
        Lyn::HttpUiHooks::classroomGetCanvasViewSize = [](QWidget*) { return QSize(1487, 800); };
        Lyn::HttpUiHooks::classroomGetCameraViewSize = [](QWidget*) { return QSize(1487, 135); };
        Lyn::HttpUiHooks::classroomGetTitleBarSize = [](QWidget*) { return QSize(1487, 46); };
        Lyn::PeerViewArea::getInstance()->reset(QSize(1487, 800));
        joinLocal(member(kTeacher, 9));
    }
    void TearDown() override {
        for (auto& t : tiles) delete t.data();
        Lyn::HttpUiHooks::reset();
        RoomModelFixture::TearDown();
        // Last: a display going away may be what loads the driver.
        VideoTest::pinGlDriverLibraries();
    }
    PeerView* tile(uint32_t uid) {
        auto* t = new PeerView(users->getUser(uid), 2, 0, &window);
        t->SetEventedBound(181);
        tiles << t;
        window.show();
        return t;
    }
    int headRequests() {
        int n = 0;
        for (const auto& c : ctrlCalls()) n += (c[2] & Parlo::UserStateHead) ? 1 : 0;
        return n;
    }
    static void mouse(QWidget* w, QEvent::Type type, QPoint at, Qt::MouseButtons held) {
        QMouseEvent e(type, at, w->mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, held,
                      Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    }
    QWidget window;
    QWidget* canvas = nullptr;
    QList<QPointer<PeerView>> tiles;
};

TEST_F(PeerViewPlacementTest, CaptureSizeFollowsOnlyTheOwnTile) {
    EXPECT_EQ(PeerView::captureSizeFor(QSize(180, 135)), QSize(180, 136));
    Lyn::HttpUiHooks::classroomGetCanvasViewSize = [](QWidget*) { return QSize(1200, 700); };
    EXPECT_EQ(PeerView::captureSizeFor(QSize(258, 193)), QSize(320, 240));
    Lyn::HttpUiHooks::classroomGetCanvasViewSize = [](QWidget*) { return QSize(1487, 800); };
    join(member(kStudent, 6, 0, Parlo::UserStateStage));
    PeerView* own = new PeerView(users->getUser(kTeacher), 0, 0, &window);
    tiles << own;
    own->setTeacherPUser(users->getUser(kTeacher));
    PeerView* other = tile(kStudent);
    clearCalls();
    other->changeResolutionRatio(QSize(320, 240));
    EXPECT_EQ(fake->callsNamed("change_camera_recorder_res").size(), 0u);
    own->changeResolutionRatio(QSize(320, 240));
    own->changeResolutionRatio(QSize(-1, 240));
    EXPECT_EQ(fake->callsNamed("change_camera_recorder_res").size(), 1u);
}

TEST_F(PeerViewPlacementTest, DoubleClickFallsIntoTheFirstCellAndBackRestoresTheMicrophone) {
    join(member(kStudent, 6, 0, Parlo::UserStateStage | Parlo::UserStateMic));
    PeerView* view = tile(kStudent);
    view->move(10, 20);
    ASSERT_TRUE(view->getMoveableState());
    QSignalSpy dragged(view, &PeerView::signal_dragged);
    QSignalSpy fell(view, &PeerView::signal_fallDone);
    clearCalls();
    mouse(view, QEvent::MouseButtonDblClick, QPoint(5, 5), Qt::LeftButton);
    EXPECT_EQ(dragged.count(), 1);
    EXPECT_EQ(view->GetMode(), PeerView::CanvasMode);
    EXPECT_EQ(headRequests(), 1);
    EXPECT_EQ(view->areaPosition(), Pos(0, 0));
    EXPECT_EQ(view->getLastMicState() & Parlo::UserStateMic, Parlo::UserStateMic);
    ASSERT_TRUE(SkyvaneTest::waitForSignal(fell));
    EXPECT_EQ(view->pos(), QPoint(1, 182));
    echo();
    // Someone closed the microphone on the canvas; the raise gives it back and returns the cell.
    emit bridge->signal_on_user_mic_state_change(kStudent, false);
    QSignalSpy raised(view, &PeerView::signal_raiseDone);
    clearCalls();
    view->setRaiseEndRect(QRect(200, 0, 180, 135));
    view->raiseToCameraView();
    ASSERT_TRUE(SkyvaneTest::waitForSignal(raised));
    EXPECT_EQ(view->geometry().topLeft(), QPoint(200, 0));
    const auto calls = ctrlCalls();
    ASSERT_FALSE(calls.isEmpty());
    EXPECT_EQ(calls[0], (QList<qint64>{3, kStudent, Parlo::UserStateMic}));
    EXPECT_EQ(Lyn::PeerViewArea::getInstance()->freePositions().count(Pos(0, 0)), 1u);
}

// A tile gives a canvas cell back only while it holds one: a strip tile that leaves holds none, a tile
// that went back to the strip gave its own back already, and a tile that fell onto a full grid took none.
// Each time the cell given back would be another tile's, and the next big head would land on that one.
TEST_F(PeerViewPlacementTest, ATileGivesBackOnlyTheCellItHolds) {
    for (uint32_t uid = kStudent; uid < kStudent + 5; ++uid) join(member(uid, 6, 0, Parlo::UserStateStage));
    Lyn::PeerViewArea* area = Lyn::PeerViewArea::getInstance();
    const auto fallOnto = [this](PeerView* view, Pos cell) {
        view->move(10, 20);
        QSignalSpy fell(view, &PeerView::signal_fallDone);
        mouse(view, QEvent::MouseButtonDblClick, QPoint(5, 5), Qt::LeftButton);
        ASSERT_TRUE(SkyvaneTest::waitForSignal(fell));
        EXPECT_EQ(view->GetMode(), PeerView::CanvasMode);
        EXPECT_EQ(view->areaPosition(), cell);
        // Where every client puts it: the cell's place.
        EXPECT_EQ(view->pos(), Lyn::PeerViewArea::getInstance()->pointForPosition(cell));
    };
    PeerView* first = tile(kStudent);
    fallOnto(first, Pos(0, 0));
    echo();

    // A strip tile leaves (off stage, a rotation step, the member gone): (0, 0) stays the first one's.
    PeerView* leaving = tile(kStudent + 1);
    leaving->destroySelf();
    EXPECT_TRUE(area->isTaken(Pos(0, 0)));
    EXPECT_EQ(area->freePositions().count(Pos(0, 0)), 0u);

    // A tile that went back to the strip returned its cell; another took it; the first one leaves.
    PeerView* raised = tile(kStudent + 2);
    fallOnto(raised, Pos(1, 0));
    echo();
    QSignalSpy back(raised, &PeerView::signal_raiseDone);
    raised->raiseToCameraView();
    ASSERT_TRUE(SkyvaneTest::waitForSignal(back));
    raised->SetMode(PeerView::CameraViewMode);  // the strip takes it in
    echo();
    PeerView* second = tile(kStudent + 3);
    fallOnto(second, Pos(1, 0));
    echo();
    raised->destroySelf();
    EXPECT_TRUE(area->isTaken(Pos(1, 0)));

    // The next big head lands on a free cell.
    PeerView* third = tile(kStudent + 4);
    fallOnto(third, Pos(2, 0));
    for (const Pos cell : {Pos(0, 0), Pos(1, 0), Pos(2, 0)}) {
        EXPECT_EQ(area->freePositions().count(cell), 0u) << cell.row() << "," << cell.column();
    }
}

TEST_F(PeerViewPlacementTest, ATileOnAFullGridHoldsNoCell) {
    // One cell only.
    Lyn::PeerViewArea::getInstance()->reset(QSize(320, 240));
    join(member(kStudent, 6, 0, Parlo::UserStateStage));
    join(member(kStudent + 1, 6, 0, Parlo::UserStateStage));
    Lyn::PeerViewArea* area = Lyn::PeerViewArea::getInstance();
    PeerView* holder = tile(kStudent);
    PeerView* over = tile(kStudent + 1);
    for (PeerView* view : {holder, over}) {
        view->move(10, 20);
        QSignalSpy fell(view, &PeerView::signal_fallDone);
        mouse(view, QEvent::MouseButtonDblClick, QPoint(5, 5), Qt::LeftButton);
        ASSERT_TRUE(SkyvaneTest::waitForSignal(fell));
        echo();
    }
    // The second one lies on the top-left cell, as a full grid puts it, without holding it.
    EXPECT_EQ(over->GetMode(), PeerView::CanvasMode);
    EXPECT_EQ(over->pos(), area->pointForPosition(Pos(0, 0)));
    EXPECT_TRUE(holder->holdsAreaPosition());
    EXPECT_FALSE(over->holdsAreaPosition());
    // It goes: the cell is still the first one's.
    over->destroySelf();
    EXPECT_TRUE(area->isTaken(Pos(0, 0)));
    EXPECT_TRUE(area->freePositions().empty());
    // The first one goes back to the strip: now the cell is free, once.
    QSignalSpy back(holder, &PeerView::signal_raiseDone);
    holder->raiseToCameraView();
    ASSERT_TRUE(SkyvaneTest::waitForSignal(back));
    holder->SetMode(PeerView::CameraViewMode);
    EXPECT_FALSE(holder->holdsAreaPosition());
    EXPECT_EQ(area->freePositions().count(Pos(0, 0)), 1u);
    EXPECT_FALSE(area->isTaken(Pos(0, 0)));
}

// The room is asked for the big head once per fall, however the fall comes about. The session refuses
// here, so a second request would not be answered by the member's head bit already set; refused, the tile
// stays where it was, in the strip, and announces no move.
TEST_F(PeerViewPlacementTest, AFallAsksForTheBigHeadOnce) {
    struct Case {
        const char* name;
        bool drag;
    };
    for (const Case& c : {Case{"drag", true}, Case{"double click", false}}) {
        SCOPED_TRACE(c.name);
        join(member(kStudent, 6, 0, Parlo::UserStateStage));
        PeerView* view = tile(kStudent);
        view->move(10, 20);
        view->SetMovable(true);  // as the strip makes a teacher's tiles
        fake->setResult("set_ctrl", -1);
        clearCalls();
        QSignalSpy dragged(view, &PeerView::signal_dragged);
        if (c.drag) {
            mouse(view, QEvent::MouseButtonPress, QPoint(5, 5), Qt::LeftButton);
            for (int i = 1; i <= 5; ++i) mouse(view, QEvent::MouseMove, QPoint(5, 5 + 60 * i), Qt::LeftButton);
            mouse(view, QEvent::MouseButtonRelease, QPoint(5, 305), Qt::NoButton);
        } else {
            mouse(view, QEvent::MouseButtonDblClick, QPoint(5, 5), Qt::LeftButton);
        }
        EXPECT_EQ(headRequests(), 1);
        EXPECT_EQ(view->GetMode(), PeerView::CameraViewMode);
        EXPECT_EQ(view->pos(), QPoint(10, 20));
        EXPECT_FALSE(view->holdsAreaPosition());
        EXPECT_EQ(dragged.count(), 0) << "nothing for the canvas to place or publish";
        EXPECT_FALSE(users->getUser(kStudent)->IsBigHead());
        fake->setResult("set_ctrl", 0);
        delete view;
        users->uninitialize();
        joinLocal(member(kTeacher, 9));
    }
}

TEST_F(PeerViewPlacementTest, AtTheBigHeadLimitADragAsksOnceAndStays) {
    for (uint32_t uid = 100; uid < 100 + PUserManager::m_maxBigHeadCount; ++uid) join(member(uid, 6, 0, kBigBits));
    join(member(kStudent, 6, 0, Parlo::UserStateStage));
    PeerView* view = tile(kStudent);
    view->move(10, 20);
    QSignalSpy limit(stage, &PStageManager::sigReachMaxBigHead);
    clearCalls();
    mouse(view, QEvent::MouseButtonPress, QPoint(5, 5), Qt::LeftButton);
    for (int i = 1; i <= 5; ++i) mouse(view, QEvent::MouseMove, QPoint(5, 5 + 60 * i), Qt::LeftButton);
    mouse(view, QEvent::MouseButtonRelease, QPoint(5, 305), Qt::NoButton);
    EXPECT_EQ(limit.count(), 1);
    EXPECT_EQ(view->pos(), QPoint(10, 20));
    EXPECT_EQ(view->GetMode(), PeerView::CameraViewMode);
    // A refused switch keeps the strip mode.
    EXPECT_FALSE(view->SetMode(PeerView::CanvasMode));
    EXPECT_EQ(view->GetMode(), PeerView::CameraViewMode);
}

TEST_F(PeerViewPlacementTest, MicrophoneRestoreUsesTheSavedBits) {
    join(member(kStudent, 6, 0, Parlo::UserStateStage | Parlo::UserStateMic));
    PeerView* view = tile(kStudent);
    struct Case {
        uint32_t saved;
        int calls;
        qint64 kind;
    };
    for (const Case& c : {Case{0, 0, 0}, Case{3, 1, 3}, Case{2, 1, 4}}) {
        if (c.kind == 3) {
            emit bridge->signal_on_user_mic_state_change(kStudent, false);
        }
        clearCalls();
        view->setLastMicState(c.saved);
        view->setMicStateToLast();
        const auto calls = ctrlCalls();
        ASSERT_EQ(calls.size(), c.calls) << c.saved;
        if (c.calls) {
            EXPECT_EQ(calls[0][0], c.kind) << c.saved;
        }
        echo();
    }
}

TEST_F(PeerViewPlacementTest, SyncPlacementCanvasResizeAndDirection) {
    join(member(kStudent, 6, 0, Parlo::UserStateStage));
    PeerView* view = tile(kStudent);
    view->moveToSyncGeometry(view->geometry());
    EXPECT_EQ(view->GetMode(), PeerView::CameraViewMode);
    // A strip tile: stays put on a canvas resize.
    view->move(30, 40);
    view->adjustCanvasPosition(QSize(1000, 500), QSize(1487, 800));
    EXPECT_EQ(view->pos(), QPoint(30, 40));
    // Placed by another client, larger than itself.
    view->setParentToWidget(canvas);
    view->moveToSyncGeometry(QRect(100, 100, 400, 300));
    EXPECT_EQ(view->GetMode(), PeerView::CanvasMode);
    EXPECT_EQ(view->maximumSize(), QSize(400, 300));
    ASSERT_TRUE(SkyvaneTest::waitUntil([&] { return view->geometry() == QRect(100, 100, 400, 300); }));
    view->adjustCanvasPosition(QSize(1000, 500), QSize(2000, 1000));
    EXPECT_EQ(view->pos(), QPoint(50, 50));
    view->adjustCanvasSize(QSize(1000, 500), QSize(0, 0));  // no earlier size: nothing to scale from
    EXPECT_EQ(view->size(), QSize(400, 300));
    view->adjustCanvasSize(QSize(1000, 500), QSize(2000, 1000));
    EXPECT_EQ(view->size(), QSize(200, 150));
    // Clamped on both axes into the bound.
    view->SetBoundRect(QRect(0, 0, 300, 200));
    view->move(-20, 150);
    EXPECT_EQ(view->getPosInBoundRect(), QPoint(0, 50));
    view->move(250, -5);
    EXPECT_EQ(view->getPosInBoundRect(), QPoint(100, 0));

    PeerView* strip = tile(kStudent);
    ASSERT_TRUE(strip->getMoveableState());
    strip->onDirectionChanged(1, 135);
    EXPECT_FALSE(strip->getMoveableState());
    EXPECT_FALSE(strip->IsMovable());
}

}  // namespace
